/*
 * Offers the months, books and accounts for paying salaries, marks single salary rows paid or
 * unpaid, and posts a month's paid rows as a journal. Posting reads the paid rows, adds them up
 * twice, per pay date by salary account and by book, and turns the sums into debit and credit
 * lines that replace the month's earlier ones. Reading, replacing and writing share one
 * transaction, under a lock taken before the first read. The narration ties the lines to their
 * salary month, since the pay date alone does not tell it.
 */
#include "salary_documents/salary_paid.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/lookup_entry.h"
#include "common/query_executor.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "common/user_rights.h"
#include "common/decimal_rounding.h"
#include "db/advisory_locks.h"
#include "db/record_map.h"
#include "ledger/posting_writer.h"
#include "payroll/documented_salary.h"
#include "salary_documents/ledger_lines.h"

#include <QHash>
#include <QLocale>

namespace {

// Lock, replacement and new lines must all use this type, or a second posting would not find the
// first. The logged text in POST_PAID_SALARY spells it out again and has to change with it.
const QString kPaidVoucherType = QStringLiteral("JVSPD");

QString month_text(const QDate& month) { return QLocale::c().toString(MONTH_FIRST_DATE(month), QStringLiteral("MMM-yyyy")); }

// Rights are a text with a 1 at each position that is granted. A text too short to reach the index
// counts as no right.
bool right_at(AppContext& ctx, int index)
{
  const QString rights = window_rights(ctx, kDisbursementMenu);
  return rights.size() > index && rights[index] == u'1';
}

// The month's paid rows of the view, each salary row once (the view joins the book's account
// name, which more than one company may have).
QString paid_rows_sql(int company)
{
  // PostgreSQL wants the DISTINCT ON columns to lead the ORDER BY, so change both together. The
  // company goes in twice: %1 completes the view's name, which cannot be a parameter, and $1
  // filters the rows. Sorting by pay date first also sets the order in which vouchers' entries are
  // first met.
  return QStringLiteral("SELECT DISTINCT ON (spaid, ecode, salarytype, rowpos) ecode, name, spaid, spaidac, salaryac, "
                        "currency, currency_rate, netpayable FROM salarypaid%1 WHERE company = $1 AND mth = $2 "
                        "AND paid = 'Yes' ORDER BY spaid, ecode, salarytype, rowpos")
    .arg(company);
}

// What a pay date's voucher takes from one account: lines are kept in the order first met.
struct Entry {
  QDate date;
  QString account;
  QString currency;
  double rate = 0;
  // Whole cents keep long sums exact. Each row adds the same cents to both sides, so debits and
  // credits of a pay date agree.
  qint64 cents = 0;
};

// Sums rows under a key while keeping the order of first arrival, which a hash alone would lose.
// The hash holds positions in the list rather than pointers, because the list may move its entries
// as it grows.
class Entries {
public:
  void add(const QString& key, const Entry& e)
  {
    auto at = at_.constFind(key);
    if (at == at_.cend()) {
      at = at_.insert(key, static_cast<int>(list_.size()));
      // Starts at 0 cents because the row is added below, like later ones. Rows of 100.00 and
      // 50.50 take the sum from 0 to 10000 and then 15050; starting with the row's own cents would
      // count it twice.
      list_ << Entry{e.date, e.account, e.currency, e.rate, 0};
    }
    Entry& entry = list_[*at];
    entry.cents += e.cents;
    // An employee's entry takes the currency of the last row added to it.
    entry.currency = e.currency;
    entry.rate = e.rate;
  }
  const QList<Entry>& list() const { return list_; }

private:
  QList<Entry> list_;
  QHash<QString, int> at_;
};

// When problem is not empty the two sums stop at the row in question and must not be posted.
struct Gathered {
  Entries employees;
  Entries books;
  QString problem;
};

} // namespace

const db::RecordMap<PaidRow>& paid_row_map()
{
  static const db::RecordMap<PaidRow> map = db::RecordMap<PaidRow>(QStringLiteral("salarypaid"))
    .column("ecode", &PaidRow::ecode)
    .column("name", &PaidRow::name)
    .column("spaid", &PaidRow::spaid)
    .column("spaidac", &PaidRow::spaidac)
    .column("salaryac", &PaidRow::salaryac)
    .column("currency", &PaidRow::currency)
    .column("currency_rate", &PaidRow::currency_rate)
    .column("netpayable", &PaidRow::netpayable);
  return map;
}

