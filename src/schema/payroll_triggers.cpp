// The mark that a month must be computed again, set by the database itself. A month's salary row
// is computed from its inputs: the employee's day rows, salary revisions, joining and leaving
// dates and pay settings, the figures keyed in Monthly Data, the loans and their receipts, and the
// leave openings. A change of any of them, by whatever writer, marks the unpaid regular rows of the
// months it touches for computing (CALCULATED 0) in the same transaction, so that no writer can
// leave a month computed from inputs it no longer has. A paid month is the record of the money
// that went out and is never marked.
//
// The engine's own writes mark nothing it is computing: its preparation's day rows and leave
// accruals come before the computation sets the mark (and accruals, with OPVAL 0, are no input),
// the loans' recovered amounts it keeps are no input, and the computation's write of the salary
// row, which may keep the figures keyed as it found them, says so for its transaction
// (computation_writes_statement). The day rows, which bulk marking and the preparation write many
// at a time, mark their months once per statement; the other inputs are written a row at a time.
#include "schema/salary_month_marks.h"

#include "db/catalog.h"
#include "schema/derived_objects.h"

namespace schema {
namespace {

// Set for its transaction by the computation before it writes the salary rows.
const QString kComputingSetting = QStringLiteral("brimvaletta.computing");

} // namespace

db::Statement computation_writes_statement()
{
  return {QStringLiteral("SELECT set_config($1, 'on', true)"), {Value(kComputingSetting)}};
}

namespace {

// The one rule of the mark: the unpaid regular rows of each employee whose month begins between
// the first day's month and the last day.
const char* const kMarkMonths = R"(CREATE OR REPLACE FUNCTION salary_months_changed(p_company integer[],
  p_ecode varchar[], p_from date[], p_to date[]) RETURNS void LANGUAGE sql AS $f$
UPDATE employee_salary s SET calculated = 0
FROM unnest(p_company, p_ecode, p_from, p_to) AS c(company, ecode, from_day, to_day)
WHERE s.company = c.company AND s.ecode = c.ecode
  AND s.mth >= date_trunc('month', c.from_day)::date AND s.mth <= c.to_day
  AND COALESCE(s.salarytype, 'A') = 'A' AND COALESCE(s.calculated, 0) <> 0
  AND (s.spaid IS NULL OR s.spaid::date = DATE '1900-01-01') $f$)";

// A trigger function: its declarations, then its statements, after which it returns `returns`.
QString trigger_function(const char* name, const QString& statements, const QString& declarations = {},
                         const char* returns = "NULL")
{
  return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ %2BEGIN %3 "
                        "RETURN %4; END $f$")
    .arg(QLatin1String(name), declarations.isEmpty() ? QString() : QStringLiteral("DECLARE %1 ").arg(declarations),
         statements, QLatin1String(returns));
}

// The statement marking the months of the employee of the trigger's row `row` (OLD or NEW, or "@"
// for each_row) from the day `from` to the day `to`: SQL in which "@." stands for the row.
QString mark_months(const QString& row, const QString& from, const QString& to)
{
  return QStringLiteral("PERFORM salary_months_changed(ARRAY[@.company], ARRAY[@.ecode], ARRAY[%1]::date[], "
                        "ARRAY[%2]::date[]);")
    .arg(from, to)
    .replace(QStringLiteral("@."), row + u'.');
}

// The statement, SQL in which "@." stands for the row, for the row the trigger removed (OLD) and
// for the one it wrote (NEW), each where there is one.
QString each_row(const QString& statement)
{
  return QStringLiteral("IF TG_OP <> 'INSERT' THEN %1 END IF; IF TG_OP <> 'DELETE' THEN %2 END IF;")
    .arg(QString(statement).replace(QStringLiteral("@."), QStringLiteral("OLD.")),
         QString(statement).replace(QStringLiteral("@."), QStringLiteral("NEW.")));
}

