#pragma once

#include "db/db_connection.h"
#include "golden_files.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

// A company for the statutory returns: company 1 with its address, the leave codes WRK, WDO, LOP,
// CL, EL, SL and FL as salary columns (no CPL or CPLW, which the paid days then count as 0), the
// heads BASIC, HRA and ESI, and an ESI deduction head whose formula is BASIC + HRA. Departments
// ADMIN and STORES, categories STAFF and WORKER, grade G1, level L1.
struct StatutoryCompany {
  explicit StatutoryCompany(db::Connection& conn);

  struct Person {
    QString ecode;
    QString fname = QStringLiteral("Asha");
    std::optional<QString> mname{};
    QString lname = QStringLiteral("Rao");
    QString esino{};
    QString department = QStringLiteral("ADMIN");
    QString category = QStringLiteral("STAFF");
    QString designation = QStringLiteral("CLERK");
    QString dispensary = QStringLiteral("PEENYA");
    QDate edoj = QDate(2020, 1, 1);
    std::optional<QDate> edol{};
    QString leaving_reason{};
    double esipcnt = 0.75;
    QString father = QStringLiteral("Ramesh Rao");
    double pfpcnt = 12;
    QString wdoff = QStringLiteral("0");
    int company = 1;
  };
  void employee(const Person& p);

  struct Month {
    QString ecode;
    QDate mth;
    QString type = QStringLiteral("A");
    double basic = 0;
    double hra = 0;
    std::optional<double> esi{};
    double wrk = 0;
    double wdo = 0;
    double cl = 0;
    double el = 0;
    double lop = 0;
    double esipcnt = 0.75;
    int company = 1;
    bool computed = true; // not computed since its data last changed: no document reads it
  };
  void salary(const Month& m);

  // One attendance row.
  void day(const QString& ecode, const QDate& day, const QString& lcode, int half = 0,
           const QString& in = QStringLiteral("__:__"), const QString& out = QStringLiteral("__:__"));

  db::Connection& conn;
};

// The text of a file, or empty.
QByteArray file_bytes(const QString& path);
