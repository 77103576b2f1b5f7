#include "schema/derived_objects.h"

#include "common/app_context.h"
#include "common/error_report.h"
#include "db/catalog.h"
#include "schema/index_maintenance.h"
#include "schema/lock_wait.h"
#include "schema/schema_log.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace schema {

QList<DerivedObject> derived_objects()
{
  // The families in the order their helpers are made: the text functions, the indexes, the
  // functions of stock lines; the numbered objects then follow by number, whatever their family.
  QList<DerivedObject> all = sql_function_objects();
  all += index_maintenance_objects();
  all += payroll_index_objects();
  all += payroll_trigger_objects();
  all += lookup_index_objects();
  all += posting_index_objects();
  all += stock_line_function_objects();
  all += payroll_objects();
  all += accounts_objects();
  all += stock_view_objects();
  all += bottling_objects();
  all += store_objects();
  all += gst_return_objects();
  all += column_change_objects();
  const auto numbered = std::stable_partition(all.begin(), all.end(),
                                              [](const DerivedObject& o) { return o.number == kHelper; });
  std::stable_sort(numbered, all.end(),
                   [](const DerivedObject& a, const DerivedObject& b) { return a.number < b.number; });
  return all;
}

void drop_named_object(db::Connection& conn, const QString& name)
{
  const db::Result drops = conn.exec(
    QStringLiteral(
      "SELECT format('DROP VIEW %I', relname) FROM pg_class "
      "WHERE relnamespace = current_schema()::regnamespace AND relname = $1 AND relkind = 'v' "
      "UNION ALL "
      "SELECT format('DROP %s %I(%s)', CASE prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, "
      "proname, pg_get_function_identity_arguments(oid)) FROM pg_proc "
      "WHERE pronamespace = current_schema()::regnamespace AND proname = $1"),
    {Value(name.toLower())});
  for (int row = 0; row < drops.rows(); ++row)
    conn.exec(drops.text(row, 0));
}

namespace {

// A function the run cannot drop because something it does not make reads it.
bool kept_for_its_readers(const DerivedObject& object, const db::Error& e)
{
  return object.kind == DerivedObject::Kind::Function && e.sqlstate() == QLatin1String("2BP01");
}

// The text of a function kept in place replaces it.
QString replacing(const QString& statement)
{
  static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+FUNCTION\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  return QString(statement).replace(create, QStringLiteral("CREATE OR REPLACE FUNCTION"));
}

// The tables another workstation held through the upgrade's steps, whose changes wait for the next
// run, and the objects left with them. An object whose statement reads one of them, or an object
// left so, cannot be made before those changes (a column it reads is missing or of its old type):
// it is left for the next run with the table, not reported as a failure of its own.
class TablesInUse {
public:
  explicit TablesInUse(const QStringList& tables)
  {
    for (const QString& table : tables)
      leave({table}, table);
  }

  // The table in use that the statement reads, itself or through an object left with it; empty
  // when it reads none.
  QString read_by(const QString& statement) const
  {
    for (auto it = table_of_.cbegin(); it != table_of_.cend(); ++it)
      if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(it.key())),
                             QRegularExpression::CaseInsensitiveOption)
            .match(statement)
            .hasMatch())
        return it.value();
    return {};
  }

  // The objects of these names are left with the table.
  void leave(const QStringList& names, const QString& table)
  {
    for (const QString& name : names)
      table_of_.insert(name.toLower(), table);
  }

private:
  QMap<QString, QString> table_of_; // lower-case name -> the table in use it waits for
};

} // namespace

