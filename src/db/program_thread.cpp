/*
 * Holds the installed rule for the program's thread and answers whether the calling thread is
 * delivering an event under it. Installing a rule stores it whole under one mutex and copies two
 * of its parts into atomics, which the delivery checks read without locking. A second mutex guards
 * the list of connections used on that thread, which the transaction checks search for one still
 * open. A fault found there is told through the rule's own function, after the locks are released.
 */
#include "db/program_thread.h"

#include "db/db_connection.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace db {
namespace {

std::mutex rule_mutex;
ProgramThreadRule rule;
std::atomic<bool (*)()> delivering_now{nullptr};
std::atomic<bool> reads_only_now{false};

// A count and not a flag, so that scopes may nest: with two alive it is 2, and the end of the
// inner one leaves 1, still outside the program.
thread_local int outside_the_program = 0;

// The connections used on the program's thread, each with whether a fault was told of the
// transaction it has open.
struct Used {
  // Not owned. The connection must be forgotten before it is destroyed, as open_transaction calls
  // through this pointer.
  Connection* conn;
  bool told;
};
std::mutex used_mutex;
std::vector<Used> used;
// The size of the list, changed under used_mutex but read without it, so that the transaction
// checks return at once while no connection is listed.
std::atomic<int> used_count{0};

} // namespace

ProgramThreadRule install_program_thread_rule(ProgramThreadRule next)
{
  const std::lock_guard lock(rule_mutex);
  const ProgramThreadRule before = rule;
  rule = next;
  delivering_now = next.delivering;
  reads_only_now = next.reads_only;
  return before;
}

ProgramThreadRule program_thread_rule()
{
  const std::lock_guard lock(rule_mutex);
  return rule;
}

bool delivering_on_program_thread()
{
  bool (*delivering)() = delivering_now.load();
  return delivering && outside_the_program == 0 && delivering();
}

bool reads_only_here()
{
  return reads_only_now.load() && delivering_on_program_thread();
}

void program_thread_fault(const QString& what)
{
  void (*fault)(const QString&) = program_thread_rule().fault;
  if (fault)
    fault(what);
}

OutsideTheProgram::OutsideTheProgram()
{
  ++outside_the_program;
}
OutsideTheProgram::~OutsideTheProgram()
{
  --outside_the_program;
}

void note_used_on_program_thread(Connection& conn)
{
  const std::lock_guard lock(used_mutex);
  for (const Used& u : used)
    if (u.conn == &conn)
      return;
  used.push_back({&conn, false});
  ++used_count;
}

void forget_used_on_program_thread(Connection& conn)
{
  const std::lock_guard lock(used_mutex);
  std::erase_if(used, [&conn](const Used& u) { return u.conn == &conn; });
  used_count = static_cast<int>(used.size());
}

namespace {

// The first used connection with a transaction open that began while the program's thread delivered
// an event, the mark of a fault told of it cleared on those
// without one.
Used* open_transaction()
{
  // The caller holds used_mutex. The loop runs on after a match, since the marks of the later
  // connections must be cleared too.
  Used* open = nullptr;
  for (Used& u : used) {
    if (!u.conn->in_program_thread_transaction())
      u.told = false;
    else if (!open)
      open = &u;
  }
  return open;
}

} // namespace

QString transaction_open_on_program_thread()
{
  if (used_count.load() == 0)
    return {};
  const std::lock_guard lock(used_mutex);
  const Used* open = open_transaction();
  return open ? open->conn->description() : QString();
}

void refuse_events_in_transaction(const QString& what)
{
  if (used_count.load() == 0 || !program_thread_rule().no_events_in_transactions)
    return;
  // The text is copied out so that the fault is told with used_mutex released: a fault function
  // that came back to these checks would otherwise lock the same mutex twice.
  QString described;
  {
    const std::lock_guard lock(used_mutex);
    Used* open = open_transaction();
    if (!open || open->told)
      return;
    open->told = true;
    described = open->conn->description();
  }
  program_thread_fault(what
                       + QStringLiteral(" while a transaction was open on the program's thread (%1): a handler run then "
                                        "would join it")
                           .arg(described));
}

} // namespace db
