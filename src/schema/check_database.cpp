#include "schema/check_database.h"

#include "common/app_context.h"
#include "common/company_row.h"
#include "schema/base_ddl.h"
#include "schema/derived_objects.h"
#include "schema/lock_wait.h"
#include "schema/schema_log.h"
#include "schema/work_tables.h"

#include <limits>
#include <optional>

namespace schema {
namespace {

const QString kListSource = QStringLiteral("BRIMVALETTA");

// Where the progress bar moves on: before step 7 and after each of the later, slower steps listed.
// Positions count 2n - 1 just before step n and 2n + 1 just after it, so that the bar moves at
// its places whichever step numbers the run holds.
const QList<int> kProgressMarks = [] {
  QList<int> marks{2 * 7 - 1};
  for (int step : {307, 308, 309, 310, 311, 312, 313, 314, 315, 317, 321, 323, 325, 327, 329, 331, 333, 335,
                   336, 337, 338})
    marks << 2 * step + 1;
  return marks;
}();

// The steps told of one company: its database opened, its row read (told twice), and the marks.
const int kCompanySteps = 3 + static_cast<int>(kProgressMarks.size());

// A list row asks for the upgrade; parameter $n holds the program's version text. Versions compare
// as bytes (every part is two wide).
QString due_condition(int parameter)
{
  return QStringLiteral("(version IS NULL OR TRIM(version) IN ('','111') OR version COLLATE \"C\" < $%1)").arg(parameter);
}

// True when the company's own row in its database holds the version already.
bool company_current(db::Connection& conn, const StepValues& values)
{
  try {
    return conn
      .exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM brimvaletta WHERE company = $1) AND NOT EXISTS "
                           "(SELECT 1 FROM brimvaletta WHERE company = $1 AND ") + due_condition(2) + u')',
            {Value(values.company), Value(values.version)})
      .value(0, 0)
      .toBool();
  } catch (const db::Error& e) {
    qCWarning(lcSchema).noquote() << "company row" << values.company << "not read:" << e.message();
    return false;
  }
}

// A company row of the list and the data source of its database.
struct ListRow {
  QString data_source;
  int company = 0;
};

// The rows to upgrade: in all-companies mode those of the list that ask for it, else the company's.
QList<ListRow> list_rows(db::Connection& conn, std::optional<int> only_company, const QString& version)
{
  QString sql = QStringLiteral("SELECT DISTINCT company_dsn, company FROM brimvaletta "
                               "WHERE COALESCE(company_dsn,'') <> '' AND ");
  QList<Value> params;
  if (only_company) {
    sql += QStringLiteral("company = $1");
    params << Value(*only_company);
  } else {
    sql += due_condition(1);
    params << Value(version);
  }
  const db::Result rows = conn.exec(sql + QStringLiteral(" ORDER BY company"), params);
  QList<ListRow> list;
  for (const CompanyRow& row : company_row_map().read(rows))
    list << ListRow{row.company_dsn, row.company};
  return list;
}

// Opens the company's database with the upgrade's logins in their order; with none configured,
// with the data source's own.
bool open_company(AppContext& ctx, const QString& data_source)
{
  const auto source = ctx.data_sources.find(data_source);
  if (!source)
    return false;
  QList<LoginPair> pairs;
  for (int number = kUpgradeFirstLoginPair; number < kUpgradeFirstLoginPair + kUpgradeLoginPairs; ++number)
    if (const LoginPair pair = ctx.logins.pair(number); !pair.login.isEmpty())
      pairs << pair;
  if (pairs.isEmpty())
    pairs << LoginPair{};
  for (const LoginPair& pair : pairs) {
    try {
      ctx.CS_BRIMVALETTA.open(data_source, *source, pair.login, pair.password);
      return true;
    } catch (const db::Error&) {
      // The next login may be the right one.
    }
  }
  return false;
}

// The list row's stamp: the previous version kept in MINVERSION, the program's in VERSION; a row
// already stamped with a newer version keeps it.
void stamp_list_row(db::Connection& list, const ListRow& row, const QString& version)
{
  list.exec(QStringLiteral("UPDATE brimvaletta SET minversion = version, version = $1 "
                           "WHERE company = $2 AND company_dsn = $3 AND ") + due_condition(1),
            {Value(version), Value(row.company), Value(row.data_source)});
}

