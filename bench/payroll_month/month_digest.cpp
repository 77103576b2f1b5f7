#include "month_digest.h"

#include "db/catalog.h"

#include <QHash>

#include <algorithm>

namespace bench {
namespace {

// Every column of the regular row but its number, as text; amounts as double precision so that
// 2100 and 2100.00 agree.
QStringList row_columns(db::Connection& conn, bool named)
{
  QStringList columns;
  for (const db::catalog::Column& c : db::catalog::columns(conn, QStringLiteral("employee_salary"))) {
    if (c.name == QLatin1String("rowpos"))
      continue;
    const bool amount = c.type == QLatin1String("numeric") || c.type == QLatin1String("real")
                        || c.type == QLatin1String("double precision");
    columns << QStringLiteral("COALESCE(%1%2::text, '~')%3")
                 .arg(c.name, amount ? QStringLiteral("::float8") : QString(), named ? QStringLiteral(" AS ") + c.name : QString());
  }
  return columns;
}

QHash<QString, QString> row_of(db::Connection& conn, const QString& ecode)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT %1 FROM employee_salary WHERE company = 1 AND ecode = $1 "
                                                "AND mth = '20240401' AND salarytype = 'A'")
                                   .arg(row_columns(conn, true).join(u',')),
                                 {Value(ecode)});
  QHash<QString, QString> row;
  for (int c = 0; r.rows() == 1 && c < r.columns(); ++c)
    row.insert(r.column_name(c), r.text(0, c));
  return row;
}

// Per employee, the four parts of the month (see MonthDigest) as texts: the salary row's hash,
// a hash of the day rows, the accrual and the loans' recovered amounts. `filter` narrows the
// employees (on m).
QString parts_query(db::Connection& conn, const QString& filter)
{
  return QStringLiteral(
           "WITH r AS (SELECT ecode, string_agg(md5(concat_ws('|', %1)), ',') AS h FROM employee_salary "
           " WHERE company = 1 AND mth = '20240401' AND salarytype = 'A' GROUP BY ecode),"
           " d AS (SELECT ecode, md5(string_agg(mth || lcode || half || COALESCE(intime, '~') || COALESCE(outtime, '~'), ','"
           " ORDER BY mth)) AS h FROM employee_leave WHERE company = 1 AND mth BETWEEN '20240401' AND '20240430' GROUP BY ecode),"
           " a AS (SELECT ecode, string_agg(lcode || '=' || edays::float8 || '/' || opval, ',' ORDER BY lcode, opval) AS h"
           " FROM employee_leave_master WHERE company = 1 AND mth = '20240430' GROUP BY ecode),"
           " l AS (SELECT ecode, string_agg(loan_number || '=' || COALESCE(recovered_amount::float8::text, '~'), ','"
           " ORDER BY rowpos) AS h FROM employee_loan WHERE company = 1 GROUP BY ecode)"
           " SELECT m.ecode, COALESCE(r.h, '~') AS r, COALESCE(d.h, '~') AS d, COALESCE(a.h, '~') AS a, COALESCE(l.h, '~') AS l"
           " FROM employee_master m LEFT JOIN r ON r.ecode = m.ecode LEFT JOIN d ON d.ecode = m.ecode"
           " LEFT JOIN a ON a.ecode = m.ecode LEFT JOIN l ON l.ecode = m.ecode WHERE m.company = 1 %2")
    .arg(row_columns(conn, false).join(u','), filter);
}

// The four parts of one employee's month.
QStringList parts_of(db::Connection& conn, const QString& ecode)
{
  const db::Result r = conn.exec(parts_query(conn, QStringLiteral("AND m.ecode = $1")), {Value(ecode)});
  QStringList parts;
  for (int c = 1; r.rows() == 1 && c < r.columns(); ++c)
    parts << r.text(0, c);
  return parts;
}

