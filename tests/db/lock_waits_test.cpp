// Which statements may wait for another session's lock: those the program's thread refuses.
#include "db/lock_waits.h"

#include "db/advisory_locks.h"

#include <gtest/gtest.h>

namespace db {
namespace {

// The classifier sees nothing but the text, so these cases need no server and $1 stays unbound.
// Keywords have to match whatever their case and spacing, even with line breaks around FOR, yet
// must not count inside a quoted literal, a $$ body or a longer name such as lockdate.
TEST(LockWaits, AStatementThatMayWaitForALockIsKnownByItsText)
{
  // Taking both texts from a real lock set, instead of copying them here, ties the classifier to
  // what LockSet produces: if its wording changes, the first two cases check the new wording.
  const LockSet locks = LockSet().add(employee_month_lock(1, QStringLiteral("E01"), QDate(2025, 3, 1)));
  const struct {
    const char* label;
    QString sql;
    // True means the statement may wait, not that it will. NOWAIT, SKIP LOCKED and the pg_try_
    // functions return at once when the lock is taken, so they count as false.
    bool waits;
  } cases[] = {
    {"a lock set taken by waiting", locks.statement().text, true},
    {"a lock set taken without waiting", locks.statement_without_waiting().text, false},
    {"a session lock", QStringLiteral("SELECT pg_advisory_lock($1, 0)"), true},
    {"a shared session lock", QStringLiteral("select PG_ADVISORY_LOCK_SHARED (5120, 0)"), true},
    {"a transaction's lock", QStringLiteral("SELECT pg_advisory_xact_lock(8302)"), true},
    {"a try for a lock", QStringLiteral("SELECT pg_try_advisory_lock($1, 0)"), false},
    {"a lock let go", QStringLiteral("SELECT pg_advisory_unlock($1, 0)"), false},
    {"a row locked", QStringLiteral("SELECT * FROM employee_loan WHERE rowpos = $1 FOR UPDATE"), true},
    {"a row locked, on the next line", QStringLiteral("SELECT 1 FROM parameter\nFOR\n UPDATE"), true},
    {"a row shared", QStringLiteral("SELECT 1 FROM parameter FOR SHARE"), true},
    {"a row locked for its key", QStringLiteral("SELECT 1 FROM parameter FOR NO KEY UPDATE OF parameter"), true},
    {"a row locked without waiting", QStringLiteral("SELECT 1 FROM parameter FOR UPDATE NOWAIT"), false},
    {"rows locked that are free", QStringLiteral("SELECT 1 FROM parameter p FOR UPDATE OF p SKIP LOCKED"), false},
    {"a table locked", QStringLiteral("LOCK TABLE ledger IN SHARE MODE"), true},
    {"a table locked after another statement", QStringLiteral("BEGIN; lock ledger"), true},
    {"a plain read", QStringLiteral("SELECT lockdate, for_update FROM brimvaletta"), false},
    {"a write of a text that reads like a lock", QStringLiteral("UPDATE ledger SET nart = 'for update' WHERE vcno = 1"),
     false},
    {"a function whose body locks, made",
     QStringLiteral("CREATE FUNCTION f() RETURNS void AS $$ SELECT 1 FROM t FOR "
                    "UPDATE $$ LANGUAGE sql"),
     false},
    {"a row locked by a quoted name without waiting",
     QStringLiteral("SELECT 1 FROM \"Parameter\" p FOR UPDATE OF \"Parameter\" NOWAIT"), false},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the label names the case that failed.
  for (const auto& k : cases)
    EXPECT_EQ(may_wait_for_lock(k.sql), k.waits) << k.label;
}

} // namespace
} // namespace db
