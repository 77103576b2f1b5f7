#include "schema/check_database.h"

#include "common/app_context.h"
#include "schema/derived_objects.h"
#include "schema/schema_log.h"
#include "schema/work_tables.h"

#include <algorithm>
#include <optional>

namespace schema {
namespace {

const QString kListSource = QStringLiteral("BRIMVALETTA");

// The steps after which the progress bar moves on (the later, slower steps of the run).
const QList<int> kProgressSteps = {307, 308, 309, 310, 311, 312, 313, 314, 315, 317, 321, 323, 325,
                                   327, 329, 331, 333, 335, 336, 337, 338};

// A company row of the list and the data source of its database.
struct ListRow {
  QString data_source;
  int company = 0;
};

QList<ListRow> list_rows(db::Connection& conn, std::optional<int> only_company)
{
  QString sql = QStringLiteral("SELECT DISTINCT company_dsn, company FROM brimvaletta "
                               "WHERE COALESCE(company_dsn,'') <> ''");
  QList<Value> params;
  if (only_company) {
    sql += QStringLiteral(" AND company = $1");
    params << Value(*only_company);
  }
  const db::Result rows = conn.exec(sql + QStringLiteral(" ORDER BY company"), params);
  QList<ListRow> list;
  for (int row = 0; row < rows.rows(); ++row)
    list << ListRow{rows.text(row, 0), static_cast<int>(rows.value(row, 1).toInt())};
  return list;
}

// Opens the company's database with the installation's logins in their order; with no logins
// configured, with the data source's own.
bool open_company(AppContext& ctx, const QString& data_source)
{
  const auto source = ctx.data_sources.find(data_source);
  if (!source)
    return false;
  const int pairs = std::max(ctx.logins.count(), 1);
  for (int number = 1; number <= pairs; ++number) {
    const LoginPair pair = ctx.logins.pair(number);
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
                           "WHERE company = $2 AND company_dsn = $3 AND (version IS NULL OR "
                           "TRIM(version) IN ('','111') OR version COLLATE \"C\" < $1)"),
            {Value(version), Value(row.company), Value(row.data_source)});
}

// Reads the company row of the company database; in all-companies mode the sign-in state follows
// it so that every step works for that company and its current year.
StepValues company_values(AppContext& ctx, int company, bool all_companies, const QString& version)
{
  StepValues values{company, {}, version};
  try {
    const db::Result row = ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("SELECT year_from, year_to, currency FROM brimvaletta WHERE company = $1"), {Value(company)});
    if (row.rows() > 0) {
      values.currency = row.text(0, 2);
      if (all_companies) {
        ctx.mCOMPANY_NUMBER = company;
        ctx.YEAR_FROM = row.value(0, 0).toDate();
        ctx.YEAR_TO = row.value(0, 1).toDate();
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

// The signed-in company's row is read again after the upgrade, so that it shows the new columns.
void reopen_company_row(AppContext& ctx, int company, UpgradeReport& report)
{
  try {
    ctx.RS_BRIMVALETTA.Close();
    ctx.RS_BRIMVALETTA.Open(ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1"),
                            ado::LockReadOnly, {Value(company)});
  } catch (const db::Error& e) {
    record(report, {company, 0, QStringLiteral("company row"), e.message()});
  }
}

} // namespace

UpgradeReport upgrade_company_database(db::Connection& conn, const StepValues& values, const QDate& today,
                                       const std::function<void()>& step)
{
  const auto advance = [&] {
    if (step)
      step();
  };
  UpgradeReport report;
  for (const DerivedFailure& f : drop_derived_views(conn))
    record(report, {values.company, 0, f.object, f.message});
  for (const SchemaStep& s : schema_steps()) {
    if (s.number == 7)
      advance();
    if (s.waiting())
      continue;
    try {
      db::Transaction tx(conn);
      conn.exec(QStringLiteral("SET LOCAL client_min_messages = warning; ") + s.sql(values));
      tx.commit();
    } catch (const db::Error& e) {
      record(report, {values.company, s.number, {}, e.message()});
    }
    if (kProgressSteps.contains(s.number))
      advance();
  }
  for (const DerivedFailure& f : run_derived_objects(conn, values.company))
    record(report, {values.company, 0, f.object, f.message});
  for (const QString& f : remove_temp_tables(conn, today))
    record(report, {values.company, 0, QStringLiteral("work tables"), f});
  ++report.companies_upgraded;
  return report;
}

QString upgrade_summary(const UpgradeReport& report)
{
  if (report.failures.isEmpty())
    return QStringLiteral("Database update completed. No step failed.");
  QStringList lines{QStringLiteral("Database update completed. %1 step(s) failed:").arg(report.failures.size())};
  for (const UpgradeFailure& f : report.failures) {
    const QString what = f.step ? QStringLiteral("step %1").arg(f.step) : f.what;
    lines << QStringLiteral("Company %1, %2: %3").arg(f.company).arg(what, f.message);
  }
  return lines.join(QLatin1Char('\n'));
}

UpgradeReport CHECK_DATABASE(AppContext& ctx, db::Connection& connection, const QString& version)
{
  const bool all_companies = !ctx.CS_BRIMVALETTA.is_open();
  UpgradeReport report;
  if (all_companies)
    ctx.ui->message_box(
      QStringLiteral("System will now check for database updates. Please wait till Process completes"),
      msgbox::OkOnly, ctx.APP_NAME);

  QList<ListRow> rows;
  try {
    rows = list_rows(connection, all_companies ? std::nullopt : std::optional<int>(ctx.mCOMPANY_NUMBER));
  } catch (const db::Error& e) {
    record(report, {ctx.mCOMPANY_NUMBER, 0, QStringLiteral("company list"), e.message()});
  }

  const auto step_progress = [&] { ctx.ui->show_progress(QString(), 0); };
  for (int i = 0; i < rows.size(); ++i) {
    const ListRow& row = rows[i];
    ctx.ui->show_progress(QStringLiteral("Database Update Progress (%1 of %2)").arg(i + 1).arg(rows.size()),
                          150 * (i + 1));
    const bool own_source = row.data_source.trimmed().toUpper() == kListSource;
    if (!own_source) {
      if (all_companies && !open_company(ctx, row.data_source)) {
        ctx.ui->message_box(QStringLiteral("Could not connect to DSN ") + row.data_source, msgbox::OkOnly,
                            ctx.APP_NAME);
        report.unreachable << row.data_source;
        // Not upgraded, so not stamped: the next sign-in tries again.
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
      const UpgradeReport one =
        upgrade_company_database(ctx.CS_BRIMVALETTA, values, ctx.clock->today(), step_progress);
      report.failures += one.failures;
      report.companies_upgraded += one.companies_upgraded;
      if (all_companies)
        ctx.CS_BRIMVALETTA.close();
      else
        reopen_company_row(ctx, row.company, report);
    }
    if (all_companies) {
      try {
        stamp_list_row(connection, row, version);
      } catch (const db::Error& e) {
        record(report, {row.company, 0, QStringLiteral("company list stamp"), e.message()});
      }
    }
  }
  if (!rows.isEmpty())
    ctx.ui->show_progress(QStringLiteral("End"), 0);
  if (!all_companies)
    ctx.ui->message_box(upgrade_summary(report),
                        report.failures.isEmpty() ? msgbox::Information : msgbox::Exclamation, ctx.APP_NAME);
  return report;
}

} // namespace schema
