#include "common/system_log_writer.h"

#include "common/app_context.h"
#include "common/error_report.h"
#include "common/worker_context.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool on_program_thread(const AppContext& ctx)
{
  // A tool's worker (and the writer's own rows) has a run; its rows are written where it works.
  if (ctx.run)
    return false;
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

} // namespace

SystemLogWriter::SystemLogWriter(AppContext& workstation)
  : workstation_(workstation),
    receiver_(std::make_unique<QObject>()),
    thread_([this] { writes(); })
{
}

SystemLogWriter::~SystemLogWriter()
{
  {
    const std::scoped_lock lock(mutex_);
    ending_ = true;
  }
  queued_.notify_one();
  thread_.join();
  for (const Said& said : told_)
    qWarning("The program's log told, as the program ended: %s", qPrintable(said.text));
}

void SystemLogWriter::queue(std::function<void(AppContext& own)> write)
{
  Row row{std::make_unique<WorkerContext>(workstation_), std::move(write)};
  {
    const std::scoped_lock lock(mutex_);
    rows_.push_back(std::move(row));
  }
  queued_.notify_one();
}

void SystemLogWriter::flush()
{
  {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return rows_.empty() && !writing_; });
  }
  show_told();
}

void SystemLogWriter::writes()
{
  db::Connection conn;
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return ending_ || !rows_.empty(); });
    if (rows_.empty())
      break;
    Row row = std::move(rows_.front());
    rows_.pop_front();
    writing_ = true;
    lock.unlock();
    AppContext& own = row.worker->ctx;
    // The connection goes on from row to row while the workstation stays on the same database.
    if (conn.opened() && conn.same_login(own.CS_BRIMVALETTA))
      own.CS_BRIMVALETTA = std::move(conn);
    write(row);
    conn = std::move(own.CS_BRIMVALETTA);
    row = {};
    lock.lock();
    writing_ = false;
    if (rows_.empty())
      written_.notify_all();
  }
  lock.unlock();
  conn.close();
}

void SystemLogWriter::write(Row& row)
{
  WorkerContext& worker = *row.worker;
  worker.tell_through([this](const Said& said) { told(said); });
  try {
    if (!worker.ctx.CS_BRIMVALETTA.opened())
      worker.connect();
    row.write(worker.ctx);
  } catch (...) {
    // Reported as any other failure, the report's own row written here on the writer's connection.
    ERROR_HANDLER(worker.ctx, QStringLiteral("SYSTEM_LOG"));
  }
}

void SystemLogWriter::told(const Said& said)
{
  if (said.kind != Said::Kind::Box && said.kind != Said::Kind::Notice)
    return;
  bool first = false;
  {
    const std::scoped_lock lock(mutex_);
    first = told_.empty();
    told_.push_back(said);
  }
  if (first)
    QMetaObject::invokeMethod(
      receiver_.get(), [this] { show_told(); }, Qt::QueuedConnection);
}

void SystemLogWriter::show_told()
{
  std::vector<Said> said;
  {
    const std::scoped_lock lock(mutex_);
    said.swap(told_);
  }
  // A box keeps its icon and title and has its OK alone: the writer had its answer as it told it.
  constexpr int kIcons = 0x70;
  for (const Said& s : said) {
    if (s.kind == Said::Kind::Box)
      workstation_.ui->message_box(s.text, s.style & kIcons, s.title);
    else
      workstation_.ui->timed_notice(s.text, s.style, s.title);
  }
}

void write_program_log(AppContext& ctx, std::function<void(AppContext& own)> write)
{
  if (!on_program_thread(ctx)) {
    write(ctx);
    return;
  }
  if (!ctx.system_log_writer)
    ctx.system_log_writer = std::make_shared<SystemLogWriter>(ctx);
  ctx.system_log_writer->queue(std::move(write));
}

void flush_system_log(AppContext& ctx)
{
  if (ctx.system_log_writer)
    ctx.system_log_writer->flush();
}

void close_system_log(AppContext& ctx)
{
  flush_system_log(ctx);
  ctx.system_log_writer.reset();
}
