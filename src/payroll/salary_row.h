#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One monthly salary row (EMPLOYEE_SALARY): the key and paid period, the statutory settings copied
// from the employee, and the dynamic columns the company's definitions add: an amount per salary
// head and per full-month column, the days per leave code, and the text full-month columns of
// overtime and loan heads.
struct SalaryRow {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QDate mth;                    // first day of the month of payment
  QDate salmth;                 // first day of the month the amounts belong to
  std::optional<QDate> salfrm;
  std::optional<QDate> salto;
  QString salarytype = QStringLiteral("A");
  bool calculated = false;
  std::optional<QDate> spaid;
  QString spaidac;
  int age = 0;
  double esipcnt = 0;
  double esi_emplr_pcnt = 0;
  double pfpcnt = 0;
  double pfceling = 1;
  double pf_emplr_pcnt = 0;
  bool married = false;
  int dependents = 0;
  // Dynamic numeric columns by lower-case name; Null stays Null.
  QMap<QString, std::optional<double>> amounts;
  // Dynamic text columns by lower-case name.
  QMap<QString, QString> texts;
  // The figures keyed as Monthly Data saved them (KEYED_AMOUNTS), by lower-case head column (Null
  // for a head left blank) or leave code.
  QMap<QString, std::optional<double>> keyed;

  // The amount of a column, Null (or no such column) as 0.
  double amount(const QString& column) const;
  void set_amount(const QString& column, std::optional<double> value);
  // Paid when SPAID holds a day other than 01/01/1900.
  bool is_paid() const;
};
const db::RecordMap<SalaryRow>& salary_row_map();

// The column that keeps the figures keyed in Monthly Data as they were keyed: the computation
// prorates a keyed head that deducts loss of pay from its figure there, so that the month's column
// holds what is paid or deducted and the figure keyed stays as it was, however often the month is
// computed; and the database marks the month for computing when they change. A JSON object of
// head column and amount (Null for a head left blank), and of leave code and days where Monthly
// Data keys the days.
inline const QString kKeyedAmounts = QStringLiteral("keyed_amounts");
QMap<QString, std::optional<double>> keyed_amounts_of(const Value& stored);
// Null when there is nothing keyed.
Value keyed_amounts_value(const QMap<QString, std::optional<double>>& keyed);
// A keyed head's column (a plain column name) of the salary row `alias` as SQL, as it was keyed:
// the row's amount where nothing was keyed for it in Monthly Data.
QString keyed_figure_sql(const QString& alias, const QString& column);

// The fixed columns of the salary rows, which no definition may use.
const QStringList& salary_row_fixed_columns();

// The employee's row of a month and salary type ("A" also finds a row whose type is Null).
std::optional<SalaryRow> load_salary_row(db::Connection& conn, int company, const QString& ecode, const QDate& mth,
                                         const QString& salarytype = QStringLiteral("A"));

// Inserts the row (ROWPOS 0; the new ROWPOS is stored back) or updates it by ROWPOS, with every
// dynamic column it holds. A dynamic column the table does not have throws std::invalid_argument
// before anything is written.
void save_salary_row(db::Connection& conn, SalaryRow& row);
