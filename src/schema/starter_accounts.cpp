/*
 * Keeps the fixed list of opening accounts and inserts those a database lacks, all in one
 * transaction.
 */
#include "schema/starter_accounts.h"

namespace schema {

const QList<StarterAccount>& starter_accounts()
{
  static const QList<StarterAccount> accounts = {
    {QStringLiteral("P020601"), QStringLiteral("Salaries and Wages")},
    {QStringLiteral("P020602"), QStringLiteral("Employer Contributions")},
    {QStringLiteral("L040601"), QStringLiteral("Salary Payable")},
    {QStringLiteral("L040301"), QStringLiteral("Contributions Payable")},
    {QStringLiteral("A030801"), QStringLiteral("Advances to Staff")},
  };
  return accounts;
}

int add_starter_accounts(db::Connection& conn)
{
  int added = 0;
  db::Transaction tx(conn);
  // The code is written to both mcode and control, so P020601 becomes its own group. The existence
  // test is part of the insert, so affected_rows is 1 for a new account and 0 for one already
  // there, and the sum is the number added.
  for (const StarterAccount& a : starter_accounts())
    added += static_cast<int>(
      conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) SELECT $1::varchar, $2::varchar, $1::varchar "
                               "WHERE NOT EXISTS (SELECT 1 FROM acname WHERE upper(trim(mcode)) = upper(trim($1::varchar)))"),
                {Value(a.code), Value(a.name)})
        .affected_rows());
  tx.commit();
  return added;
}

} // namespace schema
