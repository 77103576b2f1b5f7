/*
 * Builds the ordered list of the suite's routines for a company type and makes them one at a time
 * through create_procedure, which drops and creates inside one run_bounded call. An ordinary
 * database error becomes a DerivedFailure and the loop goes on. A lost connection is rethrown:
 * create_procedures lets it reach its caller, while create_suite_procedures ends the run there and
 * returns the counts so far.
 */
#include "schema/stored_procedures.h"

#include "schema/lock_wait.h"
#include "schema/schema_log.h"
#include "schema/sizewise_stock.h"

#include <optional>

namespace schema {

QList<QList<StoredProcedure>> suite_procedure_steps(const QString& company_type)
{
  QList<QList<StoredProcedure>> steps{accounts_procedures(), point_of_sale_procedures(), {sizewise_stock_procedure()}};
  // The match minds letter case: "DAIRY FARM" adds the step, "Dairy Farm" does not.
  if (company_type.contains(QLatin1String("DAIRY")))
    steps << dairy_procedures();
  return steps << beverage_procedures();
}

namespace {

// Drops and creates the routine in a transaction of its own; why it was not made, or nothing. A
// lost connection is thrown: the routines after it would only meet the loss again.
std::optional<DerivedFailure> create_procedure(db::Connection& conn, const StoredProcedure& procedure)
{
  try {
    run_bounded(conn, [&] {
      drop_named_object(conn, procedure.name);
      conn.exec(procedure.statement);
    });
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    qCWarning(lcSchema).noquote() << "routine" << procedure.name << "not made:" << e.message();
    return DerivedFailure{procedure.name, e.message(), e.sqlstate()};
  }
  return std::nullopt;
}

} // namespace

QList<DerivedFailure> create_procedures(db::Connection& conn, const QList<StoredProcedure>& procedures)
{
  QList<DerivedFailure> failures;
  for (const StoredProcedure& procedure : procedures)
    if (std::optional<DerivedFailure> f = create_procedure(conn, procedure))
      failures << *f;
  return failures;
}

SuiteProceduresRun create_suite_procedures(db::Connection& conn, const QString& company_type)
{
  SuiteProceduresRun run;
  QList<StoredProcedure> procedures;
  for (const QList<StoredProcedure>& step : suite_procedure_steps(company_type))
    procedures << step;
  run.total = static_cast<int>(procedures.size());
  for (const StoredProcedure& procedure : std::as_const(procedures)) {
    try {
      if (std::optional<DerivedFailure> f = create_procedure(conn, procedure))
        run.failures << *f;
      else
        ++run.made;
    } catch (const db::Error& e) {
      if (!e.connection_lost())
        throw;
      // This routine counts as neither made nor failed. With 40 in total, 10 made and 1 refused,
      // the maintenance window reckons 40 - 10 - 1 - 1 = 28 routines after it.
      run.lost_at = procedure.name;
      break;
    }
  }
  return run;
}

} // namespace schema
