/*
 * Writes one of seven delimited text files about a company's provident fund members for the month
 * of the work date. write_portal_file looks up the kind, asks portal_records for the lines and
 * writes them under portal_heading. Each record builder returns plain lists of fields, and a
 * field's place in the list is its only link to the heading. The member files share the selection
 * in members(), while the wage file starts from the salary rows and also reports those left out.
 */
#include "statutory/pf_portal_files.h"

#include "employees/employee.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/settings_files.h"
#include "db/record_fields.h"
#include "employees/qualifications_and_family.h"
#include "payroll/documented_salary.h"
#include "statutory/statutory_period.h"
#include "statutory/statutory_rows.h"

#include <QFile>

namespace {

// The headings below contain this same text and are split on it, so a change here has to be made
// in them too.
const QString kSeparator = QStringLiteral("#~#");

QString day(const std::optional<QDate>& d)
{
  return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The whole trimmed text is compared, not its beginning, so " MR " counts as "Mr" but "Mrs" does
// not.
bool same(const QString& text, const char* word)
{
  return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString yes_no(bool yes) { return yes ? QStringLiteral("Y") : QStringLiteral("N"); }
QString gender(const StatutoryMember& m) { return same(m.initial, "Mr") ? QStringLiteral("M") : QStringLiteral("F"); }
// The title alone decides: Mrs gives S and any other title F, whatever the married field holds.
QString relation(const StatutoryMember& m) { return same(m.initial, "Mrs") ? QStringLiteral("S") : QStringLiteral("F"); }
QString expat(const StatutoryMember& m) { return yes_no(same(m.ecategory, "EXPAT")); }

// The exit date of a member who left by the month's end.
QString exit_day(const StatutoryMember& m, const ReturnMonth& month)
{
  // month.next is the first day of the following month and is itself excluded. For March a leaving
  // date of 31 March is written, while 1 April, or no date, gives an empty field.
  return m.edol && *m.edol < month.next ? day(m.edol) : QString();
}

// Members: a provident fund number other than none or zero, and not left before the month began.
// With `left_in_month` only those who left before the month's end.
QList<StatutoryMember> members(AppContext& ctx, const ReturnMonth& month, bool left_in_month = false)
{
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(month.first)};
  // The pattern matches a text of zeros only, or none at all, so "000" is passed over and "0012"
  // is kept. Nulls become empty text first, as a null would make the test neither true nor false.
  QString where = QStringLiteral("company = $1 AND COALESCE(trim(pfno), '') !~ '^0*$' AND ") + not_left_before_sql(QString(), 2);
  if (left_in_month) {
    // The third parameter is added only together with the clause that uses it, so the list fits
    // the statement in both cases. A member without a leaving date gets a far one and so is not
    // among the leavers.
    params << Value(month.next);
    where += QStringLiteral(" AND COALESCE(edol, '20781231') < $3");
  }
  return statutory_member_map().select(ctx.CS_BRIMVALETTA, where + QStringLiteral(" ORDER BY pfno, ecode"), params);
}

QList<QStringList> employee_data(AppContext& ctx, const ReturnMonth& month)
{
  QList<QStringList> records;
  for (const StatutoryMember& m : members(ctx, month)) {
    // One answer fills both the EPF and the EPS flag. The other empty fields below are the bank
    // branch and the district.
    const QString contributes = yes_no(m.pfpcnt > 0);
    // No past service is kept: the field stays empty.
    records << QStringList{m.pfno,     m.full_name(), gender(m),    m.father_name, QStringLiteral("N"),
                           expat(m),   day(m.edob),   day(m.edoj),  m.cphone,      m.email,
                           QString(),  contributes,   contributes,  m.bankac,      m.bankname,
                           QString(),  m.padd1,       m.padd2,      m.pcity,       QString(),
                           m.pstate,   m.ppin,        yes_no(m.married), relation(m)};
  }
  return records;
}

// A sum of the month, nothing for Null.
QString portal_sum_text(const std::optional<double>& sum)
{
  // A sum of 0 is written as a figure; only Null leaves the field empty.
  return sum ? number_text(*sum) : QString();
}

// The salary rows of the month's wages: the company's ($1) with a provident fund rate, of the month
// ($2), of any salary type; over the rows `alias` ("alias." before each column, empty for none).
QString wage_rows(const QString& alias)
{
  // arg() replaces every %1, so the alias goes before all three columns. Callers must bind the
  // company first and the month's first day second.
  return QStringLiteral("%1company = $1 AND COALESCE(%1pfpcnt, 0) > 0 AND %1mth = $2").arg(alias);
}

// The members' months the wage file leaves out.
QList<LeftOut> wage_data_left_out(AppContext& ctx, const ReturnMonth& month)
{
  // Using the same wage_rows condition as wage_data keeps both to the same members and month; only
  // the set of salary rows differs.
  return left_out_of(ctx.CS_BRIMVALETTA, QStringLiteral("s"),
                     QStringLiteral("FROM %1 JOIN employee_master m ON m.company = s.company AND m.ecode = s.ecode "
                                    "WHERE %2")
                       .arg(left_out_salary_rows_sql(QStringLiteral("s")), wage_rows(QStringLiteral("s."))),
                     {Value(ctx.mCOMPANY_NUMBER), Value(month.first)});
}

QList<QStringList> wage_data(AppContext& ctx, const ReturnMonth& month)
{
  const std::optional<StatutoryHead> epf =
    statutory_head(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, month.first, {QStringLiteral("EPF")});
  // Without a formula the subselect would hold empty brackets, so no query is run.
  if (!epf || epf->calcval.trimmed().isEmpty())
    return {};
  // Each salary row of the month that reaches a document with a provident fund rate, of any
  // salary type, with its member's record of the same company. The formula is evaluated over the
  // salary rows alone, as the engine evaluates it.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT m.pfno, s.wages, s.epf, m.edol FROM (SELECT rowpos, company, ecode, (%1) AS wages, "
                   "%2 AS epf FROM %3 WHERE %4) s "
                   "JOIN employee_master m ON m.company = s.company AND m.ecode = s.ecode ORDER BY s.ecode, s.rowpos")
      .arg(epf->calcval, epf->description, documented_salary_rows_sql(QStringLiteral("r")), wage_rows(QString())),
    {Value(ctx.mCOMPANY_NUMBER), Value(month.first)});
  // Salary rows are not added up here: a member with two of them in the month gets two lines, in
  // rowpos order. Refund, days and arrears are written as a fixed 0.
  QList<QStringList> records;
  for (int row = 0; row < r.rows(); ++row) {
    const std::optional<QDate> edol = fields::date(r, row, "edol");
    records << QStringList{fields::text(r, row, "pfno"), portal_sum_text(fields::number(r, row, "wages")),
                           portal_sum_text(fields::number(r, row, "epf")),
                           QStringLiteral("0"), QStringLiteral("0"),
                           edol && *edol < month.next ? day(edol) : QString(), QString(),
                           QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
  }
  return records;
}

QList<QStringList> form2(AppContext& ctx, const ReturnMonth& month)
{
  // A nominee's age is reckoned at today's year, not at the year of the return.
  const int this_year = ctx.clock->today().year();
  QList<QStringList> records;
  for (const StatutoryMember& m : members(ctx, month)) {
    // Each nominee gives a line of its own, so a member without any marked nominee does not appear
    // in the file.
    const QList<FamilyMember> nominees = family_map().select(
      ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 AND ecode = $2 AND COALESCE(nominee, 0) = 1 ORDER BY rowpos"),
      {Value(m.company), Value(m.ecode)});
    for (const FamilyMember& nominee : nominees) {
      const QString& name = nominee.name;
      const QString sex = nominee.sex.left(1);
      const QString rel = nominee.relationship.left(1);
      // An invalid date becomes no date, which leaves the birth field empty and the minor flag at
      // N.
      const std::optional<QDate> dob = nominee.dob.isValid() ? std::optional<QDate>(nominee.dob) : std::nullopt;
      // Only the years are compared. In 2024 a nominee born in 2006 gives 18 and is a minor; one
      // born in 2005 gives 19 and is not, whatever the day of birth.
      const bool minor = dob && this_year - dob->year() < 19;
      QStringList f{m.pfno, name, sex, m.padd1, m.padd2, m.pcity, QString(), m.pstate, m.ppin, rel, day(dob),
                    QStringLiteral("100"), yes_no(minor), QStringLiteral("N")};
      // Fields 15 to 32 are the guardian's eight and the pension nominee's ten. They must be
      // present though empty, or the family fields, which start at 33, would move under the wrong
      // headings.
      for (int i = 15; i <= 32; ++i)
        f << QString();
      // The nominee is repeated as the family member, with the address of the member in both
      // places. These eleven fields bring the line to 43.
      f << name << sex << m.padd1 << m.padd2 << m.pcity << QString() << m.pstate << m.ppin << rel << day(dob)
        << QStringLiteral("N");
      records << f;
    }
  }
  return records;
}

QList<QStringList> form10(AppContext& ctx, const ReturnMonth& month)
{
  QList<QStringList> records;
  // With the flag set, members() returns only people whose leaving date falls in the month, so the
  // date field is filled on each line.
  for (const StatutoryMember& m : members(ctx, month, true))
    records << QStringList{m.pfno, day(m.edol), leaving_reason_code(m.leaving_reason)};
  return records;
}

QList<QStringList> annexure_i(AppContext& ctx, const ReturnMonth& month)
{
  QList<QStringList> records;
  for (const StatutoryMember& m : members(ctx, month))
    records << QStringList{m.pfno, m.trimmed_name(), m.ecode, m.trimmed_name(), m.adhar, m.bankac, m.bankcode};
  return records;
}

QList<QStringList> annexure_details(AppContext& ctx, const ReturnMonth& month)
{
  QList<QStringList> records;
  for (const StatutoryMember& m : members(ctx, month)) {
    // The same day serves as the exit from both EPF and EPS, just as the joining date is used for
    // both. A leaving date after the month stays out.
    const QString exit = exit_day(m, month);
    records << QStringList{m.pfno,       m.trimmed_name(), expat(m), m.cphone, m.email,    m.father_name,
                           relation(m),  day(m.edob),       gender(m), day(m.edoj), day(m.edoj), exit, exit,
                           leaving_reason_code(m.leaving_reason)};
  }
  return records;
}

} // namespace

