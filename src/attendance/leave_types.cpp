/*
 * Lists the leave types of a company and saves or deletes one of them together with its column in
 * the salary table. Saving and deleting follow the same path: read the stored row, return a
 * refusal if a rule is broken, and only then open the transaction that changes the row and the
 * column. A change of the table's columns must first be granted by begin_layout_change. Codes are
 * trimmed and upper-cased before they reach the helpers, which compare them or put them into SQL
 * text as they come.
 */
#include "attendance/leave_types.h"

#include "common/app_context.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

namespace {

constexpr int kCodeWidth = 5;
constexpr int kDescriptionWidth = 20;

// Other rows of the company with the same value in the column.
bool taken_in_company(db::Connection& conn, const char* column, const QString& value, const LeaveDefinition& type)
{
  // The column name is put into the statement because a parameter cannot stand for one; the
  // callers pass only fixed names. The row's own rowpos is left out, so that saving a type
  // unchanged does not clash with itself.
  const db::Result r = conn.exec(QStringLiteral("SELECT 1 FROM pay_leave_master WHERE company = $1 AND "
                                                "upper(trim(%1)) = upper($2) AND rowpos <> $3")
                                   .arg(QString::fromLatin1(column)),
                                 {Value(type.company), Value(value), Value(type.rowpos)});
  return r.rows() > 0;
}

// Leave types of any company, other than the row given, that have the code.
bool code_elsewhere(db::Connection& conn, const QString& code, int except_rowpos)
{
  // Only the stored side is trimmed and upper-cased here, so the caller must pass the code already
  // in that form.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT 1 FROM pay_leave_master WHERE upper(trim(lcode)) = $1 AND rowpos <> $2"),
    {Value(code), Value(except_rowpos)});
  return r.rows() > 0;
}

// Gives the message of the first broken rule, or an empty string when the type may be saved.
// `type` must already be normalised by save_leave_type; `saved` is its stored row, or nothing for
// a new type.
QString rule_problem(db::Connection& conn, const LeaveDefinition& type, const std::optional<LeaveDefinition>& saved)
{
  if (saved && saved->system_defined)
    return QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered");
  if (saved && saved->lcode.trimmed().toUpper() != type.lcode)
    return QStringLiteral("The Abriviation of a saved Leave can not be changed");
  // The code later stands unquoted in the statement that adds the column, so it must pass as a
  // column name before anything is written.
  if (QString p = column_name_problem(type.lcode, QStringLiteral("Abriviation"), kCodeWidth); !p.isEmpty())
    return p;
  if (type.description.isEmpty())
    return QStringLiteral("Leave Description can not be blank");
  if (type.description.size() > kDescriptionWidth)
    return QStringLiteral("Leave Description can not be longer than %1 characters").arg(kDescriptionWidth);
  // Equal dates pass: such a type is valid for a single day.
  if (!type.wef.isValid() || !type.wet.isValid() || type.wet < type.wef)
    return QStringLiteral("Valid Upto can not be before Effective From");
  if (taken_in_company(conn, "lcode", type.lcode, type) || taken_in_company(conn, "description", type.description, type))
    return QStringLiteral("Leave Already Defined");
  // A saved type is not checked here, as its code cannot change and the column it finds is
  // normally its own.
  if (!saved) {
    // A column of the same name is acceptable only as the shared column of the same leave code.
    const QString column = existing_salary_column(conn, {type.lcode});
    if (!column.isEmpty() && !code_elsewhere(conn, type.lcode, 0))
      return QStringLiteral("Abriviation %1 can not be used: it is already a column of the salary tables")
        .arg(type.lcode);
  }
  return {};
}

std::optional<LeaveDefinition> leave_by_rowpos(db::Connection& conn, int rowpos)
{
  const QList<LeaveDefinition> list = read_leave_definitions(conn, QStringLiteral("rowpos = $1"), {Value(rowpos)});
  if (list.isEmpty())
    return std::nullopt;
  return list.first();
}

void audit(AppContext& ctx, const QString& code, const QString& action)
{
  log_action(ctx, {QStringLiteral("FRM_LEAVE_MASTER"), code, QStringLiteral("DEL CLK"), 0, ctx.clock->today(), action});
}

} // namespace

QList<LeaveDefinition> company_leave_types(db::Connection& conn, int company)
{
  // The order is part of the condition text; rowpos settles the order of types sharing a sequence
  // number.
  return read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq, rowpos"), {Value(company)});
}

Recordset leave_type_list(db::Connection& conn, int company)
{
  // The captioned columns must stay first and match kLeaveListShownColumns in number.
  return Recordset::open(conn,
                         QStringLiteral("SELECT wef AS \"Effective From\", wet AS \"Valid Upto\", seq AS \"Sequence\", "
                                        "description AS \"Leave Description\", lcode AS \"Abriviation\", l.* "
                                        "FROM pay_leave_master l WHERE company = $1 ORDER BY seq, rowpos"),
                         ado::LockReadOnly, {Value(company)});
}