// The months of the days a date of an updated row moved over. A date a period starts on
// (`starts`): from the earlier of its old and new values to the day before the later; a date it
// ends on: from the day after the earlier to the later. A Null date is the period's open end.
QString date_moved(const char* column, bool starts)
{
  const QString open = starts ? QStringLiteral("'-infinity'") : QStringLiteral("'infinity'");
  const QString before = QStringLiteral("COALESCE(OLD.%1, %2)").arg(QLatin1String(column), open);
  const QString after = QStringLiteral("COALESCE(NEW.%1, %2)").arg(QLatin1String(column), open);
  const QString earlier = QStringLiteral("LEAST(%1, %2)").arg(before, after);
  const QString later = QStringLiteral("GREATEST(%1, %2)").arg(before, after);
  return QStringLiteral("IF %1 <> %2 THEN %3 END IF;")
    .arg(before, after,
         mark_months(QStringLiteral("NEW"), starts ? earlier : earlier + QStringLiteral(" + 1"),
                     starts ? later + QStringLiteral(" - 1") : later));
}

// The columns named ("a, b"), of the row `row`: "OLD.a, OLD.b".
QString columns_of(const char* row, const char* columns)
{
  const QString prefix = QLatin1String(row) + u'.';
  return prefix + QString::fromLatin1(columns).replace(QStringLiteral(", "), QStringLiteral(", ") + prefix);
}

// Day rows: the month of each day added, changed or removed, once per statement.
QString day_rows_function()
{
  const auto of = [](const char* rows) {
    return QStringLiteral("PERFORM salary_months_changed(array_agg(company), array_agg(ecode), array_agg(m), "
                          "array_agg(m)) FROM (SELECT DISTINCT company, ecode, date_trunc('month', mth)::date AS m "
                          "FROM %1) d HAVING count(*) > 0;")
      .arg(QLatin1String(rows));
  };
  return trigger_function("day_rows_changed",
                          QStringLiteral("IF TG_OP <> 'DELETE' THEN %1 END IF; IF TG_OP <> 'INSERT' THEN %2 END IF;")
                            .arg(of("new_rows"), of("old_rows")));
}

// Revisions: the months a revision pays; of a revision whose dates alone moved, the months
// between its old and new dates. Its posting, remark and stamp pay nothing differently.
QString revision_function()
{
  return trigger_function(
    "revision_changed",
    QStringLiteral("IF TG_OP = 'UPDATE' THEN IF to_jsonb(OLD) - not_pay = to_jsonb(NEW) - not_pay THEN %1 %2 "
                   "RETURN NULL; END IF; END IF; %3")
      .arg(date_moved("chgdate", true), date_moved("wet", false),
           each_row(mark_months(QStringLiteral("@"), QStringLiteral("COALESCE(@.chgdate, '-infinity')"),
                                QStringLiteral("COALESCE(@.wet, 'infinity')")))),
    QStringLiteral("not_pay constant text[] := ARRAY['chgdate', 'wet', 'egrade', 'elevel', 'elocation', "
                   "'edepartment', 'edesignation', 'ecategory', 'remarks', 'edate', 'euser', 'esystem', "
                   "'eversion'];"));
}

// The employee record's columns a month is computed from, besides the joining and leaving dates.
const char* const kPaySettings = "casual, edob, married, dependents, pfpcnt, pfceling, pf_emplr_pcnt, esipcnt, "
                                 "esi_emplr_pcnt, otrate, ottype, dblot, wdoff, night_allowance";

// The employee record: every month for a pay setting; for a joining or leaving date, the months
// of the days it takes into or out of the service.
QString employee_function()
{
  return trigger_function("employee_pay_changed",
                          QStringLiteral("IF (%1) IS DISTINCT FROM (%2) THEN %3 RETURN NULL; END IF; %4 %5")
                            .arg(columns_of("OLD", kPaySettings), columns_of("NEW", kPaySettings),
                                 mark_months(QStringLiteral("NEW"), QStringLiteral("'-infinity'"),
                                             QStringLiteral("'infinity'")),
                                 date_moved("edoj", true), date_moved("edol", false)));
}

