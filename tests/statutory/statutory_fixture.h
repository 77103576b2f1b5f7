#pragma once

#include "common/app_context.h"
#include "db/db_connection.h"
#include "support/connected_context.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A small provident fund company for the statutory returns, as both the logic tests and the window
// tests need it. Company 1 "Test Company" (establishment MHBAN00123; employer 3.67 %, pension
// 8.33 %, wage limit 15000), an EPF head over BASIC, a TDS head, the leave column LOP, and
// salary rows for the wage months March 2024 to February 2025:
//  - E1 Anil Kumar, no middle name, UAN 100200300401, 12 %, basic 20000 (above the limit), EPF
//    2400, TDS 1000, two loss-of-pay days in January 2025; a wife and a son who is a minor as
//    nominees;
//  - E2 Bina R Shah, left on 1 October 2024 ("RETIRED (Retirement)"), 12 %, basic 10000, EPF 1200,
//    and 500 / 60 for the one day of October;
//  - E3 Chetan Das, joined 10 June 2024, a voluntary 15 %, basic 12000, EPF 1800, and a salary
//    arrear of September 2024 at 12 % (basic 3000, EPF 360): two rates in one month;
//  - E4 Dev Patel, a casual worker without a PF number, TDS 100 on a basic of 8000;
// and company 2 sharing the registration number, whose employee E1 has rows of its own.
struct ReturnsCompany {
  // Fills the company database; `home` becomes the install folder (REPORTS, DOWNLOAD, DATA,
  // TAX RETURN made).
  static void fill(AppContext& ctx, const QTemporaryDir& home);
  // One salary row of company 1.
  static void salary_row(db::Connection& conn, const QString& ecode, const QDate& mth, double basic, double epf,
                         double pfpcnt, const QString& type = QStringLiteral("A"), int company = 1);
};

// A logic test on that company, with the work date given (March 2025 unless said).
class StatutoryTest : public ::testing::Test {
protected:
  explicit StatutoryTest(const QDate& work_date = QDate(2025, 3, 15))
  {
    c.ctx.DTP_WRKDT = work_date;
    ReturnsCompany::fill(c.ctx, home);
  }
  ~StatutoryTest() override { qunsetenv("BRIMVALETTA_HOME"); }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  QTemporaryDir home;
  ConnectedContext c;
};
