/*
 * Turns what a user types for a lookup entry into the text that is stored, and stored text back
 * into lists and display lines. The functions share no changing state and work on copies, so they
 * can be called in any order. Several form pairs (stored and shown, elements and text, line and
 * code) whose formats must change together. Saving a new loan type calls loan_salary_column twice,
 * for the test and for the column itself, so equal input must give an equal name.
 */
#include "signin/lookup_rules.h"

namespace {

const QString kArrow = QStringLiteral(" -> ");

QString without(QString text, const QString& characters)
{
  for (const QChar c : characters)
    text.remove(c);
  return text;
}

} // namespace

QString normalised_name(const QString& text)
{
  return QString(text).replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed().toUpper();
}

QString derived_abvr(const LookupType& type, const QString& description)
{
  switch (type.derivation) {
  case AbvrDerivation::WithoutBlanks:
  case AbvrDerivation::StoreName:
    // These two take the fixed cut of cleaned_abvr; derived_length has no effect on them.
    return cleaned_abvr(type, description);
  case AbvrDerivation::None:
    return {};
  case AbvrDerivation::FirstCharacters:
    break;
  }
  return description.left(type.derived_length);
}

QString cleaned_abvr(const LookupType& type, const QString& abvr)
{
  switch (type.derivation) {
  case AbvrDerivation::WithoutBlanks:
    return without(abvr, QStringLiteral(" ")).left(10);
  case AbvrDerivation::StoreName:
    // The characters go before the cut and use up none of its room: "MAIN STORE-2" gives
    // "MAINSTORE2", ten characters.
    return without(abvr, QStringLiteral(" /\\-.")).left(10);
  default:
    return abvr;
  }
}

QString saved_abvr(const QString& abvr, const QString& description)
{
  const QString trimmed = abvr.trimmed();
  return trimmed.isEmpty() ? description.trimmed().left(21) : trimmed;
}

bool parts_fit(const QString& text, int limit)
{
  // An empty text splits into one empty part and passes. Blanks count: in "AB, CD" the second part
  // has three characters.
  for (const QString& part : text.split(QLatin1Char(',')))
    if (part.size() > limit)
      return false;
  return true;
}

QString stored_status_types(const QString& shown)
{
  return QString(shown).replace(QStringLiteral(","), QStringLiteral(",,"));
}

QString shown_status_types(const QString& stored)
{
  return QString(stored).replace(QStringLiteral(",,"), QStringLiteral(","));
}

LoanNature loan_nature(const QString& nature_text)
{
  // Seven is the length of ADVANCE, so shorter words must be padded: "GRANT   (NOT" is cut to
  // "GRANT  " and trimmed to GRANT.
  const QString word = nature_text.left(7).trimmed().toUpper();
  if (word == QLatin1String("ADVANCE"))
    return LoanNature::Advance;
  if (word == QLatin1String("GRANT"))
    return LoanNature::Grant;
  if (word == QLatin1String("LOAN"))
    return LoanNature::Loan;
  return LoanNature::Unknown;
}

QString fixed_recovery(LoanNature nature)
{
  switch (nature) {
  case LoanNature::Advance:
    return QStringLiteral("FULL WITH SALARY");
  case LoanNature::Grant:
    return QStringLiteral("NOT RECOVERABLE");
  default:
    return {};
  }
}

QString loan_salary_column(const QString& nature_text, const QString& recovery, const QString& abvr)
{
  const LoanNature nature = loan_nature(nature_text);
  if (nature == LoanNature::Grant)
    return {};
  if (nature == LoanNature::Loan && recovery.trimmed().toUpper() == QLatin1String("MERGE IN LOAN"))
    return kSharedLoanColumn;
  // Advances, separate loans and unknown natures all arrive here; "car loan" gives CAR_LOAN.
  return abvr.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QStringList comma_elements(const QString& text)
{
  QStringList elements;
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QString element = part.trimmed();
    if (!element.isEmpty() && !elements.contains(element))
      elements << element;
  }
  return elements;
}

QString comma_terminated(const QStringList& elements)
{
  QString text;
  QStringList seen;
  for (const QString& element : elements) {
    if (seen.contains(element))
      continue;
    seen << element;
    text += element + u',';
  }
  return text;
}

QStringList quoted_elements(const QString& text)
{
  QStringList elements;
  // Splitting at the whole "','" keeps a lone comma inside an element. "'A','B'" falls into "'A"
  // and "B'", so one apostrophe at either end is left to strip.
  for (const QString& part : text.split(QStringLiteral("','"))) {
    QString element = part.trimmed();
    if (element.startsWith(u'\''))
      element.remove(0, 1);
    if (element.endsWith(u'\''))
      element.chop(1);
    if (!element.isEmpty())
      elements << element;
  }
  return elements;
}

QString quoted_list(const QStringList& elements)
{
  QStringList quoted;
  for (const QString& element : elements)
    quoted << u'\'' + element + u'\'';
  return quoted.join(QLatin1Char(','));
}

QStringList series_of(const QString& text)
{
  QStringList series = comma_elements(text);
  series.removeAll(QStringLiteral("."));
  return series;
}

QString entry_line(const LookupType& type, int code, const QString& description, const QString& abvr,
                   const QString& factor)
{
  if (type.book)
    return description + kArrow + abvr;
  const QString number = QString::number(code).rightJustified(4, u' ');
  if (type.type == QLatin1String("L"))
    return number + kArrow + description.left(10).trimmed() + QStringLiteral(" =  ") + factor + QStringLiteral("  ")
           + abvr.trimmed();
  return number + kArrow + description;
}

int code_of_line(const QString& line)
{
  // Relies on the padding of entry_line: "   7 -> KGS" gives 7. Text that is no number gives 0, as
  // toInt does on failure.
  return line.left(4).trimmed().toInt();
}
