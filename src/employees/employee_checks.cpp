/*
 * Turns what the employee window holds into queries and gives back lists, single names or message
 * texts, with an empty answer where nothing was found. Typed employee codes, identity numbers and
 * names are trimmed and upper-cased, and the stored columns are folded the same way in the SQL.
 * Listing and deleting unpaid salary share one condition, so both select by the same rule. That
 * delete runs in a transaction under the employee's pay lock. Apart from it, only add_lookup_entry
 * changes company data. No state is kept between calls.
 */
#include "employees/employee_checks.h"

#include "db/advisory_locks.h"
#include "db/column_of.h"
#include "common/app_context.h"
#include "common/system_log.h"
#include "employees/employee.h"
#include "employees/unpaid_salary.h"

namespace {

// Ties a number to the column that holds it. The name is put into SQL text as it stands, so only
// fixed column names belong here.
struct NumberColumn {
  UniqueNumber number;
  const char* column;
};

constexpr NumberColumn kNumberColumns[] = {
  {UniqueNumber::Adhar, "adhar"},   {UniqueNumber::Tpin, "tpin"},   {UniqueNumber::Passport, "ppno"},
  {UniqueNumber::DrivingLicence, "dlno"}, {UniqueNumber::OtherId, "otherid"}, {UniqueNumber::PfNumber, "pfno"},
  {UniqueNumber::EsiNumber, "esino"},
};

// A number without a row in the table gives an empty name, and the duplicate query would then not
// parse, so a new UniqueNumber value needs its row as well. db::column_of is a different function:
// it reads a query result into a list.
QString column_of(UniqueNumber number)
{
  for (const NumberColumn& c : kNumberColumns)
    if (c.number == number)
      return QString::fromLatin1(c.column);
  return {};
}

// $3 is the leaving date, bound after the company and the code. The comparison is strict: with 31
// March as leaving date, a row dated 31 March is kept and one dated 1 April is selected.
const QString kUnpaidAfter = kUnpaidSalaryOfEmployee + QStringLiteral(" AND mth > $3::date");

} // namespace

UniqueNumber identity_number(int index)
{
  // The order follows the index of the entry fields. An index out of range is pulled to the nearer
  // end, so -1 gives Adhar and 7 gives OtherId.
  static constexpr UniqueNumber ids[] = {UniqueNumber::Adhar, UniqueNumber::Tpin, UniqueNumber::Passport,
                                         UniqueNumber::DrivingLicence, UniqueNumber::OtherId};
  return ids[std::clamp(index, 0, 4)];
}

QString duplicate_holders(db::Connection& conn, int company, UniqueNumber number, const QString& value,
                          const QString& own_code)
{
  const QString wanted = value.trimmed().toUpper();
  // An empty number has no holder. Without this return the query would match each employee whose
  // column is stored as empty text.
  if (wanted.isEmpty())
    return {};
  const db::Result r = conn.exec(
    QStringLiteral("SELECT rtrim(fname) || ' ' || rtrim(COALESCE(mname, '')) || ' ' || rtrim(lname) AS name, "
                   "casual FROM employee_master WHERE company = $1 AND upper(trim(%1)) = $2 "
                   "AND upper(trim(ecode)) <> $3 ORDER BY ecode")
      .arg(column_of(number)),
    {Value(company), Value(wanted), Value(own_code.trimmed().toUpper())});
  QString lines;
  // Each line begins with its carriage return, so the holders can be put straight behind a
  // heading. Without a middle name the name shows two blanks.
  for (const NamedEmployee& n : named_employees_from(r))
    lines += QStringLiteral("\r%1 (%2 Employee)")
               .arg(n.name, n.employee.casual ? QStringLiteral("Casual") : QStringLiteral("Regular"));
  return lines;
}

QString duplicate_message(UniqueNumber number, const QString& caption, const QString& value, const QString& holders)
{
  const QString upper = value.trimmed().toUpper();
  if (number == UniqueNumber::PfNumber)
    return QStringLiteral("PF Number ") + upper + QStringLiteral(" already Assigned to ") + holders;
  if (number == UniqueNumber::EsiNumber)
    return QStringLiteral("ESI Number ") + upper + QStringLiteral(" already Assigned to ") + holders;
  return caption + u' ' + upper + QStringLiteral(" already Assigned to \r") + holders;
}

QString same_name_code(db::Connection& conn, int company, const QString& first, const QString& middle,
                       const QString& last, const QString& own_code)
{
  // A middle name stored as null is compared as empty text. Without the COALESCE the comparison
  // would give null and the row would drop out.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT ecode FROM employee_master WHERE company = $1 AND upper(trim(fname)) = $2 "
                   "AND upper(trim(COALESCE(mname, ''))) = $3 AND upper(trim(lname)) = $4 ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(first.trimmed().toUpper()), Value(middle.trimmed().toUpper()),
     Value(last.trimmed().toUpper())});
  if (r.rows() == 0)
    return {};
  const QString code = r.text(0, 0).trimmed();
  return code.compare(own_code.trimmed(), Qt::CaseInsensitive) == 0 ? QString() : code;
}

