/*
 * Works out a second time, with its own arithmetic, what the April 2024 payroll run should leave
 * for a sample of employees, and reports each value that differs. read_sample loads master data,
 * revisions, day rows and loans; expected_month turns one employee into expected columns;
 * differences sets these against the stored rows. Comparison is exact, so each rounding and its
 * place in the order matter. The sample has to be read before the run: its day rows come from the
 * table in which differences later counts the run's, and read afterwards they would only confirm
 * themselves.
 */
#include "reference.h"

#include "common/value_format.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace bench {
namespace {

const QDate kFirst(2024, 4, 1);
const QDate kLast(2024, 4, 30);
// Stands in for a missing leaving date, the same day the master query in read_sample falls back
// on.
const QDate kFarEnd(2078, 12, 31);
constexpr double kReferenceMonthDays = 30;

// The generated company's fixed heads: prorated for loss of pay (basic and allowances), kept as
// the revision has them (reimbursements, paid for the days a revision pays, and the one fixed
// deduction).
const QStringList kProrated{"basic", "hra", "conv", "med", "spl", "edu", "shift", "attb", "food"};
// insure is the deduction among them, and expected_month treats it apart from the three before it.
const QStringList kKept{"lta", "phone", "books", "insure"};
// In lower case, as expected_month keys its counts; a code without day rows is still expected, as
// 0.
const QStringList kLeaveCodes{"wrk", "wdo", "lop", "cl", "el"};

// The rounding of the books, worked here on the digits of the amount as printed with fifteen
// significant digits (not with the program's own routines): whole units with a half away from
// zero, and two decimals with a half to the even digit.
double rounded(double v, int decimals, bool half_to_even)
{
  // Printing first makes a half visible as a half: 2.675 has no exact binary form, yet prints as
  // "2.675". To two decimals it gives kept "267" and rest "5", and as 7 is odd it goes up to 2.68,
  // while 2.665 stays at 2.66.
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", std::fabs(v));
  std::string digits(text);
  if (digits.find_first_of("eE") != std::string::npos)
    return v; // too large or too small for a fraction to matter
  const std::size_t point = digits.find('.');
  std::string whole_part = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  // Pads with zeros to one digit more than is kept, so that rest[0] exists even for a whole
  // number: "3" to two decimals has the fraction "000".
  fraction.resize(std::max<std::size_t>(fraction.size(), static_cast<std::size_t>(decimals) + 1), '0');
  std::string kept = whole_part + fraction.substr(0, static_cast<std::size_t>(decimals));
  const std::string rest = fraction.substr(static_cast<std::size_t>(decimals));
  const bool over_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
  const bool half = rest[0] == '5' && !over_half;
  const bool up = over_half || (half && (!half_to_even || (kept.back() - '0') % 2 == 1));
  // Adds one to the last digit kept, carrying.
  for (std::size_t i = kept.size(); up && i-- > 0;) {
    // A nine turns to zero and the carry moves left; past the first digit a new 1 is put in front.
    // So 9.995 to two decimals goes from "999" to "1000", which is 10.00.
    if (kept[i] == '9') {
      kept[i] = '0';
      if (i == 0)
        kept.insert(kept.begin(), '1');
      continue;
    }
    ++kept[i];
    break;
  }
  // One division of a whole number by a power of ten gives the double nearest to the decimal,
  // which is what lets differences compare with != and no tolerance.
  const double magnitude = std::stod(kept) / std::pow(10.0, decimals);
  return v < 0 ? -magnitude : magnitude;
}

double whole(double v) { return rounded(v, 0, false); }
double cents(double v) { return rounded(v, 2, true); }

bool booked(const QString& time) { return !time.trimmed().isEmpty() && time.trimmed() != QLatin1String("__:__"); }
// Takes the first two and last two characters, so the time must be hh:mm without blanks around it:
// "08:30" is 510.
int minutes(const QString& time) { return time.left(2).toInt() * 60 + time.right(2).toInt(); }
// Qt numbers Monday 1 to Sunday 7; here Sunday becomes 0, the numbering that wdoff is searched
// with and overtime tests for.
int weekday(const QDate& d) { return d.dayOfWeek() % 7; }

// The first match wins, so where revisions overlap the order of the list decides: read_sample puts
// the latest chgdate first, then the highest rowpos. The pointer leads into e.revisions and serves
// pay_of as the revision's identity.
const SampleRevision* in_force(const SampleEmployee& e, const QDate& day)
{
  for (const SampleRevision& r : e.revisions)
    if (r.chgdate <= day && day <= r.wet)
      return &r;
  return nullptr;
}

// The same daily sum divided in two ways: period by the 30 days of the month, full by the days
// actually covered. With basic 30000 and joining on 16 April the sum is 450000, so period is 15000
// and full 30000.
struct Pay {
  QDate from, to;
  QHash<QString, double> period, full;
  bool blended = false;
  int days = 0; // in service, with a revision in force
};

Pay pay_of(const SampleEmployee& e)
{
  Pay pay;
  QHash<QString, double> sums;
  int paid_days = 0;
  QSet<const SampleRevision*> used;
  const QDate from = std::max(kFirst, e.edoj);
  const QDate to = std::min(kLast, e.edol.value_or(kFarEnd));
  // Each day adds the whole monthly rate of its revision, so a change within the month weighs by
  // days: 10 days at 30000 and 20 at 33000 sum to 960000, a rate of 32000.
  for (QDate d = from; d <= to; d = d.addDays(1)) {
    const SampleRevision* r = in_force(e, d);
    if (!r)
      continue;
    // from and to are the first and last covered days; a gap between revisions lies inside them
    // but is not counted in days.
    if (!pay.from.isValid())
      pay.from = d;
    pay.to = d;
    ++paid_days;
    used.insert(r);
    for (const QString& head : kProrated + kKept)
      sums[head] += r->rates.value(head);
  }
  pay.blended = used.size() > 1;
  pay.days = paid_days;
  for (const QString& head : kProrated + kKept) {
    pay.period[head] = cents(sums[head] / kReferenceMonthDays);
    pay.full[head] = cents(sums[head] / paid_days);
  }
  return pay;
}

// The month's day rows once the calendar is complete.
QList<SampleDay> completed_days(const SampleEmployee& e, const Pay& pay)
{
  // The order of the steps matters. Gaps within the pay span are filled first, then rows outside
  // the employment are dropped, and only then is the rest of April filled, so that a dropped day
  // comes back as LOP instead of vanishing.
  QList<SampleDay> rows = e.days;
  auto has_row = [&](const QDate& d) {
    return std::any_of(rows.cbegin(), rows.cend(), [&](const SampleDay& r) { return r.day == d; });
  };
  for (QDate d = pay.from; d <= pay.to; d = d.addDays(1))
    if (!has_row(d))
      rows << SampleDay{d, e.wdoff.contains(QString::number(weekday(d))) ? QStringLiteral("WDO") : QStringLiteral("LOP"), 0,
                        QStringLiteral("__:__"), QStringLiteral("__:__")};
  if (e.edoj > kFirst)
    rows.removeIf([&](const SampleDay& r) { return r.day < e.edoj; });
  if (e.edol && *e.edol < kLast)
    rows.removeIf([&](const SampleDay& r) { return r.day > *e.edol; });
  // These days count as LOP even when they are weekly offs: someone who joins on 16 April gets
  // fifteen of them, none paid.
  for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
    if ((d < pay.from || d > pay.to) && !has_row(d))
      rows << SampleDay{d, QStringLiteral("LOP"), 0, {}, {}};
  return rows;
}

// Overtime on working days (beyond eight hours) or on Sundays (every hour) within the employment
// (days booked before joining or after leaving are not paid), totals kept in single precision as
// the books did.
void overtime(const SampleEmployee& e, double base, bool sundays, double rate, double& amount, double& hours)
{
  float a = 0, h = 0;
  for (const SampleDay& d : e.days) {
    if (!booked(d.intime) || !booked(d.outtime) || (weekday(d.day) == 0) != sundays || d.day < e.edoj
        || (e.edol && d.day > *e.edol))
      continue;
    const int in = minutes(d.intime), out = minutes(d.outtime);
    // An out time not later than the in time belongs to the next day: 22:00 to 06:00 is 360 - 1320
    // + 1440 = 480 minutes, eight hours. Equal times count as 24 hours.
    const double worked = (out > in ? out - in : out - in + 1440) / 60.0;
    // Held at zero, so that a short day does not eat into the overtime of another.
    const double extra = sundays ? worked : std::max(worked - 8, 0.0);
    h += static_cast<float>(extra);
    // The monthly base becomes a day's and then an hour's pay: 24000 is 800 a day and 100 an hour,
    // so 1.5 hours at rate 2 bring 300.
    a += static_cast<float>(rate * (base / kReferenceMonthDays) / 8 * extra);
  }
  amount = cents(a);
  hours = cents(h);
}

// The yearly tax is add plus percentage of what exceeds from; add is the tax on the slabs below,
// so the tax does not jump at a limit. 600000 gives 12500 + 20% of 100000 = 32500.
struct Slab {
  double percentage = 0, from = 0, add = 0;
};

// The company's tax-slab procedure.
Slab slab_of(double taxable)
{
  if (taxable <= 0)
    return {};
  if (taxable <= 250000)
    return {0, 0, 0};
  if (taxable <= 500000)
    return {5, 250000, 0};
  if (taxable <= 1000000)
    return {20, 500000, 12500};
  return {30, 1000000, 112500};
}

QString hours_text(double hours) { return number_text(hours); }

} // namespace

