// The payroll's derived objects: the net-pay view of each company and the two row-returning
// routines that salary heads call.
#include "schema/derived_objects.h"

#include "db/catalog.h"

#include <QSet>

namespace schema {
namespace {

// True (SQL) when a row of the head `column` of the types `types` is in force for the whole month
// of the salary row aliased S, as the salary slip and the payable journal take a head. A head
// keeps a row per validity period: a row that has ended, or not yet begun, adds nothing.
QString head_in_force(int company, const QString& column, const QString& types)
{
  return QStringLiteral("EXISTS (SELECT 1 FROM pay_salary_structure p WHERE p.company = %1 "
                        "AND lower(trim(p.description)) = '%2' AND p.tp IN (%3) "
                        "AND COALESCE(p.wef, '19000101') <= s.mth "
                        "AND COALESCE(p.wet, '20781231') >= (date_trunc('month', s.mth) + interval '1 month - 1 day')::date)")
    .arg(company)
    .arg(column, types);
}

// Net pay over a salary row aliased S: earnings (types A and B) less deductions (type D), each
// head's column once, in the order of type and code, counted by the head's row in force in the
// row's month. Heads without a column of their own in the salary rows are left out, so that one
// stray head does not cost the company its view.
QString net_pay_expression(db::Connection& conn, int company)
{
  const QStringList columns = db::catalog::column_names(conn, QStringLiteral("employee_salary"));
  const QSet<QString> existing(columns.begin(), columns.end());

  const db::Result heads = conn.exec(
    QStringLiteral("SELECT tp, description FROM pay_salary_structure WHERE company = $1 "
                   "AND tp IN ('A','B','D') ORDER BY tp, code"),
    {Value(company)});
  QStringList order;
  QSet<QString> earning;
  QSet<QString> deducting;
  for (int row = 0; row < heads.rows(); ++row) {
    const QString column = heads.text(row, 1).trimmed().toLower();
    if (!db::is_safe_identifier(column) || !existing.contains(column))
      continue;
    if (!order.contains(column))
      order << column;
    (heads.text(row, 0) == QLatin1String("D") ? deducting : earning).insert(column);
  }
  QStringList terms;
  for (const QString& column : std::as_const(order)) {
    QString term = QStringLiteral("CASE");
    if (earning.contains(column))
      term += QStringLiteral(" WHEN %1 THEN COALESCE(s.%2,0)").arg(head_in_force(company, column, QStringLiteral("'A','B'")), column);
    if (deducting.contains(column))
      term += QStringLiteral(" WHEN %1 THEN -COALESCE(s.%2,0)").arg(head_in_force(company, column, QStringLiteral("'D'")), column);
    terms << term + QStringLiteral(" ELSE 0 END");
  }
  return terms.join(QLatin1Char('+'));
}

QString salary_paid_view(db::Connection& conn, int company)
{
  const QString expression = net_pay_expression(conn, company);
  if (expression.isEmpty())
    return {};
  return QStringLiteral(
           "CREATE VIEW salarypaid%1 AS SELECT m.company, m.ecode, "
           "rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname) AS name, "
           "m.edesignation, m.edepartment, s.mth, round(%2, 2) AS netpayable, "
           "CASE WHEN COALESCE(s.spaid, '19000101') = '19000101' THEN 'No' ELSE 'Yes' END AS paid, "
           "s.spaid, a.acname AS \"paid from\", s.spaidac, m.salaryac, m.currency, m.currency_rate, "
           // The row's own key and type, so that a payment marks one salary row, not every row
           // of the employee and month.
           "s.salarytype, s.rowpos "
           "FROM employee_master m JOIN employee_salary s ON m.ecode = s.ecode "
           "LEFT OUTER JOIN acname a ON s.spaidac = a.mcode "
           "WHERE m.company = %1 AND m.company = s.company")
    .arg(company)
    .arg(expression);
}

// The companies whose net-pay view the run keeps: the one being worked on and every other company
// of this database, whose views the upgrade dropped with the rest.
QList<int> view_companies(db::Connection& conn, int company)
{
  QList<int> companies{company};
  const db::Result rows =
    conn.exec(QStringLiteral("SELECT DISTINCT company FROM brimvaletta WHERE company IS NOT NULL ORDER BY 1"));
  for (int row = 0; row < rows.rows(); ++row) {
    const int other = static_cast<int>(rows.value(row, 0).toInt());
    if (!companies.contains(other))
      companies << other;
  }
  return companies;
}

const char* const kNightShiftCount =
  "CREATE FUNCTION night_shift_count(p_company integer, p_ecode varchar, p_mth_start timestamp, "
  "p_mth_end timestamp, p_night_start varchar) RETURNS TABLE (calculatedvalue numeric) "
  "LANGUAGE sql STABLE AS $f$ "
  "SELECT count(*) * COALESCE(m.night_allowance, 0) FROM employee_leave l "
  "JOIN employee_master m ON m.company = l.company AND m.ecode = l.ecode "
  "WHERE l.company = p_company AND l.ecode = p_ecode AND l.mth BETWEEN p_mth_start AND p_mth_end "
  // Booked times only ("HH:MM"), compared byte by byte whatever the server's collation.
  "AND l.intime ~ '^[0-9]{2}:[0-9]{2}$' AND l.intime COLLATE \"C\" > p_night_start "
  "GROUP BY m.night_allowance $f$";

// Returns the slab rows with their columns as the table has them now, plus the value of the
// caller's formula. The head and the date are bound as values, never pasted into the query; the
// formula is SQL, so the question is asked read-only, and nothing the formula calls can write.
QString pay_slab_function(db::Connection& conn)
{
  QStringList declared;
  QStringList selected;
  for (const db::catalog::Column& column : db::catalog::columns(conn, QStringLiteral("pay_salary_slab"))) {
    const QString name = db::is_safe_identifier(column.name) ? column.name : u'"' + column.name + u'"';
    declared << name + QLatin1Char(' ') + column.type;
    selected << name;
  }
  return QStringLiteral(
           "CREATE FUNCTION pay_slab_sp(p_company_number integer, p_effective_date varchar, "
           "p_salary_head varchar, p_salary numeric, p_optional_formula text DEFAULT '', "
           "p_optional_age_more_than integer DEFAULT -1, p_optional_dependents_less_than integer DEFAULT -1, "
           "p_optional_married_yn varchar DEFAULT 'X') RETURNS TABLE (%1, returnvalue numeric) "
           "LANGUAGE plpgsql STABLE SET transaction_read_only = on AS $f$ "
           "DECLARE formula text := 'NULL::numeric'; conditions text := ''; BEGIN "
           "IF COALESCE(p_optional_formula, '') <> '' THEN "
           "formula := '(' || p_optional_formula || ')::numeric'; END IF; "
           "IF p_optional_age_more_than > -1 THEN "
           "conditions := conditions || ' AND age>' || p_optional_age_more_than; END IF; "
           "IF p_optional_dependents_less_than > -1 THEN "
           "conditions := conditions || ' AND nos<=' || p_optional_dependents_less_than; END IF; "
           "IF p_optional_married_yn = 'Y' THEN conditions := conditions || ' AND married=1'; "
           "ELSIF p_optional_married_yn = 'N' THEN conditions := conditions || ' AND married=0'; END IF; "
           "RETURN QUERY EXECUTE 'SELECT %2, ' || formula || ' FROM pay_salary_slab WHERE company=$1 "
           "AND salary_head=$2 AND salary_from<=$3 AND salary_to>=$3' || conditions || "
           "' AND wef<=$4::date AND wet>=$4::date' "
           "USING p_company_number, p_salary_head, p_salary, p_effective_date; END $f$")
    .arg(declared.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")));
}

} // namespace

QList<DerivedObject> payroll_objects()
{
  return {
    {32, DerivedObject::Kind::View, QStringLiteral("SALARYPAID"), QStringLiteral("salarypaid%"),
     [](DerivedContext& dc) {
       QStringList names;
       for (int company : view_companies(dc.conn, dc.company))
         names << QStringLiteral("salarypaid%1").arg(company);
       return names;
     },
     [](DerivedContext& dc) {
       QStringList creates;
       for (int company : view_companies(dc.conn, dc.company)) {
         const QString view = salary_paid_view(dc.conn, company);
         if (!view.isEmpty())
           creates << view;
       }
       return creates;
     }},
    {41, DerivedObject::Kind::Function, QStringLiteral("NIGHT_SHIFT_COUNT"), QString(),
     [](DerivedContext&) { return QStringList{QStringLiteral("night_shift_count")}; },
     [](DerivedContext&) { return QStringList{QString::fromLatin1(kNightShiftCount)}; }},
    {42, DerivedObject::Kind::Function, QStringLiteral("PAY_SLAB_SP"), QString(),
     [](DerivedContext&) { return QStringList{QStringLiteral("pay_slab_sp")}; },
     [](DerivedContext& dc) { return QStringList{pay_slab_function(dc.conn)}; }},
  };
}

} // namespace schema
