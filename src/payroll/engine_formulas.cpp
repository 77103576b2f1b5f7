#include "payroll/engine_formulas.h"

#include "db/db_connection.h"
#include "common/company_numbers.h"
#include "common/sql_dialect.h"
#include "db/value.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace {

QString checked_name(const QString& name)
{
  if (!db::is_safe_identifier(name))
    throw std::invalid_argument(QStringLiteral("\"%1\" is not a plain column or routine name").arg(name).toStdString());
  return name.toLower();
}

QString text_literal(const QString& text) { return db::quote_literal(text); }

QString day_literal(const AppContext& ctx, const QDate& day) { return SQL_DATE(ctx, Value(day)); }

QString number_literal(double n) { return number_text(n); }

// Drops the trailing semicolons a statement typed for another tool may carry.
QString statement_text(QString text)
{
  text = text.trimmed();
  while (text.endsWith(u';'))
    text = text.chopped(1).trimmed();
  return text;
}

bool starts_with_exec(const QString& text)
{
  static const QRegularExpression exec(QStringLiteral("^EXEC(UTE)?\\s"), QRegularExpression::CaseInsensitiveOption);
  return exec.match(text).hasMatch();
}

// Days from the salary month to the birth date, negative for a birth date before it.
QString age_in_days(const FormulaTarget& t)
{
  return t.edob ? QString::number(t.first.daysTo(*t.edob)) : QStringLiteral("NULL");
}

// The employee's values in a statement: literals, or the parameters or columns that hold them.
QString named(const FormulaTarget& t, int number, const QString& literal)
{
  return t.parameters.isEmpty() ? literal : t.parameters + QString::number(number);
}
QString row_sql(const FormulaTarget& t)
{
  return named(t, 1, QString::number(t.rowpos));
}
QString ecode_sql(const FormulaTarget& t)
{
  return named(t, 2, text_literal(t.ecode));
}
QString salary_sql(const FormulaTarget& t)
{
  return named(t, 3, text_literal(number_literal(t.basic_full_month)));
}
QString age_sql(const FormulaTarget& t)
{
  return named(t, 4, age_in_days(t));
}
QString dependents_sql(const FormulaTarget& t)
{
  return named(t, 5, QString::number(t.dependents));
}
QString married_sql(const FormulaTarget& t)
{
  return named(t, 6, QString::number(t.married ? 1 : 0));
}

QList<QPair<QString, QString>> common_values(const FormulaTarget& t)
{
  return {
    {QStringLiteral("@COMPANY"), QString::number(t.company)},
    {QStringLiteral("@ECODE"), ecode_sql(t)},
  };
}

QList<QPair<QString, QString>> period_values(const AppContext& ctx, const FormulaTarget& t)
{
  return {
    {QStringLiteral("@FROMDATE"), day_literal(ctx, t.first)},
    {QStringLiteral("@TODATE"), day_literal(ctx, t.last)},
    {QStringLiteral("@TIME"), text_literal(t.night_time)},
  };
}

// The head takes the first row's CALCULATEDVALUE of a query; with no row `no_row` (SQL).
QString from_query(const QString& select, double cap, const QString& no_row)
{
  return QStringLiteral("COALESCE((SELECT %1 FROM (%2) AS q LIMIT 1), %3)")
    .arg(rounded_sql(QStringLiteral("q.calculatedvalue"), cap), select, no_row);
}

// The expression evaluated on the row itself.
QString from_expression(const QString& expression, double cap)
{
  return rounded_sql(QStringLiteral("(%1)").arg(expression), cap);
}

// A head's own expression goes before its query; a head with neither has no step. `query_step`
// makes the step of the trimmed query.
template <typename QueryStep>
QString expression_or_query(const SalaryHead& h, QueryStep query_step)
{
  const QString method = h.calcmethod.trimmed();
  if (!method.isEmpty())
    return from_expression(method, 0);
  const QString query = h.query.trimmed();
  return query.isEmpty() ? QString() : query_step(query);
}

