#pragma once

class QObject;
struct AppContext;

// An error no handler reported, which escaped to the application object (ProgramApplication::notify):
// a handler the program failed to guard. Qt cannot carry an exception through its event loop, and
// the program would end there with every unsaved entry of its windows. It is told instead as the
// error report tells it (ERROR_HANDLER: a lost connection, or another workstation's work that kept
// a read out, in the program's own words), and as a fault of the program (db/program_thread.h), so
// that a test meeting one fails.

// Within its life, such errors are told through the context's error report: the program's context
// from its start, a window test's while it runs. Without one, they are told as a fault only.
class EscapedErrorReport {
public:
  explicit EscapedErrorReport(AppContext& ctx);
  ~EscapedErrorReport();
  EscapedErrorReport(const EscapedErrorReport&) = delete;
  EscapedErrorReport& operator=(const EscapedErrorReport&) = delete;

private:
  AppContext* before_;
};

// Tells the error being handled, which escaped the handler of an event delivered to `receiver`;
// call it from a catch block. Never throws.
void tell_escaped_error(const QObject* receiver) noexcept;
