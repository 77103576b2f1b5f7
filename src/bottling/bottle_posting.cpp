#include "bottling/bottle_posting_steps.h"

#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "db/value.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace bottling {
namespace {

QString party_of(const BottleLine& line)
{
  return blank(line.billto) ? line.party : line.billto;
}

QString number_text(double n)
{
  // Made once: a pattern is compiled when it is made, and every posted line asks this.
  static const QRegularExpression trailing_zeros(QStringLiteral("\\.?0+$"));
  return QString::number(n, 'f', 2).remove(trailing_zeros);
}

QString long_day(const QDate& day)
{
  return day.isValid() ? QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy")) : QString();
}

// What every line of the party's posting says: the party's challan, the party, the vehicle and the
// quantities; the route-sale companies say it their own way, with the bill of lading and the order.
QString narration(const PartyPosting& p, const QString& name)
{
  const BottleLine& f = p.first();
  double cases = 0, bottles = 0, shells = 0;
  for (const BottleLine& l : p.lines) {
    cases += l.complete;
    bottles += l.bottle;
    shells += l.shell;
  }
  const QString quantities = QStringLiteral(" B/s:%1 S/s:%2").arg(number_text(bottles), number_text(shells));
  if (route_group(p.doc.company))
    return QStringLiteral("Parti:%1  MCL:%2  C/s:%3").arg(name, f.vehno, number_text(cases)) + quantities
           + QStringLiteral("  BL:%1 BL Dt:%2  Order No.:%3 Order DT.%4")
               .arg(f.chno, long_day(f.chdt), f.porno, long_day(f.pordt));
  QString text;
  if (p.doc.direction == u'I')
    text = QStringLiteral("Pty Inv/Chl:%1 Dt:%2").arg(f.chno, f.chdt.isValid() ? Value(f.chdt).toString() : QString());
  return text + QStringLiteral(" PARTY:%1 Trk No:%2 C/s:%3").arg(name, f.vehno, number_text(cases)) + quantities;
}

LedgerHead head_of(const PartyPosting& p)
{
  const BottleLine& f = p.first();
  LedgerHead h;
  h.company = p.doc.company;
  h.fy = f.series.left(9);
  h.vcdt = f.edt;
  h.vcno = f.sn;
  h.currency = blank(f.currency) ? p.doc.currency : f.currency;
  h.currency_rate = f.currency_rate.value_or(1);
  // A wall-clock day, held as Value holds date-times: made in the machine's zone, it would read the
  // zone's file again for every line posted.
  h.edate = QDateTime(p.doc.today, QTime(0, 0), Qt::UTC);
  h.etime = p.doc.now;
  h.euser = f.euser;
  h.esystem = f.esystem;
  h.eversion = p.doc.version;
  return h;
}

// The party's line, which settles the main voucher's running balance: the document value when
// every head is posted. The sampling kinds put the taxes and the goods on their sampling accounts
// instead.
void party_line(PartyPosting& p)
{
  const AmountHeads& h = p.heads;
  const double taxes = h.cstamt + h.lstamt;
  const double test = h.filledamt + (p.frtin_to_party() ? h.frtinamt : 0) + h.bedamt + h.sedamt + h.edcessamt
                      + h.shedcessamt + (p.ac().frt_roc ? h.frtamt + h.rocamt : 0) - h.discountam + taxes + h.schgamt
                      + h.taxcessamt + (p.entry_tax() ? 0 : h.othertaxamt) + (p.kind_in(kinds::kPurchaseBook) ? h.emptyamt : 0);
  if (!p.gate() || cents_of(test) == 0)
    return;
  const QString head = QStringLiteral("party");
  if (p.kind_in(kinds::kSampling) && !p.import_document()) {
    p.post(head, p.ac().vatsampling_ac, p.sampling_book(), taxes, true, Balance::Add);
    p.post(head, p.ac().fg_sampling_ac, p.sampling_book(), -p.balance / 100.0, true, Balance::Add);
    return;
  }
  const QString book = p.inward() || p.import_document() ? p.inward_book() : p.outward_book_f_only();
  p.post(head, p.party, book, -p.balance / 100.0, true, Balance::Add);
}

void post_party(const BottleDocument& doc, const QList<BottleLine>& lines, PostingPlan& plan)
{
  PartyPosting p{doc, lines, SUM_BOTTLE_AMOUNT_HEADS(lines, doc.setting), party_of(lines.first()),
                 lines.first().series.mid(9, 1), {}, 0, plan};
  const QString name = doc.party_names.value(lines.first().party);
  if (name.isNull())
    throw UnpostableDocument(bottle_document_name(doc.kind, lines.first().series, lines.first().sn)
                             + QStringLiteral(": the party %1 has no account").arg(lines.first().party));
  p.narration = narration(p, name);
  post_amount_heads(p);
  party_line(p);
}

} // namespace

bool PartyPosting::kind_is(char code) const
{
  return doc.kind.size() == 1 && doc.kind.at(0) == QLatin1Char(code);
}

bool PartyPosting::kind_in(const KindSet& kinds) const
{
  return kinds.contains(doc.kind);
}

