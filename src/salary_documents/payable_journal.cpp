/*
 * Collects the month's salaries into totals and turns them into one balanced voucher. Each call of
 * gather adds one employee's net pay and adds the same row to the running totals per head; post
 * comes after the last of these calls and only reads what was gathered. It builds the lines,
 * checks debits against credits per currency and rate, and replaces the voucher inside a locked
 * transaction. The two free functions serve runs that do not post: one looks for the voucher, the
 * other words the warning.
 */
#include "salary_documents/payable_journal.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "common/value_format.h"
#include "db/advisory_locks.h"
#include "ledger/posting_writer.h"
#include "salary_documents/ledger_lines.h"

#include <QLocale>
#include <QMap>
#include <QSet>

namespace {

// The lines, the lock, the replacement and the lookup take the type from here, but the text logged
// in post spells it out and must be changed along with it.
const QString kVoucherType = QStringLiteral("JVSAL");

bool is_earning(const QString& tp)
{
  return tp == QLatin1String("A") || tp == QLatin1String("B");
}

QList<PlanLine> voucher_lines(const LedgerHead& journal, const QDate& date, const QList<EmployeePosting>& employees,
                              const QList<HeadPosting>& heads, const QString& month_text)
{
  QList<PlanLine> lines;
  // A positive net pay is owed to the employee: a credit on the salary account.
  for (const EmployeePosting& e : employees)
    lines << journal_line(journal, date, e.salary_account, QStringLiteral("Salary Payable for ") + month_text,
                          e.currency, e.rate, e.net_cents, false);
  for (const HeadPosting& h : heads) {
    if (h.cents == 0)
      continue;
    // The sign carries the side: earnings of 1000.00 and a deduction of 100.00 give a debit of
    // 100000 cents and -100000 / 10 = -10000 on the debit side, which is a credit. With the net
    // pay of 90000 as a credit, both sides come to 100000.
    lines << journal_line(journal, date, h.salary_ac, h.description + QStringLiteral(" Payable for ") + month_text,
                          h.currency, h.rate, h.cents, true);
    if (!h.contra_ac.trimmed().isEmpty())
      lines << journal_line(journal, date, h.contra_ac,
                            h.description + QStringLiteral(" Contribution for ") + month_text, h.currency, h.rate,
                            h.cents, false);
  }
  return lines;
}

} // namespace

// The settings are held by reference and must outlive the journal; the heads are its own copy.
PayableJournal::PayableJournal(const SlipSettings& settings, QList<SalaryHead> heads)
  : settings_(settings), heads_(std::move(heads))
{
}

void PayableJournal::gather(const SlipEmployee& e, const RowValues& regular)
{
  const QString currency = e.currency.trimmed().isEmpty() ? settings_.currency : e.currency;
  const double rate = e.currency_rate.value_or(1);
  // Heads are told apart by the employee's currency and rate as the record holds them.
  const QString as_they_stand = e.currency + (e.currency_rate ? number_text(*e.currency_rate) : QString());
  EmployeePosting employee{e.salaryac, currency, rate, 0};
  for (const SalaryHead& h : heads_) {
    const qint64 v = to_cents(regular.value(h.description.toLower()).toDouble());
    const QString key = h.tp + h.description + as_they_stand;
    auto at = posting_at_.constFind(key);
    if (at == posting_at_.cend()) {
      // The map holds positions in postings_, which stay right because postings are only appended.
      // The position is taken before the append, so it is that of the new entry.
      at = posting_at_.insert(key, static_cast<int>(postings_.size()));
      postings_ << HeadPosting{key, h.tp, h.description, currency, rate, h.salary_ac, h.contra_ac, 0};
    }
    const qint64 signed_v = is_earning(h.tp) ? v : -v;
    postings_[*at].cents += signed_v;
    // An employer contribution is posted but is not taken from the employee's pay, so it leaves
    // the net amount alone.
    if (h.tp != QLatin1String("X"))
      employee.net_cents += signed_v;
  }
  // Nothing here recognises an employee seen before: gathering the same row twice doubles the
  // amounts.
  employees_ << employee;
}

