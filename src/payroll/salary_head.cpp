#include "payroll/salary_head.h"

#include "employees/record_fields.h"

FullMonthColumn full_month_column_kind(const QString& tp, const QString& nature)
{
  const bool ordinary = nature.isEmpty() || nature == QLatin1String("Salary") || nature == QLatin1String("Employer");
  if (!ordinary)
    return FullMonthColumn::Text;
  return (tp == QLatin1String("D") || tp == QLatin1String("X")) ? FullMonthColumn::None : FullMonthColumn::Amount;
}

const QStringList& head_types()
{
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
  return i >= 0 && i < captions.size() ? captions[i] : QStringLiteral("Employer Contribution");
}

static SalaryHead head_from_row(const db::Result& r, int row)
{
  using namespace fields;
  SalaryHead h;
  h.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
  h.company = static_cast<int>(number_or(r, row, "company", 0));
  h.wef = date(r, row, "wef").value_or(QDate());
  h.wet = date(r, row, "wet").value_or(QDate());
  h.tp = text(r, row, "tp");
  h.code = static_cast<int>(number_or(r, row, "code", 0));
  h.description = text(r, row, "description");
  h.col_name = text(r, row, "col_name");
  h.variable = flag(r, row, "variable");
  h.fix = flag(r, row, "fix");
  h.pcnt = number_or(r, row, "pcnt", 0);
  h.query = text(r, row, "query");
  h.calcval = text(r, row, "calcval");
  h.calcmethod = text(r, row, "calcmethod");
  h.maxvalue = number_or(r, row, "maxvalue", 0);
  h.ded_lop = flag(r, row, "ded_lop");
  h.dhol = flag(r, row, "dhol");
  h.arrear_payable = flag(r, row, "arrear_payable");
  h.nature = text(r, row, "nature");
  if (h.nature.isEmpty())
    h.nature = QStringLiteral("Salary");
  h.salary_ac = text(r, row, "salary_ac");
  h.contra_ac = text(r, row, "contra_ac");
  return h;
}

QList<SalaryHead> read_heads(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  return fields::read_records(conn, QStringLiteral("pay_salary_structure"), where, params, head_from_row);
}

std::optional<SalaryHead> head_by_rowpos(db::Connection& conn, int rowpos)
{
  const QList<SalaryHead> heads = read_heads(conn, QStringLiteral("rowpos = $1"), {Value(rowpos)});
  if (heads.isEmpty())
    return std::nullopt;
  return heads.first();
}
