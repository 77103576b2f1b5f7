#pragma once

#include <QString>

namespace db {

class Connection;

// What the program's thread may do with the database while it delivers an event (a key, a click, a
// timer, a queued call: whatever runs a window's handler). Nothing it does there may wait for
// another workstation or change anything: a write, a change of the layout or a lock that may wait
// would hold every window until it is through, and a transaction it left open would take in the
// work of whatever handler ran next. Such work goes through run_tool, on a thread of its own with a
// connection of its own.
//
// The database layer knows no windows: the program (and every test program) installs, as it starts,
// the rule that says when the calling thread is the program's delivering an event, and what is told
// of a fault. Then, while the program's thread delivers an event:
// - every connection it uses runs its statements in read-only transactions with a lock wait of
//   kProgramThreadLockWait, so that the server itself refuses whatever writes, whatever its text (an
//   UPDATE, an INSERT ... ON CONFLICT, ALTER TABLE, DROP VIEW, nextval, SELECT ... FOR UPDATE, a
//   function called by a SELECT that writes): SQLSTATE 25006, a fault of the program. A read kept
//   out by another workstation's work (queued behind its change of a table's layout, say) ends with
//   the lock wait (SQLSTATE 55P03), which the program tells the user in words. The session is put in
//   that mode by its first statement there and back by its first statement elsewhere, in a round
//   trip of its own: reads cost nothing more. A transaction begun there stays read-only to its end;
//   one begun elsewhere (by a test's own steps) is made read-only once a handler uses it.
// - no event loop turns while a transaction begun there is open (a nested QEventLoop, a call of
//   processEvents, a modal dialog, a question to the user), and no queued call, timer,
//   deferred deletion or input event is delivered then: the handler that would run would join the
//   transaction, or delete what is on the stack. Events that a handler's own call sends at once
//   (a widget shown, resized, focused or painted) are part of that handler and pass.
// Either is a fault of the program, never the user's: `fault` is told of it (a test program fails
// the test under way).
struct ProgramThreadRule {
  // True when the calling thread is the program's and is delivering an event.
  bool (*delivering)() = nullptr;
  // Told of each fault, described.
  void (*fault)(const QString& what) = nullptr;
  // The read-only mode of the connections used while delivering.
  bool reads_only = false;
  // The refusal of event loops and deliveries while a transaction is open.
  bool no_events_in_transactions = false;
};

// How long a statement sent on the program's thread while it delivers an event waits for a lock.
inline const QString kProgramThreadLockWait = QStringLiteral("1s");

// Installs the rule, in place of the one before it, which it returns.
ProgramThreadRule install_program_thread_rule(ProgramThreadRule rule);
ProgramThreadRule program_thread_rule();

// True when the calling thread is the program's delivering an event, outside any OutsideTheProgram.
bool delivering_on_program_thread();
// True when, besides, the rule puts the connections used there in their read-only mode.
bool reads_only_here();

// Tells the rule's fault of `what`.
void program_thread_fault(const QString& what);

// Within its life, what the calling thread does is not the program's: a test standing in for
// another workstation or for the world around the program, which may write while the program's
// thread delivers an event (a connection's statement hook, a lock held elsewhere).
class OutsideTheProgram {
public:
  OutsideTheProgram();
  ~OutsideTheProgram();
  OutsideTheProgram(const OutsideTheProgram&) = delete;
  OutsideTheProgram& operator=(const OutsideTheProgram&) = delete;
};

// The connections the program's thread used while delivering an event. Each connection notes itself
// as it sends a statement there and forgets itself as it closes.
void note_used_on_program_thread(Connection& conn);
void forget_used_on_program_thread(Connection& conn);

// The description of a connection with a transaction open that began on the program's thread while
// it delivered an event (Connection::in_program_thread_transaction), empty when none has.
QString transaction_open_on_program_thread();

// Tells the fault when, under the rule, such a transaction is open while `what` happens ("a message
// box was shown"). Once for each transaction. (A transaction a test's own steps began is theirs.)
void refuse_events_in_transaction(const QString& what);

} // namespace db