const QList<PortalKind>& portal_kinds()
{
  // Each entry ties a file to its button, caption, file name prefix and closing message. A new
  // kind also needs its case in portal_heading and portal_records.
  static const QList<PortalKind> kinds{
    {PortalFile::EmployeeData, QStringLiteral("BTN_EMP_DATA"), QStringLiteral("Employee Data"),
     QStringLiteral("EMPLOYEE_DATA_"), QStringLiteral("Employee Data Downloaded")},
    {PortalFile::MonthlyWageData, QStringLiteral("BTN_MTH_DATA"), QStringLiteral("Monthly Wage Data"),
     QStringLiteral("MONTHLY_WAGE_DATA_"), QStringLiteral("Monthly Wages Data Downloaded")},
    {PortalFile::Form2, QStringLiteral("BTN_FORM2"), QStringLiteral("Form 2"), QStringLiteral("FORM_2_"),
     QStringLiteral("Form 2 Downloaded")},
    {PortalFile::Form10, QStringLiteral("BTN_FORM10"), QStringLiteral("Form 10"), QStringLiteral("FORM_10_"),
     QStringLiteral("Form 10 Downloaded")},
    {PortalFile::AnnexureI, QStringLiteral("BTN_ANX_I"), QStringLiteral("Annexure-I (Aadhar Details of Members)"),
     QStringLiteral("EPF-ANX-I_"), QStringLiteral("EPF Annexure-I Downloaded")},
    {PortalFile::AnnexureII, QStringLiteral("BTN_ANX_II"),
     QStringLiteral("Annexure-II (Missing Details of Members - Form5 / Form 10)"), QStringLiteral("EPF-ANX-II_"),
     QStringLiteral("EPF Annexure-II Downloaded")},
    {PortalFile::AnnexureIII, QStringLiteral("BTN_ANX_III"),
     QStringLiteral("Annexure-III (Correction of Details of Members - Form5 / Form 10)"), QStringLiteral("EPF-ANX-III_"),
     QStringLiteral("EPF Annexure-III Downloaded")},
  };
  return kinds;
}

