#include "employees/employee_save.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/entry_behaviour.h"
#include "common/user_rights.h"
#include "db/advisory_locks.h"
#include "employees/employee_fields.h"
#include "employees/open_end.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The personal accounts, in the order they are made.
struct AccountKind {
  const char* prefix;
  const char* suffix;
  const char* control;
  QString Employee::*column;
};

const AccountKind kAccounts[] = {
  {"SALAR", " (Salary)", "L040103", &Employee::salaryac},
  {"IMPRE", " (Imprest)", "A030802", &Employee::imprestac},
  {"ADVAN", " (Advance)", "A030801", &Employee::advanceac},
};

// How often a new code is taken again when codes typed on other workstations keep taking it first.
constexpr int kCodeAttempts = 10;

// The columns as the window writes them: trimmed names, upper-case addresses, the company's
// currency for none.
Employee as_saved(const EmployeeEntry& entry, const SaveOptions& options, int company)
{
  Employee e = entry.record;
  e.company = company;
  e.casual = options.casual;
  for (QString* s : {&e.fname, &e.mname, &e.lname})
    *s = s->trimmed();
  for (QString* s : {&e.padd1, &e.padd2, &e.pcity, &e.cadd1, &e.cadd2, &e.ccity})
    *s = s->toUpper();
  if (e.currency.trimmed().isEmpty())
    e.currency = options.company_currency;
  e.leaving_reason = stored_leaving_reason(e.leaving_reason);
  return e;
}

QString find_account(db::Connection& conn, const QString& where, const QString& value)
{
  const db::Result r =
    conn.exec(QStringLiteral("SELECT mcode FROM acname WHERE %1 = $1 ORDER BY rowpos LIMIT 1").arg(where), {Value(value)});
  return r.rows() ? r.text(0, 0) : QString();
}

// Links the employee's accounts: the account chosen in its list, else the one made for the
// employee by an earlier save, else a new one.
void link_accounts(db::Connection& conn, Employee& e, const std::array<QString, 3>& texts, QStringList& created)
{
  for (size_t i = 0; i < std::size(kAccounts); ++i) {
    const AccountKind& kind = kAccounts[i];
    const QString own = QString::fromLatin1(kind.prefix) + e.ecode;
    const QString text = texts[i].trimmed();
    QString code = text.isEmpty() ? find_account(conn, QStringLiteral("mcode"), own)
                                  : find_account(conn, QStringLiteral("acname"), text);
    if (code.isEmpty()) {
      const QString name = (e.fname + u' ' + e.mname + u' ' + e.lname + QString::fromLatin1(kind.suffix)).trimmed();
      conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ($1, $2, $3)"),
                {Value(own), Value(name), Value(QString::fromLatin1(kind.control))});
      created << name;
      code = own;
    }
    e.*kind.column = code;
  }
}

// Ties the login to the employee in this company only; a login that is no user of the company is
// reported and not linked.
QString link_login(db::Connection& conn, int company, const QString& login, const QString& code)
{
  const db::Result r = conn.exec(
    QStringLiteral("UPDATE security SET ecode = $1 WHERE company = $2 AND username = $3 AND username <> 'ADMIN.'"),
    {Value(code), Value(company), Value(login)});
  if (r.affected_rows() == 0)
    return QStringLiteral("No matching data found for USERNAME='") + login + u'\'';
  return {};
}

bool code_key_broken(const db::Error& e)
{
  return e.sqlstate() == kUniqueViolation;
}

SaveResult refused(const QString& message)
{
  SaveResult r;
  r.status = SaveResult::Status::Refused;
  r.message = message;
  return r;
}

// Why the entry cannot be saved as it stands, or empty.
QString entry_problem(db::Connection& conn, const Employee& e, const EmployeeEntry& entry, const SaveOptions& options)
{
  if (e.fname.isEmpty() || e.lname.isEmpty())
    return QStringLiteral("First & Last Name Cannot be blank");
  if (!entry.login.trimmed().isEmpty() && !options.casual && !options.may_link_login)
    return QStringLiteral("Login ID can be linked only by a user who may change Security Rights");
  if (options.casual && options.adding) {
    // A casual worker's code is the identity number: without one, or with one that is already
    // another employee's code, the row could not be told apart.
    const QString code = normal_code(e.adhar);
    if (code.isEmpty())
      return options.identity_caption + QStringLiteral(" Number cannot be Blank");
    if (code.size() > kCasualCodeWidth)
      return options.identity_caption + QStringLiteral(" Number is longer than 20 characters");
    return code_taken_message(conn, e.company, code);
  }
  return {};
}

