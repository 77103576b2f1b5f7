/*
 * Opens the company picked at sign-in and fills the context for its session. choose_company finds
 * the company's data source in the list, connects CS_BRIMVALETTA to it and reads what the company
 * table needs, then hands the writing to its callback, whose arguments are those of
 * write_company_opening. Only after that are the company row, the control row and the user list
 * loaded. The helpers take the company number and the connection from ctx, so both must be set
 * before they run. Direct calls on a connection throw db::Error, while EXECUTESQLQUERY is judged
 * by its return value.
 */
#include "signin/company_choice.h"

#include "common/app_context.h"
#include "common/company_connection.h"
#include "common/company_row.h"
#include "common/messages.h"
#include "common/program_version.h"
#include "common/query_executor.h"
#include "common/texts.h"
#include "db/catalog.h"
#include "signin/company_list.h"
#include "signin/login_lists.h"
#include "signin/password_hash.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSignin, "brim.signin")

const QString kLabel = QStringLiteral("LOGIN LST COMP LF");
const QString kCompanyInformationNotFound = QStringLiteral("Could not Locate Company Information");
const QString kConnectionLostAtSignIn =
  QStringLiteral("The connection to the database server was lost while opening the company. Please sign in again.");

// The company's list row: its number and data source.
bool read_list_row(AppContext& ctx, const QString& name, int& company, QString& data_source)
{
  Recordset rs;
  // A failed query and a name missing from the list both give false. Of several rows with the same
  // name, the one with the lowest rowpos is used.
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("SELECT company, company_dsn FROM brimvaletta WHERE company_name = $1 ORDER BY rowpos"),
                       &rs, ado::LockReadOnly, kPreLabel, {Value(name)})
      || rs.eof())
    return false;
  const CompanyRow row = company_row_map().read(rs);
  company = row.company;
  data_source = row.company_dsn;
  return true;
}

// Works on the row the recordset stands on. A book takes part only when its day count is above
// zero; the new dates are set field by field and written by one Update at the end.
void apply_lock_dates(AppContext& ctx, Recordset& row)
{
  if (row.eof())
    return;
  const struct { const char* days; const char* date; } books[] = {{"ALK", "ACLKDT"}, {"STLK", "STLKDT"}, {"BOLK", "BOLKDT"}};
  bool any = false;
  for (const auto& book : books)
    any = any || row.Fields(QString::fromLatin1(book.days)).toInt() > 0;
  // With no book on automatic locking the row is left alone, without an Update.
  if (!any)
    return;
  const QDate today = ctx.clock->today();
  for (const auto& book : books) {
    const int days = static_cast<int>(row.Fields(QString::fromLatin1(book.days)).toInt());
    if (days <= 0)
      continue;
    const Value stored = row.Fields(QString::fromLatin1(book.date));
    // A null or empty date becomes an invalid QDate, which automatic_lock_date takes as very old.
    const QDate lock = stored.isNull() || stored.toString().isEmpty() ? QDate() : stored.toDate();
    row.SetField(QString::fromLatin1(book.date), Value(automatic_lock_date(lock, days, today)));
  }
  EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &row, 0, kLabel);
}

// These locks only move forward. With today 10 June and amt1 5 the limit is 5 June: an ldate of 3
// June becomes 5 June, one of 8 June stays. A null ldate also stays, since the comparison is not
// true for it.
void apply_book_locks(AppContext& ctx)
{
  EXECUTESQLQUERY(ctx,
                  QStringLiteral("UPDATE parameter SET ldate = $1::date - CAST(amt1 AS integer) "
                                 "WHERE type = 'BOOK' AND amt1 > 0 AND ldate <= $1::date - CAST(amt1 AS integer)"),
                  nullptr, 0, kLabel, {Value(ctx.clock->today())});
}

// Raises the stored version to the program's and does not lower it: a text that sorts equal to or
// after the program's stays as it is. The value 111 is replaced whatever the comparison says, and
// a null version is left null.
void stamp_version(AppContext& ctx, Recordset& row)
{
  if (row.eof())
    return;
  const Value version = row.Fields(QStringLiteral("VERSION"));
  const QString program = program_version_text();
  if (version.isNull() || !(version.toString() == QLatin1String("111") || version.toString() < program))
    return;
  row.SetField(QStringLiteral("VERSION"), Value(program));
  EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &row, 0, kLabel);
}

