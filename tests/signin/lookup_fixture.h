/*
 * Gives the lookup tests a connected application context and short ways to fill and read the
 * parameter table. The constructor sets the application name and the financial year before a test
 * body runs. Entries go in and come out by plain SQL, so a test can compare the stored rows with
 * what the code under test reports. The helpers share the context's one connection.
 */
#pragma once

#include "signin/lookup_entries.h"
#include "support/connected_context.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

// A signed-in company (1, year 2024-25) whose lookup lists the tests fill.
class LookupTest : public ::testing::Test {
protected:
  LookupTest()
  {
    ctx().APP_NAME = QStringLiteral("PAYROLL");
    ctx().YEAR_FROM = QDate(2024, 4, 1);
    ctx().YEAR_TO = QDate(2025, 3, 31);
  }
  AppContext& ctx() { return c.ctx; }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  // The result is dereferenced at once, so the name has to be a known list type.
  static const LookupType& type(const char* t) { return *find_lookup_type(QString::fromLatin1(t)); }
  // Adds an entry as another window would (no keyword).
  int entry(const char* type, int code, const QString& description, const QString& abvr, const QString& line1 = {},
            const QString& line2 = {})
  {
    // RETURNING hands back the rowpos the database gave the row, which tests use to address it.
    return static_cast<int>(conn()
                              .exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr, line1, line2) "
                                                   "VALUES ($1, $2, $3, $4, $5, $6) RETURNING rowpos"),
                                    {Value(QString::fromLatin1(type)), Value(code), Value(description), Value(abvr),
                                     Value(line1), Value(line2)})
                              .value(0, 0)
                              .toInt());
  }
  Rows list(const char* type)
  {
    return rows_of(conn(), QStringLiteral("SELECT code, description, abvr FROM parameter WHERE type = $1 ORDER BY code"),
                   {Value(QString::fromLatin1(type))});
  }
  QStringList work_log()
  {
    return column_of(conn(), QStringLiteral("SELECT doc_series || ': ' || action_log FROM work_log ORDER BY rowpos"));
  }

  ConnectedContext c;
};