QString same_name_message(const QString& code)
{
  return QStringLiteral("Employee already exists\rRefer Employee Code ") + code;
}

QList<QDate> unpaid_salary_after(db::Connection& conn, int company, const QString& code, const QDate& leaving)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT mth FROM employee_salary WHERE ") + kUnpaidAfter
                                   + QStringLiteral(" ORDER BY mth"),
                                 {Value(company), Value(code.trimmed().toUpper()), Value(leaving)});
  QList<QDate> months;
  for (int row = 0; row < r.rows(); ++row)
    months << r.value(row, 0).toDate();
  return months;
}

int delete_unpaid_salary_after(AppContext& ctx, const QString& code, const QDate& leaving)
{
  const QString statement = QStringLiteral("DELETE FROM employee_salary WHERE ") + kUnpaidAfter;
  const QString day = leaving.toString(QStringLiteral("dd-MMM-yyyy")).toUpper();
  // The months go once none of them is being worked out; the log says so with them, so that a
  // delete that never came to pass is never logged.
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  db::lock_for_transaction(ctx.CS_BRIMVALETTA, db::employee_pay_lock(ctx.mCOMPANY_NUMBER, code));
  // The logged statement keeps its parameter marks, so the code and the leaving date are written
  // out beside it.
  log_action(ctx, {QStringLiteral("FRM_EMPLOYEE_MASTER"), code.trimmed().toUpper(), QString(), 0, ctx.clock->today(),
                   QStringLiteral("DELETED SALARY RECORDS AFTER EDOL ") + day + QStringLiteral(" - ") + statement});
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    statement, {Value(ctx.mCOMPANY_NUMBER), Value(code.trimmed().toUpper()), Value(leaving)});
  tx.commit();
  return static_cast<int>(r.affected_rows());
}

QStringList lookup_descriptions(db::Connection& conn, const QString& type)
{
  return db::column_of(conn.exec(
    QStringLiteral("SELECT description FROM parameter WHERE type = $1 ORDER BY description"), {Value(type)}));
}

void add_lookup_entry(db::Connection& conn, const QString& type, const QString& text)
{
  // The next code is worked out inside the insert: a type with codes 1, 2 and 5 gets 6, and a type
  // without entries starts at 1. The casts give each repeated parameter one type for all its uses.
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES "
                           "($1::varchar, (SELECT COALESCE(MAX(code), 0) + 1 FROM parameter WHERE type = $1::varchar), $2::varchar, "
                           "left($2::varchar, 21))"),
            {Value(type), Value(text)});
}

QStringList company_employee_values(db::Connection& conn, int company, const QString& column)
{
  // A column name cannot be bound as a parameter, so it is checked before it goes into the text. A
  // name that fails gives an empty list without a query.
  if (!db::is_safe_identifier(column))
    return {};
  return db::column_of(conn.exec(QStringLiteral("SELECT DISTINCT %1 FROM employee_master WHERE company = $1 "
                                           "AND COALESCE(%1, '') <> '' ORDER BY %1")
                              .arg(column),
                            {Value(company)}));
}

QStringList account_names(db::Connection& conn)
{
  return db::column_of(
    conn.exec(QStringLiteral("SELECT acname FROM acname WHERE COALESCE(acname, '') <> '' ORDER BY acname")));
}

QString account_name(db::Connection& conn, const QString& code)
{
  // The account code is compared exactly as given, without the trimming and upper-casing that
  // employee codes get.
  const db::Result r =
    conn.exec(QStringLiteral("SELECT acname FROM acname WHERE mcode = $1 ORDER BY rowpos LIMIT 1"), {Value(code)});
  return r.rows() ? r.text(0, 0) : QString();
}

QStringList company_logins(db::Connection& conn, int company)
{
  // DISTINCT is needed because a user can have several rows here. Rows with an empty menu option
  // do not count, so a user with no others is left out.
  return db::column_of(conn.exec(QStringLiteral("SELECT DISTINCT username FROM security WHERE company = $1 "
                                           "AND username <> 'ADMIN.' AND COALESCE(menuoption, '') <> '' "
                                           "ORDER BY username"),
                            {Value(company)}));
}

QString login_of_employee(db::Connection& conn, int company, const QString& code)
{
  // Without this return a blank code would match logins whose stored code is blank, and a user
  // linked to nobody would be shown.
  if (code.trimmed().isEmpty())
    return {};
  const db::Result r = conn.exec(QStringLiteral("SELECT username FROM security WHERE company = $1 "
                                                "AND upper(trim(ecode)) = $2 AND username <> 'ADMIN.' "
                                                "ORDER BY username LIMIT 1"),
                                 {Value(company), Value(code.trimmed().toUpper())});
  return r.rows() ? r.text(0, 0) : QString();
}
