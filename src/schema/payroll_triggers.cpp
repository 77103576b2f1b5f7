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
// (computation_writes_statement). The day rows, which bulk marking and the preparation write many at a time,
// mark their months once per statement; the other inputs are written a row at a time.
#include "schema/salary_month_marks.h"

#include "db/catalog.h"
#include "schema/derived_objects.h"

namespace {

// Set for its transaction by the computation before it writes the salary rows.
const QString kComputingSetting = QStringLiteral("brimvaletta.computing");

} // namespace

db::Statement computation_writes_statement()
{
  return {QStringLiteral("SELECT set_config($1, 'on', true)"), {Value(kComputingSetting)}};
}

namespace schema {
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

// Day rows: the month of each day added, changed or removed, once per statement.
const char* const kDayRows = R"(CREATE OR REPLACE FUNCTION day_rows_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP <> 'DELETE' THEN
    PERFORM salary_months_changed(array_agg(company), array_agg(ecode), array_agg(m), array_agg(m))
    FROM (SELECT DISTINCT company, ecode, date_trunc('month', mth)::date AS m FROM new_rows) d HAVING count(*) > 0;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    PERFORM salary_months_changed(array_agg(company), array_agg(ecode), array_agg(m), array_agg(m))
    FROM (SELECT DISTINCT company, ecode, date_trunc('month', mth)::date AS m FROM old_rows) d HAVING count(*) > 0;
  END IF;
  RETURN NULL;
END $f$)";

// Revisions: the months a revision pays; a revision whose dates alone moved, the months between
// its old and new dates. Its posting, remark and stamp pay nothing differently.
const char* const kRevisions = R"(CREATE OR REPLACE FUNCTION revision_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  not_pay constant text[] := ARRAY['chgdate', 'wet', 'egrade', 'elevel', 'elocation', 'edepartment',
    'edesignation', 'ecategory', 'remarks', 'edate', 'euser', 'esystem', 'eversion'];
  old_to date;
  new_to date;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    IF to_jsonb(OLD) - not_pay <> to_jsonb(NEW) - not_pay THEN
      PERFORM salary_months_changed(ARRAY[OLD.company, NEW.company], ARRAY[OLD.ecode, NEW.ecode],
        ARRAY[COALESCE(OLD.chgdate, '-infinity'), COALESCE(NEW.chgdate, '-infinity')],
        ARRAY[COALESCE(OLD.wet, 'infinity'), COALESCE(NEW.wet, 'infinity')]);
      RETURN NULL;
    END IF;
    IF OLD.chgdate IS DISTINCT FROM NEW.chgdate THEN
      PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode],
        ARRAY[LEAST(COALESCE(OLD.chgdate, '-infinity'), COALESCE(NEW.chgdate, '-infinity'))],
        ARRAY[GREATEST(COALESCE(OLD.chgdate, '-infinity'), COALESCE(NEW.chgdate, '-infinity')) - 1]);
    END IF;
    old_to := COALESCE(OLD.wet, 'infinity');
    new_to := COALESCE(NEW.wet, 'infinity');
    IF old_to <> new_to THEN
      PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode], ARRAY[LEAST(old_to, new_to) + 1],
        ARRAY[GREATEST(old_to, new_to)]);
    END IF;
    RETURN NULL;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    PERFORM salary_months_changed(ARRAY[OLD.company], ARRAY[OLD.ecode], ARRAY[COALESCE(OLD.chgdate, '-infinity')],
      ARRAY[COALESCE(OLD.wet, 'infinity')]);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode], ARRAY[COALESCE(NEW.chgdate, '-infinity')],
      ARRAY[COALESCE(NEW.wet, 'infinity')]);
  END IF;
  RETURN NULL;
END $f$)";

// The employee record's columns a month is computed from, besides the joining and leaving dates.
const char* const kPaySettings = "company, ecode, casual, edob, married, dependents, pfpcnt, pfceling, pf_emplr_pcnt, "
                                 "esipcnt, esi_emplr_pcnt, otrate, ottype, dblot, wdoff, night_allowance";

// The employee record: every month for a pay setting; for a joining or leaving date, the months
// of the days it takes into or out of the service.
QString employee_function()
{
  const QString settings = QString::fromLatin1(kPaySettings);
  QString old_settings = QStringLiteral("OLD.") + settings;
  QString new_settings = QStringLiteral("NEW.") + settings;
  old_settings.replace(QStringLiteral(", "), QStringLiteral(", OLD."));
  new_settings.replace(QStringLiteral(", "), QStringLiteral(", NEW."));
  return QStringLiteral(R"(CREATE OR REPLACE FUNCTION employee_pay_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  old_from date := COALESCE(OLD.edoj, '-infinity');
  new_from date := COALESCE(NEW.edoj, '-infinity');
  old_to date := COALESCE(OLD.edol, 'infinity');
  new_to date := COALESCE(NEW.edol, 'infinity');
BEGIN
  IF (%1) IS DISTINCT FROM (%2) THEN
    PERFORM salary_months_changed(ARRAY[OLD.company, NEW.company], ARRAY[OLD.ecode, NEW.ecode],
      ARRAY['-infinity', '-infinity']::date[], ARRAY['infinity', 'infinity']::date[]);
    RETURN NULL;
  END IF;
  IF old_from <> new_from THEN
    PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode], ARRAY[LEAST(old_from, new_from)],
      ARRAY[GREATEST(old_from, new_from) - 1]);
  END IF;
  IF old_to <> new_to THEN
    PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode], ARRAY[LEAST(old_to, new_to) + 1],
      ARRAY[GREATEST(old_to, new_to)]);
  END IF;
  RETURN NULL;