QString basic_step(const AppContext& ctx, const FormulaTarget& t, const SalaryHead& h, QSet<QString>& used)
{
  return expression_or_query(h, [&](const QString& query) {
    QList<QPair<QString, QString>> values = common_values(t);
    values << qMakePair(QStringLiteral("@DATE"), day_literal(ctx, t.first));
    values << period_values(ctx, t).mid(0, 2);
    // The head's own name as defined (checked as a plain name above), not its folded column name.
    values << qMakePair(QStringLiteral("@SALARYHEAD"), h.description);
    values << qMakePair(QStringLiteral("@AGE"), age_sql(t));
    values << qMakePair(QStringLiteral("@DEPENDENTS"), dependents_sql(t));
    values << qMakePair(QStringLiteral("@MARRIED"), married_sql(t));
    values << period_values(ctx, t).mid(2);
    QString statement = statement_text(replace_placeholders(query, values, &used));
    if (starts_with_exec(statement))
      statement = call_as_select(statement);
    // A basic head whose statement gives no row gets 0, as a Null value does.
    return from_query(statement, 0, QStringLiteral("0"));
  });
}

QString allowance_step(const AppContext& ctx, const FormulaTarget& t, const SalaryHead& h, QSet<QString>& used)
{
  return expression_or_query(h, [&](const QString& query) {
    const QString call = replace_placeholders(query, common_values(t) + period_values(ctx, t), &used);
    return from_query(call_as_select(call), 0, QStringLiteral("0"));
  });
}

// The tax-slab procedure's first row fills the expression; no row fills zeros. The taxable salary
// and the slab are worked out in the same statement, on the row as the earlier heads left it.
QString tax_slab_step(const AppContext& ctx, const FormulaTarget& t, const SalaryHead& h, const QString& column)
{
  const QString row = t.row_in_scope ? QString() : QStringLiteral("FROM %1 WHERE rowpos = %2").arg(t.table, row_sql(t));
  const QString date = day_literal(ctx, t.slab_date);
  QString call;
  if (home_country(t.company)) {
    const QString calcval = h.calcval.trimmed().isEmpty() ? QStringLiteral("0") : h.calcval.trimmed();
    call = QStringLiteral("pay_tds_slab_sp_ind_%1(%2, COALESCE((SELECT (%3) %4), 0), (SELECT age %4), %5)")
             .arg(t.tax_year)
             .arg(t.company)
             .arg(calcval, row, date);
  } else if (company_tax_slabs(t.company)) {
    call = QStringLiteral("pay_tds_slab_sp_%1%2(%1, (SELECT COALESCE(basic, 0) + COALESCE(sale_comm, 0) + "
                          "COALESCE(other_income, 0) + COALESCE(ot, 0) %3), (SELECT dependents %3), "
                          "(SELECT CASE WHEN COALESCE(married, 0) <> 0 THEN 1 ELSE 0 END %3), %4)")
             .arg(t.company)
             .arg(t.tax_year)
             .arg(row, date);
  } else {
    throw std::invalid_argument(
      QStringLiteral("No tax-slab procedure is defined for company %1").arg(t.company).toStdString());
  }
  auto slab = [](const char* field) {
    return QStringLiteral("COALESCE((SELECT %1 FROM slab), 0)").arg(QLatin1String(field));
  };
  QString expression = replace_placeholders(h.calcmethod.trimmed(), {{QStringLiteral("@PERCENTAGE"), slab("percentage")},
                                                                     {QStringLiteral("@QUERY"), slab("percentage")},
                                                                     {QStringLiteral("@SALARY_FROM"), slab("salary_from")},
                                                                     {QStringLiteral("@ADD_AMT"), slab("add_amt")},
                                                                     {QStringLiteral("@ADDL_AMT"), slab("addl_amt")}});
  if (expression.isEmpty())
    expression = QStringLiteral("0");
  return QStringLiteral("COALESCE((WITH slab AS (SELECT * FROM %1 LIMIT 1) SELECT %2 %3), %4)")
    .arg(call, rounded_sql(QStringLiteral("(%1)").arg(expression), h.maxvalue), row, column);
}



