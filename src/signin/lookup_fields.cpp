/*
 * Converts between a stored lookup entry and the editor's detail fields, in both directions. The
 * numbered text and combo slots mean something different in each list, so both functions branch on
 * the list's type, and a slot moved in one branch has to move in its counterpart too.
 * fields_from_entry fills blanks with placeholders such as "." or "0". entry_from_fields
 * rearranges copies of the slots first, then a shared tail writes them to the columns.
 */
#include "signin/lookup_fields.h"

#include "signin/lookup_rules.h"

namespace {

QString or_text(const QString& value, const QString& otherwise)
{
  return value.isEmpty() ? otherwise : value;
}

QString ecode_or(const LookupEntry& e, const QString& otherwise)
{
  return e.ecode ? number_text(*e.ecode) : otherwise;
}

bool is(const LookupType& t, const char* type) { return t.type == QLatin1String(type); }

} // namespace

EntryFields fields_from_entry(const LookupType& t, const LookupEntry& e, const QList<Corporate>& corporates,
                              int company)
{
  EntryFields f;
  const QString dot = QStringLiteral(".");
  const QString zero = QStringLiteral("0");
  f.code = e.code;
  f.sequence = ecode_or(e, zero);
  f.description = or_text(e.description, dot);
  f.abvr = or_text(e.abvr, dot);
  // The cleaning runs after the placeholder is set, so a blank abbreviation reaches it as ".".
  if (is(t, "F") || is(t, "6"))
    f.abvr = cleaned_abvr(t, f.abvr);
  if (is(t, "1")) {
    f.text[0] = or_text(e.line1, dot);
    f.text[1] = or_text(e.line2, dot);
  } else if (is(t, "6")) {
    f.text[0] = shown_status_types(or_text(e.line1, dot));
    f.combo[1] = or_text(e.line2, QStringLiteral("No"));
  } else if (is(t, "D") || t.type == kTripTypes) {
    f.p5_ticked = quoted_elements(e.line5);
  } else if (is(t, "E")) {
    f.combo[0] = e.line1;
  } else if (is(t, "F")) {
    f.text[0] = or_text(e.line1, dot);
    f.text[1] = or_text(e.line4, dot);
    f.text[2] = or_text(e.line3, dot);
    f.text[3] = or_text(e.line2, dot);
    // An ecode of 0 or none means the signed-in company: with company 2, an empty ecode shows the
    // abbreviation of company 2, an ecode of 3 that of company 3.
    const int linked = e.ecode && *e.ecode != 0 ? static_cast<int>(*e.ecode) : company;
    for (const Corporate& c : corporates)
      if (c.number == linked)
        f.combo[2] = c.abvr;
  } else if (is(t, "H") || is(t, "K")) {
    f.form_ticked = comma_elements(e.line1);
    f.text[2] = or_text(e.line3, zero);
    f.text[3] = ecode_or(e, zero);
  } else if (is(t, "L")) {
    f.combo[0] = or_text(e.description, dot);
    f.combo[1] = or_text(e.abvr, dot);
    f.text[2] = ecode_or(e, dot);
  } else if (t.type == kLoanType) {
    f.combo[0] = e.line1;
    f.combo[1] = e.line2;
  } else if (is(t, "O")) {
    // An entry without a sequence shows 999 here, not the 0 of the other lists, and saving it
    // unchanged stores that number.
    f.sequence = ecode_or(e, QStringLiteral("999"));
    f.combo[0] = e.line1;
    f.combo[1] = e.line2;
    f.combo[2] = e.line3;
    f.form_ticked = comma_elements(e.line4);
    f.p5_ticked = quoted_elements(e.line5);
  } else if (is(t, "ROOM")) {
    f.text[0] = or_text(e.line1, zero);
    f.text[1] = or_text(e.line2, zero);
  } else if (is(t, "U")) {
    f.text[0] = e.line1;
  } else if (is(t, "Z")) {
    f.text[2] = ecode_or(e, QString::number(e.code));
  }
  return f;
}

LookupEntry entry_from_fields(const LookupType& t, const EntryFields& f, const QList<Corporate>& corporates,
                              LookupEntry e)
{
  std::array<QString, 4> text = f.text;
  std::array<QString, 4> combo = f.combo;
  double sequence = leading_number(f.sequence);
  QString selection;
  QString description = f.description.trimmed();
  QString abvr = f.abvr.trimmed();
  if (is(t, "6")) {
    text[0] = stored_status_types(text[0]);
  } else if (is(t, "D") || t.type == kTripTypes) {
    selection = quoted_list(f.p5_ticked);
  } else if (is(t, "F")) {
    // Slots 1 and 3 show line4 and line2, so they change places before the tail writes slot 1 to
    // line2 and slot 3 to line4.
    std::swap(text[1], text[3]);
    // A single company is taken whatever the combo says; otherwise 0 stays unless the combo's
    // abbreviation matches one.
    sequence = corporates.size() == 1 ? corporates.first().number : 0;
    for (const Corporate& c : corporates)
      if (c.abvr.compare(combo[2], Qt::CaseInsensitive) == 0)
        sequence = c.number;
  } else if (is(t, "H")) {
    text[0] = comma_terminated(f.form_ticked);
    sequence = leading_number(text[3]);
    // The number now lives in the sequence; left here, it would also be written to line4.
    text[3].clear();
  } else if (is(t, "K")) {
    text[0] = comma_terminated(f.form_ticked);
  } else if (is(t, "O")) {
    // The tail joins no combo to line3, so this one has to travel in the text slot.
    text[2] = combo[2];
    text[3] = comma_terminated(f.form_ticked);
    selection = quoted_list(f.p5_ticked);
  } else if (is(t, "Z")) {
    sequence = leading_number(text[2]);
    combo[0].clear();
    combo[1].clear();
    text[2].clear();
  } else if (is(t, "L")) {
    description = combo[0].trimmed();
    abvr = combo[1].trimmed();
    sequence = leading_number(text[2]);
    combo[0].clear();
    combo[1].clear();
    text[2].clear();
  }
  if (t.description_is_abvr)
    description = abvr;
  e.type = t.type;
  e.typeid_keyword = t.typeid_keyword;
  e.code = f.code;
  e.description = description;
  e.abvr = saved_abvr(abvr, description);
  // Joining works as a choice: a list fills either the text or the combo of a slot, and the other
  // adds nothing. That is why the branches above clear slots they have already used.
  e.line1 = text[0] + combo[0];
  e.line2 = text[1] + combo[1];
  e.line3 = text[2];
  e.line4 = text[3];
  e.line5 = selection;
  e.ecode = sequence;
  // Whole amounts only, 12.6 becoming 13; an absent amount stays absent.
  if (e.amt1)
    e.amt1 = static_cast<double>(qRound64(*e.amt1));
  return e;
}
