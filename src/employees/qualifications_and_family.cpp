/*
 * Keeps the qualification and family rows of employees. Each table has one record map for loading,
 * inserting and updating records, and its read and its list share one condition and order, so both
 * give the same rows in the same sequence. Saves check the entry first, then insert when rowpos is
 * 0 and otherwise update, after confirming that the row is the company's. Deletes write to the
 * work log before they remove the row.
 */
#include "employees/qualifications_and_family.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/system_log.h"
#include "db/record_map.h"
#include "employees/employee.h"

// The map is built on the first call and the same object is returned from then on; a new field of
// the record has to be added here to be read and stored.
const db::RecordMap<Qualification>& qualification_map()
{
  static const db::RecordMap<Qualification> map =
    db::RecordMap<Qualification>(QStringLiteral("employee_qualification"))
      .key("rowpos", &Qualification::rowpos)
      .column("company", &Qualification::company)
      .column("ecode", &Qualification::ecode)
      .column("qualification", &Qualification::qualification)
      .column("passingdate", &Qualification::passingdate)
      .column("institution", &Qualification::institution);
  return map;
}

namespace {

// The row of a record is changed only when it belongs to the record's company.
template <typename Record>
bool belongs_to_company(db::Connection& conn, const db::RecordMap<Record>& map, const Record& r)
{
  // No row is found either when the rowpos belongs to another company or when the row has been
  // deleted meanwhile, so both end in the same refusal.
  return conn.exec(QStringLiteral("SELECT 1 FROM %1 WHERE rowpos = $1 AND company = $2").arg(map.table()),
                   {Value(r.rowpos), Value(r.company)})
           .rows()
         > 0;
}

template <typename Record>
void delete_row(AppContext& ctx, const db::RecordMap<Record>& map, const Record& r, const QString& form,
                const QString& list_query)
{
  log_action(ctx, {form, normal_code(r.ecode), QStringLiteral("DEL CLK"), 0, ctx.clock->today(),
                   list_query + QStringLiteral(" {ROWPOS=%1}").arg(r.rowpos)});
  // The company in the condition comes from the context, not from the record, so a row of another
  // company is left alone. A row that is already gone passes without an error.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM %1 WHERE rowpos = $1 AND company = $2").arg(map.table()),
                          {Value(r.rowpos), Value(ctx.mCOMPANY_NUMBER)});
}

// This text goes only into the work log and is not run, which is why the values stand in it
// directly. Code and order go in with one arg call, so a "%4" inside the code would not be
// replaced by the order.
QString list_query(const QString& table, int company, const QString& code, const QString& order)
{
  return QStringLiteral("SELECT * FROM %1 WHERE COMPANY='%2' AND ECODE='%3' ORDER BY %4").arg(table).arg(company).arg(code, order);
}

} // namespace

const db::RecordMap<FamilyMember>& family_map()
{
  static const db::RecordMap<FamilyMember> map = db::RecordMap<FamilyMember>(QStringLiteral("employee_family_detail"))
    .key("rowpos", &FamilyMember::rowpos)
    .column("company", &FamilyMember::company)
    .column("ecode", &FamilyMember::ecode)
    .column("name", &FamilyMember::name)
    .column("dob", &FamilyMember::dob)
    .column("sex", &FamilyMember::sex)
    .column("relationship", &FamilyMember::relationship)
    .column("nominee", &FamilyMember::nominee);
  return map;
}

const QStringList& family_sexes()
{
  static const QStringList list = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Other")};
  return list;
}

// save_family_member compares with these entries exactly, so "father" is refused; changing an
// entry here also makes rows stored with the old word fail when they are saved again.
const QStringList& family_relationships()
{
  static const QStringList list = {
    QStringLiteral("Father"),       QStringLiteral("Mother"),       QStringLiteral("Brother"), QStringLiteral("Sister"),
    QStringLiteral("Wife"),         QStringLiteral("Son"),          QStringLiteral("Daughter"),
    QStringLiteral("Grand Father"), QStringLiteral("Grand Mother"), QStringLiteral("Uncle"),   QStringLiteral("Aunty"),
    QStringLiteral("Other")};
  return list;
}

// An employee's rows of a list, as the list shows them.
const QString kQualificationsOf = kRowsOfEmployee + QStringLiteral(" ORDER BY passingdate DESC NULLS LAST, rowpos");
// Unknown birth dates come first, then the oldest member; rowpos settles equal dates, so the order
// stays the same between reads.
const QString kFamilyOf = kRowsOfEmployee + QStringLiteral(" ORDER BY dob NULLS FIRST, rowpos");

