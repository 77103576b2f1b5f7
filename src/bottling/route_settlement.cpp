/*
 * Turns a route sheet into a posting plan in memory, without a database connection. The sale and
 * tax lines come first, then each row's party or salesman line with its cheques, then the route's
 * totals, and last the bills. Every ledger line passes through SheetVoucher, which stamps the
 * shared head and refuses an amount that has no account. The voucher can balance only if the rows'
 * figures agree with the filled lines, because the parties are debited from the former and sale
 * and tax credited from the latter.
 */
#include "bottling/route_settlement.h"

#include "bottling/amount_heads.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"

#include <QLocale>

#include <algorithm>

namespace bottling {
namespace {

const QString kKind = QStringLiteral("M");

// The sums of the sheet over all its rows.
struct SheetSums {
  // Cases and bottles serve the narration only; the amounts below become the route's own lines.
  double cases = 0, bottles = 0;
  double cash = 0, empty = 0, discount = 0, sampling = 0, brklk = 0;
};

SheetSums sums_of(const QList<RouteRow>& rows)
{
  SheetSums s;
  for (const RouteRow& r : rows) {
    s.cases += r.slcs;
    s.bottles += r.slbs;
    s.cash += r.cash;
    s.empty += r.empty;
    s.discount += r.discount;
    s.sampling += r.sampling;
    s.brklk += r.brklk;
  }
  return s;
}

QString voucher_type(const QString& series)
{
  // The first nine characters of the series are the financial year and the tenth is the suffix, so
  // a series 2023-2024A gives the type SSA. Without a tenth character the type is plain SS.
  return QStringLiteral("SS") + series.mid(9, 1);
}

LedgerHead head_of(const RouteSheet& sheet)
{
  LedgerHead h;
  h.company = sheet.company;
  h.fy = sheet.series.left(9);
  // The voucher takes the date of the first row; a sheet without rows has an invalid date, which
  // is written as null.
  h.vcdt = sheet.rows.isEmpty() ? QDate() : sheet.rows.first().edt;
  h.vctp = voucher_type(sheet.series);
  h.vcno = sheet.sn;
  h.concode = sheet.accounts.sale_book_route_ac;
  h.currency = sheet.currency;
  h.edate = QDateTime(sheet.today, QTime(0, 0));
  h.etime = sheet.now;
  h.euser = sheet.lines.isEmpty() ? sheet.user : sheet.lines.first().euser;
  h.esystem = sheet.lines.isEmpty() ? sheet.system : sheet.lines.first().esystem;
  h.eversion = sheet.version;
  return h;
}

// The lines of the sheet's voucher as they are planned. An amount on an account the control row
// (or a line) leaves blank refuses the whole sheet, naming the head, instead of being posted to no
// account.
struct SheetVoucher {
  const RouteSheet& sheet;
  PostingPlan& plan;
  LedgerHead head;

  void line(const QString& what, const QString& account, const QString& nart, double amount, bool debit_when_positive)
  {
    const qint64 cents = cents_of(amount);
    // The test is made in cents, so an amount that rounds to zero is let through even with a blank
    // account. A filled account here means that the route sale book is the blank one, which the
    // flag passed on tells apart.
    if (cents != 0 && (blank(account) || blank(head.concode)))
      throw amount_without_account(kKind, sheet.series, sheet.sn, !blank(account), what, cents);
    plan.lines << sided_line(head, account, nart, amount, debit_when_positive);
  }
};

// Amounts of the filled lines per account, in the order the accounts first appear.
QList<QPair<QString, double>> by_account(const QList<BottleLine>& lines, QString BottleLine::*account,
                                         double (*amount)(const BottleLine&))
{
  QList<QPair<QString, double>> sums;
  for (const BottleLine& l : lines) {
    if (l.fill_empty != kKind || l.type != QLatin1String(TYPE_FILLED))
      continue;
    // Codes are compared exactly. A blank code gets a sum of its own, so that its amount reaches
    // SheetVoucher::line and is refused there instead of vanishing.
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == l.*account; });
    if (it == sums.end())
      sums.append({l.*account, amount(l)});
    else
      it->second += amount(l);
  }
  return sums;
}