QString PayableJournal::balance_problem(const QList<PlanLine>& lines, const QString& month_text) const
{
  // Lines of one currency and rate must balance among themselves: amounts of two currencies do
  // not offset each other.
  QMap<QPair<QString, double>, QPair<qint64, qint64>> totals;
  for (const PlanLine& l : lines) {
    // Rates are compared as exact doubles. Postings kept apart by their keys, such as a blank
    // currency and the same currency written out, meet again here when currency and rate are
    // equal.
    QPair<qint64, qint64>& t = totals[qMakePair(l.currency, l.currency_rate)];
    t.first += l.debit;
    t.second += l.credit;
  }
  QStringList differences;
  for (auto it = totals.cbegin(); it != totals.cend(); ++it)
    if (it->first != it->second)
      differences << QStringLiteral("debits %1 and credits %2 %3")
                       .arg(cents_text(it->first), cents_text(it->second), it.key().first);
  if (differences.isEmpty())
    return {};
  // A deduction's contra line and an employer contribution's own line stand alone; every other
  // line is matched by the net pay or by its contra line.
  QStringList heads;
  QSet<QString> named;
  for (const HeadPosting& h : postings_) {
    if (h.cents == 0 || named.contains(h.description))
      continue;
    const bool employer = h.tp == QLatin1String("X");
    const bool contra = !h.contra_ac.trimmed().isEmpty();
    // Take a deduction of 100.00 with a contra account: its credit is met by the contra debit, yet
    // the net pay is already 100.00 lower, so debits end up 100.00 above credits. An employer
    // contribution of 50.00 without a contra account leaves a lone credit of 50.00.
    if (employer && !contra)
      heads << QStringLiteral("the employer contribution %1 has no contra account").arg(h.description);
    else if (!employer && contra)
      heads << QStringLiteral("the %1 head %2 has a contra account (%3)")
                 .arg(head_type_caption(h.tp).toLower(), h.description, h.contra_ac.trimmed());
    else
      continue;
    // A head may have a posting for each currency and rate; it is named once, and only a posting
    // that was reported marks it as named.
    named.insert(h.description);
  }
  return QStringLiteral("The Salary Payable journal for %1 was not posted: its %2 differ, because %3. "
                        "Correct the accounts of the salary structure and run the salary slips again.")
    .arg(month_text, differences.join(QStringLiteral("; ")), heads.join(QStringLiteral("; ")));
}

Outcome PayableJournal::post(AppContext& ctx, const QDate& month) const
{
  const QDate first = MONTH_FIRST_DATE(month);
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  const QString month_text = QLocale::c().toString(first, QStringLiteral("MMM-yyyy"));
  PostingPlan plan;
  plan.lines = voucher_lines(journal_head(ctx, kVoucherType, settings_.journal_book_ac), last, employees_, postings_,
                             month_text);
  const QList<PlanLine>& lines = plan.lines;
  // The check comes before the log entry and the transaction, so an unbalanced voucher leaves no
  // trace of either.
  if (const QString problem = balance_problem(lines, month_text); !problem.isEmpty())
    return Outcome::refused(problem);

  const int company = ctx.mCOMPANY_NUMBER;
  // The DELETE is only text for the log and is not run here; the replacement goes through the
  // posting plan.
  log_action(ctx, {QStringLiteral("RPA_SALARY_SLIP"), kVoucherType, QStringLiteral("GEN SAL"), 0, ctx.clock->today(),
                   QStringLiteral("DELETE FROM LEDGER WHERE COMPANY=%1 AND VCTP='JVSAL' AND VCDT=%2")
                   .arg(company)
                   .arg(SQL_DATE(ctx, Value(last)))});

  db::Connection& conn = ctx.CS_BRIMVALETTA;
  try {
    db::Transaction tx(conn);
    // The lock belongs to the transaction, so it is taken inside it, and before the plan is
    // written: a second run must wait before it touches the voucher.
    db::lock_for_transaction(conn, db::voucher_lock(company, kVoucherType, last));
    ReplacedVoucher month_voucher{company, {}, kVoucherType, {}, {}, last, {}};
    plan.replaces << month_voucher;
    write_posting_plan(conn, plan);
    tx.commit();
  } catch (const db::Error& e) {
    return Outcome::refused(
      QStringLiteral("The Salary Payable journal for %1 was not posted: %2").arg(month_text, e.message()));
  }
  return {};
}

bool payable_journal_posted(db::Connection& conn, int company, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  // The date must be worked out as in post, the last day of the month, or the voucher is not
  // found.
  return conn
    .exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ledger WHERE company = $1 AND vctp = $2 AND vcdt = $3)"),
          {Value(company), Value(kVoucherType), Value(first.addDays(DAYS_IN_MONTH(first) - 1))})
    .value(0, 0)
    .toBool();
}

QString journal_disagrees_message(const QDate& month, const QString& ecode)
{
  return QStringLiteral("The salary of %1 was computed again: the Salary Payable journal for %2, posted before, no "
                        "longer agrees with the month's salaries. Run the salary slips for every employee with "
                        "\"Recalculate Paid Salary\" ticked to post it again.")
    .arg(ecode, QLocale::c().toString(MONTH_FIRST_DATE(month), QStringLiteral("MMM-yyyy")));
}
