#pragma once

#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/head_definitions.h"
#include "payroll/salary_columns.h"
#include "support/connected_context.h"
#include "support/head_accounts.h"
#include "support/salary_heads.h"

#include <gtest/gtest.h>

// A company database with helpers to define heads and to look at the layout they cause.
class HeadFixture : public ::testing::Test {
protected:
  HeadFixture() { add_head_accounts(conn()); }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  static SalaryHead head(const QString& name, const QString& tp, const QString& nature = QStringLiteral("Salary"))
  {
    SalaryHead h = test_head(name, tp, QDate(2024, 1, 1));
    h.col_name = name + QStringLiteral(" PRINT");
    h.nature = nature;
    h.contra_ac = nature == QLatin1String("Employer") ? QStringLiteral("L040301") : QString();
    return h;
  }

  SalaryHead define(const SalaryHead& h) { return define_test_head(c.ctx, h); }

  // The columns after the fixed ones of each salary table, and the head rows: what a failed
  // change must leave as it was.
  QString layout()
  {
    const QStringList salary = db::catalog::column_names(conn(), kSalaryTable);
    const QStringList revision = db::catalog::column_names(conn(), kRevisionTable);
    const db::Result heads =
      conn().exec(QStringLiteral("SELECT string_agg(description || ':' || code, ',' ORDER BY rowpos) FROM pay_salary_structure"));
    return salary.join(u',') + u'|' + revision.join(u',') + u'|' + heads.text(0, 0);
  }

  QString data_type(const QString& table, const QString& column)
  {
    for (const db::catalog::Column& col : db::catalog::columns(conn(), table))
      if (col.name == column)
        return col.type;
    return QStringLiteral("<none>");
  }

  ConnectedContext c;
};
