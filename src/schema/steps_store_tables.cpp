// Steps for the per-store, per-year stock tables. They run one statement over every stock table of
// the company, which needs the routine that lists those tables; until it exists they are listed
// here so that their numbers keep their places in the run.
#include "schema/schema_steps.h"

namespace schema {

QList<SchemaStep> store_table_steps()
{
  const QList<int> numbers = {43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
                              136, 194, 274, 297, 308, 330, 331};
  QList<SchemaStep> steps;
  for (int number : numbers)
    steps << SchemaStep{number, SchemaStep::Kind::Layout, QString(), {}, QStringLiteral("YEARWISE_STORE_SQL")};
  return steps;
}

} // namespace schema
