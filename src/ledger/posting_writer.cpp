#include "ledger/posting_writer.h"

#include "db/advisory_locks.h"
#include "db/column_of.h"
#include "db/in_the_way.h"
#include "db/row_copy.h"
#include "ledger/code_locks.h"
#include "ledger/ledger_row_maps.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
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

// The rows of `table` that the replaced vouchers hold, as a condition, its values appended; with
// `only_removed`, without the ledger lines they keep.
QString replaced_rows(const PostingPlan& plan, const QString& table, QList<Value>& values, bool only_removed = false)
{
  QStringList any;
  for (const ReplacedVoucher& v : plan.replaces) {
    QString rows = replaced_condition(v, table, values);
    if (only_removed && keeps_lines(v))
      rows += QStringLiteral(" AND NOT ") + kept_group_condition(v, values);
    any << u'(' + rows + u')';
  }
  return any.isEmpty() ? QStringLiteral("false") : any.join(QStringLiteral(" OR "));
}

// The accounts as two array parameters, company numbers and codes, appended to `values`; their
// numbers.
std::pair<qsizetype, qsizetype> codes_parameters(const QList<NamedCode>& codes, QList<Value>& values)
{
  QStringList companies, texts;
  for (const NamedCode& a : codes) {
    companies << QString::number(a.company);
    texts << a.code;
  }
  values << Value(db::array_literal(companies)) << Value(db::array_literal(texts));
  return {values.size() - 1, values.size()};
}

// True (for RETURNING) when the row's account is blank or one of `known`, the parameters given.
QString known_account(const QString& table, std::pair<qsizetype, qsizetype> known)
{
  return QStringLiteral("(COALESCE(%1.mcode, '') = '' OR EXISTS (SELECT 1 FROM unnest($%2::int[], $%3::text[]) AS "
                        "k(company, mcode) WHERE k.company = %1.company AND k.mcode = %1.mcode))")
    .arg(table)
    .arg(known.first)
    .arg(known.second);
}

