/*
 * Turns an employee's salary rows of a month into a SalarySlip, the plain values a layout then
 * draws. A SlipBuilder holds what a whole run shares: the padded heads, the leave columns and the
 * month. For each employee, build() copies the personal details, picks the regular row, splits its
 * loss of pay through outside_service(), checks the day count and has block() total the regular
 * row and the arrear rows. Without a regular row it stops after the personal details. Amounts are
 * looked up by lower-case column name.
 */
#include "salary_documents/slip_content.h"

#include "common/amount_words.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/texts.h"
#include "db/catalog.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_columns.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

double amount(const RowValues& row, const QString& column)
{
  return row.value(column.toLower()).toDouble();
}

// Unlike amount(), this looks the column up exactly as given, so callers pass the name in lower
// case.
QString row_text(const RowValues& row, const char* column)
{
  return row.value(QString::fromLatin1(column)).toString().trimmed();
}

QList<SalaryHead> padded_to(QList<SalaryHead> heads, qsizetype length)
{
  while (heads.size() < length)
    heads << SalaryHead{};
  return heads;
}

// A head's cell with its printed name and the row's amount of it.
SlipCell head_cell(const SalaryHead& h, const RowValues& row)
{
  SlipCell c;
  c.present = true;
  c.name = h.print_name();
  c.amount = amount(row, h.description);
  return c;
}

// A cell of the salary or allowance columns: the full-month amount as Actual for a fixed head.
SlipCell earning_cell(const SalaryHead& h, const RowValues& row)
{
  // An entry without a description is padding. The empty cell returned for it holds zero amounts,
  // so block() can add up all cells without testing them first.
  if (h.description.isEmpty())
    return {};
  SlipCell c = head_cell(h, row);
  c.fixed = h.fix;
  c.actual = h.fix ? amount(row, h.full_month_column()) : 0;
  return c;
}

SlipCell deduction_cell(const SalaryHead& h, const RowValues& row)
{
  // Padding is told by the missing tp here, while earning_cell() goes by the missing description.
  return h.tp.isEmpty() ? SlipCell{} : head_cell(h, row);
}

const QString kLossOfPayColumn = QStringLiteral("lop");

SalarySlip::Payment payment_of(const QString& mode)
{
  // A missing mode counts as cash. The match is by exact letter case after trimming, and whatever
  // is neither "Cash" nor "Cheque" is taken as a bank payment.
  const QString m = mode.trimmed();
  if (m.isEmpty() || m == QLatin1String("Cash"))
    return SalarySlip::Payment::Cash;
  if (m == QLatin1String("Cheque"))
    return SalarySlip::Payment::Cheque;
  return SalarySlip::Payment::Bank;
}

} // namespace

SlipHeads SlipHeads::padded(QList<SalaryHead> a, QList<SalaryHead> b, QList<SalaryHead> d, QList<SalaryHead> x)
{
  // The length is taken before the lists are moved from. With 1 salary head, 4 allowances and 3
  // deductions it is 4, so SlipHeads::lines(), which reads the salary list alone, is a valid bound
  // for all three lists. Contributions stay out of it because block() walks them on their own.
  const qsizetype length = std::max({a.size(), b.size(), d.size()});
  return {padded_to(std::move(a), length), padded_to(std::move(b), length), padded_to(std::move(d), length),
          std::move(x)};
}

QList<LeaveColumn> slip_leave_columns(db::Connection& conn, int company)
{
  const QStringList names = db::catalog::column_names(conn, kSalaryTable);
  const QSet<QString> salary_columns(names.cbegin(), names.cend());
  QList<LeaveColumn> columns;
  QSet<QString> seen;
  for (const LeaveDefinition& d :
       read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq, rowpos"), {Value(company)})) {
    const QString code = d.lcode.trimmed().toLower();
    // The definitions arrive in sequence order, so the first one of a repeated code gives the name
    // and later ones are dropped. A second entry would count the same days twice in month_days().
    if (seen.contains(code) || !salary_columns.contains(code))
      continue;
    seen.insert(code);
    columns << LeaveColumn{d.description.trimmed(), code};
  }
  return columns;
}

double SlipBuilder::month_days(const RowValues& regular) const
{
  // The codes already added are remembered because a company may define "wdo" or "lop" as a leave
  // type of its own. Adding such a column again below would push the total past the length of the
  // month.
  double days = 0;
  QSet<QString> counted;
  for (const LeaveColumn& l : leaves_) {
    counted.insert(l.column);
    days += amount(regular, l.column);
  }
  // The week days off and the days without pay fill the month as well, whether or not the
  // company named leave types for them: the calendar books them under these codes all the same.
  for (const QString& column : {QStringLiteral("wdo"), kLossOfPayColumn})
    if (!counted.contains(column))
      days += amount(regular, column);
  return days;
}

const RowValues* regular_row(const QList<const RowValues*>& rows)
{
  // The pointer returned is one of the caller's own, so it is valid only as long as the caller's
  // rows are.
  for (const RowValues* r : rows)
    if (row_text(*r, "salarytype") == QLatin1String("A"))
      return r;
  return nullptr;
}

