// Indexes of the lookup lists, made by every derived-objects run like the other indexes.
#include "schema/derived_objects.h"

namespace schema {

QList<DerivedObject> lookup_index_objects()
{
  return {
    // An entry of a list is found by its code, and a new entry takes the highest code plus one:
    // two workstations adding to a list at once must not both take the same code. Books carry the
    // company's number as their code and are found by their name as well.
    index_object("PARAMETER_TYPE_CODE",
                 "CREATE UNIQUE INDEX IF NOT EXISTS parameter_type_code ON parameter (type, code) WHERE type <> 'BOOK'"),
  };
}

} // namespace schema
