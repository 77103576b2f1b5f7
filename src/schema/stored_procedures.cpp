#include "schema/stored_procedures.h"

#include "schema/lock_wait.h"
#include "schema/schema_log.h"

namespace schema {

QList<DerivedFailure> create_procedures(db::Connection& conn, const QList<StoredProcedure>& procedures)
{
  QList<DerivedFailure> failures;
  for (const StoredProcedure& procedure : procedures) {
    try {
      run_bounded(conn, [&] {
        drop_named_object(conn, procedure.name);
        conn.exec(procedure.statement);
      });
    } catch (const db::Error& e) {
      failures << DerivedFailure{procedure.name, e.message(), e.sqlstate()};
      qCWarning(lcSchema).noquote() << "routine" << procedure.name << "not made:" << e.message();
    }
  }
  return failures;
}

} // namespace schema
