#include "common/ledger_posting.h"

#include "common/decimal_rounding.h"
#include "db/advisory_locks.h"
#include "db/column_of.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Rows written per statement: few statements, far below the server's limit of parameters.
constexpr int kRowsPerStatement = 500;
// Rows sent in one round trip at most.
constexpr qsizetype kRowsPerStep = 20 * kRowsPerStatement;

// The condition on the rows of `table` that a replaced voucher names, its values appended to
// `values`. BILL has no narration: its rows go with the vouchers of the lines of that narration.
QString replaced_condition(const ReplacedVoucher& v, const QString& table, QList<Value>& values)
{
  const auto bind = [&values](const Value& value) {
    values << value;
    return QStringLiteral("$%1").arg(values.size());
  };
  QStringList terms{QStringLiteral("company = %1").arg(bind(v.company)), QStringLiteral("vctp = %1").arg(bind(v.vctp))};
  if (!v.fy.isEmpty())
    terms << QStringLiteral("fy = %1").arg(bind(v.fy));
  if (v.vcno)
    terms << QStringLiteral("vcno = %1").arg(bind(*v.vcno));
  if (v.vcdt)
    terms << QStringLiteral("vcdt = %1").arg(bind(*v.vcdt));
  if (v.nart && table == QLatin1String("ledger"))
    terms << QStringLiteral("nart = %1").arg(bind(*v.nart));
  else if (v.nart)
    terms << QStringLiteral("EXISTS (SELECT 1 FROM ledger l WHERE l.company = bill.company AND l.fy = bill.fy "
                            "AND l.vcdt = bill.vcdt AND l.vctp = bill.vctp AND l.vcno = bill.vcno AND l.nart = %1)")
               .arg(bind(*v.nart));
  return terms.join(QStringLiteral(" AND "));
}

// The keep-group condition on ledger lines, its value appended to `values`.
QString kept_group_condition(const ReplacedVoucher& v, QList<Value>& values)
{
  values << Value(v.keep_group);
  return QStringLiteral("EXISTS (SELECT 1 FROM acname a WHERE a.mcode = ledger.mcode AND left(a.control, length($%1)) = $%1)")
    .arg(values.size());
}

bool keeps_lines(const ReplacedVoucher& v)
{
  return !v.keep_group.trimmed().isEmpty();
}

void add_removal(std::vector<db::Statement>& batch, const ReplacedVoucher& v)
{
  QList<Value> bill_values;
  batch.push_back({QStringLiteral("DELETE FROM bill WHERE ") + replaced_condition(v, QStringLiteral("bill"), bill_values),
                   bill_values});
  QList<Value> values;
  QString sql = QStringLiteral("DELETE FROM ledger WHERE ") + replaced_condition(v, QStringLiteral("ledger"), values);
  if (keeps_lines(v))
    sql += QStringLiteral(" AND NOT ") + kept_group_condition(v, values);
  batch.push_back({sql, values});
}

// The statement that sums, voucher by voucher, the lines a replaced voucher keeps.
db::Statement kept_sums_statement(const ReplacedVoucher& v)
{
  QList<Value> values;
  const QString where = replaced_condition(v, QStringLiteral("ledger"), values);
  return {QStringLiteral("SELECT company, fy, vcdt, vctp, vcno, round(COALESCE(sum(debit), 0) * 100), "
                         "round(COALESCE(sum(credit), 0) * 100) FROM ledger WHERE ")
            + where + QStringLiteral(" AND ") + kept_group_condition(v, values)
            + QStringLiteral(" GROUP BY company, fy, vcdt, vctp, vcno"),
          values};
}

// Adds the cents to the voucher's sums, the voucher added when it is new.
void add_to(QList<VoucherSums>& sums, const LedgerVoucher& voucher, qint64 debits, qint64 credits)
{
  for (VoucherSums& s : sums)
    if (s.voucher == voucher) {
      s.debits += debits;
      s.credits += credits;
      return;
    }
  sums << VoucherSums{voucher, debits, credits};
}

struct NamedAccount {
  int company;
  QString code;
};

// The accounts the plan's lines and bill-wise rows name, each once.
QList<NamedAccount> named_accounts(const PostingPlan& plan)
{
  QList<NamedAccount> accounts;
  QSet<QString> seen;
  const auto add = [&](int company, const QString& code) {
    if (!code.isEmpty() && !seen.contains(db::code_lock_key(company, code))) {
      seen.insert(db::code_lock_key(company, code));
      accounts << NamedAccount{company, code};
    }
  };
  for (const PlanLine& l : plan.lines) {
    add(l.head.company, l.mcode);
    add(l.head.company, l.head.concode);
  }
  for (const PlanBill& b : plan.bills)
    add(b.company, b.mcode);
  return accounts;
}

// What the writer finds before it writes: the named accounts that went away while it waited for
// their locks, and the sums of the lines the replaced vouchers keep.
struct Findings {
  QStringList gone;
  QList<VoucherSums> kept;
};

