/*
 * Finds the salary head a return is based on and supplies the employee record's column map, name
 * forms and sort orders. statutory_head hands back a name already checked as a plain identifier,
 * because callers build it into SQL as a column. The name functions differ only in how they treat
 * blanks and a missing middle name. The map and the ORDER BY text are separate pieces for the
 * statements that read employees.
 */
#include "statutory/statutory_rows.h"

#include "payroll/salary_head.h"

namespace {

QString joined(const QStringList& parts)
{
  return parts.join(QLatin1Char(' '));
}

QString without_trailing_blanks(QString s)
{
  // Takes off plain blanks at the end only; leading blanks and tabs stay, unlike with trimmed().
  while (s.endsWith(u' '))
    s.chop(1);
  return s;
}

} // namespace

std::optional<StatutoryHead> statutory_head(db::Connection& conn, int company, const QDate& month,
                                            const QStringList& names)
{
  const QDate first(month.year(), month.month(), 1);
  QStringList upper;
  for (const QString& n : names)
    upper << n.toUpper();
  // The three fixed values go in first because the statement names them $1 to $3; bound_list then
  // works on the same list for the names.
  QList<Value> params{Value(company), Value(first), Value(first.addMonths(1))};
  const QString marks = bound_list(upper, params);
  // When several names match, the lowest rowpos wins; the order of `names` has no influence.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT description, calcval, calcmethod FROM pay_salary_structure "
                   "WHERE company = $1 AND upper(trim(tp)) = 'D' AND variable = 1 AND upper(trim(description)) IN (%1) "
                   "AND wef <= $2 AND wet > $3 ORDER BY rowpos LIMIT 1")
      .arg(marks),
    params);
  if (r.rows() == 0)
    return std::nullopt;
  const SalaryHead found = salary_head_map().read(r, 0);
  StatutoryHead head{found.description.trimmed(), found.calcval, found.calcmethod};
  // The name becomes a column reference of the statements.
  if (!db::is_safe_identifier(head.description))
    return std::nullopt;
  return head;
}

QString spaced_name(const QString& first, const QString& middle, const QString& last)
{
  return joined({first, middle, last});
}

QString trimmed_name(const QString& first, const QString& middle, const QString& last)
{
  return joined({without_trailing_blanks(first), without_trailing_blanks(middle), without_trailing_blanks(last)});
}

QString StatutoryMember::trimmed_name() const
{
  // The leading :: is needed: inside the member, the plain name would find this function itself,
  // which takes no arguments.
  return ::trimmed_name(fname, mname, lname);
}

QString StatutoryMember::full_name() const
{
  // Only the middle name is dropped when empty. For "A", "" and "B" this gives "A B" with one
  // blank, where trimmed_name() gives two; an empty first or last name still leaves its blank.
  QStringList parts{fname.trimmed()};
  if (!mname.trimmed().isEmpty())
    parts << mname.trimmed();
  parts << lname.trimmed();
  return joined(parts);
}

const db::RecordMap<StatutoryMember>& statutory_member_map()
{
  using M = StatutoryMember;
  // Built once, on the first call, and shared by later ones. Each column name is tied to its
  // member here, so a new field of the record needs its own line to be read.
  static const db::RecordMap<M> map = [] {
    db::RecordMap<M> m(QStringLiteral("employee_master"));
    m.column("company", &M::company)
      .column("ecode", &M::ecode)
      .column("initial", &M::initial)
      .column("fname", &M::fname)
      .column("mname", &M::mname)
      .column("lname", &M::lname)
      .column("father_name", &M::father_name)
      .column("pfno", &M::pfno)
      .column("pfpcnt", &M::pfpcnt)
      .column("edob", &M::edob)
      .column("edoj", &M::edoj)
      .column("edol", &M::edol)
      .column("leaving_reason", &M::leaving_reason)
      .column("edepartment", &M::edepartment)
      .column("ecategory", &M::ecategory)
      .column("egrade", &M::egrade)
      .column("elevel", &M::elevel)
      .column("casual", &M::casual)
      .column("contract_employee", &M::contract_employee)
      .column("married", &M::married)
      .column("gratuity_pcnt", &M::gratuity_pcnt)
      .column("tpin", &M::tpin)
      .column("otherid", &M::otherid)
      .column("cphone", &M::cphone)
      .column("email", &M::email)
      .column("adhar", &M::adhar)
      .column("bankac", &M::bankac)
      .column("bankname", &M::bankname)
      .column("bankcode", &M::bankcode)
      .column("padd1", &M::padd1)
      .column("padd2", &M::padd2)
      .column("pcity", &M::pcity)
      .column("pstate", &M::pstate)
      .column("ppin", &M::ppin)
      .column("wdoff", &M::wdoff);
    return m;
  }();
  return map;
}

QString member_order_sql(MemberOrder order)
{
  // Each text begins with a blank so that it can be appended to a statement, and ends with ecode
  // so that equal numbers, names or departments keep a settled order. Department leaves the switch
  // and takes the return below it.
  switch (order) {
  case MemberOrder::PfNumber:
    return QStringLiteral(" ORDER BY pfno NULLS FIRST, ecode");
  case MemberOrder::Name:
    return QStringLiteral(" ORDER BY fname NULLS FIRST, mname NULLS FIRST, lname NULLS FIRST, ecode");
  case MemberOrder::Department:
    break;
  }
  return QStringLiteral(" ORDER BY edepartment NULLS FIRST, ecode");
}
