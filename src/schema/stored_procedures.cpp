#include "schema/stored_procedures.h"

#include "schema/lock_wait.h"
#include "schema/schema_log.h"
#include "schema/sizewise_stock.h"

#include <QRegularExpression>

namespace schema {

QString routine_text(const char* text)
{
  static const QRegularExpression list(QStringLiteral("\\{list:(\\w+)\\}"));
  static const QRegularExpression cases(QStringLiteral("\\{cases:(\\w+)\\}"));
  static const QRegularExpression account(QStringLiteral("\\{acname_of:([\\w.]+)\\}"));
  return QString::fromLatin1(text)
    .replace(QLatin1String("{companies}"), QLatin1String("{list:p_companies}"))
    .replace(list, QStringLiteral("ARRAY(SELECT TRIM(BOTH ''' ' FROM x) FROM unnest(string_to_array(COALESCE(\\1, ''), ',')) x "
                                  "WHERE TRIM(BOTH ''' ' FROM x) <> '')"))
    .replace(cases, QStringLiteral("(COALESCE(\\1.complete, 0) + COALESCE(\\1.bottle, 0) / COALESCE(NULLIF(\\1.pack, 0), 1))"))
    .replace(account, QStringLiteral("(SELECT min(a.acname) FROM acname a WHERE a.mcode = \\1)"));
}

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