bool PartyPosting::gate() const
{
  return !kind_is('T') || excise_group(doc.company);
}

bool PartyPosting::import_document() const
{
  return kind_is('I') && !blank(doc.iebook);
}

namespace {
bool ie_condition(const PartyPosting& p)
{
  return !blank(p.doc.iebook) && (p.kind_is('I') || (p.kind_in(kinds::kExcisableInvoices) && p.suffix == QLatin1String("E")));
}
} // namespace

QString PartyPosting::inward_book() const
{
  if (ie_condition(*this))
    return doc.iebook;
  if (kind_is('V'))
    return ac().sale_book_plant_ac;
  return kind_in(kinds::kGoodsInwards) ? ac().credit_book_ac : ac().sale_book_trading_ac;
}

QString PartyPosting::outward_book(const KindSet& plant_kinds) const
{
  if (ie_condition(*this))
    return doc.iebook;
  if (kind_is('P'))
    return ac().credit_book_ac;
  return kind_in(plant_kinds) ? ac().sale_book_plant_ac : ac().sale_book_trading_ac;
}

QString PartyPosting::debit_book() const
{
  return ie_condition(*this) ? doc.iebook : ac().debit_book_ac;
}

QString PartyPosting::sampling_book() const
{
  if (!blank(doc.iebook) && kind_is('T') && suffix == QLatin1String("E"))
    return doc.iebook;
  return kind_is('T') ? ac().sale_book_plant_ac : ac().sale_book_trading_ac;
}

void PartyPosting::post(const QString& head, const QString& vctp, const QString& account, const QString& book,
                        double amount, bool natural_debit, Balance effect, const QString& nart)
{
  const qint64 cents = cents_of(amount);
  if (cents == 0)
    return;
  if (blank(account) || blank(book))
    throw amount_without_account(doc.kind, first().series, first().sn, !blank(account), head, cents);
  LedgerHead h = head_of(*this);
  h.vctp = vctp;
  h.concode = book;
  plan.lines << sided_line(h, account, nart, amount, natural_debit);
  if (effect == Balance::Add)
    balance += cents;
  else if (effect == Balance::Subtract)
    balance -= cents;
}

void bill_accounts(PostingPlan& plan, int company, const QStringList& accounts, const QStringList& creditors,
                   const QString& bill_number)
{
  for (const QString& account : accounts) {
    const BillSide side = creditors.contains(account) ? BillSide::Credit : BillSide::Debit;
    if (side == BillSide::Credit)
      plan.credit_side << CompanyAccount{company, account};
    for (PlanBill b : voucher_bills(plan.lines, company, account, side, bill_number)) {
      b.trntp = QStringLiteral("BOTTLE_ENTRY");
      plan.bills << b;
    }
  }
}

QString bottle_document_name(const QString& kind, const QString& series, int sn)
{
  return QStringLiteral("Document %1 %2/%3").arg(kind, series).arg(sn);
}

UnpostableDocument amount_without_account(const QString& kind, const QString& series, int sn, bool book_account,
                                          const QString& head, qint64 cents)
{
  return UnpostableDocument(bottle_document_name(kind, series, sn)
                            + QStringLiteral(": no %1 for the %2 of %3")
                                .arg(book_account ? QStringLiteral("book account") : QStringLiteral("account"), head,
                                     Value(cents / 100.0).toString()));
}

QStringList bottle_voucher_types(const QString& kind, const QString& voucher_type, const QString& series)
{
  const QString s = series.mid(9, 1);
  QStringList types{voucher_type + s};
  // Invoices carry their empties and their freight in vouchers of their own under the same number.
  // A sampling gate pass has none: those vouchers of its number belong to an invoice.
  for (const QString& extra : bottle_kinds::voucher_types_of(kind.toUpper()).mid(1))
    types << extra + s;
  return types;
}

PostingPlan bottle_document_plan(const BottleDocument& doc)
{
  PostingPlan plan;
  if (doc.lines.isEmpty())
    return plan;
  const BottleLine& f = doc.lines.first();
  for (const QString& vctp : bottle_voucher_types(doc.kind, doc.voucher_type, f.series))
    plan.replaces << ReplacedVoucher{doc.company, f.series.left(9), vctp, f.sn, QString(), {}, {}};
  // Each party (or bill-to account) is posted from its own lines, in the order it first appears.
  QList<QList<BottleLine>> parties;
  for (const BottleLine& l : doc.lines) {
    auto it = std::find_if(parties.begin(), parties.end(), [&](const QList<BottleLine>& group) {
      return group.first().party == l.party && group.first().billto == l.billto;
    });
    if (it == parties.end())
      parties.append({l});
    else
      it->append(l);
  }
  QStringList billed;
  for (const QList<BottleLine>& lines : parties) {
    post_party(doc, lines, plan);
    if (const QString account = party_of(lines.first()); !billed.contains(account))
      billed << account;
  }
  // The sampling kinds' value that no account charges the party is not billed: a party owes what
  // its ledger carries.
  bill_accounts(plan, doc.company, billed, doc.creditors, document_bill_number(doc.kind, f.series, f.sn));
  return plan;
}

} // namespace bottling
