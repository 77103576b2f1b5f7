#pragma once

#include "db/db_connection.h"

#include <QString>

namespace db {

// Work done at once, without waiting, checks on the server as it goes that nothing stands in its way
// (a lock another session holds, an account gone from the list); where something does, a statement
// of it fails with a signal of its own, SQLSTATE kInTheWay, in words naming what stood there. The
// work it was in is undone with it, and its caller takes the careful way. Any other failure of the
// same statements, a division by zero included, is the fault it is and is told as one.
inline const QString kInTheWay = QStringLiteral("BR001");

// An expression of a statement over the boolean expression `clear` (true, or null, when nothing
// stands in the way): 1, or the signal naming `what` where `clear` is false.
QString unless_in_the_way(const QString& clear, const QString& what);

// True when the failure is that signal.
bool signals_in_the_way(const Error& e);

// The server's function the expression calls, made in every company database with the program's
// helper functions.
QString in_the_way_function();

} // namespace db
