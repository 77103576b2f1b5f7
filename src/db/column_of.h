#pragma once

#include "db/db_connection.h"

#include <QStringList>

namespace db {

// The texts of one column of a result, row by row (a Null as empty text): the list a query of
// names or codes is read into.
QStringList column_of(const Result& rows, int column = 0);

} // namespace db