// The accounts' locks and what the writer must know before it writes, in one round trip: the
// accounts there before the locks, the locks, the accounts there once they are held, and the
// kept lines.
Findings find_before_writing(db::Connection& conn, const PostingPlan& plan, const QList<NamedAccount>& accounts)
{
  QStringList codes;
  db::LockSet locks;
  for (const NamedAccount& a : accounts) {
    codes << a.code;
    locks.add_shared(db::LockKind::Account, db::code_lock_key(a.company, a.code));
  }
  const db::Statement present{QStringLiteral("SELECT DISTINCT mcode FROM acname WHERE mcode = ANY($1::text[])"),
                              {Value(db::array_literal(codes))}};
  std::vector<db::Statement> batch;
  if (!locks.empty())
    batch = {present, locks.statement(), present};
  for (const ReplacedVoucher& v : plan.replaces)
    if (keeps_lines(v))
      batch.push_back(kept_sums_statement(v));
  if (batch.empty())
    return {};
  const std::vector<db::Result> results = db::exec_batch_in_savepoint(conn, batch);
  Findings found;
  std::span<const db::Result> sums(results);
  if (!locks.empty()) {
    const QStringList there_after = db::column_of(results[2]);
    const QSet<QString> after(there_after.begin(), there_after.end());
    for (const QString& code : db::column_of(results[0]))
      if (!after.contains(code))
        found.gone << code;
    sums = sums.subspan(3);
  }
  for (const db::Result& r : sums)
    for (int row = 0; row < r.rows(); ++row)
      add_to(found.kept, {static_cast<int>(r.value(row, 0).toInt()), r.text(row, 1), r.value(row, 2).toDate(), r.text(row, 3),
                          static_cast<int>(r.value(row, 4).toInt())},
             r.value(row, 5).toInt(), r.value(row, 6).toInt());
  return found;
}

LedgerRow ledger_row(const PlanLine& l)
{
  const LedgerHead& h = l.head;
  LedgerRow r;
  r.company = h.company;
  r.fy = h.fy;
  r.vcdt = h.vcdt;
  r.vctp = h.vctp;
  r.vcno = h.vcno;
  r.mcode = l.mcode;
  r.nart = l.nart;
  r.debit = l.debit;
  r.credit = l.credit;
  r.concode = h.concode;
  r.edate = h.edate;
  r.etime = h.etime;
  r.euser = h.euser;
  r.approved = h.approved;
  r.esystem = h.esystem;
  r.eversion = h.eversion;
  r.currency = h.currency;
  r.currency_rate = h.currency_rate;
  return r;
}

// The accounts' shared locks taken without waiting, for the head of the batch that writes: when
// a merge holds one of them alone, the statement fails (it divides by the locks' "all granted"),
// which undoes the batch, and the writer takes the careful way. A posting that meets no merge so
// writes in one round trip.
db::Statement locks_without_waiting(const QList<NamedAccount>& accounts)
{
  QStringList keys;
  for (const NamedAccount& a : accounts)
    keys << db::code_lock_key(a.company, a.code);
  return {QStringLiteral("SELECT 1 / bool_and(pg_try_advisory_xact_lock_shared($1, hashtext(k)))::integer "
                         "FROM unnest($2::text[]) AS k"),
          {Value(db::lock_class(db::LockKind::Account)), Value(db::array_literal(keys))}};
}

// True when the batch failed at its head because a lock was not granted at once.
bool locks_were_busy(const db::Error& e)
{
  return e.statement_index() == 0 && e.sqlstate() == QLatin1String("22012");
}

// The INSERTs of the records, a few hundred rows each.
template <typename Record>
void add_inserts(std::vector<db::Statement>& batch, const db::RecordMap<Record>& map, std::span<const Record> records)
{
  for (size_t from = 0; from < records.size(); from += kRowsPerStatement)
    batch.push_back(map.insert_rows(records.subspan(from, std::min<size_t>(kRowsPerStatement, records.size() - from))));
}

// A step of the writes: the statement given first and the removals with the first step, then the
// ledger lines and bill rows numbered `from` to `from + count` of the plan (lines before bills).
std::vector<db::Statement> writes_of(const PostingPlan& plan, qsizetype from, qsizetype count,
                                     const std::optional<db::Statement>& first)
{
  std::vector<db::Statement> batch;
  if (from == 0) {
    if (first)
      batch.push_back(*first);
    for (const ReplacedVoucher& v : plan.replaces)
      add_removal(batch, v);
  }
  const qsizetype lines_end = std::min(from + count, plan.lines.size());
  QList<LedgerRow> rows;
  for (qsizetype i = from; i < lines_end; ++i)
    rows << ledger_row(plan.lines[i]);
  add_inserts(batch, ledger_row_map(), std::span<const LedgerRow>(rows));
  const qsizetype bills_from = std::max<qsizetype>(from - plan.lines.size(), 0);
  const qsizetype bills_end = std::clamp<qsizetype>(from + count - plan.lines.size(), 0, plan.bills.size());
  if (bills_end > bills_from)
    add_inserts(batch, bill_row_map(), std::span(plan.bills).subspan(bills_from, bills_end - bills_from));
  return batch;
}