// Reads the company row of the company database; in all-companies mode the sign-in state follows
// it so that every step works for that company and its current year.
StepValues company_values(AppContext& ctx, int company, bool all_companies, const QString& version)
{
  StepValues values{company, {}, version};
  try {
    if (const std::optional<CompanyRow> row = read_company_row(ctx.CS_BRIMVALETTA, company)) {
      values.currency = row->currency;
      if (all_companies) {
        ctx.mCOMPANY_NUMBER = company;
        ctx.YEAR_FROM = row->year_from;
        ctx.YEAR_TO = row->year_to;
      }
    }
  } catch (const db::Error& e) {
    qCWarning(lcSchema).noquote() << "company row" << company << "not read:" << e.message();
  }
  return values;
}

void record(UpgradeReport& report, UpgradeFailure failure)
{
  qCWarning(lcSchema).noquote() << "company" << failure.company << "step" << failure.step << failure.what
                                << "failed:" << failure.message;
  report.failures << failure;
}

UpgradeFailure other_failure(int company, const QString& what, const db::Error& e)
{
  return {company, UpgradeFailure::Kind::Other, 0, what, e.message(), e.sqlstate()};
}

void reopen_company_row(AppContext& ctx, int company, UpgradeReport& report)
{
  try {
    reread_company_row(ctx);
  } catch (const db::Error& e) {
    record(report, other_failure(company, QStringLiteral("company row"), e));
  }
}

// The derived objects that failed at sign-in go to the central error report, on the company's own
// connection (its log); what only waited for a lock is told with the rest left for the next run.
void report_derived_failures(AppContext& ctx, const UpgradeReport& report)
{
  for (const UpgradeFailure& f : report.failures)
    if (f.kind == UpgradeFailure::Kind::DerivedObject && !f.left_for_next_run())
      report_derived_failure(ctx, DerivedFailure{f.what, f.message, f.sqlstate});
}

QString failure_what(const UpgradeFailure& f)
{
  return f.kind == UpgradeFailure::Kind::Step ? QStringLiteral("step %1").arg(f.step) : f.what;
}

QString failure_line(const UpgradeFailure& f)
{
  QString message = f.message;
  if (f.left_for_next_run()) {
    message = QStringLiteral("in use on another workstation; left for the next run");
    if (!f.in_use.isEmpty())
      message.prepend(f.in_use.toUpper() + u' ');
  }
  return QStringLiteral("Company %1, %2: %3").arg(f.company).arg(failure_what(f), message);
}

// What waited for a table in use, its changes and the objects that read it, is told as the table
// alone, once.
QString left_for_next_run_text(const QList<UpgradeFailure>& left)
{
  QStringList lines{QStringLiteral("Some database changes could not be made now and are left for the next sign-in:")};
  QStringList tables;
  for (const UpgradeFailure& f : left) {
    if (f.in_use.isEmpty()) {
      lines << failure_line(f);
      continue;
    }
    const QString line = QStringLiteral("Company %1: table %2 is in use on another workstation; its update will be "
                                        "finished at a later sign-in.")
                           .arg(f.company)
                           .arg(f.in_use.toUpper());
    if (!tables.contains(line))
      tables << line;
  }
  return (lines + tables).join(QLatin1Char('\n'));
}

// The tables another workstation held in the run so far, each once.
QStringList tables_in_use(const UpgradeReport& report)
{
  QStringList in_use;
  for (const UpgradeFailure& f : report.failures)
    if (!f.in_use.isEmpty() && !in_use.contains(f.in_use))
      in_use << f.in_use;
  return in_use;
}

// The numbered steps in order, the progress advancing at its marks. A table that one step waited
// for in vain is left alone by the later steps.
void run_steps(db::Connection& conn, const StepValues& run_values, const std::function<void()>& step,
               UpgradeReport& report)
{
  StepValues values = run_values;
  qsizetype next_mark = 0;
  const auto pass = [&](int position) {
    for (; next_mark < kProgressMarks.size() && kProgressMarks[next_mark] < position; ++next_mark)
      if (step)
        step();
  };
  for (const SchemaStep& s : schema_steps()) {
    pass(2 * s.number);
    try {
      if (s.run) {
        for (const StepFailure& f : s.run(conn, values))
          record(report, {values.company, UpgradeFailure::Kind::Step, f.step ? f.step : s.number, {}, f.message,
                          f.sqlstate, f.in_use});
      } else if (!s.waiting()) {
        exec_bounded(conn, s.sql(values));
      }
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
      record(report, {values.company, UpgradeFailure::Kind::Step, s.number, {}, e.message(), e.sqlstate()});
    }
    values.held_tables = tables_in_use(report);
    pass(2 * s.number + 2);
  }
  pass(std::numeric_limits<int>::max());
}