std::optional<double> SalarySlip::leave_days(const QString& code) const
{
  // Entries without a code are the days outside service that build() appends. They are skipped so
  // that an empty code asked for cannot match them.
  for (const LeaveDays& l : leaves)
    if (!l.code.isEmpty() && l.code.compare(code, Qt::CaseInsensitive) == 0)
      return l.days;
  return std::nullopt;
}

std::optional<QDate> row_date(const RowValues& row, const char* column)
{
  const Value v = row.value(QString::fromLatin1(column));
  if (v.isNull() || v.isEmpty())
    return std::nullopt;
  return v.toDate();
}

OutsideService outside_service(const QDate& month, const RowValues& regular, const std::optional<QDate>& joined,
                               const std::optional<QDate>& left)
{
  // The month must be given as its first day, since its last day and both counts are measured from
  // it. In a 31-day month, joining on the 11th gives 10 days before, and leaving on the 20th gives
  // 11 days after. A date outside the month gives 0.
  const QDate last = month.addDays(DAYS_IN_MONTH(month) - 1);
  const double loss_of_pay = regular.value(QStringLiteral("lop")).toDouble();
  const double before = joined && *joined > month && *joined <= last ? month.daysTo(*joined) : 0;
  const double after = left && *left >= month && *left < last ? left->daysTo(last) : 0;
  // The days in service before the period the row pays and after it.
  const std::optional<QDate> salfrm = row_date(regular, "salfrm");
  const std::optional<QDate> salto = row_date(regular, "salto");
  // Walks the days of the month in service and counts those before SALFRM or after SALTO. A
  // missing bound leaves that side open. With service from the 1st and SALFRM on the 6th, the 1st
  // to the 5th count, which makes 5.
  double unrevised = 0;
  for (QDate d = std::max(month, joined.value_or(month)); d <= std::min(last, left.value_or(last)); d = d.addDays(1))
    unrevised += (salfrm && d < *salfrm) || (salto && d > *salto) ? 1 : 0;
  OutsideService o;
  // Each part may take only what the earlier ones left of the loss of pay, so the total never
  // exceeds what was booked. With 12 days booked, 10 before joining and 11 after leaving, the
  // parts become 10, 2 and 0.
  o.before_joining = std::clamp(before, 0.0, loss_of_pay);
  o.after_leaving = std::clamp(after, 0.0, loss_of_pay - o.before_joining);
  o.without_revision = std::clamp(unrevised, 0.0, loss_of_pay - o.before_joining - o.after_leaving);
  return o;
}

std::optional<double> SalarySlip::leave_days(const QString& description, const QString& code) const
{
  // The stored description is trimmed for the comparison but the one asked for is not, so it has
  // to come without blanks around it. A type found by name wins over one found by code.
  for (const LeaveDays& l : leaves)
    if (!l.code.isEmpty() && l.description.trimmed().compare(description, Qt::CaseInsensitive) == 0)
      return l.days;
  return leave_days(code);
}

QString short_date_text(const AppContext& ctx, const QDate& date)
{
  QString pattern = ctx.mDATE_FORMAT.isEmpty() ? QStringLiteral("DD/MM/YYYY") : ctx.mDATE_FORMAT;
  // Qt wants small letters for day and year, so "DD/MM/YYYY" becomes "dd/MM/yyyy", the year being
  // replaced pair by pair. MM stays in capitals, which Qt reads as the month.
  pattern.replace(QStringLiteral("DD"), QStringLiteral("dd")).replace(QStringLiteral("YY"), QStringLiteral("yy"));
  return date.toString(pattern);
}

// month_text_ is made from month_, so month_ has to stay declared before it in the class. The
// settings are kept by reference and must outlive the builder.
SlipBuilder::SlipBuilder(AppContext& ctx, const SlipSettings& settings, SlipHeads heads, QList<LeaveColumn> leaves,
                         const QDate& month)
  : ctx_(ctx), settings_(settings), heads_(std::move(heads)), leaves_(std::move(leaves)),
    month_(MONTH_FIRST_DATE(month)),
    month_text_(MONTH_NAMES(ctx).local.value(month_.month() - 1) + u' ' + QString::number(month_.year())),
    note_name_(settings.note_name), coin_name_(settings.coin_name)
{
}

QString SlipBuilder::words(double amount)
{
  // A negative net payable is no pay to write out: the slip leaves its words blank and says so
  // in its note.
  if (amount < 0)
    return {};
  try {
    return AMOUNT_IN_WORDS(ctx_, amount, true, note_name_, coin_name_);
  } catch (const std::out_of_range&) {
    // An amount beyond the largest group has no words either.
    return {};
  }
}

