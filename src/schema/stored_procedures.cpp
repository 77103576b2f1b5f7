#include "schema/stored_procedures.h"

#include "schema/lock_wait.h"
#include "schema/schema_log.h"
#include "schema/sizewise_stock.h"

namespace schema {

QList<QList<StoredProcedure>> suite_procedure_steps(const QString& company_type)
{
  QList<QList<StoredProcedure>> steps{accounts_procedures(), point_of_sale_procedures(), {sizewise_stock_procedure()}};
  if (company_type.contains(QLatin1String("DAIRY")))
    steps << dairy_procedures();
  return steps << beverage_procedures();
}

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

QList<DerivedFailure> create_suite_procedures(db::Connection& conn, const QString& company_type)
{
  QList<DerivedFailure> failures;
  for (const QList<StoredProcedure>& step : suite_procedure_steps(company_type))
    failures += create_procedures(conn, step);
  return failures;
}

} // namespace schema