namespace {

// Checks and adds in one pass and stops at the first row lacking an account, so the user is told
// of one row at a time.
Gathered gather(const QList<PaidRow>& rows)
{
  Gathered g;
  for (const PaidRow& p : rows) {
    const QString who = p.ecode.trimmed() + QStringLiteral(" ") + p.name.trimmed();
    if (p.spaidac.trimmed().isEmpty()) {
      g.problem = QStringLiteral("Cash / Bank Account not selected.\rCheck Data & Post Again.\r(%1)").arg(who);
      return g;
    }
    if (p.salaryac.trimmed().isEmpty()) {
      g.problem = QStringLiteral("Salary Account not defined for %1.\rCheck Data & Post Again.").arg(who);
      return g;
    }
    // The rate is written as it is shown: two decimals, 0 when missing.
    const double rate = round_half_away(p.currency_rate, 2);
    const Entry row{p.spaid, {}, p.currency, rate, to_cents(p.netpayable)};
    const QString day = p.spaid.toString(Qt::ISODate);
    Entry employee = row;
    employee.account = p.salaryac;
    // The key is day and salary account, without currency, so a salary and an arrear paid on one
    // day to the same account make one debit entry.
    g.employees.add(day + u'|' + employee.account, employee);
    Entry book = row;
    book.account = p.spaidac;
    // A book is split further by currency and rate: two currencies paid from one book on one day
    // give two credit entries. The rate in the key is already rounded, so 82.504 and 82.5 fall
    // together.
    g.books.add(day + u'|' + book.account + u'|' + book.currency + u'|' + QString::number(rate), book);
  }
  return g;
}

// All debits come first, then all credits, each in the order the entries were met. An entry whose
// rows cancel out, such as 500 and -500, gets no line.
QList<PlanLine> journal_lines(const LedgerHead& journal, const Gathered& g, const QString& narration)
{
  QList<PlanLine> lines;
  // What is paid clears the salary account the payable journal credited, and leaves the book.
  for (const auto& [entries, debit_side] : {std::pair{&g.employees, true}, std::pair{&g.books, false}})
    for (const Entry& e : entries->list())
      if (e.cents != 0)
        lines << journal_line(journal, e.date, e.account, narration, e.currency, e.rate, e.cents, debit_side);
  return lines;
}

} // namespace

QStringList paid_month_list(const QDate& year_from, const QDate& year_to)
{
  QStringList months;
  // An invalid start date compares as earlier than a valid end and adding months leaves it
  // invalid, so without the isValid test the loop would not end.
  for (QDate d = MONTH_FIRST_DATE(year_from); d.isValid() && d <= year_to; d = d.addMonths(1))
    months << month_text(d);
  return months;
}

std::optional<QDate> paid_month(const QString& text)
{
  // Reverses month_text: "Apr-2024" becomes "01-Apr-2024" and is read with the C locale's month
  // names, whatever the user's language. Text that is no such month gives nullopt.
  const QDate d = QLocale::c().toDate(QStringLiteral("01-") + text.trimmed(), QStringLiteral("dd-MMM-yyyy"));
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QList<PaidBook> paid_books(db::Connection& conn, int company)
{
  QList<PaidBook> books;
  for (const LookupEntry& e : lookup_entry_map().select(
         conn, QStringLiteral("code = $1 AND type = 'BOOK' AND line2 = 'Daily' ORDER BY description, rowpos"),
         {Value(company)}))
    books << PaidBook{e.description, e.abvr.trimmed()};
  return books;
}

PaidAccounts paid_accounts(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT salary_paid_ac, journal_book_ac FROM bottle_control "
                                                "WHERE company = $1 ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  // A company without a control row gets empty accounts, for which complete() is false.
  return r.rows() == 0 ? PaidAccounts{} : PaidAccounts{r.text(0, 0), r.text(0, 1)};
}

QString paid_grid_sql(int company)
{
  // Code and name are selected twice, once under the caption shown and once under the plain name
  // that the journal's fields use. The pay date appears only where paid is 'Yes', so a date on an
  // unpaid row is not shown.
  return QStringLiteral(
           "SELECT DISTINCT ON (name, ecode, salarytype, rowpos) ecode AS \"Code\", name AS \"Name\", "
           "edesignation AS \"Designation\", edepartment AS \"Department\", to_char(mth, 'Mon/YYYY') AS \"Salary Month\", "
           "to_char(netpayable, 'FM999999999990.00') AS \"Net Payable\", paid AS \"Status\", "
           "CASE WHEN paid = 'Yes' THEN spaid::date END AS \"Paid On\", \"paid from\" AS \"Paid From\", "
           "salarytype AS \"Type\", rowpos, paid, spaidac, salaryac, currency, currency_rate, name, ecode "
           "FROM salarypaid%1 WHERE company = $1 AND mth = $2 ORDER BY name, ecode, salarytype, rowpos")
    .arg(company);
}

Outcome MARK_SALARY_PAID(AppContext& ctx, int rowpos, const std::optional<PaidMark>& mark)
{
  if (!right_at(ctx, 1))
    return Outcome::refused(QStringLiteral("You have no rights to change the payment of salaries."));
  // A salary not computed since its data last changed is no salary to pay yet.
  if (mark) {
    // Looks for the row among the left-out ones, so finding it is the reason to refuse. Removing a
    // mark skips this check, which lets such a row be set back to unpaid.
    const db::Result r =
      ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT s.ecode, s.mth FROM %1 WHERE s.company = $1 AND s.rowpos = $2")
                                .arg(left_out_salary_rows_sql(QStringLiteral("s"))),
                              {Value(ctx.mCOMPANY_NUMBER), Value(rowpos)});
    if (r.rows() > 0)
      return Outcome::refused(
        QStringLiteral("The salary of %1 for %2 is not computed since its data last changed, and "
                       "cannot be marked paid. The Salary Slip run computes it.")
          .arg(r.text(0, 0).trimmed(), QLocale::c().toString(r.value(0, 1).toDate(), QStringLiteral("MMMM yyyy"))));
  }
  Recordset none;
  // The values must stand in the order paid_mark_sql numbers them. Without a mark the date and the
  // book both go in empty, so neither is left behind alone.
  const bool done = EXECUTESQLQUERY(ctx, paid_mark_sql(), nullptr, ado::LockOptimistic, QStringLiteral("SAL DISB"),
                                    {mark ? Value(mark->paid_on) : Value(), mark ? Value(mark->book_account) : Value(),
                                     Value(ctx.mCOMPANY_NUMBER), Value(rowpos)});
  return done ? Outcome{} : Outcome::refused(QStringLiteral("The payment of the salary was not saved."));
}