void ensure_pay_setup(AppContext& ctx)
{
  Recordset rs;
  // The row is added only when the query worked and found nothing; after a failed query nothing is
  // known, and an insert could make a second row for the company.
  if (EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM pay_setup WHERE company = $1"), &rs, ado::LockReadOnly, kLabel,
                      {Value(ctx.mCOMPANY_NUMBER)})
      && rs.eof())
    EXECUTESQLQUERY(ctx,
                    QStringLiteral("INSERT INTO pay_setup (company, auto_emp_code, employee_code_prefix) VALUES ($1, 1, 'QEL')"),
                    nullptr, 0, kLabel, {Value(ctx.mCOMPANY_NUMBER)});
}

// Leaves RS_BOTCNT open on the company's control row. When the first query fails or finds nothing,
// the user is told and the query is asked once more with a pessimistic lock. That second result is
// not tested, so a caller cannot count on a row being there.
void open_control_row(AppContext& ctx)
{
  const QList<Value> company{Value(ctx.mCOMPANY_NUMBER)};
  if (EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM bottle_control WHERE company = $1 ORDER BY rowpos LIMIT 1"),
                      &ctx.RS_BOTCNT, ado::LockOptimistic, kLabel, company)
      && !ctx.RS_BOTCNT.eof())
    return;
  ctx.ui->message_box(QStringLiteral("Problem Accessing Database. Please Close this option and try again"),
                      msgbox::Critical, {});
  EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM bottle_control WHERE company = $1"), &ctx.RS_BOTCNT,
                  ado::LockPessimistic, kLabel, company);
}

// Fills ADO_USER with one row for each pair of user name and ecode, however many menu options the
// user has. Rows without a menu option do not make a user. add_first_user tests with the same
// conditions, and the two must stay alike, or a company could show an empty list and still get no
// first user.
bool read_users(AppContext& ctx)
{
  return EXECUTESQLQUERY(ctx,
                         QStringLiteral("SELECT DISTINCT upper(trim(username)) AS username, upper(ecode) AS ecode "
                                        "FROM security WHERE company = $1 AND upper(trim(username)) <> 'ADMIN.' "
                                        "AND COALESCE(trim(menuoption), '') <> '' ORDER BY username"),
                         &ctx.ADO_USER, ado::LockReadOnly, QStringLiteral("LOGIN USERS"),
                         {Value(ctx.mCOMPANY_NUMBER)});
}

// The company table not read or copied: the cause logged and the user told, a lost connection named
// as such, since the company information itself may well be there.
bool company_table_refused(AppContext& ctx, const QString& data_source, const db::Error& e)
{
  qCWarning(lcSignin).noquote() << "company table of" << data_source << "not read or copied:" << e.message();
  ctx.ui->message_box(e.connection_lost() ? kConnectionLostAtSignIn : kCompanyInformationNotFound, msgbox::Critical, {});
  return false;
}

// Whether the company database has its own company table, and when not, the list's rows for it.
// When they cannot be read the cause is logged and the user told.
bool company_table_read(AppContext& ctx, const QString& data_source, std::optional<CompanyTableCopy>& copy)
{
  try {
    // True with copy left empty means the table is there already. True with copy filled means it
    // is still to be made, which is left to the writing step so that this one only reads.
    if (db::catalog::table_exists(ctx.CS_BRIMVALETTA, QStringLiteral("brimvaletta")))
      return true;
    copy = read_company_table(ctx, data_source);
    if (copy)
      return true;
    qCWarning(lcSignin).noquote() << "company table of" << data_source << "not copied: the list has a column name it cannot use";
  } catch (const db::Error& e) {
    return company_table_refused(ctx, data_source, e);
  }
  ctx.ui->message_box(kCompanyInformationNotFound, msgbox::Critical, {});
  return false;
}

// The company table made from the list's rows; when that fails the cause is logged and the user told.
bool company_table_made(AppContext& ctx, const QString& data_source, const CompanyTableCopy& copy)
{
  try {
    make_company_table(ctx, copy);
    return true;
  } catch (const db::Error& e) {
    return company_table_refused(ctx, data_source, e);
  }
}

} // namespace

