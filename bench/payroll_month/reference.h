#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An independent computation of the generated company's month for a sample of employees, written
// from the payroll rules for this company's heads alone (none of the engine's code): the period
// and its revisions, the completed day calendar and its counts, overtime, loan instalments, the
// leave accrual, proration and the formulas. Its inputs are read before the run; afterwards the
// rows the run left are compared with what it expects, value for value.
namespace bench {

struct SampleDay {
  QDate day;
  QString lcode;
  int half = 0;
  QString intime;
  QString outtime;
};

struct SampleRevision {
  int rowpos = 0;
  QDate chgdate;
  QDate wet;
  QHash<QString, double> rates;
};

struct SampleLoan {
  int rowpos = 0;
  QString number;
  double installment = 0; // as the database rounds it
  double total = 0;
  double paid = 0;
  double recovered = 0;
};

struct SampleEmployee {
  QString ecode;
  QDate edoj;
  std::optional<QDate> edol;
  QDate edob;
  QString wdoff;
  double otrate = 0, esipcnt = 0, esi_emplr_pcnt = 0, pfpcnt = 0, pf_emplr_pcnt = 0;
  bool pfceling = true, married = false;
  int dependents = 0;
  QList<SampleRevision> revisions; // latest first
  QList<SampleDay> days;           // of the month, in day order
  QList<SampleLoan> loans;         // in approval order
};

// What the run must leave for one employee.
struct Expected {
  QMap<QString, double> amounts; // salary-row columns by name
  QMap<QString, QString> texts;
  QString day_codes;             // "CL=2,LOP=1,..." of the month's day rows
  double accrual = 0;            // the month's earned-leave row
  QMap<int, double> recovered;   // loan ROWPOS -> RECOVERED_AMOUNT
};

// Employees whose months the reference checks: the first sixty (every kind of month the generator
// makes: joiners, leavers, raises, insurance, loans, night shifts, Sundays, gaps) and a stride
// through the rest.
QList<int> sample_numbers(int employees);

// The inputs of the employees numbered `numbers` (those that exist and are active in April).
QList<SampleEmployee> read_sample(db::Connection& conn, const QList<int>& numbers, const QStringList& fixed_heads);

Expected expected_month(const SampleEmployee& e);

// One line per value the run left differently; empty when everything agrees.
QStringList differences(db::Connection& conn, const QList<SampleEmployee>& sample);

} // namespace bench
