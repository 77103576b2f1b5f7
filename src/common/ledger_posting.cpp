#include "common/ledger_posting.h"

#include "common/decimal_rounding.h"

#include <QStringList>

#include <cmath>

namespace {

// Lines written per statement: few statements, far below the server's limit of parameters.
constexpr int kPlanLinesPerStatement = 500;

Value plan_day(const QDate& date)
{
  return date.isValid() ? Value(date) : Value();
}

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

// Debits less credits, in cents, of the lines that the replaced vouchers keep: read before
// anything is written, as the removals leave them. No round trip when no voucher keeps lines.
qint64 kept_balance(db::Connection& conn, const QList<ReplacedVoucher>& replaces)
{
  std::vector<db::Statement> sums;
  for (const ReplacedVoucher& v : replaces) {
    if (!keeps_lines(v))
      continue;
    QList<Value> values;
    const QString where = replaced_condition(v, QStringLiteral("ledger"), values);
    sums.push_back({QStringLiteral("SELECT (COALESCE(sum(debit), 0) - COALESCE(sum(credit), 0)) * 100 FROM ledger WHERE ")
                      + where + QStringLiteral(" AND ") + kept_group_condition(v, values),
                    values});
  }
  qint64 kept = 0;
  for (const db::Result& r : conn.exec_batch(sums))
    kept += std::llround(r.value(0, 0).toDouble());
  return kept;
}

db::Statement plan_lines_statement(const QList<PlanLine>& lines, qsizetype from)
{
  QList<Value> params;
  QStringList rows;
  for (qsizetype i = from; i < std::min(from + kPlanLinesPerStatement, lines.size()); ++i) {
    const PlanLine& l = lines[i];
    const LedgerHead& h = l.head;
    QStringList holders;
    for (const Value& v :
         {Value(h.fy), Value(h.company), plan_day(h.vcdt), Value(h.vcno), Value(h.approved ? 1 : 0), Value(h.currency),
          Value(h.currency_rate), h.edate.isValid() ? Value(h.edate) : Value(), Value(h.etime), Value(h.euser), Value(h.esystem),
          Value(h.eversion), Value(h.vctp), Value(h.concode), Value(l.mcode), Value(l.nart),
          Value(cents_text(l.debit)), Value(cents_text(l.credit))}) {
      params << v;
      holders << QStringLiteral("$%1").arg(params.size());
    }
    holders[16] += QStringLiteral("::numeric");
    holders[17] += QStringLiteral("::numeric");
    rows << QStringLiteral("(1, ") + holders.join(QStringLiteral(", ")) + u')';
  }
  return {QStringLiteral("INSERT INTO ledger (auto, fy, company, vcdt, vcno, approved, currency, currency_rate, "
                         "edate, etime, euser, esystem, eversion, vctp, concode, mcode, nart, debit, credit) "
                         "VALUES ")
            + rows.join(QStringLiteral(", ")),
          params};
}

db::Statement plan_bill_statement(const PlanBill& b)
{
  return {QStringLiteral("INSERT INTO bill (company, fy, mcode, vcdt, vctp, vcno, vamt, bno, bdt, bamt, bpmnt, bded, "
                         "btds, trntp, itype, ofac, currency, currency_rate, chqno, chqbnk, chqpty, rowlink, remark) "
                         "VALUES ($1, $2, $3, $4, $5, $6, $7::numeric, $8, $9, $10::numeric, $11::numeric, $15::numeric, 0, "
                         "$12, '', '', $13, $14, '', '', '', 0, '')"),
          {Value(b.company), Value(b.fy), Value(b.mcode), plan_day(b.vcdt), Value(b.vctp), Value(b.vcno),
           Value(cents_text(b.vamt)), Value(b.bno), plan_day(b.bdt), Value(cents_text(b.bamt)),
           Value(cents_text(b.bpmnt)), Value(b.trntp), Value(b.currency), Value(b.currency_rate),
           Value(cents_text(b.bded))}};
}

} // namespace

qint64 cents_of(double amount)
{
  return std::llround(decimal_round(amount, 2, true) * 100);
}

QString cents_text(qint64 cents)
{
  const qint64 a = cents < 0 ? -cents : cents;
  return QStringLiteral("%1%2.%3")
    .arg(cents < 0 ? QStringLiteral("-") : QString())
    .arg(a / 100)
    .arg(a % 100, 2, 10, QLatin1Char('0'));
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

UnbalancedPlan::UnbalancedPlan(qint64 debits, qint64 credits)
  : std::runtime_error(QStringLiteral("The voucher does not balance: debits %1, credits %2")
                         .arg(cents_text(debits), cents_text(credits))
                         .toStdString()),
    debits(debits),
    credits(credits)
{
}

void write_posting_plan(db::Connection& conn, const PostingPlan& plan)
{
  const qint64 kept = kept_balance(conn, plan.replaces);
  const qint64 debits = plan.debits() + (kept > 0 ? kept : 0);
  const qint64 credits = plan.credits() + (kept < 0 ? -kept : 0);
  if (debits != credits)
    throw UnbalancedPlan(debits, credits);
  // The removals and the new rows in one round trip, all or nothing.
  std::vector<db::Statement> batch;
  for (const ReplacedVoucher& v : plan.replaces)
    add_removal(batch, v);
  for (qsizetype from = 0; from < plan.lines.size(); from += kPlanLinesPerStatement)
    batch.push_back(plan_lines_statement(plan.lines, from));
  for (const PlanBill& b : plan.bills)
    batch.push_back(plan_bill_statement(b));
  db::exec_batch_in_savepoint(conn, batch);
}