QList<SampleEmployee> read_sample(db::Connection& conn, const QList<int>& numbers, const QStringList& fixed_heads)
{
  QStringList codes;
  for (int g : numbers)
    codes << QStringLiteral("E%1").arg(g, 6, 10, QLatin1Char('0'));
  // A PostgreSQL array literal, passed as one parameter to all four queries; codes such as E000007
  // need no quoting in it.
  const QString list = QStringLiteral("{%1}").arg(codes.join(u','));
  QList<SampleEmployee> sample;
  QHash<QString, int> at;
  // Only employees in service at some time in April come back. The other three queries may still
  // return rows for the rest of the list, hence their checks against `at`.
  const db::Result m = conn.exec(
    QStringLiteral("SELECT ecode, edoj, edol, edob, COALESCE(wdoff, ''), COALESCE(otrate, 0), COALESCE(esipcnt, 0), "
                   "COALESCE(esi_emplr_pcnt, 0), COALESCE(pfpcnt, 0), COALESCE(pf_emplr_pcnt, 0), COALESCE(pfceling, 1), "
                   "COALESCE(married, 0), COALESCE(dependents, 0) FROM employee_master WHERE company = 1 "
                   "AND ecode = ANY($1::text[]) AND edoj <= '20240430' AND COALESCE(edol, '20781231') >= '20240401' ORDER BY ecode"),
    {Value(list)});
  for (int r = 0; r < m.rows(); ++r) {
    SampleEmployee e;
    e.ecode = m.text(r, 0);
    e.edoj = m.value(r, 1).toDate();
    if (!m.is_null(r, 2))
      e.edol = m.value(r, 2).toDate();
    e.edob = m.value(r, 3).toDate();
    e.wdoff = m.text(r, 4);
    e.otrate = m.value(r, 5).toDouble();
    e.esipcnt = m.value(r, 6).toDouble();
    e.esi_emplr_pcnt = m.value(r, 7).toDouble();
    e.pfpcnt = m.value(r, 8).toDouble();
    e.pf_emplr_pcnt = m.value(r, 9).toDouble();
    e.pfceling = m.value(r, 10).toDouble() != 0;
    e.married = m.value(r, 11).toDouble() != 0;
    e.dependents = static_cast<int>(m.value(r, 12).toInt());
    // An index and not a pointer, as the list may move its elements while it grows.
    at.insert(e.ecode, static_cast<int>(sample.size()));
    sample << e;
  }
  // in_force relies on this order. The heads go into the statement as text, so they must be plain
  // column names; a head left out of fixed_heads later counts as a rate of 0.
  const db::Result c = conn.exec(QStringLiteral("SELECT ecode, rowpos, chgdate, wet, %1 FROM employee_change WHERE company = 1 "
                                                "AND ecode = ANY($1::text[]) ORDER BY ecode, chgdate DESC, rowpos DESC")
                                   .arg(fixed_heads.join(u',')),
                                 {Value(list)});
  for (int r = 0; r < c.rows(); ++r) {
    if (!at.contains(c.text(r, 0)))
      continue;
    SampleRevision v{static_cast<int>(c.value(r, 1).toInt()), c.value(r, 2).toDate(), c.value(r, 3).toDate(), {}};
    for (int h = 0; h < fixed_heads.size(); ++h)
      v.rates.insert(fixed_heads[h].toLower(), c.value(r, 4 + h).toDouble());
    sample[at.value(c.text(r, 0))].revisions << v;
  }
  const db::Result d = conn.exec(QStringLiteral("SELECT ecode, mth, lcode, half, intime, outtime FROM employee_leave WHERE company = 1 "
                                                "AND ecode = ANY($1::text[]) AND mth BETWEEN '20240401' AND '20240430' ORDER BY ecode, mth"),
                                 {Value(list)});
  for (int r = 0; r < d.rows(); ++r)
    if (at.contains(d.text(r, 0)))
      sample[at.value(d.text(r, 0))].days << SampleDay{d.value(r, 1).toDate(), d.text(r, 2).trimmed(),
                                                       static_cast<int>(d.value(r, 3).toInt()), d.text(r, 4), d.text(r, 5)};
  // The instalment is the sanctioned sum with its interest spread over the months, rounded by the
  // server: 12000 at 10% over 12 months is 1100. The approval order fixes the order of the numbers
  // in oloan.
  const db::Result l = conn.exec(
    QStringLiteral("SELECT l.ecode, l.rowpos, l.loan_number, round(l.loan_sanctioned * (1 + l.interest_pcnt / 100) / l.recovery_months), "
                   "l.total_loan_amount, COALESCE((SELECT sum(rec_amount) FROM employee_loan_cash c WHERE c.ecode = l.ecode "
                   "AND c.loan_number = l.loan_number AND c.type = 'Receipt'), 0), COALESCE((SELECT sum(loan) FROM employee_salary s "
                   "WHERE s.ecode = l.ecode AND s.mth < '20240401'), 0) FROM employee_loan l WHERE l.company = 1 "
                   "AND l.ecode = ANY($1::text[]) AND l.status = 'Approved' AND l.loan_field = 'LOAN' ORDER BY l.ecode, l.approval_date"),
    {Value(list)});
  for (int r = 0; r < l.rows(); ++r)
    if (at.contains(l.text(r, 0)))
      sample[at.value(l.text(r, 0))].loans << SampleLoan{static_cast<int>(l.value(r, 1).toInt()), l.text(r, 2),
                                                         l.value(r, 3).toDouble(), l.value(r, 4).toDouble(),
                                                         l.value(r, 5).toDouble(), l.value(r, 6).toDouble()};
  return sample;
}