// The sale of a filled line takes its freight amount: the freight rate is per case.
double sale_of(const BottleLine& l)
{
  return l.filledamt + l.frtinamt + l.frtamt;
}

double tax_of(const BottleLine& l)
{
  return l.lstamt + l.cstamt;
}

void sale_and_tax_lines(SheetVoucher& v)
{
  // Rounding comes after summing, so three lines of 0.004 on one account post 0.01 where each
  // alone would post nothing. A negative sum lands on the debit side.
  for (const auto& [account, amount] : by_account(v.sheet.lines, &BottleLine::slcode, sale_of))
    if (cents_of(amount) != 0)
      v.line(QStringLiteral("sale"), account, QStringLiteral("Sale"), amount, false);
  for (const auto& [account, amount] : by_account(v.sheet.lines, &BottleLine::saletaxac, tax_of))
    if (cents_of(amount) != 0)
      v.line(QStringLiteral("tax payable"), account, QStringLiteral("Tax Payable"), amount, false);
}

QString day_text(const QDate& day)
{
  // The C locale keeps the month names English on every workstation, as in 05-Mar-2024; an invalid
  // date gives an empty text.
  return QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy"));
}

QString narration(const RouteSheet& sheet, const RouteRow& row, const SheetSums& sums)
{
  if (!route_group(sheet.company))
    return (row.salesman_row() ? QStringLiteral("Party Cash G.R.No.") : QStringLiteral("Party Sale G.R.No.")) + row.grno;
  const QString who = row.salesman_row() ? QStringLiteral("Parti Cash:") + sheet.saleman_name
                                         : QStringLiteral("Parti:") + row.acname;
  // The cases and bottles are the whole sheet's, not this row's. The four texts go in with a
  // single arg call, so a percent sign followed by a digit in a cash memo is not taken for a
  // placeholder.
  return who + QStringLiteral("  C/s:%1 B/s:%2 S/s:0  BL:%3 BL Dt:%4  Order No.:%5 Order Dt.:%6")
                 .arg(sums.cases)
                 .arg(sums.bottles)
                 .arg(row.cashmemo, day_text(row.edt), row.porno, day_text(row.pordt));
}

// The account a party is billed on: the bill-to account of its first line on the sheet, if any.
QString billed_account(const RouteSheet& sheet, const RouteRow& row)
{
  // The party's first line settles the account even when its bill-to is blank; a bill-to on a
  // later line is not looked at.
  for (const BottleLine& l : sheet.lines)
    if (l.party == row.party)
      return l.billto.trimmed().isEmpty() ? row.party : l.billto;
  return row.party;
}

void party_lines(SheetVoucher& v, const RouteRow& row, const QString& nart)
{
  const QString account = billed_account(v.sheet, row);
  const double bought = row.bought();
  // This line is written even for a purchase of zero, while a payment of zero adds none. A party
  // that bought 500 and paid 200 has a debit of 500 and a credit of 200 on one account.
  v.line(QStringLiteral("party's sale"), account, nart, bought, true);
  const double paid = row.paid();
  if (cents_of(paid) != 0)
    v.line(QStringLiteral("party's collection"), account, nart, paid, false);
}

// Each account the parties' lines were posted to is billed what they carry in the sheet's voucher,
// what it bought less what it paid, under the sheet's number.
void bill_sheet_parties(const RouteSheet& sheet, PostingPlan& plan)
{
  QStringList accounts;
  // The salesman's row is not billed, and parties sharing a bill-to account give that account
  // once.
  for (const RouteRow& row : sheet.rows)
    if (const QString account = billed_account(sheet, row); !row.salesman_row() && !accounts.contains(account))
      accounts << account;
  bill_accounts(plan, sheet.company, accounts, sheet.creditors, document_bill_number(kKind, sheet.series, sheet.sn));
}