const PortalKind& portal_kind(PortalFile file)
{
  for (const PortalKind& k : portal_kinds())
    if (k.file == file)
      return k;
  // The fallback gives the function something to return for a kind not in the table. The reference
  // stays valid, as the list is static.
  return portal_kinds().first();
}

QString portal_file_path(const AppContext& ctx, PortalFile file)
{
  // Form 10 of company 12 for March 2024 becomes DOWNLOAD/FORM_10_12_Mar2024.CSV.
  return install_path(QStringLiteral("DOWNLOAD/") + portal_kind(file).prefix + QString::number(ctx.mCOMPANY_NUMBER) + u'_' +
                      english_date(ctx.DTP_WRKDT, QStringLiteral("MMMyyyy")) + QStringLiteral(".CSV"));
}

QStringList portal_heading(PortalFile file)
{
  // Annexures II and III leave the switch and share the heading at the end. The order of names
  // here is the order of fields in the matching record builder, so the two must be changed
  // together.
  switch (file) {
  case PortalFile::EmployeeData:
    return QStringLiteral("EMP_NO#~#MEMBER_NAME#~#GENDER#~#FATHER'S NAME#~#DISABLED#~#INTL WORKER#~#DOB#~#DOJ#~#MOBILE#~#"
                          "E-MAIL ID#~#PAST SERVICE#~#H FLAG EPF#~#H FLAG EPS#~#BANK A/C#~#BANK NAME#~#BANK BR#~#"
                          "ADDRESS 1#~#ADDRESS 2#~#ADDRESS CITY#~#ADDRESS DISTRICT#~#ADDRESS STATE#~#ADDRESS PIN#~#"
                          "MARITAL STATUS#~#FATHER OR HUSBAND FLAG")
      .split(kSeparator);
  case PortalFile::MonthlyWageData:
    return QStringLiteral("PF NO#~#WAGES#~#EPF_EE#~#EE Refund#~#NCP Days#~#DOL#~#RFL#~#WAGE ARR#~#EE ARR#~#ER ARR#~#EPS ARR")
      .split(kSeparator);
  case PortalFile::Form2:
    return QStringLiteral("EMP_NO#~#PF NOMINEE NAME#~#GENDER#~#ADD I#~#ADD 2#~#ADD CITY#~#DISTRICT#~#ADD STATE#~#PIN#~#"
                          "RELATION#~#DOB#~#SHARE#~#MINOR#~#LUNATIC#~#GUARDIAN NAME#~#GUARDIAN_RELATION#~#GADDR1#~#"
                          "GADDR2#~#GDIST#~#GCITY#~#GSTATE#~#GPIN#~#PENSION NOMINEE NAME#~#GENDER#~#ADD I#~#ADD 2#~#"
                          "ADD CITY#~#DISTRICT#~#ADD STATE#~#PIN#~#DOB#~#RELATION#~#FAMILY NAME#~#GENDER#~#ADD I#~#"
                          "ADD 2#~#ADD CITY#~#DISTRICT#~#ADD STATE#~#PIN#~#RELATION#~#DOB#~#DISABLED")
      .split(kSeparator);
  case PortalFile::Form10:
    return QStringLiteral("PFNO#~#DOL#~#RFL").split(kSeparator);
  case PortalFile::AnnexureI:
    return QStringLiteral("Member ID#~#Member NAME#~#EID (Enrolment ID)#~#Name as per EID#~#AADHAR#~#Bank Accoun No#~#"
                          "IFSC Code")
      .split(kSeparator);
  case PortalFile::AnnexureII:
  case PortalFile::AnnexureIII:
    break;
  }
  return QStringLiteral("Member ID#~#Member NAME#~#International Worker#~#Mobile Number#~#E-Mail ID#~#"
                        "Father's/Husband's Name#~#Relationship with the Member#~#Date of Birth#~#Gender#~#"
                        "Date of Joining EPF#~#Date of Joining EPS#~#Date of Exit from EPF#~#Date of Exit from EPS#~#"
                        "Reason for leaving")
    .split(kSeparator);
}