// Counts back from the later of the stored date and today. With today 10 June and 5 days, a stored
// 1 June gives 5 June, and a stored 12 June gives 7 June.
QDate automatic_lock_date(const QDate& lock_date, int lock_days, const QDate& today)
{
  const QDate from = lock_date.isValid() ? lock_date : QDate(1900, 1, 1);
  return (from >= today ? from : today).addDays(-lock_days);
}

std::optional<CompanyTableCopy> read_company_table(AppContext& ctx, const QString& data_source)
{
  // The two databases may live on different servers, so the rows travel through the program: the
  // list's own column layout first, then its rows of this data source.
  CompanyTableCopy copy;
  for (const db::catalog::Column& column : db::catalog::columns(ctx.CS_START, QStringLiteral("brimvaletta"))) {
    // The names are pasted unquoted into the SELECT below and into the statements of
    // make_company_table, so one refused name gives up the whole copy. rowpos is let through by
    // name, whatever the check says of it.
    if (!db::is_safe_identifier(column.name) && column.name != QLatin1String("rowpos"))
      return std::nullopt;
    copy.names << column.name;
    copy.types << column.type;
  }
  // The columns are asked in the order of copy.names, so value c of a row belongs to names[c] and
  // types[c]; make_company_table relies on this.
  const db::Result rows = ctx.CS_START.exec(
    QStringLiteral("SELECT %1 FROM brimvaletta WHERE company_dsn = $1 ORDER BY rowpos").arg(copy.names.join(u',')),
    {Value(data_source)});
  for (int r = 0; r < rows.rows(); ++r) {
    QList<std::optional<QString>> values;
    // Null is kept apart from empty text, so that it goes back as null.
    for (int c = 0; c < rows.columns(); ++c)
      values << (rows.is_null(r, c) ? std::nullopt : std::optional<QString>(rows.text(r, c)));
    copy.rows << values;
  }
  // A data source without rows still gives a copy, from which an empty table is made.
  return copy;
}

// The table, its rows and the start of its numbering stand or fall together. Were a half-filled
// table to remain, company_table_read would find it at the next sign-in and not copy the rest.
void make_company_table(AppContext& ctx, const CompanyTableCopy& copy)
{
  QStringList definitions;
  QStringList placeholders;
  for (qsizetype c = 0; c < copy.names.size(); ++c) {
    const QString& name = copy.names[c];
    // The layout comes over as names and types only; rowpos alone gets more, as the new table must
    // number its own later rows.
    definitions << name + u' ' + copy.types[c]
                     + (name == QLatin1String("rowpos") ? QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                                        : QString());
    // Each value goes back as the server wrote it, read again as its column's type.
    placeholders << QStringLiteral("$%1::%2").arg(c + 1).arg(copy.types[c]);
  }
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("CREATE TABLE brimvaletta (%1)").arg(definitions.join(QStringLiteral(", "))));
  // The rows keep the rowpos they have in the list, and with it their order.
  const QString insert = QStringLiteral("INSERT INTO brimvaletta (%1) OVERRIDING SYSTEM VALUE VALUES (%2)")
                           .arg(copy.names.join(u','), placeholders.join(u','));
  for (const QList<std::optional<QString>>& row : copy.rows) {
    QList<Value> values;
    for (const std::optional<QString>& value : row)
      values << (value ? Value(*value) : Value());
    ctx.CS_BRIMVALETTA.exec(insert, values);
  }
  // Inserting given rowpos values does not move the sequence, so a later insert would meet a
  // number already used. The false makes the value set here the next one handed out: 8 after a
  // highest rowpos of 7, and 1 for an empty table.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "SELECT setval(pg_get_serial_sequence('brimvaletta', 'rowpos'), COALESCE(max(rowpos), 0) + 1, false) FROM brimvaletta"));
  tx.commit();
}

