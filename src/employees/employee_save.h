#pragma once

#include "db/db_connection.h"
#include "employees/audit_stamp.h"
#include "employees/employee.h"
#include "employees/employee_codes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct AppContext;

// Saving an employee from the employee master: the row, the employee's personal ledger accounts
// and the link of a sign-in user to the employee, all in one transaction, so that a failure half
// way leaves nothing behind. New codes are taken when the row is written; a code that another
// workstation took in the meantime breaks the key of company and code, and the save takes the next.

// The company settings a new employee starts from.
struct NewEmployeeSettings {
  double pf_pcnt = 0;  // PF_PCNT + EPS_PCNT of the company row
  double employee_esi_pcnt = 0;
  double employer_esi_pcnt = 0;
};

// A new employee as Add shows it: nothing of the employee shown before, the first entry of each
// fixed list, the company's percentages and the dates of a new employee (birth 18 years back, to be
// changed; Sunday as the week-off).
Employee new_employee(const NewEmployeeSettings& settings, const QDate& today, int company, bool casual);

// What the window hands over.
struct EmployeeEntry {
  Employee record;                      // the fields; ROWPOS of the row when editing
  std::array<QString, 3> account_texts; // the salary, imprest and advance lists' texts
  QString login;                        // the login to link: CMB_LOGIN_ID when open and not empty
};

struct SaveOptions {
  bool adding = false;
  bool casual = false;
  CodeSettings codes;        // automatic codes and their prefix
  QString typed_code;        // the code typed for a new regular employee when codes are not automatic
  QString company_currency;  // an empty currency is saved as the company's
  QString identity_caption;  // caption of the identity number ("Adhar", "NRC")
  bool may_link_login = false;
};

struct SaveResult {
  enum class Status { Saved, Refused, CodeTaken };
  Status status = Status::Saved;
  QString message;                // why refused or taken
  QString code;                   // the code saved
  int rowpos = 0;
  QStringList created_accounts;   // names of accounts made for the employee
  QString link_message;           // shown when the login named is no user of the company
  bool saved() const { return status == Status::Saved; }
};

// SAVE_EMPLOYEE. A refusal writes nothing. A changed joining or leaving date, like a changed pay
// setting, marks the unpaid salary months it changes for computing again, in the same transaction
// (by the database: schema/salary_month_marks.h).
// Database failures other than a taken code throw db::Error after the transaction was rolled back.
SaveResult SAVE_EMPLOYEE(db::Connection& conn, const EmployeeEntry& entry, const SaveOptions& options,
                         const AuditStamp& stamp);

// Linking a sign-in user to an employee changes whose attendance that login records, so it is kept
// for users who may change users' rights: SUPERVISOR, or the modify right on "Security Rights".
bool may_link_logins(AppContext& ctx);

// The companion windows a new employee is led through, in turn.
enum class CompanionStep { None, Picture, Salary, Qualification, Family };

struct CompanionQuestion {
  QString text;
  CompanionStep step;
};

// The questions that follow a step, in order (each No moves to the next).
QList<CompanionQuestion> companion_questions(CompanionStep after, bool casual);
