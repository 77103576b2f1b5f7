/*
 * Generates the benchmark's company in SQL and works out in C++ which register rows its invoices
 * should lead to. create_forms_company and expected_forms each derive party, kinds, numbers and
 * amounts from the invoice number n, so a formula changed in one must be changed in the other.
 */
#include "forms_company.h"

#include "schema/base_ddl.h"

#include <algorithm>

namespace bench {
namespace {

// An invoice's goods, sales tax, freight and discount, written by the generator below in SQL.
double goods(int n)
{
  return 100 + n % 997;
}
double sales_tax(int n)
{
  return n % 13;
}
double freight(int n)
{
  return n % 7;
}
double discount(int n)
{
  return n % 5;
}

} // namespace

void create_forms_company(db::Connection& conn, int parties)
{
  schema::create_base_tables(conn);
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, year_from, year_to) "
                           "VALUES ($1, 'Forms Co', '20240401', '20250331')"),
            {Value(kFormsCompany)});
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT 'P' || lpad(n::text, 6, '0'), 'Party ' || n "
                           "FROM generate_series(1, $1::integer) n"),
            {Value(parties)});
  // Kinds and numbers are parallel lists joined by ",,": invoice 17 gets 'C,,H' and 'C17,,H17'.
  conn.exec(QStringLiteral(
              "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, ftype, form, euser, filledamt, lstamt, "
              "frtamt, discountam) "
              "SELECT $1, 'O', '2024-2025/A', n, '20240501', 'P' || lpad(n::text, 6, '0'), "
              "CASE WHEN n % 2 = 1 THEN 'C,,H' ELSE 'F,,C' END, "
              "CASE WHEN n % 2 = 1 THEN 'C' || n || ',,H' || n ELSE 'F' || n || ',,C' || n END, 'CLERK', "
              "100 + n % 997, n % 13, n % 7, n % 5 FROM generate_series(1, $2::integer) n"),
            {Value(kFormsCompany), Value(parties)});
  // Gives the planner statistics on the rows just inserted.
  conn.exec(QStringLiteral("ANALYZE"));
}

QList<ExpectedForm> expected_forms(int n)
{
  // Padded to six digits like the SQL; lpad cuts longer numbers, so n must stay below 1,000,000.
  const QString party = QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'));
  // For invoice 17: 117 + 4 + 3 - 2 = 122.
  const double amount = goods(n) + sales_tax(n) + freight(n) - discount(n);
  QList<ExpectedForm> forms;
  for (const char* kind : {n % 2 == 1 ? "C" : "F", n % 2 == 1 ? "H" : "C"})
    forms << ExpectedForm{n, party, QString::fromLatin1(kind), QString::fromLatin1(kind) + QString::number(n), amount};
  // An even n lists F before C, but check_forms needs the kinds ascending.
  std::sort(forms.begin(), forms.end(), [](const ExpectedForm& a, const ExpectedForm& b) { return a.kind < b.kind; });
  return forms;
}

} // namespace bench