QList<DerivedFailure> run_derived_objects(db::Connection& conn, int company, const std::function<void()>& step,
                                          StoreYears store_years, const QStringList& tables_in_use)
{
  QList<DerivedFailure> failures;
  DerivedContext dc{conn, company, store_years, {}};
  const QList<DerivedObject> objects = derived_objects();
  TablesInUse in_use(tables_in_use);
  QHash<const DerivedObject*, QStringList> made; // the names each object makes
  auto attempt = [&](const DerivedObject& object, const auto& action, const QString& statement) {
    try {
      action();
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
      // The table of an index that waited in vain is held: its other indexes are not waited for.
      if (const QString indexed = indexed_table(statement); lock_not_granted(e.sqlstate()) && !indexed.isEmpty())
        in_use.leave({indexed}, indexed);
      const QString table = in_use.read_by(statement);
      failures << DerivedFailure{object.label, e.message(), e.sqlstate(), table};
      if (table.isEmpty()) {
        qCWarning(lcSchema).noquote() << "derived object" << object.label << "failed:" << e.message();
      } else {
        in_use.leave(made.value(&object), table);
        qCInfo(lcSchema).noquote() << "derived object" << object.label << "left for the next run, as" << table
                                   << "is in use:" << e.message();
      }
    }
  };
  QSet<const DerivedObject*> kept;
  for (auto object = objects.crbegin(); object != objects.crend(); ++object) {
    QStringList names;
    attempt(*object, [&] { names = object->names(dc); }, {});
    made.insert(&*object, names);
    for (const QString& name : names)
      attempt(*object, [&] {
        try {
          run_bounded(conn, [&] { drop_named_object(conn, name); });
        } catch (const db::Error& e) {
          if (!kept_for_its_readers(*object, e))
            throw;
          kept.insert(&*object);
          qCInfo(lcSchema).noquote() << "function" << name << "is read by other objects and is replaced in place";
        }
      }, {});
  }
  for (const DerivedObject& object : objects) {
    QStringList creates;
    attempt(object, [&] { creates = object.create(dc); }, {});
    for (const QString& statement : creates) {
      if (const QString held = in_use.read_by(indexed_table(statement)); !held.isEmpty()) {
        qCInfo(lcSchema).noquote() << "derived object" << object.label << "left for the next run, as" << held
                                   << "is in use";
        continue;
      }
      attempt(object, [&] { exec_bounded(conn, kept.contains(&object) ? replacing(statement) : statement); }, statement);
    }
    for (const QString& refusal : std::exchange(dc.refused, {})) {
      failures << DerivedFailure{object.label, refusal, {}};
      qCWarning(lcSchema).noquote() << "derived object" << object.label << "not made:" << refusal;
    }
    if (step)
      step();
  }
  return failures;
}

QList<DerivedFailure> drop_derived_views(db::Connection& conn)
{
  QList<DerivedFailure> failures;
  const QList<DerivedObject> objects = derived_objects();
  for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
    const DerivedObject& object = *it;
    if (object.kind != DerivedObject::Kind::View || object.name_pattern.isEmpty())
      continue;
    try {
      for (const QString& view : db::catalog::relations_like(conn, {QStringLiteral("v")}, object.name_pattern))
        run_bounded(conn, [&] { drop_named_object(conn, view); });
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
      failures << DerivedFailure{object.label, e.message(), e.sqlstate()};
      qCWarning(lcSchema).noquote() << "dropping" << object.label << "failed:" << e.message();
    }
  }
  return failures;
}

void drop_views(db::Connection& conn)
{
  for (const DerivedObject& object : payroll_objects())
    if (object.kind == DerivedObject::Kind::View && !object.name_pattern.isEmpty())
      for (const QString& view : db::catalog::relations_like(conn, {QStringLiteral("v")}, object.name_pattern))
        drop_named_object(conn, view);
}

void create_views(db::Connection& conn, int company)
{
  DerivedContext dc{conn, company};
  for (const DerivedObject& object : payroll_objects()) {
    if (object.kind != DerivedObject::Kind::View)
      continue;
    for (const QString& name : object.names(dc))
      drop_named_object(conn, name);
    for (const QString& statement : object.create(dc))
      conn.exec(statement);
  }
}

QList<YearSpan> database_years(DerivedContext& dc, const QDate& ending_from)
{
  const db::Result r = dc.conn.exec(
    QStringLiteral("SELECT DISTINCT year_from, year_to FROM financial_year WHERE year_from IS NOT NULL "
                   "AND year_to IS NOT NULL AND ($1::date IS NULL OR year_to >= $1) ORDER BY year_from, year_to"),
    {ending_from.isValid() ? Value(ending_from) : Value()});
  // Two companies' years may differ in their days and still be named alike.
  QList<YearSpan> years;
  QSet<QString> named;
  for (const YearSpan& year : financial_year_map().read(r)) {
    if (!named.contains(year.years()))
      years << year;
    named.insert(year.years());
  }
  return years;
}