// The figures keyed in Monthly Data (the heads' and, where days are kept as totals, the days'):
// the row itself. The computation's own write keeps the figures as it found them and sets the mark.
QString keyed_function()
{
  return trigger_function("keyed_month_changed",
                          QStringLiteral("IF current_setting('%1', true) IS DISTINCT FROM 'on' AND "
                                         "COALESCE(NEW.salarytype, 'A') = 'A' AND (NEW.spaid IS NULL OR "
                                         "NEW.spaid::date = DATE '1900-01-01') THEN NEW.calculated := 0; END IF;")
                            .arg(kComputingSetting),
                          {}, "NEW");
}

// The columns of a loan a month's instalment is worked out from (its recovered amount, which the
// preparation keeps, is not one of them).
const char* const kLoanInputs = "company, ecode, loan_number, loan_field, status, approval_date, start_date, "
                                "total_loan_amount, loan_sanctioned, interest_pcnt, recovery_months";

// An approved loan: the months from its first instalment's on.
QString loan_function()
{
  return trigger_function(
    "loan_changed",
    QStringLiteral("IF TG_OP = 'UPDATE' THEN IF (%1) IS NOT DISTINCT FROM (%2) THEN RETURN NULL; END IF; END IF; %3")
      .arg(columns_of("OLD", kLoanInputs), columns_of("NEW", kLoanInputs),
           each_row(QStringLiteral("IF upper(rtrim(@.status)) = 'APPROVED' THEN %1 END IF;")
                      .arg(mark_months(QStringLiteral("@"), QStringLiteral("COALESCE(@.start_date, '-infinity')"),
                                       QStringLiteral("'infinity'"))))));
}

// A receipt repays its loan whenever it is dated: the months from the loan's first instalment's on
// (every month when the loan is not found).
QString receipt_function()
{
  return trigger_function(
    "loan_receipt_changed",
    each_row(mark_months(QStringLiteral("@"),
                         QStringLiteral("COALESCE((SELECT min(l.start_date) FROM employee_loan l WHERE l.company = "
                                        "@.company AND l.ecode = @.ecode AND l.loan_number = @.loan_number), "
                                        "'-infinity')"),
                         QStringLiteral("'infinity'"))));
}

// A leave opening (OPVAL set): the months from its own on. The monthly accruals the preparation
// writes (OPVAL 0) are none.
QString opening_function()
{
  return trigger_function("leave_opening_changed",
                          each_row(QStringLiteral("IF COALESCE(@.opval, 0) <> 0 THEN %1 END IF;")
                                     .arg(mark_months(QStringLiteral("@"), QStringLiteral("@.mth"),
                                                      QStringLiteral("'infinity'")))));
}

struct MonthTrigger {
  const char* table;
  const char* name;
  QString definition; // after "CREATE TRIGGER name "
};

