/*
 * Builds a context in which payroll code can run without a user at the screen. Prompts and notices
 * go into a list instead of a window, clock and machine calls are passed on to the workstation's
 * objects, and the sign-in's values are assigned once at construction. The list is shared between
 * the message sink and WorkerContext, which hands it out in batches. Nothing locks it, so it must
 * not be taken while a worker is still adding to it.
 */
#include "payroll/worker_context.h"

#include <utility>

namespace {

// Messages are kept; a question is answered Cancel, so that nothing waits for a user.
class KeptMessages final : public UserInterface {
public:
  explicit KeptMessages(std::shared_ptr<QStringList> messages) : messages_(std::move(messages)) {}
  int message_box(const QString& prompt, int, const QString&) override
  {
    *messages_ << prompt;
    return msgbox::Cancel;
  }
  std::optional<QString> ask_input(const QString& prompt, const QString&, const QString&) override
  {
    *messages_ << prompt;
    return std::nullopt;
  }
  void timed_notice(const QString& text, int, const QString&) override { *messages_ << text; }
  int choose(const QStringList&, const QString& message) override
  {
    *messages_ << message;
    return 0;
  }
  // Progress is dropped, so it does not fill the report.
  void show_progress(const QString&, int) override {}

private:
  std::shared_ptr<QStringList> messages_;
};

// The workstation's clock and machine, which only report.
class SameClock final : public Clock {
public:
  // Keeps a reference, not a copy: the workstation's clock must outlive this context and accept
  // calls from the worker. The same holds for SameMachine.
  explicit SameClock(const Clock& clock) : clock_(clock) {}
  QDateTime now() const override { return clock_.now(); }

private:
  const Clock& clock_;
};

class SameMachine final : public Machine {
public:
  explicit SameMachine(const Machine& machine) : machine_(machine) {}
  QString computer_name() const override { return machine_.computer_name(); }
  QString user_name() const override { return machine_.user_name(); }
  QString locale_name() const override { return machine_.locale_name(); }
  bool network_connected() const override { return machine_.network_connected(); }

private:
  const Machine& machine_;
};

} // namespace

WorkerContext::WorkerContext(AppContext& w) : messages_(std::make_shared<QStringList>())
{
  ctx.ui = std::make_unique<KeptMessages>(messages_);
  if (w.clock)
    ctx.clock = std::make_unique<SameClock>(*w.clock);
  if (w.machine)
    ctx.machine = std::make_unique<SameMachine>(*w.machine);
  // A later assignment in the workstation does not reach this context, and a new AppContext field
  // that workers read has to be added here by hand.
  ctx.data_sources = w.data_sources;
  ctx.logins = w.logins;
  ctx.settings = w.settings;
  ctx.mCOMPANY_NUMBER = w.mCOMPANY_NUMBER;
  ctx.mCOMPANY_NAME = w.mCOMPANY_NAME;
  ctx.mLITM = w.mLITM;
  ctx.mSystemName = w.mSystemName;
  ctx.mDATE_FORMAT = w.mDATE_FORMAT;
  ctx.YEAR_FROM = w.YEAR_FROM;
  ctx.YEAR_TO = w.YEAR_TO;
  ctx.DTP_WRKDT = w.DTP_WRKDT;
  ctx.DCMB_USERNAME = w.DCMB_USERNAME;
  ctx.APP_NAME = w.APP_NAME;
  ctx.CONNECTION_STRING = w.CONNECTION_STRING;
  ctx.DB_TYPE = w.DB_TYPE;
  ctx.COMPANY_DSN = w.COMPANY_DSN;
  ctx.USER_ECODE = w.USER_ECODE;
  ctx.STATE_CODE = w.STATE_CODE;
  ctx.LANGUAGE_NAME = w.LANGUAGE_NAME;
  ctx.CONN_INFO = w.CONN_INFO;
  // Not assigned like the values above, since the worker needs a connection of its own.
  ctx.CS_BRIMVALETTA = w.CS_BRIMVALETTA.another();
}

// Empties the shared list in place, so the sink goes on writing to the same one and each message
// is handed out once.
QStringList WorkerContext::take_messages() { return std::exchange(*messages_, {}); }
