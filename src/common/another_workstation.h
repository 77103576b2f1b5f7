#pragma once

#include "db/db_connection.h"

#include <QString>

// What a tool meets when another workstation is at work on the same account, item or document:
// its lock held past the session's lock wait, or a deadlock the server broke by undoing this
// workstation's transaction. Either way nothing this tool did was kept, and it is told to the user
// in plain words rather than as a program error.

// True for such a failure (SQLSTATE 55P03, lock not available; 40P01, deadlock detected).
bool held_by_another_workstation(const db::Error& e);

// "Another workstation is using <what>. Nothing was changed: try again when it has finished."
QString another_workstation_message(const QString& what);

// What the user is told when work that did not wait longer than its lock wait (a read of a window on
// the program's thread, whose wait is short) met another workstation's work: its change of a
// table's layout, or rows it holds. `doing` as for connection_lost_message.
QString kept_out_message(const QString& doing);

// What the user is told when the server itself could not go on: it ran short of what all its
// sessions share (its table of locks full, SQLSTATE 53200, "out of shared memory"; its disk or
// memory, class 53), an administrator stopped the work (class 57), or its own system failed (class
// 58). No fault of the program, and nothing of the work kept. Empty for any other failure, which is
// the program's (a lost connection has connection_lost_message).
QString server_shortage_message(const db::Error& e);

// What the user is told when the connection to the database server was lost (db::Error's
// connection_lost: the server stopped or restarted, the network broke) while `doing` ("merging the
// account A into B", "working in "Leave Application Form""): the server undid whatever was not
// committed, so nothing of it was saved.
QString connection_lost_message(const QString& doing);

// Thrown, with nothing written, when another workstation changed what the work rested on (a code
// it names merged away meanwhile, ...): a db error, so that a caller that reports failed
// statements reports it too, whose message tells the user what happened as it stands.
class ChangedElsewhere : public db::Error {
public:
  explicit ChangedElsewhere(const QString& message);
};