Expected expected_month(const SampleEmployee& e)
{
  Expected x;
  const Pay pay = pay_of(e);
  x.texts["salfrm"] = pay.from.toString(Qt::ISODate);
  x.texts["salto"] = pay.to.toString(Qt::ISODate);
  // Goes by the year of birth alone: any birthday in 1990 gives 33.
  x.amounts["age"] = 2024 - e.edob.year() - 1;
  x.amounts["esipcnt"] = e.esipcnt;
  x.amounts["pfceling"] = e.pfceling ? 1 : 0;
  x.amounts["dependents"] = e.dependents;
  x.accrual = 18.0 / 12;

  // The day calendar and its counts.
  const QList<SampleDay> rows = completed_days(e, pay);
  QMap<QString, double> counts;
  QMap<QString, int> codes;
  for (const SampleDay& d : rows) {
    counts[d.lcode.toLower()] += d.half ? 0.5 : 1;
    // A half day is split between its own code and work: a half CL adds 0.5 to cl and 0.5 to wrk,
    // but remains one row in codes.
    if (d.half)
      counts["wrk"] += 0.5;
    ++codes[d.lcode];
  }
  QStringList code_list;
  for (auto it = codes.cbegin(); it != codes.cend(); ++it)
    code_list << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
  x.day_codes = code_list.join(u',');
  for (const QString& code : kLeaveCodes)
    x.amounts[code] = counts.value(code);

  // Overtime on the period's basic, loans.
  double amount = 0, hours = 0;
  // Takes the period's basic, not the full one, so overtime is worth less per hour in a month only
  // partly covered.
  overtime(e, pay.period["basic"], false, e.otrate, amount, hours);
  x.amounts["ot"] = amount;
  x.texts["oot"] = hours_text(hours);
  overtime(e, pay.period["basic"], true, 2, amount, hours);
  x.amounts["dblot"] = amount;
  x.texts["odblot"] = hours_text(hours);
  double instalments = 0;
  QString numbers;
  for (const SampleLoan& loan : e.loans) {
    // A loan already paid off is skipped altogether and gets no entry in recovered, so differences
    // does not look at it.
    const double balance = loan.total - loan.paid - loan.recovered;
    if (balance <= 0)
      continue;
    numbers += QStringLiteral("(%1)").arg(loan.number);
    // The last instalment is only what is left: a balance of 700 against an instalment of 1100
    // takes 700.
    const double due = std::min(balance, loan.installment);
    instalments += due;
    x.recovered[loan.rowpos] = loan.paid + loan.recovered + due;
  }
  // Halves go to the even unit here, unlike in whole: 1100.5 becomes 1100.
  x.amounts["loan"] = rounded(instalments, 0, true);
  x.texts["oloan"] = numbers.left(20);

  // The computation: the month's rates, loss of pay, then the formulas in their order.
  const double paid = counts.value("wrk") + counts.value("wdo") + counts.value("cl") + counts.value("el");
  for (const QString& head : kProrated) {
    x.amounts["o" + head] = pay.full[head];
    // Uses the full rate because the days outside service are already missing from paid: 15 paid
    // days at 30000 give 15000, where the period's rate would cut the pay twice, to 7500.
    x.amounts[head] = whole(paid * pay.full[head] / kReferenceMonthDays);
  }
  // A reimbursement pays only the days of the month a revision pays in service, in whole units;
  // the deduction (insure) stays at its rate.
  for (const QString& head : kKept) {
    const bool pays = head != QLatin1String("insure");
    if (pays)
      x.amounts["o" + head] = pay.full[head];
    // For a head of 1000 covered for 15 days this is 500. With all 30 days covered, a mix of
    // revisions is rounded to whole units, and a single revision keeps its cents.
    x.amounts[head] = pays && pay.days < kReferenceMonthDays ? whole(pay.period[head])
                      : pay.blended                          ? whole(pay.full[head])
                                                             : pay.full[head];
  }
  // From here on the formulas build on amounts already rounded to whole units, so da must be
  // rounded before gross, cca and pf use it.
  const double basic = x.amounts["basic"], hra = x.amounts["hra"];
  const double da = whole(basic * 0.1);
  const double gross = basic + hra + da;
  x.amounts["da"] = da;
  x.amounts["wash"] = counts.value("wrk") > 20 ? 300 : 150;
  x.amounts["cca"] = whole((basic + da) * 0.025);
  x.amounts["bonus"] = whole(std::min(basic, 7000.0) * 0.0833);
  // The cap of 1800 is reached at basic and da of 15000, as is the employer's 1950 at 13%.
  x.amounts["pf"] = whole(std::min((basic + da) * 0.12, 1800.0));
  x.amounts["esi"] = whole(gross * e.esipcnt / 100);
  // Looks at the rate and not at the earned basic, so loss of pay does not lower it.
  x.amounts["ptax"] = pay.full["basic"] > 15000 ? 200 : 150;
  x.amounts["lwf"] = 0;
  const Slab slab = slab_of(gross * 12);
  // Dividing by 1200 takes the percentage and the twelfth at once: a gross of 50000 is 600000 a
  // year, so 1666.67 + 1041.67 makes 2708.
  x.amounts["tds"] = whole((gross * 12 - slab.from) * slab.percentage / 1200 + slab.add / 12);
  x.amounts["employer_pf"] = whole(std::min((basic + da) * 0.13, 1950.0));
  x.amounts["employer_esi"] = whole(gross * e.esi_emplr_pcnt / 100);
  x.amounts["calculated"] = 1;
  return x;
}

