#include "common/query_executor.h"

#include "common/company_connection.h"
#include "common/system_log.h"

#include <QLoggingCategory>

#include <functional>

namespace {

Q_LOGGING_CATEGORY(lcExecutor, "brim.executor", QtWarningMsg)

const QString kFrequentBreak =
  QStringLiteral("Frequent Break in Connection Detected. Please Check Connectivity before Proceding");
constexpr int kNoticedRetries = 5;

enum class Verb { None, Refresh, Requery, UpdateBatch, Update, Delete, AddNew };

Verb verb_of(const QString& source)
{
  const QString v = source.trimmed().toUpper();
  if (v == QLatin1String("REFRESH")) return Verb::Refresh;
  if (v == QLatin1String("REQUERY")) return Verb::Requery;
  if (v == QLatin1String("UPDATEBATCH")) return Verb::UpdateBatch;
  if (v == QLatin1String("UPDATE")) return Verb::Update;
  if (v == QLatin1String("DELETE")) return Verb::Delete;
  if (v == QLatin1String("ADDNEW")) return Verb::AddNew;
  return Verb::None;
}

// The verbs that write the caller's edits: reopening the recordset would throw the edit away.
bool writes_edits(Verb verb)
{
  return verb == Verb::UpdateBatch || verb == Verb::Update || verb == Verb::Delete || verb == Verb::AddNew;
}

// The row a deletion removes, for the audit: its ROWPOS, else every field.
QString row_key_text(const Recordset& rs)
{
  if (rs.eof() || rs.bof())
    return {};
  if (rs.HasField(QStringLiteral("ROWPOS")))
    return QStringLiteral("ROWPOS=") + rs.Fields(QStringLiteral("ROWPOS")).toString();
  QStringList parts;
  for (int c = 0; c < rs.FieldCount(); ++c)
    parts << rs.FieldName(c).toUpper() + u'=' + rs.Fields(c).toString();
  return parts.join(u';');
}

QString audit_detail(const Recordset& rs)
{
  const QString key = row_key_text(rs);
  return key.isEmpty() ? rs.Source() : rs.Source() + QStringLiteral(" {") + key + u'}';
}

void apply_verb(Verb verb, Recordset& rs)
{
  switch (verb) {
  case Verb::Refresh:
  case Verb::Requery: rs.Requery(); break;
  case Verb::UpdateBatch: rs.UpdateBatch(); break;
  case Verb::Update: rs.Update(); break;
  case Verb::Delete: rs.Delete(); break;
  case Verb::AddNew: rs.AddNew(); break;
  case Verb::None: break;
  }
}

// One request as both executors run it.
struct Request {
  db::Connection& conn;
  std::function<void()> act{};
  // The recordset whose current row is kept across a reopen; none for an action query.
  const Recordset* rs = nullptr;
  // Reopens the recordset from its source; none for an action query.
  std::function<void()> reopen{};
  // After the warning the request goes on on the reopened recordset; not for a verb that writes,
  // whose edit the reopening would throw away.
  bool reopen_after_warning = false;
  // The data control runs a verb on a closed recordset again after a refresh, uncounted.
  bool refresh_when_closed = false;
  int& retries;
  long long& row_position;
  QString notice_location{};  // the caller label named in the notice; empty: none named
  QString disconnection_text{};
  QString restore_failed_text{};
};

// Saves the current row's ROWPOS once per failing request, so a reopened recordset can find it.
void save_row_position(const Recordset& rs, long long& saved)
{
  if (saved == 0 && rs.is_open() && !rs.bof() && !rs.eof() && FIELD_EXISTS(rs, QStringLiteral("ROWPOS"))
      && rs.RecordCount() > 0)
    saved = rs.Fields(QStringLiteral("ROWPOS")).toInt();
}

void show_failure(AppContext& ctx, const db::Error& e, const QString& disconnection_text)
{
  ctx.ui->message_box(e.message() + QStringLiteral(" - ") + e.number(), msgbox::OkOnly, QString());
  if (e.provider_error() == db::ProviderError::NoCurrentRecord)
    ctx.ui->message_box(disconnection_text, msgbox::OkOnly, QString());
}

// Waits while the network is down; false when the user gives up (in a worker, the run is cancelled).
bool wait_for_network(AppContext& ctx)
{
  if (ctx.run)
    return worker_waits_for_network(ctx, QDeadlineTimer(QDeadlineTimer::Forever));
  while (!NETWORK_CONNECTED(ctx)) {
    const int answer = ctx.ui->message_box(
      QStringLiteral("Lan / Internet Permenentaly Disconnected\rPlease Check Connection and Click Ok"),
      msgbox::OkCancel | msgbox::Question, QString());
    if (answer == msgbox::Cancel)
      return false;
  }
  return true;
}

void retry_notice(AppContext& ctx, const QString& place, const QString& location)
{
  const QString where = place == QLatin1String("Cloud") ? QStringLiteral("Internet") : place;
  QString title = place + QStringLiteral(" Connection to Server Lost... Retrying Connection");
  if (!location.isEmpty())
    title += QStringLiteral("\n\nConnection Break Location ") + location;
  ctx.ui->timed_notice(QStringLiteral("In-case of Frequent Disconnections, Please Check ") + where
                         + QStringLiteral(" Connection"),
                       1, title);
}

bool reconnect(AppContext& ctx, db::Connection& conn)
{
  if (conn.is_open())
    return true;
  QString none;
  return OPEN_CONNECTION(ctx, conn, none, {}, {}, {});
}

// Moves a reopened recordset to the row with the saved ROWPOS; false (at its end) when none has it.
bool restore_row(AppContext& ctx, Recordset& rs, long long saved, const QString& message)
{
  if (saved == 0)
    return true;
  rs.MoveFirst();
  if (rs.Find(QStringLiteral("ROWPOS = %1").arg(saved)))
    return true;
  ctx.ui->message_box(message, msgbox::OkOnly, QString());
  return false;
}

// Runs the request until it succeeds, fails for a reason other than a lost connection, or has
// used up its retries; true when it succeeded.
bool run(AppContext& ctx, Request& r, Recordset* reopened)
{
  int retries = 0;
  int further_cycles = 0;
  const auto done = [&](bool ok) {
    r.retries = 0;
    r.row_position = 0;
    return ok;
  };
  for (;;) {
    const QString place = server_place(ctx.IMG_LAN);
    try {
      if (!reconnect(ctx, r.conn))
        return done(false);
      if (r.rs)
        save_row_position(*r.rs, r.row_position);
      r.act();
      return done(true);
    } catch (const db::Error& e) {
      show_failure(ctx, e, r.disconnection_text);
      const bool closed = r.refresh_when_closed && e.provider_error() == db::ProviderError::ObjectClosed;
      if (!closed) {
        if (!e.connection_lost() || !wait_for_network(ctx))
          return done(false);
        if (retries < kNoticedRetries) {
          r.retries = ++retries;
          retry_notice(ctx, place, r.notice_location);
          continue;
        }
        ctx.ui->message_box(kFrequentBreak, msgbox::OkOnly, QString());
        retries = 0;
        r.retries = 0;
        if (!r.reopen_after_warning)
          return done(false);
      }
    }
    // A further cycle on the recordset reopened from its source, back on its row.
    if (further_cycles++ >= kExecutorFurtherCycles)
      return done(false);
    const long long saved = std::exchange(r.row_position, 0);
    try {
      if (!reconnect(ctx, r.conn))
        return done(false);
      r.reopen();
    } catch (const db::Error& e) {
      // The request's next attempt meets the same failure and reports it.
      qCWarning(lcExecutor).noquote() << "reopening the recordset failed:" << e.message();
      continue;
    }
    if (!restore_row(ctx, *reopened, saved, r.restore_failed_text))
      return done(false);
  }
}

void audit(AppContext& ctx, const QString& form, const QString& series, const QString& action, const QString& detail)
{
  log_action(ctx, {form, series, action, 0, ctx.clock->today(), detail});
}

} // namespace