// The removals and the new rows, all or nothing, after the statement given first: a plan of a few
// thousand rows in one round trip; a longer one (a month's payable journal, a line per employee)
// in steps under one savepoint, so that its statements are never held all at once.
void write_rows(db::Connection& conn, const PostingPlan& plan, const std::optional<db::Statement>& first = std::nullopt)
{
  const qsizetype rows = plan.lines.size() + plan.bills.size();
  if (rows <= kRowsPerStep) {
    db::exec_batch_in_savepoint(conn, writes_of(plan, 0, rows, first));
    return;
  }
  db::Transaction steps(conn);
  for (qsizetype from = 0; from < rows; from += kRowsPerStep)
    conn.exec_batch(writes_of(plan, from, kRowsPerStep, first));
  steps.commit();
}

} // namespace

qint64 cents_of(double amount)
{
  return std::llround(decimal_round(amount, 2, true) * 100);
}

qint64 PostingPlan::debits() const
{
  qint64 sum = 0;
  for (const PlanLine& l : lines)
    sum += l.debit;
  return sum;
}

qint64 PostingPlan::credits() const
{
  qint64 sum = 0;
  for (const PlanLine& l : lines)
    sum += l.credit;
  return sum;
}

QString LedgerVoucher::name() const
{
  return QStringLiteral("%1 %2 of %3 (%4, company %5)")
    .arg(vctp)
    .arg(vcno)
    .arg(vcdt.toString(QStringLiteral("dd/MM/yyyy")), fy)
    .arg(company);
}

QList<VoucherSums> voucher_sums(const PostingPlan& plan)
{
  QList<VoucherSums> sums;
  for (const PlanLine& l : plan.lines)
    add_to(sums, {l.head.company, l.head.fy, l.head.vcdt, l.head.vctp, l.head.vcno}, l.debit, l.credit);
  return sums;
}

PlanLine sided_cents(const LedgerHead& head, const QString& account, const QString& narration, qint64 cents,
                     bool debit_when_positive)
{
  const qint64 positive = cents < 0 ? -cents : cents;
  const bool debit = (cents > 0) == debit_when_positive;
  return PlanLine{head, account, narration, debit ? positive : 0, debit ? 0 : positive};
}

PlanLine sided_line(const LedgerHead& head, const QString& account, const QString& narration, double amount,
                    bool debit_when_positive)
{
  return sided_cents(head, account, narration, cents_of(amount), debit_when_positive);
}

UnbalancedPlan::UnbalancedPlan(const VoucherSums& sums)
  : std::runtime_error(QStringLiteral("The voucher %1 does not balance: debits %2, credits %3")
                         .arg(sums.voucher.name(), cents_text(sums.debits), cents_text(sums.credits))
                         .toStdString()),
    voucher(sums.voucher),
    debits(sums.debits),
    credits(sums.credits)
{
}

namespace {

void check_balance(const QList<VoucherSums>& sums)
{
  for (const VoucherSums& s : sums)
    if (s.debits != s.credits)
      throw UnbalancedPlan(s);
}

} // namespace

AccountMergedAway::AccountMergedAway(const QString& account)
  : db::Error(QString(), QStringLiteral("The account %1 was merged into another while this posting waited for it: "
                                        "nothing was written. Post it again.")
                           .arg(account))
{
}

void write_posting_plan(db::Connection& conn, const PostingPlan& plan)
{
  std::optional<db::Transaction> own;
  if (!conn.in_transaction())
    own.emplace(conn);
  const QList<NamedAccount> accounts = named_accounts(plan);
  const bool keeps = std::any_of(plan.replaces.begin(), plan.replaces.end(), keeps_lines);
  bool written = false;
  if (!keeps) {
    // Nothing kept to count: the plan balances or not on its own, and the locks go with the writes.
    check_balance(voucher_sums(plan));
    try {
      write_rows(conn, plan, locks_without_waiting(accounts));
      written = true;
    } catch (const db::Error& e) {
      if (!locks_were_busy(e))
        throw;
    }
  }
  if (!written) {
    const Findings found = find_before_writing(conn, plan, accounts);
    if (!found.gone.isEmpty())
      throw AccountMergedAway(found.gone.first());
    QList<VoucherSums> sums = voucher_sums(plan);
    for (const VoucherSums& k : found.kept)
      add_to(sums, k.voucher, k.debits, k.credits);
    check_balance(sums);
    write_rows(conn, plan);
  }
  if (own)
    own->commit();
}