void cheque_lines(SheetVoucher& v, const RouteRow& row)
{
  // These debits face the cheques that paid() counts in the payment of the same row, the
  // salesman's included.
  for (size_t i = 0; i < row.chq.size(); ++i)
    if (row.chq[i] > 0)
      v.line(QStringLiteral("cheques in hand"), v.sheet.accounts.cheques_in_hand_ac,
             QStringLiteral("Cheque No.") + row.chqno[i] + QStringLiteral(". Received from ") + v.sheet.saleman_name,
             row.chq[i], true);
}

void route_lines(SheetVoucher& v, const SheetSums& s, const QString& receipts)
{
  const RouteAccounts& a = v.sheet.accounts;
  // Each entry offsets part of the rows' figures: cash their payments, empties and discount the
  // parts of bought(). Sampling and breakage offset each other: samples of 30 and breakage of 20
  // are two debits against one credit of 50.
  const struct {
    const char* head;
    double amount;
    const QString& account;
    QString nart;
    bool debit_when_positive;
  } route[] = {
    {"cash", s.cash, a.cash_ac, QStringLiteral("Cash Received Vide Receipt ") + receipts, true},
    {"empties", s.empty, a.empty_ac, QStringLiteral("Empty"), false},
    {"discount", s.discount, a.trade_ac, QStringLiteral("Discount"), true},
    {"party sampling", s.sampling, a.route_sampling_ac, QStringLiteral("Party Sampling"), true},
    {"sampling and breakage", s.sampling + s.brklk, a.fg_sampling_ac,
     QStringLiteral("Party Sampling + Break / Leak / Expiry"), false},
    {"break / leak / expiry", s.brklk, a.break_leak_ac, QStringLiteral("Break / Leak / Expiry"), true},
  };
  for (const auto& r : route)
    if (cents_of(r.amount) != 0)
      v.line(QString::fromLatin1(r.head), r.account, r.nart, r.amount, r.debit_when_positive);
}

} // namespace

double RouteRow::paid() const
{
  double sum = cash;
  for (double cheque : chq)
    sum += cheque;
  return sum;
}

PostingPlan route_settlement_plan(const RouteSheet& sheet)
{
  PostingPlan plan;
  // This key must be the one head_of stamps on the new lines, or posting again would leave the
  // earlier voucher standing beside the new one. The expense lines that stay count in the balance.
  plan.replaces << ReplacedVoucher{sheet.company, sheet.series.left(9), voucher_type(sheet.series), sheet.sn,
                                   sheet.accounts.route_expenses_ac, {}, {}};
  SheetVoucher v{sheet, plan, head_of(sheet)};
  const SheetSums sums = sums_of(sheet.rows);
  sale_and_tax_lines(v);
  QString receipts;
  for (const RouteRow& row : sheet.rows) {
    if (row.cash != 0)
      receipts += row.cashmemo + u',';
    const QString nart = narration(sheet, row, sums);
    if (row.salesman_row()) {
      // The expense is taken off here and has no line in the plan, as the kept expense lines carry
      // it. With nothing bought, an expense of 50 and 950 paid, the salesman is credited 1000,
      // against 950 of cash or cheques and 50 of kept expense.
      const double owed = row.bought() - (row.expense + row.paid());
      if (cents_of(owed) != 0)
        v.line(QStringLiteral("salesman's balance"), row.party, nart, owed, true);
    } else {
      party_lines(v, row, nart);
    }
    cheque_lines(v, row);
  }
  // The route lines wait for the loop to end because the cash narration lists the receipts
  // gathered from all rows, as in 101,102, with its closing comma.
  route_lines(v, sums, receipts);
  // The bills come last, since they are drawn from what the accounts carry in the finished
  // voucher.
  bill_sheet_parties(sheet, plan);
  return plan;
}

} // namespace bottling