QList<Qualification> qualifications_of(db::Connection& conn, int company, const QString& ecode)
{
  return qualification_map().select(conn, kQualificationsOf, {Value(company), Value(normal_code(ecode))});
}

namespace {

// The list of a window: the columns it shows, then what a row's edit and deletion need.
QString employee_list_sql(const QString& shown, const QString& table, const QString& rows_of)
{
  // The condition keeps its parameters, so running the finished text needs the company and then
  // the normalised code bound, as in qualifications_of.
  return QStringLiteral("SELECT %1, rowpos, company, ecode, edate, esystem, eversion, euser FROM %2 WHERE ")
           .arg(shown, table)
         + rows_of;
}

} // namespace

QString qualification_list_sql()
{
  return employee_list_sql(QStringLiteral("qualification AS \"Qualification\", passingdate AS \"Passing Date\", "
                                          "institution AS \"Institution\""),
                           QStringLiteral("employee_qualification"), kQualificationsOf);
}

QStringList institutions(db::Connection& conn)
{
  // Institutions of every company are offered. Saves trim and upper-case them, so "City College "
  // and "CITY COLLEGE" become one entry; COALESCE drops null along with empty.
  const db::Result r = conn.exec(QStringLiteral("SELECT DISTINCT institution FROM employee_qualification "
                                                "WHERE COALESCE(institution, '') <> '' ORDER BY institution"));
  return db::column_of(r);
}

// Works on the caller's record, which holds the trimmed and upper-cased texts afterwards even when
// the save is refused.
Outcome save_qualification(db::Connection& conn, Qualification& q)
{
  q.ecode = normal_code(q.ecode);
  q.qualification = q.qualification.trimmed().toUpper();
  q.institution = q.institution.trimmed().toUpper();
  if (q.qualification.isEmpty())
    return Outcome::refused(QStringLiteral("Selection Can not be Blank"));
  if (q.rowpos == 0) {
    qualification_map().insert(conn, q);
  } else {
    if (!belongs_to_company(conn, qualification_map(), q))
      return Outcome::refused(QStringLiteral("Inavlid Employee"));
    qualification_map().update(conn, q);
  }
  return {};
}

void delete_qualification(AppContext& ctx, const Qualification& q)
{
  delete_row(ctx, qualification_map(), q, QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"),
             list_query(QStringLiteral("EMPLOYEE_QUALIFICATION"), ctx.mCOMPANY_NUMBER, normal_code(q.ecode),
                        QStringLiteral("ECODE,PASSINGDATE desc")));
}

QList<FamilyMember> family_of(db::Connection& conn, int company, const QString& ecode)
{
  return family_map().select(conn, kFamilyOf, {Value(company), Value(normal_code(ecode))});
}

// The list finds its columns whatever their case, so the flag behind the shown "Nominee" has a
// name of its own.
QString family_list_sql()
{
  // A null or 0 nominee reads No and any other number Yes, while nominee_mark carries the stored
  // value.
  return employee_list_sql(QStringLiteral("name AS \"Name\", dob AS \"Date of Birth\", sex AS \"Sex\", relationship AS \"Relation\", "
                                          "CASE WHEN COALESCE(nominee, 0) = 0 THEN 'No' ELSE 'Yes' END AS \"Nominee\", "
                                          "nominee AS nominee_mark"),
                           QStringLiteral("employee_family_detail"), kFamilyOf);
}

Outcome save_family_member(db::Connection& conn, FamilyMember& m, const AuditStamp& stamp)
{
  m.ecode = normal_code(m.ecode);
  if (m.name.trimmed().isEmpty())
    return Outcome::refused(QStringLiteral("Name can not be blank"));
  if (!family_sexes().contains(m.sex) || !family_relationships().contains(m.relationship))
    return Outcome::refused(QStringLiteral("Invalid Selection"));
  if (m.rowpos == 0) {
    // The audit columns are no part of family_map, so they are passed beside it on both insert and
    // update; names and values have to stay in the same order.
    family_map().insert(conn, m, audit_columns(), audit_values(stamp));
  } else {
    if (!belongs_to_company(conn, family_map(), m))
      return Outcome::refused(QStringLiteral("Inavlid Employee"));
    family_map().update(conn, m, audit_columns(), audit_values(stamp));
  }
  return {};
}

void delete_family_member(AppContext& ctx, const FamilyMember& m)
{
  delete_row(ctx, family_map(), m, QStringLiteral("FRM_EMPLOYEE_FAMILY"),
             list_query(QStringLiteral("EMPLOYEE_FAMILY_DETAIL"), ctx.mCOMPANY_NUMBER, normal_code(m.ecode),
                        QStringLiteral("ECODE,DOB")));
}
