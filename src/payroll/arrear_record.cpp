/*
 * Converts between the kinds of arrear and their stored texts, works out what a period covers, and
 * maps EMPLOYEE_ARREAR rows to records.
 */
#include "payroll/arrear_record.h"

#include "common/dates.h"

QString arrear_type_text(ArrearKind kind)
{
  return kind == ArrearKind::Salary ? QStringLiteral("Salary Arrear") : QStringLiteral("Leave Arrear");
}

QString arrear_letter(ArrearKind kind)
{
  return kind == ArrearKind::Salary ? QStringLiteral("S") : QStringLiteral("L");
}

ArrearKind arrear_kind_of(const QString& text)
{
  return text.trimmed().startsWith(u'S', Qt::CaseInsensitive) ? ArrearKind::Salary : ArrearKind::Leave;
}

// Invalid dates give 0 and reversed ones can give 0 or less, so callers test for a positive
// length. Leave from 5 to 7 March is 2 + 1 = 3 days; salary from November 2023 to February 2024 is
// 12 + 2 - 11 + 1 = 4 months.
int ArrearPeriod::length() const
{
  if (!from.isValid() || !to.isValid())
    return 0;
  if (kind == ArrearKind::Leave)
    return static_cast<int>(from.daysTo(to)) + 1;
  return (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
}

QList<QDate> ArrearPeriod::months() const
{
  QList<QDate> list;
  const int count = kind == ArrearKind::Salary ? length() : std::min(length(), 1);
  // Months are added to the first day, since from 31 January a later month would be cut to its own
  // last day. A negative count yields an empty list.
  for (int i = 0; i < count; ++i)
    list << MONTH_FIRST_DATE(from).addMonths(i);
  return list;
}

const db::RecordMap<ArrearRecord>& arrear_record_map()
{
  static const db::RecordMap<ArrearRecord> map = db::RecordMap<ArrearRecord>(QStringLiteral("employee_arrear"))
    .key("rowpos", &ArrearRecord::rowpos)
    .column("company", &ArrearRecord::company)
    .column("ecode", &ArrearRecord::ecode)
    .column("arreartype", &ArrearRecord::arreartype)
    .column("wef", &ArrearRecord::wef)
    .column("wet", &ArrearRecord::wet)
    .column("mth", &ArrearRecord::mth);
  return map;
}

// Uses the same condition and order as arrear_list, so over unchanged data both give the same
// sequence.
QList<ArrearRecord> recorded_arrears(db::Connection& conn, int company, const QString& ecode)
{
  return arrear_record_map().select(conn,
                                    QStringLiteral("company = $1 AND upper(ecode) = $2 "
                                                   "ORDER BY wef, wet DESC, arreartype, mth, rowpos"),
                                    {Value(company), Value(ecode.trimmed().toUpper())});
}