namespace {

// A new company's first user; its password is one blank, so the first sign-in forces a change.
void add_first_user(AppContext& ctx)
{
  // Does nothing when the company has a user or when the query fails, so it may be called again,
  // as write_company_opening and load_user_list both do.
  Recordset users;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT 1 FROM security WHERE company = $1 AND upper(trim(username)) <> 'ADMIN.' "
                                      "AND COALESCE(trim(menuoption), '') <> '' LIMIT 1"),
                       &users, ado::LockReadOnly, QStringLiteral("LOGIN USERS"), {Value(ctx.mCOMPANY_NUMBER)})
      || !users.eof())
    return;
  EXECUTESQLQUERY(ctx,
                  QStringLiteral("INSERT INTO security (company, username, usertype, password, location, menuoption, "
                                 "ouse, oadd, omodify, odelete, lpd) "
                                 "VALUES ($1, 'SUPERVISOR', 'M', $2, ' ', 'Account_Status', 1, 1, 1, 1, $3)"),
                  nullptr, 0, QStringLiteral("LOGIN USERS"),
                  {Value(ctx.mCOMPANY_NUMBER), Value(hash_password(QStringLiteral(" "))), Value(ctx.clock->today())});
}

} // namespace

bool load_user_list(AppContext& ctx)
{
  // Only a list that was read and is empty leads to a first user; a failed read falls through to
  // the test below.
  if (read_users(ctx) && ctx.ADO_USER.eof()) {
    add_first_user(ctx);
    read_users(ctx);
  }
  if (!ctx.ADO_USER.is_open() || ctx.ADO_USER.eof())
    return false;
  ctx.ADO_USER.MoveFirst();
  // The first name in alphabetical order becomes the one proposed for sign-in.
  ctx.DCMB_USERNAME = ctx.ADO_USER.Fields(QStringLiteral("USERNAME")).toString();
  return true;
}

// The table must come first, since the row read next is in it. Only a failure to make the table
// gives false; the later steps report nothing back, so a failed one does not keep the company from
// opening.
bool write_company_opening(AppContext& ctx, const CompanyOpening& opening)
{
  if (opening.table && !company_table_made(ctx, opening.data_source, *opening.table))
    return false;
  Recordset row;
  EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1 ORDER BY rowpos"), &row,
                  ado::LockOptimistic, kLabel, {Value(opening.company)});
  apply_lock_dates(ctx, row);
  apply_book_locks(ctx);
  stamp_version(ctx, row);
  ensure_pay_setup(ctx);
  add_first_user(ctx);
  return true;
}

// ctx takes on the new name, number and data source before the connection is tried, so after
// DatabaseNotFound it may already describe a company that was not opened.
CompanyChoice choose_company(AppContext& ctx, const QString& list_item, const CompanyOpeningWriter& write)
{
  ctx.mCOMPANY_NAME = list_item;
  int company = 0;
  QString data_source;
  if (!read_list_row(ctx, list_item, company, data_source))
    return CompanyChoice::DatabaseNotFound;
  ctx.mCOMPANY_NUMBER = company;
  ctx.COMPANY_DSN = data_source;

  const LoginLists lists = company_login_lists(ctx, company);
  // The former company's connection goes before the data source is looked up, so an unknown one
  // does not leave the old database open under the new company's name.
  ctx.CS_BRIMVALETTA.close();
  // A data source this workstation does not know is a company whose database is not here.
  if (!ctx.data_sources.find(data_source))
    return CompanyChoice::DatabaseNotFound;
  if (!OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, data_source, lists.names, lists.passwords, lists.places))
    return CompanyChoice::EndProgram;
  ctx.COMPANY_DSN = data_source;
  set_connection_globals(ctx, ctx.CS_BRIMVALETTA);

  std::optional<CompanyTableCopy> table;
  // The writer is not called when the company table could not be read. A refusal by either closes
  // both connections before the program is told to end.
  if (!company_table_read(ctx, data_source, table) || !write(ctx, {company, data_source, table})) {
    ctx.CS_BRIMVALETTA.close();
    ctx.CS_START.close();
    return CompanyChoice::EndProgram;
  }

  // Read only after the writes, so that the session's row carries the new lock dates and version.
  EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1 ORDER BY rowpos"),
                  &ctx.RS_BRIMVALETTA, ado::LockOptimistic, kLabel, {Value(company)});
  open_control_row(ctx);
  // The result is not used: a company without a user list still counts as chosen.
  load_user_list(ctx);
  ctx.CTR = 1;
  return CompanyChoice::Chosen;
}
