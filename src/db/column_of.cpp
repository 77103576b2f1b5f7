/*
 * Reads one result column into a list reserved to the row count.
 */
#include "db/column_of.h"

namespace db {

QStringList column_of(const Result& rows, int column)
{
  QStringList values;
  values.reserve(rows.rows());
  for (int row = 0; row < rows.rows(); ++row)
    values << rows.text(row, column);
  return values;
}

} // namespace db
