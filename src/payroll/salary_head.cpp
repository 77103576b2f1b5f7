/*
 * Reads salary heads from their table and answers what a head's type and nature imply. Reads go
 * through read_heads, which maps the rows by one shared description of the columns and fills in a
 * blank nature, so callers can compare natures without testing for an empty one. The type list
 * also fixes the positions by which captions are found.
 */
#include "payroll/salary_head.h"

#include "db/record_map.h"

FullMonthColumn full_month_column_kind(const QString& tp, const QString& nature)
{
  // Nature is tested before type: a "D" head of nature "Loan" has a text column, while a "D" head
  // of nature "Salary" has none.
  const bool ordinary = nature.isEmpty() || nature == QLatin1String("Salary") || nature == QLatin1String("Employer");
  if (!ordinary)
    return FullMonthColumn::Text;
  return (tp == QLatin1String("D") || tp == QLatin1String("X")) ? FullMonthColumn::None : FullMonthColumn::Amount;
}

const QStringList& head_types()
{
  // The captions in head_type_caption follow this order; a letter moved or inserted here shifts
  // them.
  static const QStringList types = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                    QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("X")};
  return types;
}

const QStringList& head_natures()
{
  static const QStringList natures = {QStringLiteral("Salary"), QStringLiteral("Over Time"),
                                      QStringLiteral("Double OT"), QStringLiteral("Loan"),
                                      QStringLiteral("Employer")};
  return natures;
}

QString head_type_caption(const QString& tp)
{
  static const QStringList captions = {QStringLiteral("Basic Salary"), QStringLiteral("Allowance"),
                                       QStringLiteral("Reimbursement"), QStringLiteral("Perks"),
                                       QStringLiteral("Deduction")};
  const qsizetype i = head_types().indexOf(tp);
  // "E" is at index 3 and gives "Perks"; "X" is at 5, past the five captions, and takes the
  // fallback, as does an unknown letter, whose index is -1.
  return i >= 0 && i < captions.size() ? captions[i] : QStringLiteral("Employer Contribution");
}

const db::RecordMap<SalaryHead>& salary_head_map()
{
  // A field added to SalaryHead is neither read nor saved through this map until it is named here.
  static const db::RecordMap<SalaryHead> map = db::RecordMap<SalaryHead>(QStringLiteral("pay_salary_structure"))
    .key("rowpos", &SalaryHead::rowpos)
    .column("company", &SalaryHead::company)
    .column("wef", &SalaryHead::wef)
    .column("wet", &SalaryHead::wet)
    .column("tp", &SalaryHead::tp)
    .column("code", &SalaryHead::code)
    .column("description", &SalaryHead::description)
    .column("col_name", &SalaryHead::col_name)
    .column("variable", &SalaryHead::variable)
    .column("fix", &SalaryHead::fix)
    .column("pcnt", &SalaryHead::pcnt)
    .column("query", &SalaryHead::query)
    .column("calcval", &SalaryHead::calcval)
    .column("calcmethod", &SalaryHead::calcmethod)
    .column("maxvalue", &SalaryHead::maxvalue)
    .column("ded_lop", &SalaryHead::ded_lop)
    .column("dhol", &SalaryHead::dhol)
    .column("arrear_payable", &SalaryHead::arrear_payable)
    .column("nature", &SalaryHead::nature)
    .column("salary_ac", &SalaryHead::salary_ac)
    .column("contra_ac", &SalaryHead::contra_ac);
  return map;
}

QList<SalaryHead> read_heads(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  // The condition is passed on as text, so callers may end it with ORDER BY; values belong in
  // params.
  QList<SalaryHead> heads = salary_head_map().select(conn, where, params);
  // An empty nature reads as "Salary", as a Null one does.
  for (SalaryHead& h : heads)
    if (h.nature.isEmpty())
      h.nature = QStringLiteral("Salary");
  return heads;
}

std::optional<SalaryHead> head_by_rowpos(db::Connection& conn, int rowpos)
{
  const QList<SalaryHead> heads = read_heads(conn, QStringLiteral("rowpos = $1"), {Value(rowpos)});
  if (heads.isEmpty())
    return std::nullopt;
  return heads.first();
}