// Deductions (upper_case) and employer contributions share the rules but for the text of a plain
// procedure: deductions read it in capitals and get more placeholders.
QString contribution_step(const AppContext& ctx, const FormulaTarget& t, const SalaryHead& h, const QString& column,
                          bool deduction, QSet<QString>& used)
{
  const QString method = h.calcmethod.trimmed();
  // In an arrear the fund is worked out from the expression, or not at all when the month paid
  // its full contribution already.
  if (t.paid_in_month && !method.isEmpty() && provident_fund_head(h))
    return fund_paid_in_full(h, t.paid_in_month->value(column)) ? QStringLiteral("0") : from_expression(method, h.maxvalue);
  const QString query = h.query.trimmed();
  if (!query.isEmpty() && query.contains(QLatin1String("PAY_TDS_SLAB_SP_"), Qt::CaseInsensitive))
    return tax_slab_step(ctx, t, h, column);
  if (!query.isEmpty()) {
    QString call;
    if (deduction) {
      call = replace_placeholders(query.toUpper(),
                                  {
                                    {QStringLiteral("@COMPANY"), QString::number(t.company)},
                                    {QStringLiteral("@ECODE"), ecode_sql(t)},
                                    {QStringLiteral("@SALARYDATE"), day_literal(ctx, t.first)},
                                    {QStringLiteral("@FROMDATE"), day_literal(ctx, t.first)},
                                    {QStringLiteral("@TODATE"), day_literal(ctx, t.last)},
                                    {QStringLiteral("@TIME"), text_literal(t.night_time)},
                                    {QStringLiteral("@SALARYHEAD"), text_literal(h.print_name())},
                                    {QStringLiteral("@SALARY"), salary_sql(t)},
                                  },
                                  &used);
    } else {
      call = replace_placeholders(query, common_values(t) + period_values(ctx, t), &used);
    }
    return from_query(call_as_select(call), h.maxvalue, column);
  }
  if (!method.isEmpty())
    return from_expression(method, h.maxvalue);
  return {};
}

// A plain expression (no query inside, so it reads the row alone) as its SET clause.
QString expression_assignment(const SalaryHead& h, const QString& column, const QString& value)
{
  static const QRegularExpression select(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
  const bool plain_expression = h.query.trimmed().isEmpty() && !h.calcmethod.trimmed().isEmpty();
  if (!plain_expression || value.contains(select))
    return {};
  return column + QStringLiteral(" = ") + value;
}

} // namespace

