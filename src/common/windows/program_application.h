#pragma once

#include <QApplication>

#include <memory>

// The program's application object, made first thing by the program and by every test program. It
// installs the rule of the program's thread (db/program_thread.h): while this thread delivers an
// event (a key, a click, a timer, a queued call: whatever runs a window's handler), a statement that
// may wait for another workstation's lock is refused as a fault of the program (db/lock_waits.h),
// and, where the rule is on, the connections it uses read only, with a short lock wait, and no event
// loop turns nor is such an event delivered while one of them has a transaction open. What runs
// outside any event, as a test's own steps do, is not refused. What the user types and clicks goes
// through the program's one queue of input (common/windows/input_queue.h). In a Wayland session the
// program runs on X11 (XWayland), whose keys the queue reads, unless a platform was asked for.
// An error that escapes a handler goes no further: it is told (common/windows/escaped_errors.h).
// How far the rule goes.
struct ProgramThreadChecks {
  // The connections used while delivering an event read only (db::ProgramThreadRule::reads_only).
  bool reads_only = false;
  // No event loop while a transaction is open (db::ProgramThreadRule::no_events_in_transactions).
  bool no_events_in_transactions = false;
};

// The rule of the program, and of every test program unless a test says otherwise.
inline constexpr ProgramThreadChecks kProgramThreadChecks = {true, true};

class InputQueue;

// The handlers this thread is running, one inside another (0 outside any event).
int handlers_under_way();

class ProgramApplication final : public QApplication {
public:
  // `fault` is told of each fault; without one it is logged as critical.
  ProgramApplication(int& argc, char** argv, void (*fault)(const QString& what) = nullptr,
                     ProgramThreadChecks checks = kProgramThreadChecks);
  ~ProgramApplication() override;
  ProgramApplication(const ProgramApplication&) = delete;
  ProgramApplication& operator=(const ProgramApplication&) = delete;

  bool notify(QObject* receiver, QEvent* event) override;

private:
  std::unique_ptr<InputQueue> input_;
};