QList<MonthTrigger> month_triggers()
{
  const QString loan_inputs = QString::fromLatin1(kLoanInputs);
  const QString statement_of = QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION day_rows_changed()");
  return {
    {"employee_leave", "day_rows_added",
     QStringLiteral("AFTER INSERT ON employee_leave REFERENCING NEW TABLE AS new_rows") + statement_of},
    {"employee_leave", "day_rows_changed",
     QStringLiteral("AFTER UPDATE ON employee_leave REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows")
       + statement_of},
    {"employee_leave", "day_rows_removed",
     QStringLiteral("AFTER DELETE ON employee_leave REFERENCING OLD TABLE AS old_rows") + statement_of},
    {"employee_change", "revision_changed",
     QStringLiteral(
       "AFTER INSERT OR UPDATE OR DELETE ON employee_change FOR EACH ROW EXECUTE FUNCTION revision_changed()")},
    {"employee_master", "employee_pay_changed",
     QStringLiteral(
       "AFTER UPDATE OF %1, edoj, edol ON employee_master FOR EACH ROW EXECUTE FUNCTION employee_pay_changed()")
       .arg(QString::fromLatin1(kPaySettings))},
    {"employee_salary", "keyed_month_changed",
     QStringLiteral(
       "BEFORE UPDATE OF keyed_amounts ON employee_salary FOR EACH ROW "
       "WHEN (OLD.keyed_amounts IS DISTINCT FROM NEW.keyed_amounts) EXECUTE FUNCTION keyed_month_changed()")},
    {"employee_loan", "loan_changed",
     QStringLiteral("AFTER INSERT OR DELETE OR UPDATE OF %1 ON employee_loan FOR EACH ROW "
                    "EXECUTE FUNCTION loan_changed()")
       .arg(loan_inputs)},
    {"employee_loan_cash", "loan_receipt_added",
     QStringLiteral("AFTER INSERT ON employee_loan_cash FOR EACH ROW WHEN (upper(rtrim(NEW.type)) = 'RECEIPT') "
                    "EXECUTE FUNCTION loan_receipt_changed()")},
    {"employee_loan_cash", "loan_receipt_changed",
     QStringLiteral("AFTER UPDATE ON employee_loan_cash FOR EACH ROW WHEN (upper(rtrim(OLD.type)) = 'RECEIPT' OR "
                    "upper(rtrim(NEW.type)) = 'RECEIPT') EXECUTE FUNCTION loan_receipt_changed()")},
    {"employee_loan_cash", "loan_receipt_removed",
     QStringLiteral("AFTER DELETE ON employee_loan_cash FOR EACH ROW WHEN (upper(rtrim(OLD.type)) = 'RECEIPT') "
                    "EXECUTE FUNCTION loan_receipt_changed()")},
    {"employee_leave_master", "leave_opening_added",
     QStringLiteral("AFTER INSERT ON employee_leave_master FOR EACH ROW WHEN (COALESCE(NEW.opval, 0) <> 0) "
                    "EXECUTE FUNCTION leave_opening_changed()")},
    {"employee_leave_master", "leave_opening_changed",
     QStringLiteral("AFTER UPDATE ON employee_leave_master FOR EACH ROW WHEN (COALESCE(OLD.opval, 0) <> 0 OR "
                    "COALESCE(NEW.opval, 0) <> 0) EXECUTE FUNCTION leave_opening_changed()")},
    {"employee_leave_master", "leave_opening_removed",
     QStringLiteral("AFTER DELETE ON employee_leave_master FOR EACH ROW WHEN (COALESCE(OLD.opval, 0) <> 0) "
                    "EXECUTE FUNCTION leave_opening_changed()")},
  };
}

} // namespace

QList<DerivedObject> payroll_trigger_objects()
{
  // The functions are replaced in place, the triggers that call them staying; a trigger is made
  // only where its table lacks it, as making one waits for every workstation writing the table.
  return {
    {kHelper, DerivedObject::Kind::Function, QStringLiteral("SALARY_MONTH_MARKS"), QString(),
     [](DerivedContext&) { return QStringList(); },
     [](DerivedContext& dc) {
       QStringList creates{QString::fromLatin1(kMarkMonths),
                           day_rows_function(),
                           revision_function(),
                           employee_function(),
                           keyed_function(),
                           loan_function(),
                           receipt_function(),
                           opening_function()};
       for (const MonthTrigger& t : month_triggers())
         if (!db::catalog::trigger_exists(dc.conn, QString::fromLatin1(t.table), QString::fromLatin1(t.name)))
           creates << QStringLiteral("CREATE TRIGGER %1 %2").arg(QString::fromLatin1(t.name), t.definition);
       return creates;
     }},
  };
}

} // namespace schema