QStringList differences(db::Connection& conn, const QList<SampleEmployee>& sample)
{
  QStringList found;
  for (const SampleEmployee& e : sample) {
    const Expected x = expected_month(e);
    QStringList columns;
    for (auto it = x.amounts.cbegin(); it != x.amounts.cend(); ++it)
      columns << it.key() + QStringLiteral("::float8");
    for (auto it = x.texts.cbegin(); it != x.texts.cend(); ++it)
      columns << it.key() + QStringLiteral("::text");
    const db::Result r = conn.exec(QStringLiteral("SELECT %1 FROM employee_salary WHERE company = 1 AND ecode = $1 "
                                                  "AND mth = '20240401' AND salarytype = 'A'")
                                     .arg(columns.join(u',')),
                                   {Value(e.ecode)});
    // No row or several make a single finding, and the employee's other checks are left out.
    if (r.rows() != 1) {
      found << QStringLiteral("%1: %2 regular rows for April").arg(e.ecode).arg(r.rows());
      continue;
    }
    // c runs on through both loops, which must walk amounts and then texts just as the column list
    // was built.
    int c = 0;
    for (auto it = x.amounts.cbegin(); it != x.amounts.cend(); ++it, ++c)
      if (r.is_null(0, c) || r.value(0, c).toDouble() != it.value())
        found << QStringLiteral("%1 %2: expected %3, the run left %4").arg(e.ecode, it.key(), number_text(it.value()),
                                                                          r.is_null(0, c) ? QStringLiteral("Null") : r.text(0, c));
    for (auto it = x.texts.cbegin(); it != x.texts.cend(); ++it, ++c)
      if (r.text(0, c) != it.value())
        found << QStringLiteral("%1 %2: expected \"%3\", the run left \"%4\"").arg(e.ecode, it.key(), it.value(), r.text(0, c));
    const db::Result d = conn.exec(QStringLiteral("SELECT COALESCE(string_agg(lcode || '=' || n, ',' ORDER BY lcode), '') FROM "
                                                  "(SELECT lcode, count(*) AS n FROM employee_leave WHERE company = 1 AND ecode = $1 "
                                                  "AND mth BETWEEN '20240401' AND '20240430' GROUP BY lcode) c"),
                                   {Value(e.ecode)});
    if (d.text(0, 0) != x.day_codes)
      found << QStringLiteral("%1 day rows: expected %2, the run left %3").arg(e.ecode, x.day_codes, d.text(0, 0));
    const db::Result a = conn.exec(QStringLiteral("SELECT string_agg(edays::text, ',') FROM employee_leave_master WHERE company = 1 "
                                                  "AND ecode = $1 AND mth = '20240430' AND lcode = 'EL' AND opval = 0"),
                                   {Value(e.ecode)});
    // A comma means more than one EL row was joined, a difference even if each holds the right
    // figure.
    if (a.text(0, 0).toDouble() != x.accrual || a.text(0, 0).contains(u','))
      found << QStringLiteral("%1 accrual: expected %2, the run left %3").arg(e.ecode, number_text(x.accrual), a.text(0, 0));
    for (auto it = x.recovered.cbegin(); it != x.recovered.cend(); ++it) {
      const db::Result l = conn.exec(QStringLiteral("SELECT recovered_amount::float8 FROM employee_loan WHERE rowpos = $1"),
                                     {Value(it.key())});
      if (l.value(0, 0).toDouble() != it.value())
        found << QStringLiteral("%1 loan %2: expected %3 recovered, the run left %4").arg(e.ecode).arg(it.key())
                   .arg(number_text(it.value()), l.text(0, 0));
    }
  }
  return found;
}

QList<int> sample_numbers(int employees)
{
  QList<int> numbers;
  // Takes each number up to 61, then every 97th: 300 employees give 1 to 61, 158 and 255.
  for (int g = 1; g <= employees; g += g <= 60 ? 1 : 97)
    numbers << g;
  return numbers;
}

} // namespace bench
