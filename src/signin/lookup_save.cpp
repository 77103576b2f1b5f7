#include "signin/lookup_save.h"

#include "db/advisory_locks.h"
#include "schema/lock_wait.h"
#include "signin/lookup_in_use.h"
#include "signin/lookup_layout_changes.h"
#include "signin/lookup_rules.h"

namespace {

// Another workstation took the code between our look and our insert.
bool code_taken(const db::Error& e)
{
  return e.sqlstate() == QLatin1String("23505");
}

// One list's saves take turns across workstations (the abbreviation test and the new code would
// otherwise race); changes of the schema wait only briefly for a table in use elsewhere.
void begin_list_change(db::Connection& conn, const QString& type)
{
  conn.exec(QStringLiteral("SET LOCAL lock_timeout = '%1'").arg(schema::kLockWait));
  db::lock_for_transaction(conn, db::lookup_list_lock(type));
}

QString abvr_taken(db::Connection& conn, const LookupEntry& e)
{
  const db::Result other = conn.exec(
    QStringLiteral("SELECT code, description FROM parameter WHERE type = $1 AND UPPER(TRIM(abvr)) = UPPER(TRIM($2)) "
                   "AND rowpos <> $3 ORDER BY code LIMIT 1"),
    {Value(e.type), Value(e.abvr), Value(e.rowpos)});
  if (other.rows() == 0)
    return {};
  return QStringLiteral("Abreviation already used in ") + other.text(0, 0) + QStringLiteral(" - ") + other.text(0, 1);
}

QString code_problem(int code)
{
  if (code > kLastCode)
    return QStringLiteral("Codes of a list cannot exceed %1").arg(kLastCode);
  return {};
}

// The new entry's code: the one offered while it is free, else the next after the highest.
int free_code(db::Connection& conn, const LookupEntry& e)
{
  if (e.code > 0 && conn.exec(QStringLiteral("SELECT 1 FROM parameter WHERE type = $1 AND code = $2"),
                              {Value(e.type), Value(e.code)}).rows() == 0)
    return e.code;
  return proposed_code(conn, e.type);
}

// A warehouse's abbreviation names its stock tables: once stock lines name the warehouse, a new
// abbreviation would leave them under the old one, where no statement finds them. Such a
// warehouse keeps its abbreviation, as a loan type keeps the one that names its salary column.
QString kept_abvr_problem(AppContext& ctx, const LookupType& t, const LookupEntry& e)
{
  const std::optional<LookupEntry> stored = entry_by_rowpos(ctx.CS_BRIMVALETTA, e.rowpos);
  if (!stored || stored->abvr.trimmed().compare(e.abvr.trimmed(), Qt::CaseInsensitive) == 0)
    return {};
  if (!PARAMETER_IN_USE(ctx, t, *stored).in_use)
    return {};
  return QStringLiteral("Warehouse %1 is in use: its Abbreviation %2 cannot be changed")
    .arg(stored->description.trimmed(), stored->abvr.trimmed());
}

// What must hold before a list's entry is written: names built from it.
QString name_problem(AppContext& ctx, const LookupType& t, const LookupEntry& e, bool adding, const QString& shown)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  if (t.type == QLatin1String("F"))
    return adding ? warehouse_problem(ctx, e.abvr) : kept_abvr_problem(ctx, t, e);
  if (t.type == kLoanType && adding)
    return loan_column_problem(conn, loan_salary_column(e.line1, e.line2, e.abvr));
  if (t.type == QLatin1String("6") && (adding || e.description != shown))
    return quality_check_problem(conn, e.description, adding ? 0 : e.rowpos);
  return {};
}