// One attempt: everything in one transaction. An automatic code is taken inside it, under a lock
// of the company and prefix held until the employee is written, so that saves on several
// workstations at once take their codes in turn, each finding the one saved before it.
void write_employee(db::Connection& conn, Employee& e, const EmployeeEntry& entry, const SaveOptions& options,
                    const AuditStamp& stamp, SaveResult& result, bool automatic)
{
  db::Transaction tx(conn);
  if (automatic) {
    db::lock_for_transaction(conn, db::employee_code_lock(e.company, options.codes.prefix));
    e.ecode = next_automatic_code(conn, e.company, options.codes.prefix);
  }
  result.created_accounts.clear();
  result.link_message.clear();
  if (!options.casual) {
    link_accounts(conn, e, entry.account_texts, result.created_accounts);
    if (!entry.login.trimmed().isEmpty())
      result.link_message = link_login(conn, e.company, entry.login.trimmed(), e.ecode);
  }
  if (options.adding) {
    insert_employee(conn, e, stamp);
  } else {
    // The employee's months read the record under this lock: a month being worked out is done with
    // the record as it was and marked for computing once this save changes what it pays, and the
    // save waits for it (or it for the save).
    db::lock_for_transaction(conn, db::employee_pay_lock(e.company, e.ecode));
    update_employee(conn, e, stamp);
  }
  tx.commit();
  result.code = e.ecode;
  result.rowpos = e.rowpos;
}

} // namespace

Employee new_employee(const NewEmployeeSettings& settings, const QDate& today, int company, bool casual)
{
  Employee e;
  e.company = company;
  e.casual = casual;
  e.initial = QStringLiteral("Mr");
  e.religon = QStringLiteral("BAUDH");
  e.eshift = QStringLiteral("1ST");
  e.nowd = QStringLiteral("1");
  e.wdoff = QStringLiteral("0");
  e.stype = QStringLiteral("MONTHLY");
  e.pfceling = true;
  e.pfpcnt = e.pf_emplr_pcnt = settings.pf_pcnt;
  e.esipcnt = settings.employee_esi_pcnt;
  e.esi_emplr_pcnt = settings.employer_esi_pcnt;
  const NewEmployeeDates d = new_employee_dates(today);
  e.edob = today.addYears(-18);
  e.edoj = d.joining;
  e.edojgrp = d.group_joining;
  e.edop = d.probation;
  e.edoc = d.confirmation;
  e.edoi = d.increment;
  e.edol = d.leaving;
  return e;
}

SaveResult SAVE_EMPLOYEE(db::Connection& conn, const EmployeeEntry& entry, const SaveOptions& options,
                         const AuditStamp& stamp)
{
  Employee e = as_saved(entry, options, entry.record.company);
  if (const QString problem = entry_problem(conn, e, entry, options); !problem.isEmpty())
    return refused(problem);

  SaveResult result;
  const bool automatic = options.adding && !options.casual && options.codes.automatic;
  if (options.adding)
    e.ecode = options.casual ? normal_code(e.adhar) : normal_code(options.typed_code);
  for (int attempt = 1;; ++attempt) {
    try {
      write_employee(conn, e, entry, options, stamp, result, automatic);
      return result;
    } catch (const db::Error& error) {
      if (!options.adding || !code_key_broken(error))
        throw;
      if (!automatic || attempt >= kCodeAttempts) {
        result.status = SaveResult::Status::CodeTaken;
        result.message = code_taken_message(conn, e.company, e.ecode);
        result.code = e.ecode;
        return result;
      }
    }
  }
}

bool may_link_logins(AppContext& ctx)
{
  return is_supervisor(ctx.DCMB_USERNAME) || right_granted(GET_USER_RIGHTS(ctx, QStringLiteral("Security Rights")), 1);
}

QList<CompanionQuestion> companion_questions(CompanionStep after, bool casual)
{
  const CompanionQuestion picture{QStringLiteral("Update Employee Picture ?"), CompanionStep::Picture};
  const CompanionQuestion salary{QStringLiteral("Add Salary Details?"), CompanionStep::Salary};
  const CompanionQuestion qualification{QStringLiteral("Add Qualification Details?"), CompanionStep::Qualification};
  const CompanionQuestion family{QStringLiteral("Add Family Details?"), CompanionStep::Family};
  switch (after) {
  case CompanionStep::None: return casual ? QList{picture} : QList{picture, salary, qualification, family};
  case CompanionStep::Picture: return casual ? QList<CompanionQuestion>{} : QList{salary, qualification, family};
  case CompanionStep::Salary: return {qualification, family};
  case CompanionStep::Qualification: return {family};
  case CompanionStep::Family: return {};
  }
  return {};
}
