/*
 * Builds lists of heads and leave types, and SQL sums over their columns, that agree with the
 * columns the salary table has at the moment. Definitions are matched by lower-cased name with the
 * catalogue's columns; one without a column is left out, and a name defined for several periods is
 * taken once. The month's lists follow the table's column order, the sums that of the definitions.
 * Nothing here locks the layout, so a caller that needs list and table to stay in step holds the
 * layout lock itself.
 */
#include "payroll/salary_lists.h"

#include "common/dates.h"
#include "db/value.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

#include <QSet>

namespace {

// Conditions "COALESCE(field,0) = $n" for the filters that are set, their values appended.
struct Conditions {
  // Starts with " AND", so it can only follow another condition. The fixed parameters must be in
  // params before the first flag, because each placeholder is numbered by the list's size: after
  // five of them the first flag becomes $6.
  QString text;
  QList<Value> params;
  void add_flag(const char* field, const std::optional<bool>& value)
  {
    if (!value)
      return;
    // A Null flag counts as 0 in the condition, so a filter of false also keeps rows where the
    // flag is Null.
    params << Value(*value ? 1 : 0);
    text += QStringLiteral(" AND COALESCE(%1, 0) = $%2").arg(QString::fromLatin1(field)).arg(params.size());
  }
};

QDate month_last(const QDate& first)
{
  // For 1 April, 30 days less one are added, giving 30 April.
  return first.addDays(DAYS_IN_MONTH(first) - 1);
}

// The items in the order of the salary table's columns, each column taking the first item named so.
template <typename T, typename Name>
QList<T> in_column_order(db::Connection& conn, const QList<T>& items, Name name_of)
{
  // Where two items share a name the earlier one wins, so the callers' ORDER BY decides which is
  // kept, not the order of the result.
  QList<T> ordered;
  for (const QString& column : db::catalog::column_names(conn, kSalaryTable))
    for (const T& item : items)
      if (name_of(item).toLower() == column) {
        ordered << item;
        break;
      }
  return ordered;
}

QString flag_text(bool b)
{
  return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QList<SalaryHead> LOAD_SALARY_STRUCTURE(db::Connection& conn, int company, const QDate& date,
                                        const QStringList& types, const HeadFilter& filter,
                                        const QStringList& natures)
{
  // A head must begin by the first of the month and end no earlier than its last day: one with wef
  // 10 April is missing from April's list and can first appear in May's.
  const QDate first = MONTH_FIRST_DATE(date);
  Conditions c;
  c.params = {Value(company), Value(first), Value(month_last(first)),
              Value(types.isEmpty() ? QStringLiteral("") : types.join(u',')),
              Value(natures.isEmpty() ? QStringLiteral("") : natures.join(u','))};
  c.add_flag("variable", filter.variable);
  c.add_flag("fix", filter.fix);
  c.add_flag("ded_lop", filter.ded_lop);
  c.add_flag("arrear_payable", filter.arrear_payable);
  const QList<SalaryHead> heads = read_heads(
    conn,
    QStringLiteral("company = $1 AND wef <= $2::date AND wet >= $3::date AND (tp = ANY(string_to_array($4, ',')) "
                   "OR nature = ANY(string_to_array($5, ',')))") +
      c.text + QStringLiteral(" ORDER BY tp, code"),
    c.params);
  return in_column_order(conn, heads, [](const SalaryHead& h) { return h.description; });
}

QList<LeaveDefinition> LOAD_LEAVE_DEFINITIONS(db::Connection& conn, int company, const QDate& date,
                                              const LeaveFilter& filter)
{
  const QDate first = MONTH_FIRST_DATE(date);
  Conditions c;
  c.params = {Value(company), Value(first), Value(month_last(first))};
  c.add_flag("ask_time", filter.ask_time);
  c.add_flag("half", filter.half);
  c.add_flag("ded_sal", filter.ded_sal);
  c.add_flag("statutory", filter.statutory);
  c.add_flag("accumulate", filter.accumulate);
  const QList<LeaveDefinition> types = read_leave_definitions(
    conn, QStringLiteral("company = $1 AND wef <= $2::date AND wet >= $3::date") + c.text + QStringLiteral(" ORDER BY seq"),
    c.params);
  return in_column_order(conn, types, [](const LeaveDefinition& d) { return d.lcode; });
}

QList<QStringList> head_list_fields(const QList<SalaryHead>& heads)
{
  QList<QStringList> list;
  for (const SalaryHead& h : heads)
    list << QStringList{h.tp, h.description, h.print_name(), flag_text(h.variable), flag_text(h.fix), h.query,
                        h.calcval, h.calcmethod, number_text(h.maxvalue), flag_text(h.ded_lop), flag_text(h.dhol),
                        flag_text(h.arrear_payable), h.nature.isEmpty() ? QStringLiteral("Salary") : h.nature,
                        h.salary_ac, h.contra_ac};
  if (list.isEmpty())
    list << QStringList(15);
  return list;
}

QList<QStringList> leave_list_fields(const QList<LeaveDefinition>& types)
{
  // The fourteenth field has no source in the definition and is blank for each type.
  QList<QStringList> list;
  for (const LeaveDefinition& d : types)
    list << QStringList{QString::number(d.seq), d.lcode, d.description, flag_text(d.ask_time), flag_text(d.half),
                        flag_text(d.ded_sal), number_text(d.ded_sal_days), flag_text(d.statutory),
                        flag_text(d.accumulate), number_text(d.accumulate_days), number_text(d.accumulate_max),
                        number_text(d.lvperyr), d.lvreset, QString()};
  if (list.isEmpty())
    list << QStringList(14);
  return list;
}

double TOTAL_LEAVE_DAYS(db::Connection& conn, int company, const SalaryRow& row, bool without_wdo, bool without_lop,
                        bool by_description)
{
  // The definitions of every period are read, in force or not, so days recorded under an expired
  // type still count.
  const QList<LeaveDefinition> types =
    read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq"), {Value(company)});
  QSet<QString> counted;
  double total = 0;
  for (const LeaveDefinition& d : types) {
    const QString code = d.lcode.trimmed().toUpper();
    // The exclusion looks at the code even when the column is found by description.
    if ((without_lop && code == QLatin1String("LOP")) || (without_wdo && code == QLatin1String("WDO")))
      continue;
    const QString column = (by_description ? d.description : d.lcode).trimmed().toLower();
    // A code defined for two periods has one column: 2 days in it add 2 to the total, not 4.
    if (counted.contains(column))
      continue;
    counted.insert(column);
    // A column the row does not hold adds 0 (SalaryRow::amount).
    total += row.amount(column);
  }
  return total;
}

QString LEAVE_COLUMNS_SQL(db::Connection& conn, int company, const QString& mode)
{
  const QStringList columns = db::catalog::column_names(conn, kSalaryTable);
  const QList<LeaveDefinition> types =
    read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq"), {Value(company)});
  QSet<QString> listed;
  QStringList items;
  for (const LeaveDefinition& d : types) {
    const QString code = d.lcode.trimmed().toLower();
    // The code enters the SQL unquoted; being among the catalogue's columns is what makes it a
    // valid name there.
    if (!columns.contains(code) || listed.contains(code))
      continue;
    listed.insert(code);
    const QString name = mode == QLatin1String("D") ? db::quote_identifier(d.description) : code;
    items << QStringLiteral("SUM(%1) AS %2").arg(code, name);
  }
  return items.join(u',');
}

QString SALARY_COLUMNS_SQL(db::Connection& conn, int company, const QStringList& types, const QString& mode)
{
  const QStringList wanted = types.isEmpty() ? QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                           QStringLiteral("C"), QStringLiteral("D")}
                                             : types;
  const QStringList columns = db::catalog::column_names(conn, kSalaryTable);
  QSet<QString> text_columns;
  // SUM over a text column fails on the server, so full-month columns holding text are kept out
  // below.
  for (const db::catalog::Column& c : db::catalog::columns(conn, kSalaryTable))
    if (c.is_text())
      text_columns.insert(c.name);
  const QList<SalaryHead> heads = read_heads(
    conn, QStringLiteral("company = $1 AND tp = ANY(string_to_array($2, ',')) ORDER BY tp, code"),
    {Value(company), Value(wanted.join(u','))});
  const bool described = mode == QLatin1String("D");
  QSet<QString> listed;
  QStringList items;
  for (const SalaryHead& h : heads) {
    const QString d = h.description.trimmed().toLower();
    if (!columns.contains(d) || listed.contains(d))
      continue;
    listed.insert(d);
    const QString full = QStringLiteral("o") + d;
    // A fixed head BASIC of type "A" with print name Basic gives, in mode "D", SUM(obasic) AS
    // "Actual Basic", then SUM(basic) AS "Paid Basic"; in other modes the sums are named obasic
    // and basic.
    if (h.fix && h.tp != QLatin1String("D") && columns.contains(full) && !text_columns.contains(full))
      items << QStringLiteral("SUM(%1) AS %2").arg(full, described ? db::quote_identifier(QStringLiteral("Actual ") + h.print_name()) : full);
    const QString paid = h.tp == QLatin1String("D") ? QStringLiteral("Deducted ") : QStringLiteral("Paid ");
    items << QStringLiteral("SUM(%1) AS %2").arg(d, described ? db::quote_identifier(paid + h.print_name()) : d);
  }
  return items.join(u',');
}

QStringList SALARY_ROW_COLUMNS(db::Connection& conn, const QStringList& names)
{
  // The result is made of the catalogue's names, not the caller's: unknown names drop out and a
  // repeated one comes back once.
  QSet<QString> wanted;
  for (const QString& name : names)
    wanted.insert(name.trimmed().toLower());
  QStringList found;
  for (const QString& column : db::catalog::column_names(conn, kSalaryTable))
    if (wanted.contains(column))
      found << column;
  return found;
}
