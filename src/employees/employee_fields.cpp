/*
 * Decides what happens when the user leaves an entry field, without running a query or touching
 * the window. Most checks return a FieldVerdict: whether the entry passes, the text to show, a
 * message or a question, and whether the focus stays. List fields share one rule table, from which
 * check_list_field picks a blank, invalid or accepted verdict; the reply to a question comes back
 * through answer_add_question. leave_date corrects the ServiceDates it is given, so the dates have
 * to be read back from there. The last functions convert week-off days and leaving data between
 * their shown and stored forms.
 */
#include "employees/employee_fields.h"

#include "common/dates.h"
#include "common/value_format.h"
#include "db/value.h"
#include "employees/open_end.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kInvalidSelection = QStringLiteral("Invalid Selection");

// What an empty text does in a list field.
enum class Blank {
  AsInvalid,     // like any other text that is no entry
  Allowed,       // passes
  Stay,          // message, the focus stays
  FirstStay,     // message, the first entry is put in, the focus stays
  FirstMayLeave, // message, the first entry is put in; with none to put in, the blank passes
};

// What a text that is no entry does.
enum class Invalid {
  Stay,           // message, the focus stays
  MayLeave,       // message, the focus may leave
  FirstStay,      // message, the first entry is put in, the focus stays
  CompanyStay,    // message, the company's value is put in, the focus stays
  Ask,            // the question; Yes adds the text to the list
};

// One row of the table that drives check_list_field. The blank message is used only when `blank`
// is one of the kinds that give a message; with AsInvalid an empty text gets the invalid message
// instead.
struct ListRule {
  ListField field;
  // Two fields can share a type, as Qualification and QualificationEntry share Q. Bank name, time
  // sheet and institution take new texts although they have no lookup type.
  const char* lookup; // lookup-list type, "" for none
  // Upper-cases the text before it is checked. Each rule that asks to add an entry sets this, so
  // new entries are offered in upper case.
  bool upper_first;
  Blank blank;
  const char* blank_message;
  Invalid invalid;
  const char* invalid_text; // the message, or the question for Invalid::Ask
  const char* name = "";    // the list's name, which the question "Add New ?" gives with the text
};

// Plain character constants, because the constexpr table cannot hold a QString. kInvalidSelection
// has the same words for verdicts built outside the table.
constexpr const char* kSelection = "Invalid Selection";
constexpr const char* kNoBlankSelection = "Selection Can not be Blank";
constexpr const char* kAddNew = "Add New ?";

