#include "common/query_executor.h"

#include "common/company_connection.h"
#include "common/system_log.h"

namespace {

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

// Waits while the network is down; false when the user gives up.
bool wait_for_network(AppContext& ctx)
{
  while (!NETWORK_CONNECTED(ctx)) {
    const int answer = ctx.ui->message_box(
      QStringLiteral("Lan / Internet Permenentaly Disconnected\rPlease Check Connection and Click Ok"),
      msgbox::OkCancel | msgbox::Question, QString());
    if (answer == msgbox::Cancel)
      return false;
  }
  return true;
}

void retry_notice(AppContext& ctx, const QString& place, const QString& caller_label, bool with_location)
{
  const QString where = place == QLatin1String("Cloud") ? QStringLiteral("Internet") : place;
  QString title = place + QStringLiteral(" Connection to Server Lost... Retrying Connection");
  if (with_location)
    title += QStringLiteral("\n\nConnection Break Location ") + caller_label;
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

} // namespace

bool EXECUTESQLQUERY(AppContext& ctx, const QString& source, Recordset* rs, int cache_size, int cursor_location,
                     int cursor_type, int lock_type, const QString& caller_label, const QList<Value>& params)
{
  ConnInfo& info = ctx.CONN_INFO;
  db::Connection& conn = ctx.connection_for(caller_label);
  const Verb verb = rs ? verb_of(source) : Verb::None;
  // Deletions and action queries are audited once, before their first attempt; the audit row stays
  // whatever becomes of the request.
  if (!rs || (verb == Verb::Delete && rs->is_open())) {
    QString action = caller_label;
    WORK_LOG_ENTRY(ctx, QStringLiteral("EXECUTESQLQUERY"), QString(), action, 0,
                   ctx.clock->today().toString(QStringLiteral("yyyyMMdd")), rs ? audit_detail(*rs) : source, false);
  }
  // The retries are counted per request: the audit's own requests succeed in between and would
  // otherwise reset a shared counter for ever.
  int retries = 0;
  int further_cycles = 0;

  for (;;) {
    const QString place = server_place(ctx.IMG_LAN);
    try {
      if (!reconnect(ctx, conn))
        return false;
      if (rs)
        save_row_position(*rs, info.executor_row_position);
      if (!rs) {
        conn.exec(source, params);
      } else if (verb != Verb::None) {
        apply_verb(verb, *rs);
      } else {
        rs->Open(conn, source, lock_type, params);
      }
      info.executor_retries = 0;
      info.executor_row_position = 0;
      return true;
    } catch (const db::Error& e) {
      show_failure(ctx, e, QStringLiteral("Data Faied Due to Disconnection. Please Verify and Re-Enter Data"));
      if (!e.connection_lost() || !wait_for_network(ctx)) {
        info.executor_retries = 0;
        info.executor_row_position = 0;
        return false;
      }
      if (retries >= kNoticedRetries) {
        ctx.ui->message_box(kFrequentBreak, msgbox::OkOnly, QString());
        retries = 0;
        info.executor_retries = 0;
        const long long saved = std::exchange(info.executor_row_position, 0);
        if (!rs || further_cycles++ >= kExecutorFurtherCycles || !reconnect(ctx, conn))
          return false;
        // A further cycle on the recordset reopened from its source, back on its row.
        try {
          rs->Open(conn, rs->Source().isEmpty() ? source : rs->Source(), ado::LockOptimistic, params);
        } catch (const db::Error&) {
          continue;
        }
        if (!restore_row(ctx, *rs, saved, QStringLiteral("Connection Cannot be Restored. Close Application and Try Again")))
          return false;
        continue;
      }
      info.executor_retries = ++retries;
      retry_notice(ctx, place, caller_label, true);
    }
  }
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
  ConnInfo& info = ctx.CONN_INFO;
  if (verb == Verb::Delete && control.recordset.is_open()) {
    QString action;
    WORK_LOG_ENTRY(ctx, QStringLiteral("MOD_SQLSERVER"), QStringLiteral("EXECUTEADODC"), action, 0,
                   ctx.clock->today().toString(QStringLiteral("yyyyMMdd")), audit_detail(control.recordset), false);
  }
  int retries = 0;
  int further_cycles = 0;

  for (;;) {
    const QString place = server_place(ctx.IMG_LAN);
    bool refresh_first = false;
    try {
      if (!reconnect(ctx, ctx.CS_BRIMVALETTA))
        return false;
      if (!control.RecordSource.isEmpty() && control.CommandType != 8)
        save_row_position(control.recordset, info.data_control_row_position);
      if (verb == Verb::Refresh) {
        control.Refresh(ctx);
      } else {
        if (!control.recordset.is_open())
          throw db::Error(db::ProviderError::ObjectClosed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
        apply_verb(verb, control.recordset);
      }
      info.data_control_retries = 0;
      info.data_control_row_position = 0;
      return true;
    } catch (const db::Error& e) {
      show_failure(ctx, e,
                   QStringLiteral("Data Faied Due to Disconnection. Process Aborted. Please Verify and Re-Enter Data"));
      const bool closed = e.provider_error() == db::ProviderError::ObjectClosed;
      if (!closed) {
        if (!e.connection_lost() || !wait_for_network(ctx)) {
          info.data_control_retries = 0;
          info.data_control_row_position = 0;
          return false;
        }
        if (retries < kNoticedRetries) {
          info.data_control_retries = ++retries;
          retry_notice(ctx, place, QString(), false);
          continue;
        }
        ctx.ui->message_box(kFrequentBreak, msgbox::OkOnly, QString());
        retries = 0;
        info.data_control_retries = 0;
      }
      // A closed control, or one past its retries: refresh it, find its row and try once more.
      if (further_cycles++ >= kExecutorFurtherCycles) {
        info.data_control_row_position = 0;
        return false;
      }
      refresh_first = true;
    }
    if (refresh_first) {
      const long long saved = std::exchange(info.data_control_row_position, 0);
      try {
        if (!reconnect(ctx, ctx.CS_BRIMVALETTA))
          return false;
        control.Refresh(ctx);
      } catch (const db::Error&) {
        continue;
      }
      if (!restore_row(ctx, control.recordset, saved,
                       QStringLiteral("Connection Cannot be Restored. Close Appliocation and Try Again")))
        return false;
    }
  }
}