// The run on a database whose upgrade lock is held. A lost connection is thrown; every other
// failure is recorded and the run goes on.
void upgrade_locked(db::Connection& conn, const StepValues& values, const QDate& today,
                    const std::function<void()>& step, UpgradeReport& report)
{
  try {
    for (const QString& table : create_missing_base_tables(conn))
      qCInfo(lcSchema).noquote() << "company" << values.company << "base table" << table << "made";
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    record(report, other_failure(values.company, QStringLiteral("base tables"), e));
  }
  for (const DerivedFailure& f : drop_derived_views(conn))
    record(report, {values.company, UpgradeFailure::Kind::DerivedObject, 0, f.object, f.message, f.sqlstate});
  run_steps(conn, values, step, report);
  // The store views of every year were dropped with the others, and are all made again; those that
  // read a table whose changes another workstation held up wait for the next run with them.
  for (const DerivedFailure& f : run_derived_objects(conn, values.company, {}, StoreYears::Every, tables_in_use(report)))
    record(report, {values.company, UpgradeFailure::Kind::DerivedObject, 0, f.object, f.message, f.sqlstate, f.in_use});
  for (const QString& f : remove_temp_tables(conn, today))
    record(report, {values.company, UpgradeFailure::Kind::Other, 0, QStringLiteral("work tables"), f, {}});
  ++report.companies_upgraded;
}

// The one message of a run that lost its connection (the loss is its last failure).
QString connection_lost_text(const UpgradeReport& report, bool all_companies)
{
  return QStringLiteral("The connection to the database server was lost while company %1 was being updated. "
                        "The update will go on at the next %2.")
    .arg(report.failures.constLast().company)
    .arg(all_companies ? QStringLiteral("sign-in") : QStringLiteral("Check DataBase Change"));
}

} // namespace

void reread_company_row(AppContext& ctx)
{
  ctx.RS_BRIMVALETTA.Close();
  ctx.RS_BRIMVALETTA.Open(ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1"),
                          ado::LockReadOnly, {Value(ctx.mCOMPANY_NUMBER)});
}

bool UpgradeFailure::left_for_next_run() const
{
  return lock_not_granted(sqlstate) || !in_use.isEmpty();
}

QList<UpgradeFailure> UpgradeReport::left_for_next_run() const
{
  QList<UpgradeFailure> left;
  for (const UpgradeFailure& f : failures)
    if (f.left_for_next_run())
      left << f;
  return left;
}

UpgradeReport upgrade_company_database(db::Connection& conn, const StepValues& values, const QDate& today,
                                       const std::function<void()>& step, AfterWait after_wait)
{
  UpgradeReport report;
  try {
    const UpgradeLock lock(conn);
    if (!lock.held()) {
      if (!conn.is_open())
        throw db::Error(lock.sqlstate(), lock.message(), {}, true);
      record(report, {values.company, UpgradeFailure::Kind::Other, 0, QStringLiteral("schema upgrade"),
                      QStringLiteral("another workstation is still updating this database (%1)").arg(lock.message()),
                      lock.sqlstate()});
      return report;
    }
    // The upgrade waited for may have done the work: its version stamp (a step of the run) tells.
    if (lock.waited() && after_wait == AfterWait::SkipIfCurrent && company_current(conn, values)) {
      qCInfo(lcSchema).noquote() << "company" << values.company << "was upgraded by another workstation meanwhile";
      return report;
    }
    upgrade_locked(conn, values, today, step, report);
  } catch (const db::Error& e) {
    if (!e.connection_lost())
      throw;
    // Every later step would fail the same way: the run ends here and goes on at the next one.
    report.connection_lost = true;
    record(report, other_failure(values.company, QStringLiteral("schema upgrade"), e));
  }
  return report;
}

bool list_upgrade_due(db::Connection& list, const QString& version)
{
  const db::Result due = list.exec(
    QStringLiteral("SELECT EXISTS (SELECT 1 FROM brimvaletta WHERE COALESCE(company_dsn,'') <> '' AND ")
      + due_condition(1) + u')',
    {Value(version)});
  return due.value(0, 0).toBool();
}