Outcome POST_PAID_SALARY(AppContext& ctx, const QDate& month)
{
  // Posting needs both rights because it replaces existing lines as well as adding new ones.
  if (!right_at(ctx, 0) || !right_at(ctx, 1))
    return Outcome::refused(QStringLiteral("You have no rights to post the Salary Paid journal."));
  const int company = ctx.mCOMPANY_NUMBER;
  const QDate first = MONTH_FIRST_DATE(month);
  // Built from the first day, so whichever day of the month is passed, the text is the same and
  // finds the lines of an earlier posting.
  const QString narration = paid_narration(first);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  try {
    db::Transaction tx(conn);
    db::lock_for_transaction(conn, db::month_journal_lock(company, kPaidVoucherType, first));
    // Everything the journal is made of is read under its lock: what another workstation posted or
    // changed while this one waited is what it posts.
    const PaidAccounts accounts = paid_accounts(conn, company);
    const Gathered g = gather(paid_row_map().read(conn.exec(paid_rows_sql(company), {Value(company), Value(first)})));
    // Leaves before anything is logged or written and without a commit, so the earlier journal
    // stays.
    if (!g.problem.isEmpty())
      return Outcome::refused(g.problem);
    // This text goes to the log only; the replacement itself is ordered through plan.replaces.
    log_action(ctx, {QStringLiteral("RPA_SALARY_PAID_FOR_MONTH"), kPaidVoucherType, QStringLiteral("POST CLK"), 0,
                     ctx.clock->today(),
                     QStringLiteral("DELETE FROM LEDGER WHERE COMPANY=%1 AND VCTP='JVSPD' AND NART=%2")
                     .arg(company)
                     .arg(SQL_QUOTE(narration))});
    PostingPlan plan;
    // Found by company, type and narration, with no pay date: if a salary was posted as paid on
    // the 5th and its mark then moved to the 7th, the line of the 5th still goes. When no row is
    // paid any more, the plan only removes.
    plan.replaces << ReplacedVoucher{company, {}, kPaidVoucherType, {}, {}, {}, narration};
    plan.lines = journal_lines(journal_head(ctx, kPaidVoucherType, accounts.journal_book_ac), g, narration);
    write_posting_plan(conn, plan);
    tx.commit();
  } catch (const db::Error& e) {
    // Another workstation keeping the journal or an account past the lock wait is its caller's to
    // tell, in words of its own.
    if (held_by_another_workstation(e))
      throw;
    // The transaction object is destroyed before this handler runs, so the uncommitted work is
    // already given up when the message is made.
    return Outcome::refused(QStringLiteral("The Salary Paid journal for %1 was not posted: %2")
                              .arg(month_text(first), e.message()));
  }
  return {};
}