// The rules of every list field, as the window's checks give them.
constexpr ListRule kListRules[] = {
  {ListField::Initial, "", false, Blank::Stay, "Initial can not be blank", Invalid::Stay, "Invalid Initial"},
  {ListField::Religion, "", false, Blank::AsInvalid, "", Invalid::Stay, kSelection},
  {ListField::SalaryType, "", false, Blank::AsInvalid, "", Invalid::Stay, kSelection},
  {ListField::Account, "", false, Blank::Allowed, "", Invalid::Stay, kSelection},
  {ListField::LoginId, "", false, Blank::Allowed, "", Invalid::MayLeave, "Invalid Login ID"},
  {ListField::PaymentMode, "", false, Blank::AsInvalid, "", Invalid::FirstStay, kSelection},
  {ListField::WeekOffCount, "", false, Blank::AsInvalid, "", Invalid::Stay,
   "Please specity the number of days the empoyee is eligible for Week Day Off"},
  {ListField::Currency, "", false, Blank::AsInvalid, "", Invalid::CompanyStay, kSelection},
  {ListField::OvertimeBasis, "", false, Blank::FirstStay, "Over Time type Cannot be Blank", Invalid::Stay, kSelection},
  {ListField::BankName, "", true, Blank::AsInvalid, "", Invalid::Ask, "New Bank. Add ?"},
  {ListField::City, "H", true, Blank::FirstStay, "City Cannot be Blank", Invalid::Ask, "New City. Add ?"},
  {ListField::State, "U", true, Blank::FirstStay, "State Cannot be Blank", Invalid::Ask, "New State. Add ?"},
  {ListField::Designation, "I", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Designation"},
  {ListField::Category, "N", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Category"},
  {ListField::Location, "T", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Location"},
  {ListField::Department, "D", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Department"},
  {ListField::Qualification, "Q", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Qualification"},
  {ListField::Grade, "G", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Grade"},
  {ListField::Level, "J", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Level"},
  {ListField::Shift, "", false, Blank::AsInvalid, "", Invalid::Stay, "Invalid Shift"},
  {ListField::TimeSheet, "", true, Blank::FirstMayLeave, kNoBlankSelection, Invalid::Ask, kAddNew, "Time Sheet"},
  {ListField::LeavingReason, "", false, Blank::AsInvalid, "", Invalid::Stay, "Invalid Reason"},
  {ListField::QualificationEntry, "Q", true, Blank::Stay, kNoBlankSelection, Invalid::Ask, "New Qualification. Add ?"},
  {ListField::Institution, "", true, Blank::Stay, kNoBlankSelection, Invalid::Ask, "New Institution. Add ?"},
  {ListField::Sex, "", false, Blank::AsInvalid, "", Invalid::Stay, kSelection},
  {ListField::Relationship, "", false, Blank::AsInvalid, "", Invalid::Stay, kSelection},
  {ListField::Posting, "", false, Blank::AsInvalid, "", Invalid::Stay, kSelection},
};

// The search result is used without a test for the end, so each ListField passed in must have a
// row in kListRules.
const ListRule& rule_of(ListField field)
{
  return *std::find_if(std::begin(kListRules), std::end(kListRules),
                       [field](const ListRule& r) { return r.field == field; });
}

// A time sheet is cut to the width the attendance windows select by.
constexpr int kTimeSheetWidth = 20;

// `text` is what the field shows after the refusal, which is how a first entry or a company value
// gets put in.
FieldVerdict refused(const QString& text, const QString& message, bool stays = true)
{
  return {false, text, message, {}, stays};
}

FieldVerdict blank_verdict(const ListRule& rule, const ComboState& combo)
{
  // value(0) gives an empty text for an empty list, where first() would need an entry to be there.
  const QString first = combo.items.value(0);
  const QString message = QString::fromLatin1(rule.blank_message);
  switch (rule.blank) {
  case Blank::Allowed: return {true, {}, {}, {}, false};
  case Blank::Stay: return refused({}, message);
  case Blank::FirstStay: return {false, first, message, {}, true};
  // With no entry to put in, the blank is what the save keeps: the field is left as it is.
  case Blank::FirstMayLeave:
    // The first entry counts as passed although a message comes with it, so a caller must look at
    // the message of a passing verdict too.
    return combo.items.isEmpty() ? FieldVerdict{true, {}, {}, {}, false} : FieldVerdict{true, first, message, {}, false};
  case Blank::AsInvalid: break;
  }
  // AsInvalid does not get this far from check_list_field, which sends such blanks to
  // invalid_verdict.
  return {};
}

FieldVerdict invalid_verdict(const ListRule& rule, const ComboState& combo, const QString& text,
                             const QString& company_value)
{
  const QString message = QString::fromLatin1(rule.invalid_text);
  switch (rule.invalid) {
  case Invalid::Stay: return refused(text, message);
  case Invalid::MayLeave: return refused(text, message, false);
  case Invalid::FirstStay: return refused(combo.items.value(0), message);
  case Invalid::CompanyStay: return refused(company_value, message);
  case Invalid::Ask: {
    // A question that names neither the list nor the text leaves the user guessing what is added where.
    const QString named =
      *rule.name ? QStringLiteral("%1 \"%2\" is not in the list.\r").arg(QString::fromLatin1(rule.name), text) : QString();
    // The text goes in as a question, not as a message, and does not pass until it is answered.
    // For Designation and FITTER it reads: Designation "FITTER" is not in the list, then Add New ?
    // on the next line. A rule without a name, such as City, shows its own question alone.
    return {false, text, {}, named + message, true};
  }
  }
  return {};
}

FieldVerdict accepted(const QString& text)
{
  return {true, text, {}, {}, false};
}

} // namespace

ListField status_list_field(int index)
{
  // The position is the index of the field, so 2 gives Location. The upper bound of the clamp must
  // grow with the list, or added fields could not be reached.
  static constexpr ListField fields[] = {
    ListField::Designation, ListField::Category, ListField::Location, ListField::Department, ListField::Qualification,
    ListField::Grade,       ListField::Level,    ListField::Shift,    ListField::TimeSheet,  ListField::LeavingReason,
  };
  return fields[std::clamp(index, 0, 9)];
}

QString lookup_type(ListField field)
{
  return QString::fromLatin1(rule_of(field).lookup);
}

FieldVerdict check_list_field(ListField field, const ComboState& combo, const QString& company_value)
{
  const ListRule& rule = rule_of(field);
  QString text = rule.upper_first ? combo.text.toUpper() : combo.text;
  // Only a really empty text is a blank here; one made of spaces goes on to the list check.
  if (text.isEmpty() && rule.blank != Blank::AsInvalid)
    return blank_verdict(rule, combo);
  // The copy carries the upper-cased text, so that the check sees the same text as the verdict
  // while the caller's state stays as it was.
  ComboState state = combo;
  state.text = text;
  if (!text.isEmpty() && check_combo_text(state, text, false, {})) {
    // The field shows the entry as the list holds it.
    const auto entry = std::find_if(combo.items.cbegin(), combo.items.cend(), [&text](const QString& item) {
      // Case is ignored because the text may have been upper-cased above: typed as pune, it
      // becomes PUNE and is shown as Pune if the list holds it so.
      return item.compare(text, Qt::CaseInsensitive) == 0;
    });
    return accepted(entry != combo.items.cend() ? *entry : text);
  }
  return invalid_verdict(rule, combo, text, company_value);
}

FieldVerdict answer_add_question(ListField field, const QString& text, bool yes)
{
  // After No the typed text stays in the field and the focus with it. After Yes the text passes,
  // but nothing is added to a list here.
  if (!yes)
    return refused(text, kInvalidSelection);
  return accepted(field == ListField::TimeSheet ? text.left(kTimeSheetWidth) : text);
}

FieldVerdict check_first_name(const QString& text)
{
  if (text.trimmed().isEmpty())
    return refused(text, QStringLiteral("Name can not be blank"));
  return accepted(PROPER_CASE(QString(text)));
}

FieldVerdict check_last_name(const QString& text)
{
  if (text.trimmed().isEmpty())
    return refused(text, QStringLiteral("Last Name can not be blank"));
  return accepted(PROPER_CASE(QString(text)));
}

FieldVerdict check_nationality(const QString& text, const QString& company_country)
{
  // The refusal puts the company's country into the field, so leaving it again passes unless that
  // is blank too.
  if (text.trimmed().isEmpty())
    return refused(company_country, QStringLiteral("Nationality can not be blank"));
  return accepted(text);
}

FieldVerdict check_week_off_days(const QString& count_text, int ticked)
{
  // A count that is not a number reads as 0 and so passes only with no day ticked. A count of 2
  // with one day ticked asks for "2 week days", a count of 1 with none for "1 week day".
  const int wanted = count_text.trimmed().toInt();
  if (ticked == wanted)
    return accepted(count_text);
  return refused(count_text,
                 QStringLiteral("Please select %1 week day%2").arg(wanted).arg(wanted > 1 ? QStringLiteral("s") : QString()));
}

FieldVerdict check_overtime_rate(const QString& basis, double rate)
{
  const QString text = number_text(rate);
  // The basis N/A needs no rate; any other basis is refused at 0, with a message that says what
  // the rate means for it.
  if (basis == QLatin1String("N/A") || rate != 0)
    return accepted(text);
  if (basis == QLatin1String("FIXED RATE"))
    return refused(text, QStringLiteral("Please specify Fixed Value at which Over Time is to be calculated"));
  if (basis == QLatin1String("PERDAY"))
    return refused(text, QStringLiteral("Please specify Per Day Rate at which Over Time is to be calculated"));
  return refused(text, QStringLiteral("Please specify Over Time Rate in Multiples of Basic salary"));
}

FieldVerdict check_pf_number_given(const QString& number, const QString& caption)
{
  if (!number.trimmed().isEmpty())
    return accepted(number);
  // A blank number passes: the message is a notice and does not hold the focus. Only the first ten
  // characters of the caption are used.
  return {true, number, caption.left(10) + QStringLiteral(" cannot be Blank"), {}, false};
}

QString pf_number_key_refused(QChar key)
{
  return QStringLiteral("The P.F Number is a number here: it takes digits, \".\" and \"-\", not \"%1\".").arg(key);
}

std::optional<double> entry_number(const QString& text)
{
  static const QRegularExpression plain(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (t.isEmpty())
    return 0.0;
  if (!plain.match(t).hasMatch())
    return std::nullopt;
  return t.toDouble();
}

QString number_problem(const QString& caption, const QString& text)
{
  // The test is whether there is a number, not whether it differs from 0, so an empty field and a
  // typed 0 both pass.
  return entry_number(text) ? QString() : caption + QStringLiteral(" must be a number: ") + text.trimmed();
}

namespace {

// "Plus n months": the end of the n-th month period from the date, and one day.
QDate months_on(QDate date, int months)
{
  return ADD_MONTHS_END(date, months).addDays(1);
}

} // namespace

FieldVerdict leave_date(DateField field, ServiceDates& d, const QDate& today)
{
  FieldVerdict v;
  switch (field) {
  case DateField::Birth:
    // Age is counted in calendar years only: with today in 2024, a birth year of 2011 is moved to
    // 14 years before today, while any day in 2010 stays.
    if (std::abs(today.year() - d.birth.year()) < 14)
      d.birth = today.addYears(-14);
    break;
  case DateField::Joining:
    // Too early a joining date is moved to the 14th birthday and the dates below are still brought
    // into line. A date before the group joining is put back and refused at once, leaving them
    // untouched.
    if (d.joining.year() - d.birth.year() < 14 || d.joining <= d.birth) {
      d.joining = d.birth.addYears(14);
      v.message = QStringLiteral("Employee should be atleast 14 Years old to work\"");
    } else if (d.joining < d.group_joining) {
      d.joining = d.group_joining;
      return refused({}, QStringLiteral("Date Of Joining (Company / Contract Start Date) Cannot be before the Date "
                                        "of Joining the Group"));
    }
    // Probation and confirmation are moved only when they lie before joining, so later dates
    // already entered are kept.
    if (d.probation < d.joining)
      d.probation = months_on(d.joining, 6);
    if (d.confirmation < d.joining)
      d.confirmation = months_on(d.joining, 12);
    // Only a contract still at the open-end date gets an end. The day taken off undoes the one
    // months_on adds, so the contract ends on the last day of its 24 months.
    if (d.contract && d.leaving == kOpenEndDate)
      d.leaving = months_on(d.joining, 24).addDays(-1);
    break;
  case DateField::Probation:
    if (d.probation < d.joining) {
      d.probation = d.joining;
      return refused({}, QStringLiteral("Date Of Probation cannot be before date for Joining the Company"));
    }
    // An accepted probation date replaces the confirmation date each time, even one that was
    // entered by hand.
    d.confirmation = months_on(d.probation, 6);
    break;
  case DateField::Confirmation:
    if (d.confirmation < d.probation) {
      d.confirmation = d.probation;
      return refused({}, QStringLiteral("Date Of Confirmation cannot be before date for Probation"));
    }
    break;
  case DateField::Leaving:
    // The leaving date is refused but not corrected, unlike the dates above. Leaving on the day of
    // joining is allowed.
    if (d.leaving < d.joining || d.leaving < d.group_joining)
      return refused({}, QStringLiteral("Date Of Leaving Cannot be less than Date of Joining"));
    break;
  case DateField::GroupJoining:
    // Joining may not lie before the group joining. Here it follows the group date without a
    // message.
    if (d.group_joining > d.joining)
      d.joining = d.group_joining;
    break;
  }
  return v;
}

NewEmployeeDates new_employee_dates(const QDate& today)
{
  // addMonths keeps the day where it can and otherwise takes the month's last: 31 August plus six
  // months is 28 or 29 February.
  return {today, today, today.addMonths(6), today.addMonths(12), today.addMonths(24), kOpenEndDate};
}

LeavingDateEffects leaving_date_effects(const QDate& leaving, const QDate& work_date)
{
  const QDate month_end = MONTH_FIRST_DATE(work_date).addDays(DAYS_IN_MONTH(work_date) - 1);
  // The first effect needs a date after the work month: for a work date of 10 April, 30 April does
  // not set it and 1 May does.
  return {leaving > month_end, leaving == kNotPaidDate};
}

QList<int> week_off_days(const QString& wdoff)
{
  QList<int> days;
  for (const QString& part : wdoff.split(u'+', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int day = part.trimmed().toInt(&ok);
    // The ok flag matters because a text that is no number converts to 0, which is a valid day.
    // From 6+0+6+9+x the days 0 and 6 are left.
    if (ok && day >= 0 && day <= 6 && !days.contains(day))
      days << day;
  }
  std::sort(days.begin(), days.end());
  return days;
}

QString week_off_text(const QList<int>& days)
{
  // Sorting a copy gives the same text for the same days in whatever order they were ticked: 6 and
  // 0 become 0+6. No days give an empty text.
  QList<int> sorted = days;
  std::sort(sorted.begin(), sorted.end());
  QStringList parts;
  for (int day : sorted)
    parts << QString::number(day);
  return parts.join(u'+');
}

std::optional<QDate> stored_leaving_date(const QDate& shown)
{
  // Years after 3000 mean that no leaving date is set and are stored as none, like an invalid
  // date; the year 3000 itself is still stored.
  if (!shown.isValid() || shown.year() > 3000)
    return std::nullopt;
  return shown;
}

QString stored_leaving_reason(const QString& shown)
{
  // A single dot stands for no reason in the field and is stored as empty; any other text is kept
  // unchanged.
  return shown == QLatin1String(".") ? QString() : shown;
}