QSet<QString> names_in(const QString& text)
{
  static const QRegularExpression name(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
  QSet<QString> names;
  for (auto it = name.globalMatch(text); it.hasNext();)
    names.insert(it.next().captured().toLower());
  return names;
}

// The provident-fund heads whose arrear depends on what the month paid: deductions and employer
// contributions of these names.
bool provident_fund_head(const SalaryHead& h)
{
  static const QStringList deductions{QStringLiteral("PF"), QStringLiteral("EPF"), QStringLiteral("NAPSA")};
  static const QStringList employer{QStringLiteral("EMPLOYER_PF"), QStringLiteral("EMPLOYER_EPF"),
                                    QStringLiteral("EMPLOYER_NAPSA")};
  const QString name = h.description.trimmed().toUpper();
  return (h.tp == QLatin1String("D") && deductions.contains(name)) || (h.tp == QLatin1String("X") && employer.contains(name));
}

bool fund_paid_in_full(const SalaryHead& h, double paid)
{
  return provident_fund_head(h) && !h.calcmethod.trimmed().isEmpty() && paid >= kProvidentFundPaidInFull;
}

QList<QList<int>> formula_groups(const QList<FormulaStep>& steps)
{
  QList<QList<int>> groups;
  QSet<QString> set_in_group;
  bool open = false; // the last group takes further expressions
  for (int i = 0; i < steps.size(); ++i) {
    const FormulaStep& s = steps[i];
    const QString column = s.head.toLower();
    const bool joins = open && !s.assignment.isEmpty() && !names_in(s.formula).intersects(set_in_group)
                       && !set_in_group.contains(column);
    if (!joins) {
      groups.append(QList<int>());
      set_in_group.clear();
    }
    groups.last() << i;
    set_in_group.insert(column);
    open = !s.assignment.isEmpty();
  }
  return groups;
}

QList<Value> formula_parameters(const FormulaTarget& t)
{
  return {Value(t.rowpos), Value(t.ecode), Value(number_literal(t.basic_full_month)),
          t.edob ? Value(static_cast<int>(t.first.daysTo(*t.edob))) : Value(), Value(t.dependents),
          Value(t.married ? 1 : 0)};
}

std::vector<unsigned> formula_parameter_types(const QList<FormulaStep>& steps)
{
  // The code and the salary stand where the formula's author wrote a quoted literal: bound without
  // a type, the server gives each the type such a literal takes where it stands (a procedure's
  // numeric or date parameter as well as a text one). A parameter the text does not use needs a
  // type of its own; the others are whole numbers, as written.
  auto type_of = [&](const QString& placeholder) {
    const bool bound = std::any_of(steps.cbegin(), steps.cend(),
                                   [&](const FormulaStep& s) { return s.placeholders.contains(placeholder); });
    return bound ? 0u : static_cast<unsigned>(db::oid::VarChar);
  };
  return {db::oid::Int4, type_of(QStringLiteral("@ECODE")), type_of(QStringLiteral("@SALARY")),
          db::oid::Int4, db::oid::Int4, db::oid::Int4};
}

QString replace_placeholders(const QString& text, const QList<QPair<QString, QString>>& values, QSet<QString>* used)
{
  QString filled;
  filled.reserve(text.size());
  qsizetype at = 0;
  while (at < text.size()) {
    const QStringView rest = QStringView(text).mid(at);
    const auto found = std::find_if(values.cbegin(), values.cend(), [&](const QPair<QString, QString>& v) {
      return rest.startsWith(v.first);
    });
    if (found == values.cend()) {
      filled += text[at++];
      continue;
    }
    filled += found->second;
    at += found->first.size();
    if (used)
      used->insert(found->first);
  }
  return filled;
}

QString call_as_select(const QString& call)
{
  static const QRegularExpression shape(QStringLiteral("^(?:EXEC(?:UTE)?\\s+)?(?:dbo\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = shape.match(statement_text(call));
  static const QRegularExpression keyword(QStringLiteral("^EXEC(UTE)?$"), QRegularExpression::CaseInsensitiveOption);
  if (!m.hasMatch() || keyword.match(m.captured(1)).hasMatch())
    throw std::invalid_argument(QStringLiteral("\"%1\" is not a procedure call").arg(call).toStdString());
  const QString name = checked_name(m.captured(1));
  const QString args = m.captured(2).trimmed();
  if (args.startsWith(u'(') && args.endsWith(u')'))
    return QStringLiteral("SELECT * FROM %1%2").arg(name, args);
  return QStringLiteral("SELECT * FROM %1(%2)").arg(name, args);
}

QString rounded_sql(const QString& value, double cap)
{
  QString amount = QStringLiteral("CAST(COALESCE(%1, 0) AS double precision)").arg(value);
  if (cap != 0)
    amount = QStringLiteral("LEAST(%1, %2)").arg(amount, number_literal(cap));
  // float8 to numeric keeps fifteen significant digits; numeric round() takes halves away from zero.
  return QStringLiteral("round((%1)::numeric)").arg(amount);
}

QList<FormulaStep> formula_steps(const AppContext& ctx, const FormulaTarget& target, const QList<SalaryHead>& aheads,
                                 const QList<SalaryHead>& bheads, const QList<SalaryHead>& dheads,
                                 const QList<SalaryHead>& xheads)
{
  checked_name(target.table);
  QList<FormulaStep> steps;
  auto add = [&](const QList<SalaryHead>& heads, char kind) {
    for (const SalaryHead& h : heads) {
      if (!h.variable || h.description.isEmpty())
        continue;
      QString value;
      QString column;
      QSet<QString> used;
      try {
        column = checked_name(h.description);
        switch (kind) {
        case 'A': value = basic_step(ctx, target, h, used); break;
        case 'B': value = allowance_step(ctx, target, h, used); break;
        case 'D': value = contribution_step(ctx, target, h, column, true, used); break;
        default: value = contribution_step(ctx, target, h, column, false, used); break;
        }
      } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(QStringLiteral("%1: %2").arg(h.description, QString::fromUtf8(e.what())).toStdString());
      }
      if (value.isEmpty())
        continue;
      const QString formula = h.calcmethod.trimmed().isEmpty() ? h.query.trimmed() : h.calcmethod.trimmed();
      steps << FormulaStep{h.description, formula, expression_assignment(h, column, value), value, used};
    }
  };
  add(aheads, 'A');
  add(bheads, 'B');
  add(dheads, 'D');
  add(xheads, 'X');
  return steps;
}