END $f$)")
    .arg(old_settings, new_settings);
}

// The figures keyed in Monthly Data (the heads' and, where days are kept as totals, the days'):
// the row itself. The computation's own write keeps the figures as it found them and sets the mark.
QString keyed_function()
{
  return QStringLiteral(R"(CREATE OR REPLACE FUNCTION keyed_month_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF current_setting('%1', true) = 'on' OR COALESCE(NEW.salarytype, 'A') <> 'A'
     OR NOT (NEW.spaid IS NULL OR NEW.spaid::date = DATE '1900-01-01') THEN
    RETURN NEW;
  END IF;
  NEW.calculated := 0;
  RETURN NEW;
END $f$)")
    .arg(kComputingSetting);
}

// The columns of a loan a month's instalment is worked out from (its recovered amount, which the
// preparation keeps, is not one of them).
const char* const kLoanInputs = "company, ecode, loan_number, loan_field, status, approval_date, start_date, "
                                "total_loan_amount, loan_sanctioned, interest_pcnt, recovery_months";

// An approved loan: the months from its first instalment's on.
QString loan_function()
{
  QString old_inputs = QStringLiteral("OLD.") + QString::fromLatin1(kLoanInputs);
  QString new_inputs = QStringLiteral("NEW.") + QString::fromLatin1(kLoanInputs);
  old_inputs.replace(QStringLiteral(", "), QStringLiteral(", OLD."));
  new_inputs.replace(QStringLiteral(", "), QStringLiteral(", NEW."));
  return QStringLiteral(R"(CREATE OR REPLACE FUNCTION loan_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    IF (%1) IS NOT DISTINCT FROM (%2) THEN
      RETURN NULL;
    END IF;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    IF upper(rtrim(OLD.status)) = 'APPROVED' THEN
      PERFORM salary_months_changed(ARRAY[OLD.company], ARRAY[OLD.ecode],
        ARRAY[COALESCE(OLD.start_date, '-infinity')], ARRAY['infinity'::date]);
    END IF;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    IF upper(rtrim(NEW.status)) = 'APPROVED' THEN
      PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode],
        ARRAY[COALESCE(NEW.start_date, '-infinity')], ARRAY['infinity'::date]);
    END IF;
  END IF;
  RETURN NULL;
END $f$)")
    .arg(old_inputs, new_inputs);
}

// A receipt repays its loan whenever it is dated: the months from the loan's first instalment's on
// (every month when the loan is not found).
const char* const kReceipts = R"(CREATE OR REPLACE FUNCTION loan_receipt_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    PERFORM salary_months_changed(ARRAY[OLD.company], ARRAY[OLD.ecode],
      ARRAY[COALESCE((SELECT min(l.start_date) FROM employee_loan l WHERE l.company = OLD.company
        AND l.ecode = OLD.ecode AND l.loan_number = OLD.loan_number), '-infinity')], ARRAY['infinity'::date]);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode],
      ARRAY[COALESCE((SELECT min(l.start_date) FROM employee_loan l WHERE l.company = NEW.company
        AND l.ecode = NEW.ecode AND l.loan_number = NEW.loan_number), '-infinity')], ARRAY['infinity'::date]);
  END IF;
  RETURN NULL;
END $f$)";

// A leave opening (OPVAL set): the months from its own on. The monthly accruals the preparation
// writes (OPVAL 0) are none.
const char* const kOpenings = R"(CREATE OR REPLACE FUNCTION leave_opening_changed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    IF COALESCE(OLD.opval, 0) <> 0 THEN
      PERFORM salary_months_changed(ARRAY[OLD.company], ARRAY[OLD.ecode], ARRAY[OLD.mth], ARRAY['infinity'::date]);
    END IF;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    IF COALESCE(NEW.opval, 0) <> 0 THEN
      PERFORM salary_months_changed(ARRAY[NEW.company], ARRAY[NEW.ecode], ARRAY[NEW.mth], ARRAY['infinity'::date]);
    END IF;
  END IF;
  RETURN NULL;
END $f$)";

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
                           QString::fromLatin1(kDayRows),
                           QString::fromLatin1(kRevisions),
                           employee_function(),
                           keyed_function(),
                           loan_function(),
                           QString::fromLatin1(kReceipts),
                           QString::fromLatin1(kOpenings)};
       for (const MonthTrigger& t : month_triggers())
         if (!db::catalog::trigger_exists(dc.conn, QString::fromLatin1(t.table), QString::fromLatin1(t.name)))
           creates << QStringLiteral("CREATE TRIGGER %1 %2").arg(QString::fromLatin1(t.name), t.definition);
       return creates;
     }},
  };
}

} // namespace schema