QList<QStringList> portal_records(AppContext& ctx, PortalFile file)
{
  const ReturnMonth month = ReturnMonth::of(ctx.DTP_WRKDT);
  switch (file) {
  case PortalFile::EmployeeData:
    return employee_data(ctx, month);
  case PortalFile::MonthlyWageData:
    return wage_data(ctx, month);
  case PortalFile::Form2:
    return form2(ctx, month);
  case PortalFile::Form10:
    return form10(ctx, month);
  case PortalFile::AnnexureI:
    return annexure_i(ctx, month);
  case PortalFile::AnnexureII:
  // Both annexures leave the switch for the same records; only their file names and messages
  // differ.
  case PortalFile::AnnexureIII:
    break;
  }
  return annexure_details(ctx, month);
}

PortalOutcome write_portal_file(AppContext& ctx, PortalFile file)
{
  const PortalKind& kind = portal_kind(file);
  const QString path = portal_file_path(ctx, file);
  // Checked before the writer is opened, so a month without the head does not touch the file.
  if (file == PortalFile::MonthlyWageData &&
      !statutory_head(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT, {QStringLiteral("EPF")}))
    return {false, 0, QStringLiteral("EPF Salary Head not Defined for the Month")};
  AnsiTextWriter w(path);
  if (!w.open())
    return {false, 0, QStringLiteral("File not written: ") + path};
  const QList<QStringList> records = portal_records(ctx, file);
  // With no records the heading is left out as well.
  if (!records.isEmpty())
    w.write_line(portal_heading(file).join(kSeparator));
  for (const QStringList& r : records)
    w.write_line(r.join(kSeparator));
  if (!w.close())
    return {false, 0, QStringLiteral("File not written: ") + path};
  QString message = kind.message + QChar(13) + QStringLiteral("Refer file ") + path;
  // Only the wage file is built from salary rows, so only it can have months left out. They are
  // added to the message of a successful run and do not make it fail.
  if (file == PortalFile::MonthlyWageData)
    if (const QList<LeftOut> left_out = wage_data_left_out(ctx, ReturnMonth::of(ctx.DTP_WRKDT)); !left_out.isEmpty())
      message += QStringLiteral("\r\r") + not_computed_message(left_out, QStringLiteral("wage file"));
  return {true, static_cast<int>(records.size()), message};
}

QString leaving_reason_code(const QString& reason)
{
  if (reason.trimmed().isEmpty())
    return {};
  // The letter after the first bracket is the code: in "Retirement (S)" the bracket is at 11 and
  // the character at 12 gives "S". Without a bracket the first letter is used, so "Death" gives
  // "D". A bracket at the very end gives an empty code.
  const qsizetype open = reason.indexOf(u'(');
  return open < 0 ? reason.left(1) : reason.mid(open + 1, 1);
}