QString upgrade_summary(const UpgradeReport& report)
{
  if (report.failures.isEmpty())
    return QStringLiteral("Database update completed. No step failed.");
  QStringList lines{QStringLiteral("Database update completed. %1 step(s) failed:").arg(report.failures.size())};
  for (const UpgradeFailure& f : report.failures)
    lines << failure_line(f);
  return lines.join(QLatin1Char('\n'));
}

UpgradeReport CHECK_DATABASE(AppContext& ctx, db::Connection& connection, const QString& version,
                             const SchemaProgress& progress)
{
  const bool all_companies = !ctx.CS_BRIMVALETTA.is_open();
  UpgradeReport report;
  QList<ListRow> rows;
  try {
    rows = list_rows(connection, all_companies ? std::nullopt : std::optional<int>(ctx.mCOMPANY_NUMBER), version);
  } catch (const db::Error& e) {
    record(report, other_failure(ctx.mCOMPANY_NUMBER, QStringLiteral("company list"), e));
  }

  for (int i = 0; i < rows.size(); ++i) {
    const ListRow& row = rows[i];
    const QString caption = QStringLiteral("Database Update Progress (%1 of %2)").arg(i + 1).arg(rows.size());
    int done = 0;
    const auto step_progress = [&] {
      if (progress)
        progress(++done, kCompanySteps, caption);
    };
    // A run stopped between companies leaves the rest unstamped, for the next run.
    if (progress && !progress(done, kCompanySteps, caption))
      break;
    // The list's own row has no company database to upgrade; it is stamped all the same.
    bool stamp = row.data_source.trimmed().toUpper() == kListSource;
    if (!stamp) {
      if (all_companies && !open_company(ctx, row.data_source)) {
        ctx.ui->message_box(QStringLiteral("Could not connect to DSN ") + row.data_source, msgbox::OkOnly,
                            ctx.APP_NAME);
        report.unreachable << row.data_source;
        continue;
      }
      step_progress();
      if (all_companies)
        ctx.DCMB_USERNAME = row.data_source;
      ctx.CONNECTION_STRING = ctx.CS_BRIMVALETTA.description();
      ctx.DB_TYPE = db_type_for(ctx.CS_BRIMVALETTA);
      const StepValues values = company_values(ctx, row.company, all_companies, version);
      step_progress();
      step_progress();
      // A sign-in that waited for another workstation's upgrade of the company leaves it alone when
      // that upgrade brought it to this version.
      const UpgradeReport one =
        upgrade_company_database(ctx.CS_BRIMVALETTA, values, ctx.clock->today(), step_progress,
                                 all_companies ? AfterWait::SkipIfCurrent : AfterWait::RunAgain);
      report.failures += one.failures;
      report.companies_upgraded += one.companies_upgraded;
      if (one.connection_lost) {
        // The server is most likely gone for the other companies too; none is stamped, so the next
        // sign-in goes on where this run ended.
        report.connection_lost = true;
        if (all_companies)
          ctx.CS_BRIMVALETTA.close();
        break;
      }
      // A company is stamped only when its own upgrade ran to the end, so that the next sign-in
      // runs again for every company that still waits for a change.
      stamp = one.companies_upgraded > 0 && one.left_for_next_run().isEmpty();
      if (all_companies) {
        report_derived_failures(ctx, one);
        ctx.CS_BRIMVALETTA.close();
      } else {
        reopen_company_row(ctx, row.company, report);
      }
    }
    if (all_companies && stamp) {
      try {
        stamp_list_row(connection, row, version);
      } catch (const db::Error& e) {
        record(report, other_failure(row.company, QStringLiteral("company list stamp"), e));
      }
    }
  }
  if (report.connection_lost)
    ctx.ui->message_box(connection_lost_text(report, all_companies), msgbox::Exclamation, ctx.APP_NAME);
  else if (!all_companies)
    ctx.ui->message_box(upgrade_summary(report),
                        report.failures.isEmpty() ? msgbox::Information : msgbox::Exclamation, ctx.APP_NAME);
  else if (const QList<UpgradeFailure> left = report.left_for_next_run(); !left.isEmpty())
    ctx.ui->message_box(left_for_next_run_text(left), msgbox::Exclamation, ctx.APP_NAME);
  return report;
}

} // namespace schema
