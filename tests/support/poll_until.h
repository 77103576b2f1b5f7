#pragma once

#include "db/db_connection.h"

#include <chrono>
#include <functional>

// Waits for a state that announces itself by no signal, such as another connection of the test
// waiting for a lock: asks `reached` every 10 ms until it answers true or `limit` has passed (so that
// a fault cannot hang the test). True when the state was reached.
bool poll_until(const std::function<bool()>& reached, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Locks asked for by the sessions of the database `watcher` is connected to and not granted yet
// (of one kind of pg_locks, "advisory" say, when given): another connection of the test waiting
// for one. The other tests running meanwhile on the same server wait for locks in their own
// databases.
int waiting_locks(db::Connection& watcher, const QString& locktype = {});

// Ends the session of the database `watcher` is connected to that was opened last, other than
// `besides` (the workstation's: that of a run's own connection, say), as a lost server would, and
// waits until it is gone.
void end_newest_session(db::Connection& watcher, const Value& besides);