std::optional<YearSpan> current_year(DerivedContext& dc)
{
  const db::Result r = dc.conn.exec(QStringLiteral("SELECT year_from, year_to FROM brimvaletta WHERE company = $1 "
                                                   "AND year_from IS NOT NULL AND year_to IS NOT NULL LIMIT 1"),
                                    {Value(dc.company)});
  if (r.rows() == 0)
    return std::nullopt;
  return YearSpan{r.value(0, 0).toDate(), r.value(0, 1).toDate()};
}

QList<StockTable> named_stock_tables(DerivedContext& dc, StockTableFilter filter)
{
  filter.every_company = true;
  return stock_tables(dc.conn, dc.company, filter);
}

QList<StockTable> existing_stock_tables(DerivedContext& dc, StockTableFilter filter)
{
  QList<StoreFailure> refused;
  filter.every_company = true;
  filter.existing_only = false;
  const QList<StockTable> named = stock_tables(dc.conn, dc.company, filter, &refused);
  filter.existing_only = true;
  const QList<StockTable> tables = stock_tables(dc.conn, dc.company, filter);
  for (const StoreFailure& f : refused)
    qCWarning(lcSchema).noquote() << "stock table" << f.table << "left out of the views:" << f.message;
  if (named.size() != tables.size())
    qCInfo(lcSchema).noquote() << named.size() - tables.size() << "stock tables of the stores' years are missing"
                               << "and left out of the views";
  return tables;
}

QList<StockTable> year_stock_tables(DerivedContext& dc, const YearSpan& year, bool existing)
{
  StockTableFilter filter;
  filter.from = year.from;
  filter.to = year.to;
  QList<StockTable> tables = existing ? existing_stock_tables(dc, filter) : named_stock_tables(dc, filter);
  // Another company's year may overlap this one without being it.
  tables.removeIf([&](const StockTable& t) { return YearSpan{t.year_from, t.year_to}.years() != year.years(); });
  return tables;
}

DerivedObject fixed_object(int number, DerivedObject::Kind kind, const QString& name,
                           std::function<QString(DerivedContext&)> create)
{
  const QString lower = name.toLower();
  return {number, kind, name, kind == DerivedObject::Kind::View ? lower : QString(),
          [lower](DerivedContext&) { return QStringList{lower}; },
          [create](DerivedContext& dc) { return QStringList{create(dc)}; }};
}

DerivedObject fixed_object(int number, DerivedObject::Kind kind, const QString& name, const char* statement)
{
  const QString sql = QString::fromLatin1(statement);
  return fixed_object(number, kind, name, [sql](DerivedContext&) { return sql; });
}

DerivedObject obsolete_object(int number, std::function<QStringList(DerivedContext&)> names)
{
  return {number, DerivedObject::Kind::Obsolete, QStringLiteral("obsolete objects"), QString(), std::move(names),
          [](DerivedContext&) { return QStringList(); }};
}

void report_derived_failure(AppContext& ctx, const DerivedFailure& failure)
{
  // A failure without a SQLSTATE must still be shown: the report passes over an empty number.
  const QString number = failure.sqlstate.isEmpty() ? error_number::InternalError : failure.sqlstate;
  ERROR_HANDLER(ctx, ErrorInfo{number, failure.object + QStringLiteral(": ") + failure.message,
                               QStringLiteral("PostgreSQL"), 0});
}

QList<DerivedFailure> CREATE_VIEWS_SP(AppContext& ctx, bool mDispMsg, const SchemaProgress& progress)
{
  // The progress window's caption is plain text, where "&&" would show as two: one "&" reads as the
  // button's "Create Views && Indexes" does.
  const QString caption = QStringLiteral("Views & Indexes");
  constexpr int kShownSteps = 70;
  int done = 0;
  if (progress)
    progress(done, kShownSteps, caption);
  const QList<DerivedFailure> failures = run_derived_objects(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, [&] {
    if (progress)
      progress(++done, kShownSteps, caption);
  });
  for (const DerivedFailure& f : failures)
    report_derived_failure(ctx, f);
  if (mDispMsg)
    ctx.ui->message_box(QStringLiteral("Procedures, Views & Indexes Created"), msgbox::OkOnly, ctx.APP_NAME);
  return failures;
}

} // namespace schema
