#include "ledger/posting_writer.h"

#include "db/advisory_locks.h"
#include "db/column_of.h"
#include "ledger/ledger_row_maps.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <span>

namespace {

// Rows written per statement: few statements, far below the server's limit of parameters.
constexpr int kRowsPerStatement = 500;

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
    add(l.company, l.mcode);
    add(l.company, l.concode);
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
      add_to_sums(found.kept,
                  {static_cast<int>(r.value(row, 0).toInt()), r.text(row, 1), r.value(row, 2).toDate(), r.text(row, 3),
                   static_cast<int>(r.value(row, 4).toInt())},
                  r.value(row, 5).toInt(), r.value(row, 6).toInt());
  return found;
}

// A rate of 0 counts as 1, as an empty one does: stored so, every reader that turns the amounts
// into the company's currency finds them as they were posted.
template <typename Row>
QList<Row> with_stored_rates(QList<Row> rows)
{
  for (Row& r : rows)
    if (r.currency_rate == 0)
      r.currency_rate = 1;
  return rows;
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
void add_inserts(std::vector<db::Statement>& batch, const db::RecordMap<Record>& map, const QList<Record>& records)
{
  for (qsizetype from = 0; from < records.size(); from += kRowsPerStatement)
    batch.push_back(map.insert_rows(std::span(records).subspan(from, std::min<qsizetype>(kRowsPerStatement, records.size() - from))));
}

// The removals and the new rows, all or nothing, after the statement given first.
std::vector<db::Statement> writes_of(const PostingPlan& plan, std::optional<db::Statement> first = std::nullopt)
{
  std::vector<db::Statement> batch;
  if (first)
    batch.push_back(*first);
  for (const ReplacedVoucher& v : plan.replaces)
    add_removal(batch, v);
  add_inserts(batch, ledger_row_map(), with_stored_rates(plan.lines));
  add_inserts(batch, bill_row_map(), with_stored_rates(plan.bills));
  return batch;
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
      db::exec_batch_in_savepoint(conn, writes_of(plan, locks_without_waiting(accounts)));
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
      add_to_sums(sums, k.voucher, k.debits, k.credits);
    check_balance(sums);
    db::exec_batch_in_savepoint(conn, writes_of(plan));
  }
  if (own)
    own->commit();
}
