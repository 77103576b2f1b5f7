/*
 * Divides the salary rows into those that may appear in a document, being computed or paid, and
 * those left out, and words the message about the latter. The SQL functions return parenthesised
 * subqueries with an alias, to be placed in the FROM part of a larger query. One condition serves
 * them all, so the two halves cannot drift apart. Left-out rows are read as employee and month
 * pairs, merged without repeats and turned into one sentence.
 */
#include "payroll/documented_salary.h"

#include "common/messages.h"
#include "payroll/salary_columns.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace {

// True (SQL) when the salary row `alias` reaches a document: computed, or paid.
QString documented_sql(const QString& alias)
{
  // Both tests turn null into false, so the condition is never null and can be negated. A spaid of
  // 1900-01-01 counts as not paid, just as null does.
  return QStringLiteral("(COALESCE(%1.calculated, 0) <> 0 OR COALESCE(%1.spaid::date <> DATE '1900-01-01', false))")
    .arg(alias);
}

QString rows_where(const QString& condition, const QString& alias)
{
  // The condition must be written for the inner alias r; the outer query sees only `alias`.
  return QStringLiteral("(SELECT r.* FROM %1 r WHERE %2) %3").arg(kSalaryTable, condition, alias);
}

QString month_text(const QDate& month)
{
  // The C locale keeps month names in English, like the sentence around them, whatever the user's
  // locale.
  return QLocale::c().toString(month, QStringLiteral("MMMM yyyy"));
}

// "A", "A and B", "A, B and C".
QString listed(const QStringList& items)
{
  if (items.size() < 2)
    return items.value(0);
  // For A, B and C the first two are joined to "A, B" and " and C" follows.
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

} // namespace

QString salary_rows_sql(const QString& alias)
{
  // Keeps every row and adds the condition as a column, for queries that need both kinds.
  return QStringLiteral("(SELECT r.*, %1 AS documented FROM %2 r) %3")
    .arg(documented_sql(QStringLiteral("r")), kSalaryTable, alias);
}

QString documented_salary_rows_sql(const QString& alias)
{
  return rows_where(documented_sql(QStringLiteral("r")), alias);
}

QString left_out_salary_rows_sql(const QString& alias)
{
  // NOT covers both tests because the condition carries its own outer parentheses. Each row
  // therefore falls in exactly one of the two subqueries.
  return rows_where(QStringLiteral("NOT ") + documented_sql(QStringLiteral("r")), alias);
}

QSet<qint64> documented_rows_of(db::Connection& conn, const QList<qint64>& rowpos)
{
  QStringList keys;
  for (const qint64 key : rowpos)
    keys << QString::number(key);
  // The keys travel as one array value such as "{12,15}", whatever their number; an empty list
  // gives "{}", which matches no row.
  const db::Result r = conn.exec(QStringLiteral("SELECT d.rowpos FROM %1 WHERE d.rowpos = ANY($1::bigint[])")
                                   .arg(documented_salary_rows_sql(QStringLiteral("d"))),
                                 {Value(QStringLiteral("{%1}").arg(keys.join(u',')))});
  QSet<qint64> documented;
  for (int row = 0; row < r.rows(); ++row)
    documented.insert(r.value(row, 0).toInt());
  return documented;
}

QList<LeftOut> left_out_of(db::Connection& conn, const QString& alias, const QString& from_where,
                           const QList<Value>& params)
{
  // `from_where` must begin with FROM, define `alias` and number its placeholders to suit
  // `params`. Codes are trimmed and uppercased before DISTINCT, so "ab1 " and "AB1" in one month
  // give one entry.
  const db::Result r =
    conn.exec(QStringLiteral("SELECT DISTINCT upper(trim(%1.ecode)) AS ecode, %1.mth::date AS mth ").arg(alias)
                + from_where + QStringLiteral(" ORDER BY 1, 2"),
              params);
  QList<LeftOut> left_out;
  for (int row = 0; row < r.rows(); ++row)
    left_out << LeftOut{r.text(row, 0), r.value(row, 1).toDate()};
  return left_out;
}

void add_left_out(QList<LeftOut>& list, const QList<LeftOut>& more)
{
  for (const LeftOut& l : more)
    if (!list.contains(l))
      list << l;
}

QString not_computed_message(const QList<LeftOut>& left_out, const QString& document)
{
  if (left_out.isEmpty())
    return {};
  QStringList codes;
  QHash<QString, QStringList> months;
  for (const LeftOut& l : left_out) {
    // The list keeps the codes in the order they first appear, which the hash of months does not.
    if (!codes.contains(l.ecode))
      codes << l.ecode;
    months[l.ecode] << month_text(l.month);
  }
  bool one_month = true;
  for (const LeftOut& l : left_out)
    one_month = one_month && l.month == left_out.first().month;
  // Counts entries, not employees: one employee with two months takes the plural.
  const bool one = left_out.size() == 1;
  QString who;
  if (one_month) {
    who = listed(codes) + QStringLiteral(" for ") + month_text(left_out.first().month);
  } else {
    // With several months each code carries its own, as in "AB1 (January 2024, February 2024) and
    // CD2 (January 2024)".
    QStringList each;
    for (const QString& code : std::as_const(codes))
      each << QStringLiteral("%1 (%2)").arg(code, months.value(code).join(QStringLiteral(", ")));
    who = listed(each);
  }
  return QStringLiteral("The %1 of %2 %3 not computed since %4 data last changed: %5 left out of the %6. The Salary "
                        "Slip run computes %7.")
    .arg(one ? QStringLiteral("salary") : QStringLiteral("salaries"), who,
         one ? QStringLiteral("is") : QStringLiteral("are"), one ? QStringLiteral("its") : QStringLiteral("their"),
         one ? QStringLiteral("it is") : QStringLiteral("they are"), document,
         one ? QStringLiteral("it") : QStringLiteral("them"));
}

void say_left_out(AppContext& ctx, const QList<LeftOut>& left_out, const QString& document)
{
  if (!left_out.isEmpty())
    SHOW_MESSAGE(ctx, 1, not_computed_message(left_out, document));
}