// The removal of what the replaced vouchers hold, in one statement, as a statement costs the server
// its start and end whatever it removes: the bill-wise rows first (a sub-statement), as those of a
// replaced narration are found through its lines. With `billed` (the accounts whose bill-wise rows
// the posting writes and holds locks on), the removal fails with the signal that something stands
// in the way (db/in_the_way.h) where the vouchers turn out to hold bill-wise rows of another account,
// or lines on another account that keeps bill-wise rows: the posting then takes the careful way,
// which locks those accounts too. The check rides on the removal's own rows, costing the server no
// statement of its own.
void add_removals(std::vector<db::Statement>& batch, const PostingPlan& plan, const QList<NamedCode>* billed)
{
  if (plan.replaces.isEmpty())
    return;
  QList<Value> values;
  QString bills = QStringLiteral("DELETE FROM bill WHERE ") + replaced_rows(plan, QStringLiteral("bill"), values)
                  + QStringLiteral(" RETURNING rowpos");
  if (billed)
    bills += QStringLiteral(", ")
             + db::unless_in_the_way(known_account(QStringLiteral("bill"), codes_parameters(*billed, values)),
                                     QStringLiteral("bill-wise rows of an account the posting does not bill"));
  QString lines = QStringLiteral("DELETE FROM ledger WHERE ")
                  + replaced_rows(plan, QStringLiteral("ledger"), values, true);
  if (billed)
    // The posting's own bill-wise rows are gone by now, though the statement still sees them: an
    // account keeps bill-wise rows here only when it has some beyond those the statement removes.
    lines += QStringLiteral(" RETURNING ")
             + db::unless_in_the_way(
               QStringLiteral("(%1 OR NOT EXISTS (SELECT 1 FROM bill b WHERE b.company = ledger.company "
                              "AND b.mcode = ledger.mcode AND NOT EXISTS (SELECT 1 FROM bills_gone g WHERE g.rowpos = "
                              "b.rowpos)))")
                 .arg(known_account(QStringLiteral("ledger"), codes_parameters(*billed, values))),
               QStringLiteral("lines on an account that keeps bill-wise rows the posting does not bill"));
  batch.push_back({QStringLiteral("WITH bills_gone AS (%1) %2").arg(bills, lines), values});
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

// The accounts the plan's lines and bill-wise rows name, each once.
QList<NamedCode> named_accounts(const PostingPlan& plan)
{
  QList<NamedCode> accounts;
  QSet<std::pair<int, QString>> seen;
  const auto add = [&](int company, const QString& code) {
    if (!code.isEmpty() && !seen.contains({company, code})) {
      seen.insert({company, code});
      accounts << NamedCode{NamedCode::Kind::Account, company, code};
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

// The accounts whose bill-wise rows the posting writes: those of its bill-wise rows.
QList<NamedCode> billed_codes(const PostingPlan& plan)
{
  QList<NamedCode> accounts;
  for (const CompanyAccount& a : billed_accounts(plan))
    if (!a.code.isEmpty())
      accounts << NamedCode{NamedCode::Kind::Account, a.company, a.code};
  return accounts;
}

// The accounts whose bill-wise rows the replaced vouchers hold, and those of their lines on an
// account that keeps bill-wise rows (the ageing re-post makes the rows of a line that has none):
// the posting deletes the rows, or the lines they would be made from. Those already known
// (`known`) are left out. The query, its values appended to `values`.
QString replaced_accounts_query(const PostingPlan& plan, const QList<NamedCode>& known, QList<Value>& values)
{
  const auto [companies, codes] = codes_parameters(known, values);
  const QString bills = replaced_rows(plan, QStringLiteral("bill"), values);
  const QString lines = replaced_rows(plan, QStringLiteral("ledger"), values);
  return QStringLiteral("SELECT company, mcode FROM bill WHERE %1 UNION SELECT company, mcode FROM ledger WHERE (%2) AND "
                        "EXISTS (SELECT 1 FROM bill k WHERE k.company = ledger.company AND k.mcode = ledger.mcode) "
                        "EXCEPT SELECT * FROM unnest($%3::int[], $%4::text[])")
    .arg(bills, lines, QString::number(companies), QString::number(codes));
}

// The statement that lists those accounts.
db::Statement replaced_accounts_statement(const PostingPlan& plan, const QList<NamedCode>& known)
{
  QList<Value> values;
  const QString accounts = replaced_accounts_query(plan, known, values);
  return {QStringLiteral("SELECT a.company, a.mcode FROM (%1) a WHERE COALESCE(a.mcode, '') <> ''").arg(accounts), values};
}

// A posting's locks: the accounts it names, shared against a merge; and the bill-wise rows it
// writes or replaces (`bills`), shared against a rebuild of them (Re-Post Ageing, FIFO
// adjustment), which would otherwise make again, beside the rows this posting writes, the rows of
// the lines it replaces. A plan that names very many (a month's journal of a company whose
// employees each keep an account) has its companies taken at once by the lock set.
db::LockSet posting_locks(const QList<NamedCode>& accounts, const QList<NamedCode>& bills)
{
  db::LockSet locks;
  share_code_locks(locks, accounts);
  for (const NamedCode& a : bills)
    locks.add_shared(db::bill_rows_lock(a.company, a.code));
  return locks;
}

// What the writer finds before it writes: the sums of the lines the replaced vouchers keep.
struct Findings {
  QList<VoucherSums> kept;
};

// The accounts of the rows of a result (company, code).
QList<NamedCode> accounts_of(const db::Result& r)
{
  QList<NamedCode> accounts;
  for (int row = 0; row < r.rows(); ++row)
    accounts << NamedCode{NamedCode::Kind::Account, static_cast<int>(r.value(row, 0).toInt()), r.text(row, 1)};
  return accounts;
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

// The careful way: the locks taken waiting for their holders, then what the writer must know
// before it writes. The accounts of the replaced vouchers are read before their locks are taken,
// so that all are taken in one order, and again once they are held, until none is left out (in
// rounds, so that accounts that grow past the bound meanwhile have their companies taken from the
// start); an account the plan names that is gone once its lock is held throws CodeGone.
Findings find_before_writing(db::Connection& conn, const PostingPlan& plan, const QList<NamedCode>& accounts)
{
  QList<NamedCode> bills = billed_codes(plan);
  const db::Statement first = replaced_accounts_statement(plan, bills);
  bills << accounts_of(conn.exec(first.text, first.values));
  db::LockRounds rounds(conn);
  for (;;) {
    std::vector<db::Statement> batch{rounds.next(posting_locks(accounts, bills)), missing_codes_statement(accounts),
                                     replaced_accounts_statement(plan, bills)};
    for (const ReplacedVoucher& v : plan.replaces)
      if (keeps_lines(v))
        batch.push_back(kept_sums_statement(v));
    const std::vector<db::Result> results = db::exec_batch_in_savepoint(conn, batch);
    if (const std::optional<NamedCode> gone = first_missing(results[1], accounts))
      throw CodeGone(*gone);
    if (results[2].rows() > 0) {
      bills << accounts_of(results[2]);
      continue;
    }
    Findings found;
    for (const db::Result& r : std::span(results).subspan(3))
      for (int row = 0; row < r.rows(); ++row)
        add_to_sums(found.kept, {static_cast<int>(r.value(row, 0).toInt()), r.text(row, 1), r.value(row, 2).toDate(), r.text(row, 3),
                            static_cast<int>(r.value(row, 4).toInt())},
               r.value(row, 5).toInt(), r.value(row, 6).toInt());
    rounds.keep();
    return found;
  }
}

// The INSERTs of the records, a few hundred rows each; with `checked`, each checks of every row it
// writes that every account its rows name is in the list, failing with the signal that something
// stands in the way when one is not. The accounts are looked up once a statement, as a sub-query that names
// no row of it, rather than row by row: a row's look-ups would cost more than its own writes.
template <typename Record>
void add_inserts(std::vector<db::Statement>& batch, const db::RecordMap<Record>& map, const QList<Record>& records,
                 bool checked, const std::function<QStringList(const Record&)>& accounts_of_row)
{
  for (qsizetype from = 0; from < records.size(); from += kRowsPerStatement) {
    const auto rows = std::span(records).subspan(from, std::min<qsizetype>(kRowsPerStatement, records.size() - from));
    db::Statement insert = map.insert_rows(rows);
    QSet<QString> named;
    for (const Record& r : rows)
      for (const QString& code : accounts_of_row(r))
        if (!code.isEmpty())
          named.insert(code);
    if (checked && !named.isEmpty()) {
      insert.values << Value(db::array_literal(QStringList(named.begin(), named.end())));
      insert.text += QStringLiteral(" RETURNING ")
                     + db::unless_in_the_way(QStringLiteral("(SELECT count(DISTINCT a.mcode) FROM acname a WHERE "
                                                            "a.mcode = ANY($%1::text[])) = %2")
                                               .arg(insert.values.size())
                                               .arg(named.size()),
                                             QStringLiteral("an account the rows name is not in the list of accounts"));
    }
    batch.push_back(std::move(insert));
  }
}

// Two writes as one statement, the first a sub-statement of the second: each statement costs the
// server its own start and end, which a re-post pays for every document. The first's values come
// first, the second's placeholders numbered on after them.
db::Statement one_statement(const db::Statement& first, const db::Statement& then)
{
  static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
  QString text;
  qsizetype at = 0;
  for (auto it = placeholder.globalMatch(then.text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    text += then.text.mid(at, m.capturedStart() - at) + u'$'
            + QString::number(m.captured(1).toLongLong() + first.values.size());
    at = m.capturedEnd();
  }
  text += then.text.mid(at);
  return {QStringLiteral("WITH written AS (%1) %2").arg(first.text, text), first.values + then.values};
}

// How a step of the writes is written: at once, checking as it goes that nothing stands in the
// way, or the careful way, once the writer has found and locked what it needs.
enum class Writing { AtOnce, Careful };

// A step of the writes: the statements given first and the removals with the first step, then
// the ledger lines and bill rows numbered `from` to `from + count` of the plan (lines before bills).
// Written at once, the removals check that the replaced vouchers hold nothing of another account
// that keeps bill-wise rows, and the inserts that every account they name is in the list.
std::vector<db::Statement> writes_of(const PostingPlan& plan, qsizetype from, qsizetype count,
                                     std::vector<db::Statement> batch, Writing writing)
{
  const bool at_once = writing == Writing::AtOnce;
  if (from == 0) {
    const QList<NamedCode> billed = billed_codes(plan);
    add_removals(batch, plan, at_once ? &billed : nullptr);
  }
  const qsizetype lines = plan.lines.size();
  if (from < lines)
    add_inserts<PlanLine>(batch, ledger_row_map(),
                          with_stored_rates(plan.lines.mid(from, std::min(count, lines - from))), at_once,
                          [](const PlanLine& l) {
                            return QStringList{l.mcode, l.concode};
                          });
  const size_t lines_end = batch.size();
  const qsizetype bills_from = std::max<qsizetype>(from - lines, 0);
  const qsizetype bills_end = std::clamp<qsizetype>(from + count - lines, 0, plan.bills.size());
  if (bills_end > bills_from)
    add_inserts<PlanBill>(batch, bill_row_map(), with_stored_rates(plan.bills.mid(bills_from, bills_end - bills_from)),
                          at_once, [](const PlanBill& b) { return QStringList{b.mcode}; });
  // The last lines and the first bill-wise rows go in one statement.
  if (from < lines && batch.size() > lines_end) {
    batch[lines_end - 1] = one_statement(batch[lines_end - 1], batch[lines_end]);
    batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(lines_end));
  }
  return batch;
}

// The locks of a posting written at once, taken without waiting: the head of its writes.
// Everything else it checks rides on the writes' own rows (writes_of): each statement costs the
// server its own start and end, which a re-post pays for every document. No check joins the
// locks' statement: a statement reads the data as they were when it began, before its locks were
// granted, and would not see a merge committed meanwhile.
db::Statement locks_at_once(const PostingPlan& plan, const QList<NamedCode>& accounts)
{
  return posting_locks(accounts, billed_codes(plan)).statement_without_waiting();
}

// The removals and the new rows, all or nothing, after the statements given first: a plan of a few
// thousand rows in one round trip, which ends the `ending` transaction with it; a longer one (a
// month's payable journal, a line per employee) in steps under one savepoint, so that its
// statements are never held all at once.
void write_rows(db::Connection& conn, const PostingPlan& plan, const std::vector<db::Statement>& head,
                db::Transaction* ending, Writing writing)
{
  const qsizetype rows = plan.lines.size() + plan.bills.size();
  if (rows <= kRowsPerStep) {
    db::exec_batch_in_savepoint(conn, writes_of(plan, 0, rows, head, writing), ending);
    return;
  }
  db::Transaction steps(conn);
  for (qsizetype from = 0; from < rows; from += kRowsPerStep)
    conn.exec_batch(writes_of(plan, from, kRowsPerStep, from == 0 ? head : std::vector<db::Statement>(), writing));
  steps.commit();
}

// True when the plan must be written the careful way from the start: the vouchers it replaces keep
// lines, whose sums its vouchers' balance needs.
bool keeps_any_lines(const PostingPlan& plan)
{
  return std::any_of(plan.replaces.begin(), plan.replaces.end(), keeps_lines);
}

// What a copied line takes from the new voucher's head: the voucher's key and the entry stamp.
constexpr std::array kCopyTakesFromHead{"company", "fy",    "vcdt",  "vctp",    "vcno",
                                        "edate",   "etime", "euser", "esystem", "eversion"};

// What a copied line clears: its amounts and approval, and what belonged to the source's payment
// alone (the cheque's number and clearing date, the tax deducted at source), which no plan line
// carries.
const QMap<QString, QString>& copy_clears()
{
  static const QMap<QString, QString> cleared{
    {QStringLiteral("debit"), QStringLiteral("0")},         {QStringLiteral("credit"), QStringLiteral("0")},
    {QStringLiteral("approved"), QStringLiteral("0")},      {QStringLiteral("clgdate"), QStringLiteral("NULL")},
    {QStringLiteral("chqno"), QStringLiteral("''")},        {QStringLiteral("tdschallan"), QStringLiteral("''")},
    {QStringLiteral("tdsdepdate"), QStringLiteral("NULL")}, {QStringLiteral("tdsbillamt"), QStringLiteral("0")},
    {QStringLiteral("tdsrate"), QStringLiteral("0")},       {QStringLiteral("tdsamt"), QStringLiteral("0")},
    {QStringLiteral("tdsschg"), QStringLiteral("0")},       {QStringLiteral("tdscess"), QStringLiteral("0")}};
  return cleared;
}

// The lines of the copied voucher, as a condition whose values are `values`.
QString copied_lines(const LedgerVoucher& from, QList<Value>& values)
{
  values = {Value(from.company), Value(from.vcdt), Value(from.vctp), Value(from.vcno)};
  if (from.fy.isEmpty())
    return QStringLiteral("company = $1 AND vcdt = $2 AND vctp = $3 AND vcno = $4");
  values << Value(from.fy);
  return QStringLiteral("company = $1 AND vcdt = $2 AND vctp = $3 AND vcno = $4 AND fy = $5");
}

// The copy of those lines, the head's values bound as its LEDGER row binds them.
db::RowCopy voucher_copy(const QString& lines, const QList<Value>& values, const LedgerHead& to)
{
  db::RowCopy copy;
  copy.from = copy.to = ledger_row_map().table();
  copy.where = lines;
  copy.params = values;
  copy.order_by = QStringLiteral("rowpos");
  copy.set = copy_clears();
  const QStringList names = ledger_row_map().written_names();
  const QList<Value> head = ledger_row_map().written_values(to);
  for (const char* column : kCopyTakesFromHead) {
    copy.params << head.at(names.indexOf(QLatin1String(column)));
    copy.set.insert(QString::fromLatin1(column), QStringLiteral("$%1").arg(copy.params.size()));
  }
  return copy;
}

} // namespace

long long write_voucher_copy(db::Connection& conn, const LedgerVoucher& from, const LedgerHead& to)
{
  db::Transaction tx(conn);
  QList<Value> values;
  const QString lines = copied_lines(from, values);
  share_codes_read(conn, [&] {
    return named_codes(
      conn.exec(QStringLiteral("SELECT mcode FROM ledger WHERE %1 UNION SELECT concode FROM ledger WHERE %1").arg(lines),
                values),
      NamedCode::Kind::Account, to.company);
  });
  const long long written = db::copy_rows(conn, voucher_copy(lines, values, to));
  tx.commit();
  return written;
}

std::optional<std::vector<db::Statement>> posting_at_once(const PostingPlan& plan, bool without_waiting_for_the_disk)
{
  check_bills(plan);
  if (keeps_any_lines(plan) || plan.lines.size() + plan.bills.size() > kRowsPerStep)
    return std::nullopt;
  // Nothing kept to count: the plan balances or not on its own.
  check_balance(voucher_sums(plan));
  const qsizetype rows = plan.lines.size() + plan.bills.size();
  db::Statement locks = locks_at_once(plan, named_accounts(plan));
  if (without_waiting_for_the_disk)
    // Set by the locks' statement rather than one of its own: each costs the server its start and
    // end.
    locks.text =
      QStringLiteral("SELECT set_config('synchronous_commit', 'off', true), locks.* FROM (%1) locks").arg(locks.text);
  return writes_of(plan, 0, rows, {locks}, Writing::AtOnce);
}

bool stood_in_the_way(const db::Error& e)
{
  return db::signals_in_the_way(e) && e.statement_index() >= 0;
}

void write_posting_plan(db::Connection& conn, const PostingPlan& plan, db::Transaction* ending, PostingWay way)
{
  check_bills(plan);
  // Without the caller's transaction, one of its own, begun and committed with the writes.
  std::optional<db::Transaction> own;
  if (!ending && !conn.in_transaction())
    ending = &own.emplace(conn, db::Transaction::Begin::with_first_statement);
  const QList<NamedCode> accounts = named_accounts(plan);
  bool written = false;
  if (way == PostingWay::AtOnceWhereItCan && !keeps_any_lines(plan)) {
    // Nothing kept to count: the plan balances or not on its own, and the locks go with the writes.
    check_balance(voucher_sums(plan));
    try {
      write_rows(conn, plan, {locks_at_once(plan, accounts)}, ending, Writing::AtOnce);
      written = true;
    } catch (const db::Error& e) {
      if (!stood_in_the_way(e))
        throw;
    }
  }
  if (!written) {
    const Findings found = find_before_writing(conn, plan, accounts);
    QList<VoucherSums> sums = voucher_sums(plan);
    for (const VoucherSums& k : found.kept)
      add_to_sums(sums, k.voucher, k.debits, k.credits);
    check_balance(sums);
    write_rows(conn, plan, {}, ending, Writing::Careful);
  }
  if (ending && ending->open())
    ending->commit();
}