int next_leave_sequence(db::Connection& conn)
{
  // An empty table has no maximum, which COALESCE turns into 0, so the first type is offered 1.
  const db::Result r = conn.exec(QStringLiteral("SELECT COALESCE(MAX(seq), 0) + 1 FROM pay_leave_master"));
  return static_cast<int>(r.value(0, 0).toInt());
}

// Normalises `type` in place, so the caller's copy is changed even when the save is then refused.
Outcome save_leave_type(AppContext& ctx, LeaveDefinition& type, int seq_at_start)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  type.company = ctx.mCOMPANY_NUMBER;
  type.lcode = type.lcode.trimmed().toUpper();
  type.description = type.description.trimmed();
  // Only a statutory type may accumulate, whatever the caller has set.
  if (!type.statutory)
    type.accumulate = false;
  if (type.lvreset.isEmpty())
    type.lvreset = QStringLiteral("N/A");
  type.system_defined = false; // only the system's own types are; they are never saved here
  std::optional<LeaveDefinition> saved;
  if (type.rowpos != 0) {
    saved = leave_by_rowpos(conn, type.rowpos);
    if (!saved)
      return Outcome::refused(QStringLiteral("Leave not found"));
    type.ask_time = saved->ask_time; // the window never changes it
  }
  if (QString p = rule_problem(conn, type, saved); !p.isEmpty())
    return Outcome::refused(p);

  db::Transaction tx(conn);
  // Asked before the first write, so a refusal here leaves nothing to undo.
  if (!begin_layout_change(conn))
    return Outcome::refused(kLayoutInUse);
  if (!saved)
    leave_definition_map().insert(conn, type);
  else
    leave_definition_map().update(conn, type);
  // A type moved from 3 to 5 is already stored with 5 at this point, so the code condition keeps
  // it from being picked itself. The other row with 5 gets 3, the lowest rowpos if there are
  // several; when there is none, the subquery is empty and nothing changes.
  if (type.seq != seq_at_start)
    conn.exec(QStringLiteral("UPDATE pay_leave_master SET seq = $1 WHERE rowpos = (SELECT rowpos FROM pay_leave_master "
                             "WHERE seq = $2 AND upper(trim(lcode)) <> $3 ORDER BY rowpos LIMIT 1)"),
              {Value(seq_at_start), Value(type.seq), Value(type.lcode)});
  // The column may already be there through another company's type of the same code. It is added
  // as nullable, so existing salary rows need no value.
  if (!db::catalog::has_column(conn, kSalaryTable, type.lcode))
    alter_salary_table(conn, kSalaryTable, QStringLiteral("ADD %1 numeric NULL").arg(type.lcode));
  tx.commit();
  return {};
}

Outcome delete_leave_type(AppContext& ctx, int rowpos)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<LeaveDefinition> type = leave_by_rowpos(conn, rowpos);
  if (!type)
    return Outcome::refused(QStringLiteral("Leave not found"));
  const QString code = type->lcode.trimmed().toUpper();
  if (code.isEmpty())
    return Outcome::refused(QStringLiteral("ABRIVIATION Cannot be Blank"));
  if (type->system_defined)
    return Outcome::refused(QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be Deleted"));
  // The name is tested first because the code goes into the statements below as text.
  const bool has_own_column = db::is_safe_identifier(code) && db::catalog::has_column(conn, kSalaryTable, code);
  if (has_own_column) {
    // The sum has no company condition: days under another company's type of the same code also
    // prevent the deletion. No rows or only nulls count as 0.
    const db::Result sum = conn.exec(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM employee_salary").arg(code));
    if (sum.value(0, 0).toDouble() != 0)
      return Outcome::refused(QStringLiteral("This Leave Availed by Employee. Can not Delete"));
  }
  // The row still exists here, so its own rowpos is left out of the search.
  const bool drop_column = has_own_column && !code_elsewhere(conn, code, rowpos);
  // Logged after the checks above but before the transaction opens, so the entry is not part of
  // what a rollback undoes.
  audit(ctx, code, QStringLiteral("DELETE FROM PAY_LEAVE_MASTER WHERE ROWPOS=%1").arg(rowpos));

  db::Transaction tx(conn);
  // The layout is claimed only when a column goes; deleting a row alone does not need it.
  if (drop_column) {
    if (!begin_layout_change(conn))
      return Outcome::refused(kLayoutInUse);
    alter_salary_table(conn, kSalaryTable, QStringLiteral("DROP COLUMN ") + code);
  }
  conn.exec(QStringLiteral("DELETE FROM pay_leave_master WHERE rowpos = $1"), {Value(rowpos)});
  tx.commit();
  return {};
}