SalaryBlock SlipBuilder::block(const RowValues& row)
{
  SalaryBlock b;
  // Entry i of the three lists forms one line of the table, which relies on the equal lengths
  // SlipHeads::padded() gives.
  for (int i = 0; i < heads_.lines(); ++i) {
    const SlipCell s = earning_cell(heads_.salary[i], row);
    const SlipCell a = earning_cell(heads_.allowances[i], row);
    const SlipCell d = deduction_cell(heads_.deductions[i], row);
    b.salary_actual += s.actual;
    b.salary_payable += s.amount;
    b.allowance_actual += a.actual;
    b.allowance_payable += a.amount;
    b.deduction_total += d.amount;
    b.salary << s;
    b.allowances << a;
    b.deductions << d;
  }
  // Contributions are listed but added to no total, so they do not touch the net payable.
  for (const SalaryHead& x : heads_.contributions)
    if (const SlipCell c = deduction_cell(x, row); c.present)
      b.contributions << c;
  // This comes last because net_payable() is worked out from the totals gathered above: 20000
  // salary, 5000 allowances and 3000 deductions give the words for 22000.
  b.net_in_words = words(b.net_payable());
  return b;
}

SalarySlip SlipBuilder::build(const SlipEmployee& e, const QList<const RowValues*>& rows, bool designation,
                              bool recalculated)
{
  SalarySlip slip;
  slip.code = e.ecode;
  slip.name = e.name;
  slip.identity_label = identity_label(ctx_.mCOMPANY_NUMBER);
  slip.identity_number = settings_.epf_no + e.pfno.trimmed();
  slip.next_of_kin = e.father;
  slip.designation = designation ? e.edesignation : QString();
  slip.department = e.edepartment;
  slip.currency = e.currency;
  slip.month = month_text_;
  slip.recalculated = recalculated;
  slip.payment = payment_of(e.epaymentmode);
  slip.bank_account_name = e.bankacname;
  slip.bank_account = e.bankac;
  slip.bank_name = e.bankname;

  const RowValues* regular = regular_row(rows);
  // Arrear rows alone do not fill a slip: has_row stays false, there are no blocks, and the
  // drawing code leaves the place blank.
  if (!regular)
    return slip;
  slip.has_row = true;

  const OutsideService outside = outside_service(month_, *regular, e.edoj, e.edol);
  slip.days_before_joining = outside.before_joining;
  slip.days_after_leaving = outside.after_leaving;
  slip.days_without_revision = outside.without_revision;
  for (const LeaveColumn& l : leaves_) {
    const double booked = amount(*regular, l.column);
    // Only the loss of pay is reduced, by the days that get lines of their own below. With 12
    // booked and 10 before joining it shows 2, and the two lines still add up to 12.
    slip.leaves << LeaveDays{l.description, l.column, l.column == kLossOfPayColumn ? booked - outside.total() : booked};
  }
  for (const auto& [name, days] :
       {std::pair{"Before Joining", outside.before_joining}, std::pair{"After Leaving", outside.after_leaving},
        std::pair{"Without Revision", outside.without_revision}})
    if (days > 0)
      slip.leaves << LeaveDays{QString::fromLatin1(name), {}, days};
  // The check uses the days as booked in the row, before the loss of pay was split. Rounding lets
  // small fractions pass: in a 31-day month 30.6 becomes 31 and raises no note, while 30.4 becomes
  // 30 and does.
  if (std::nearbyint(month_days(*regular)) != DAYS_IN_MONTH(month_))
    slip.notes << QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (%1) %2").arg(e.ecode, e.name);
  if (const std::optional<QDate> paid = row_date(*regular, "spaid"); is_paid_day(paid))
    slip.paid_on = paid;

  slip.blocks << block(*regular);
  // The regular block is already first in the list. Rows of other types than "L" and "S" are
  // passed over here, so a second "A" row adds nothing.
  for (const RowValues* r : rows) {
    const QString type = row_text(*r, "salarytype");
    if (type != QLatin1String("L") && type != QLatin1String("S"))
      continue;
    SalaryBlock b = block(*r);
    const std::optional<QDate> from = row_date(*r, "salfrm");
    if (type == QLatin1String("L")) {
      const std::optional<QDate> to = row_date(*r, "salto");
      b.heading = QStringLiteral("Leave Arrear paid during %1 And %2")
                    .arg(from ? short_date_text(ctx_, *from) : QString(), to ? short_date_text(ctx_, *to) : QString());
    } else {
      const Value wrk = r->value(QStringLiteral("wrk"));
      // All texts go into one arg() call, which fills the places in a single pass. A missing date
      // or work day count leaves its place empty and the heading is still made.
      b.heading = QStringLiteral("Salary Arrear paid For %1- %2(Working Day:%3 )")
                    .arg(from ? MONTH_NAMES(ctx_).local.value(from->month() - 1) : QString(),
                         from ? QString::number(from->year()) : QString(),
                         wrk.isNull() ? QString() : number_text(wrk.toDouble()));
    }
    slip.blocks << b;
  }
  // The test is made per block, so a slip with two negative blocks carries the note twice.
  for (const SalaryBlock& b : std::as_const(slip.blocks))
    if (b.net_payable() < 0)
      slip.notes << QStringLiteral("Negative Salary For ") + e.name;
  return slip;
}
