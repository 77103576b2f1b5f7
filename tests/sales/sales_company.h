#pragma once

#include "common/app_context.h"

#include <QString>

// Signs the test context in to a company of the sales tests: its company and control rows are
// written (when missing) and opened as the sign-in opens them.
inline void sign_in_sales_company(AppContext& ctx, int company,
                                  const QString& sales_types = QStringLiteral("SALE -> O,SALE -> I,CSALE -> O"))
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, collectionordertype) SELECT $1, $2 "
                           "WHERE NOT EXISTS (SELECT 1 FROM bottle_control WHERE company = $1)"),
            {Value(company), Value(sales_types)});
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company) SELECT $1 "
                           "WHERE NOT EXISTS (SELECT 1 FROM brimvaletta WHERE company = $1)"),
            {Value(company)});
  ctx.mCOMPANY_NUMBER = company;
  ctx.RS_BOTCNT.Close();
  ctx.RS_BOTCNT.Open(conn, QStringLiteral("SELECT * FROM bottle_control WHERE company = $1"), ado::LockOptimistic,
                     {Value(company)});
  ctx.RS_BRIMVALETTA.Close();
  ctx.RS_BRIMVALETTA.Open(conn, QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1"), ado::LockOptimistic,
                          {Value(company)});
}