// Why the month of one employee differs between the two databases.
QString difference(db::Connection& left, db::Connection& right, const QString& ecode)
{
  const QStringList xs = parts_of(left, ecode), ys = parts_of(right, ecode);
  QStringList what;
  static const char* const parts[] = {"salary row", "day rows", "accrual", "loans"};
  for (int i = 0; i < 4; ++i)
    if (xs.value(i) != ys.value(i))
      what << QString::fromLatin1(parts[i]);
  if (xs.value(0) != ys.value(0)) {
    const QHash<QString, QString> p = row_of(left, ecode), q = row_of(right, ecode);
    QStringList columns;
    for (auto it = p.cbegin(); it != p.cend(); ++it)
      if (q.value(it.key()) != it.value())
        columns << QStringLiteral("%1 %2 / %3").arg(it.key(), it.value(), q.value(it.key()));
    columns.sort();
    what << columns.mid(0, 6);
  }
  if (xs.value(2) != ys.value(2))
    what << xs.value(2) + QStringLiteral(" / ") + ys.value(2);
  if (xs.value(3) != ys.value(3))
    what << xs.value(3) + QStringLiteral(" / ") + ys.value(3);
  return ecode + QStringLiteral(": ") + what.join(QStringLiteral("; "));
}

} // namespace

MonthDigest digest_month(db::Connection& conn)
{
  // The server hashes each employee's parts once more, and hands them over a page at a time, so
  // that neither the whole result nor more than sixteen bytes an employee is held at once.
  constexpr int kPage = 5000;
  db::Transaction tx(conn);
  conn.exec(
    QStringLiteral("DECLARE digest NO SCROLL CURSOR FOR SELECT ecode, md5(concat_ws('/', r, d, a, l)) FROM (%1) AS p")
      .arg(parts_query(conn, QString())));
  // Its one block is taken at its size, as it would otherwise be copied as it grows, holding it
  // one and a half times over meanwhile.
  MonthDigest digest;
  digest.employees.reserve(
    conn.exec(QStringLiteral("SELECT count(*) FROM employee_master WHERE company = 1")).value(0, 0).toInt());
  for (;;) {
    const db::Result r = conn.exec(QStringLiteral("FETCH %1 FROM digest").arg(kPage));
    for (int row = 0; row < r.rows(); ++row) {
      MonthDigest::Employee e{r.text(row, 0).toStdString(), {}};
      const QByteArray md5 = QByteArray::fromHex(r.text(row, 1).toLatin1());
      std::copy_n(md5.cbegin(), std::min<qsizetype>(md5.size(), 16), e.md5.begin());
      digest.employees.push_back(std::move(e));
    }
    if (r.rows() < kPage)
      break;
  }
  std::sort(digest.employees.begin(), digest.employees.end(),
            [](const MonthDigest::Employee& x, const MonthDigest::Employee& y) { return x.ecode < y.ecode; });
  return digest;
}

QStringList compare_months(db::Connection& left, const MonthDigest& a, db::Connection& right, const MonthDigest& b, int limit)
{
  // Both are sorted by code: walked side by side, an employee on one side only differs.
  QStringList found;
  int differing = 0;
  auto x = a.employees.cbegin(), y = b.employees.cbegin();
  while (x != a.employees.cend() || y != b.employees.cend()) {
    const bool left_only = y == b.employees.cend() || (x != a.employees.cend() && x->ecode < y->ecode);
    const bool right_only = !left_only && (x == a.employees.cend() || y->ecode < x->ecode);
    const std::string& ecode = left_only ? x->ecode : y->ecode;
    const bool same = !left_only && !right_only && x->md5 == y->md5;
    if (!right_only)
      ++x;
    if (!left_only)
      ++y;
    if (same || ++differing > limit)
      continue;
    found << difference(left, right, QString::fromStdString(ecode));
  }
  if (differing > limit)
    found << QStringLiteral("... %1 employees differ in all").arg(differing);
  return found;
}

} // namespace bench
