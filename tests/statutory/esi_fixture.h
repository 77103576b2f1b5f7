#pragma once

#include "statutory/esi_basis.h"
#include "statutory_company.h"
#include "support/connected_context.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Insured employees of the period April to September 2024:
//  E01 Asha K Rao (ADMIN): regular rows April to September at 10000, a salary and a leave arrear in June;
//  E02 Bala Nair (ADMIN, no middle name): regular rows at 10010, a casual leave day each month;
//  E03 Chitra Das (STORES): regular rows at 21000 April to July, left on 15 July;
//  E04 Dev Roy (STORES): only a leave arrear in May, without days;
//  E05 in company 2 under the code E01, with rows of its own;
//  E06 not insured (ESI percentage 0); E07 left on 31 March, before the period.
class EsiData {
protected:
  explicit EsiData(db::Connection& conn) : company(conn)
  {
    using P = StatutoryCompany::Person;
    company.employee(P{QStringLiteral("E01"), QStringLiteral("Asha"), QStringLiteral("K"), QStringLiteral("Rao"),
                       QStringLiteral("1100000001")});
    P e02{QStringLiteral("E02"), QStringLiteral("Bala"), std::nullopt, QStringLiteral("Nair"), QStringLiteral("1100000002")};
    company.employee(e02);
    P e03{QStringLiteral("E03"), QStringLiteral("Chitra"), std::nullopt, QStringLiteral("Das"), QStringLiteral("1100000003"),
          QStringLiteral("STORES")};
    e03.edol = QDate(2024, 7, 15);
    e03.leaving_reason = QStringLiteral("LEFT SERVICE (Superannuation)");
    company.employee(e03);
    P e04{QStringLiteral("E04"), QStringLiteral("Dev"), std::nullopt, QStringLiteral("Roy"), QStringLiteral("1100000004"),
          QStringLiteral("STORES"), QStringLiteral("WORKER"), QStringLiteral("HELPER")};
    company.employee(e04);
    P e05{QStringLiteral("E01"), QStringLiteral("Other"), std::nullopt, QStringLiteral("Company"), QStringLiteral("2200000005")};
    e05.company = 2;
    company.employee(e05);
    P e06{QStringLiteral("E06"), QStringLiteral("Not"), std::nullopt, QStringLiteral("Insured"), QStringLiteral("1100000006")};
    e06.esipcnt = 0;
    company.employee(e06);
    P e07{QStringLiteral("E07"), QStringLiteral("Gone"), std::nullopt, QStringLiteral("Before"), QStringLiteral("1100000007")};
    e07.edol = QDate(2024, 3, 31);
    company.employee(e07);

    using M = StatutoryCompany::Month;
    for (int m = 4; m <= 9; ++m) {
      const QDate month(2024, m, 1);
      company.salary(M{QStringLiteral("E01"), month, QStringLiteral("A"), 10000, 0, 75, 26, 4});
      company.salary(M{QStringLiteral("E02"), month, QStringLiteral("A"), 10000, 10, 76, 25, 4, 1});
      if (m <= 7)
        company.salary(M{QStringLiteral("E03"), month, QStringLiteral("A"), 20000, 1000, 158, 26, 4});
      M other{QStringLiteral("E01"), month, QStringLiteral("A"), 99999, 0, 999, 30};
      other.company = 2;
      company.salary(other);
      company.salary(M{QStringLiteral("E06"), month, QStringLiteral("A"), 9000, 0, 0, 30, 0, 0, 0, 0, 0});
    }
    company.salary(M{QStringLiteral("E01"), QDate(2024, 6, 1), QStringLiteral("S"), 500, 0, 4});
    company.salary(M{QStringLiteral("E01"), QDate(2024, 6, 1), QStringLiteral("L"), 300, 0, 2});
    company.salary(M{QStringLiteral("E04"), QDate(2024, 5, 1), QStringLiteral("L"), 800, 0, 6});
  }

  StatutoryCompany company;
};

struct WithDatabase {
  ConnectedContext c;
};

// The ESI data on a database of the test's own, files written into a folder of the test's own.
class EsiReturns : public ::testing::Test, protected WithDatabase, protected EsiData {
protected:
  EsiReturns() : EsiData(c.ctx.CS_BRIMVALETTA) {}

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  QString path(const QString& name) const { return dir.filePath(name); }
  QString formula() { return esi_wage_formula(conn(), 1, QDate(2024, 9, 1)); }

  QTemporaryDir dir;
};