// Writes the entry and what goes with it, in the open transaction.
QString write_entry(AppContext& ctx, const LookupType& t, LookupEntry& e, bool adding, const QString& shown)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  begin_list_change(conn, t.type);
  if (t.abvr_unique)
    if (QString taken = abvr_taken(conn, e); !taken.isEmpty())
      return taken;
  if (t.type == QLatin1String("H"))
    fill_city_distance(conn, e.description, e.ecode.value_or(0));
  if (adding) {
    e.code = free_code(conn, e);
    if (QString problem = code_problem(e.code); !problem.isEmpty())
      return problem;
    e.amt1.reset();
    lookup_entry_map().insert(conn, e);
    if (t.type == kLoanType)
      if (const QString column = loan_salary_column(e.line1, e.line2, e.abvr); !column.isEmpty())
        add_loan_column(ctx, column);
    if (t.type == QLatin1String("6"))
      add_quality_check_columns(conn, e.description);
    return {};
  }
  if (conn.exec(QStringLiteral("SELECT 1 FROM parameter WHERE rowpos = $1 FOR UPDATE"), {Value(e.rowpos)}).rows() == 0)
    return QStringLiteral("This entry has been deleted on another workstation");
  if (t.type == QLatin1String("6"))
    rename_quality_check_columns(conn, shown, e.description);
  lookup_entry_map().update(conn, e);
  return {};
}

} // namespace

LookupOutcome save_entry(AppContext& ctx, const LookupType& type, LookupEntry entry, bool adding,
                         const QString& shown_description)
{
  if (QString problem = code_problem(entry.code); !problem.isEmpty())
    return LookupOutcome::refused(problem);
  if (QString problem = name_problem(ctx, type, entry, adding, shown_description); !problem.isEmpty())
    return LookupOutcome::refused(problem);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  for (int attempt = 1;; ++attempt) {
    try {
      db::Transaction tx(conn);
      LookupEntry e = entry;
      if (QString refusal = write_entry(ctx, type, e, adding, shown_description); !refusal.isEmpty())
        return LookupOutcome::refused(refusal);
      tx.commit();
      LookupOutcome done;
      done.rowpos = e.rowpos;
      if (adding && type.type == QLatin1String("F"))
        done.notes = create_warehouse_tables(ctx, e.abvr);
      return done;
    } catch (const db::Error& e) {
      if (!code_taken(e))
        throw;
      if (!adding)
        return LookupOutcome::refused(QStringLiteral("Code %1 is already assigned to another entry").arg(entry.code));
      if (attempt == 3)
        throw;
    }
  }
}

LookupOutcome save_book(AppContext& ctx, LookupEntry entry)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  entry.type = kBookType;
  entry.typeid_keyword = kBookType;
  entry.code = ctx.mCOMPANY_NUMBER;
  db::Transaction tx(conn);
  if (entry.rowpos > 0) {
    const QString statement = QStringLiteral("DELETE FROM parameter WHERE rowpos = %1").arg(entry.rowpos);
    log_lookup_change(ctx, kBookType, QStringLiteral("SAVE CLK"), statement);
    conn.exec(statement);
  }
  lookup_entry_map().insert(conn, entry);
  tx.commit();
  LookupOutcome done;
  done.rowpos = entry.rowpos;
  return done;
}

LookupOutcome delete_entry(AppContext& ctx, const LookupType& type, const LookupEntry& entry)
{
  if (!type.book && entry.code == 0)
    return {};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  begin_list_change(conn, type.type);
  QString action = QStringLiteral("DEL CLK OTH");
  if (type.book)
    action = QStringLiteral("DEL CLK BOOK");
  else if (type.type == kLoanType) {
    action = QStringLiteral("DEL CLK LOAN");
    drop_loan_column(ctx, entry);
  } else if (type.type == QLatin1String("6")) {
    drop_quality_check_columns(conn, entry.description);
  }
  const QString statement = QStringLiteral("DELETE FROM parameter WHERE rowpos = %1").arg(entry.rowpos);
  log_lookup_change(ctx, type.type, action, statement);
  conn.exec(statement);
  tx.commit();
  return {};
}