bool EXECUTESQLQUERY(AppContext& ctx, const QString& source, Recordset* rs, int lock_type, const QString& caller_label,
                     const QList<Value>& params)
{
  db::Connection& conn = ctx.connection_for(caller_label);
  const Verb verb = rs ? verb_of(source) : Verb::None;
  // Deletions and action queries are audited once, before their first attempt; the audit row stays
  // whatever becomes of the request.
  if (!rs)
    audit(ctx, QStringLiteral("EXECUTESQLQUERY"), QString(), caller_label, source);
  else if (verb == Verb::Delete && rs->is_open())
    audit(ctx, QStringLiteral("EXECUTESQLQUERY"), QString(), caller_label, audit_detail(*rs));

  ConnInfo& info = ctx.CONN_INFO;
  Request request{.conn = conn,
                  .rs = rs,
                  .retries = info.executor_retries,
                  .row_position = info.executor_row_position,
                  .notice_location = caller_label,
                  .disconnection_text = QStringLiteral("Data Faied Due to Disconnection. Please Verify and Re-Enter Data"),
                  .restore_failed_text = QStringLiteral("Connection Cannot be Restored. Close Application and Try Again")};
  if (!rs) {
    request.act = [&] { conn.exec(source, params); };
  } else if (verb != Verb::None) {
    request.act = [&] { apply_verb(verb, *rs); };
  } else {
    request.act = [&] { rs->Open(conn, source, lock_type, params); };
  }
  if (rs) {
    request.reopen = [&] { rs->Open(conn, rs->Source().isEmpty() ? source : rs->Source(), ado::LockOptimistic, params); };
    request.reopen_after_warning = !writes_edits(verb);
  }
  return run(ctx, request, rs);
}

void DataControl::Refresh(AppContext& ctx)
{
  recordset.Open(ctx.CS_BRIMVALETTA, RecordSource, LockType);
}

bool EXECUTEADODC(AppContext& ctx, DataControl& control, const QString& verb_text)
{
  const Verb verb = verb_of(verb_text);
  if (verb == Verb::None)
    return true;
  if (verb == Verb::Delete && control.recordset.is_open())
    audit(ctx, QStringLiteral("MOD_SQLSERVER"), QStringLiteral("EXECUTEADODC"), QString(),
          audit_detail(control.recordset));

  ConnInfo& info = ctx.CONN_INFO;
  const bool has_command = !control.RecordSource.isEmpty() && control.CommandType != 8;
  Request request{
    .conn = ctx.CS_BRIMVALETTA,
    .rs = has_command ? &control.recordset : nullptr,
    .reopen = [&] { control.Refresh(ctx); },
    .reopen_after_warning = !writes_edits(verb),
    .refresh_when_closed = true,
    .retries = info.data_control_retries,
    .row_position = info.data_control_row_position,
    .disconnection_text =
      QStringLiteral("Data Faied Due to Disconnection. Process Aborted. Please Verify and Re-Enter Data"),
    .restore_failed_text = QStringLiteral("Connection Cannot be Restored. Close Appliocation and Try Again")};
  request.act = [&] {
    if (verb == Verb::Refresh) {
      control.Refresh(ctx);
      return;
    }
    if (!control.recordset.is_open())
      throw db::Error(db::ProviderError::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    apply_verb(verb, control.recordset);
  };
  return run(ctx, request, &control.recordset);
}
