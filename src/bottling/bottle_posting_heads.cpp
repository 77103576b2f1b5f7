// The amount heads of a bottling document's posting: goods, discount, freight, empties, charges,
// taxes and duties, each on its accounts, books and sides.
#include "bottling/bottle_posting_steps.h"

namespace bottling {
namespace {

constexpr bool kDebit = true;
constexpr bool kCredit = false;

bool nonzero(double amount)
{
  return cents_of(amount) != 0;
}

// Head 1: the goods value per sale account.
void sale_list(PartyPosting& p)
{
  const AmountHeads& h = p.heads;
  const double test = h.filledamt + h.insuranceamt + h.bedamt + h.sedamt + h.edcessamt + h.shedcessamt
                      + (p.entry_tax() ? h.othertaxamt : 0) + h.clearancefeeamt + h.permitfeeamt + h.agentcommamt;
  if (!p.gate() || !nonzero(test))
    return;
  const QString head = QStringLiteral("sale account");
  for (const AccountAmount& e : h.sales) {
    if (p.inward())
      p.post(head, e.account, p.inward_book(), e.amount, kDebit, Balance::Add);
    else
      p.post(head, e.account, p.outward_book(), e.amount, kCredit, Balance::Subtract);
  }
  // The other tax of an entry-tax purchase is in the sale amounts, but the party does not owe it:
  // it leaves the balance once for the document, not once per sale account.
  if (p.inward() && p.entry_tax())
    p.balance -= cents_of(h.othertaxamt);
}

void discount(PartyPosting& p)
{
  if (!p.gate() || !nonzero(p.heads.discountam))
    return;
  const QString head = QStringLiteral("discount");
  if (p.inward())
    p.post(head, p.ac().trade_ac, p.inward_book(), p.heads.discountam, kCredit, Balance::Subtract);
  else
    p.post(head, p.ac().trade_ac, p.outward_book(), p.heads.discountam, kDebit, Balance::Add);
}

// The voucher outward freight goes to when it is not in the main voucher.
QString freight_voucher(const PartyPosting& p)
{
  if (p.kind_in(kinds::kExcisableInvoices))
    return QStringLiteral("PF") + p.suffix;
  if (p.kind_is('O'))
    return QStringLiteral("TF") + p.suffix;
  return p.main_voucher();
}

void freight(PartyPosting& p)
{
  const AmountHeads& h = p.heads;
  if (!p.gate() || !nonzero(h.frtamt + h.rocamt))
    return;
  const QString head = QStringLiteral("freight");
  const BottleAccounts& a = p.ac();
  if (p.inward()) {
    const bool import = p.import_document();
    for (const auto& [account, amount] : {std::pair{a.frt_sale_ac, h.frtamt}, std::pair{a.roc_ac, h.rocamt}})
      p.post(head, account, p.inward_book(), amount, !import, import ? Balance::Subtract : Balance::Add);
    return;
  }
  if (!p.freight_apart()) {
    p.post(head, a.frt_sale_ac, p.outward_book_f_only(), h.frtamt, kCredit, Balance::Subtract);
    p.post(head, a.roc_ac, p.outward_book_f_only(), h.rocamt, kCredit, Balance::Subtract);
    return;
  }
  const QString vctp = freight_voucher(p);
  p.post(head, vctp, p.party, p.debit_book(), h.frtamt + h.rocamt, kDebit, Balance::None, p.narration);
  p.post(head, vctp, a.frt_sale_ac, p.debit_book(), h.frtamt, kCredit, Balance::None, p.narration);
  p.post(head, vctp, a.roc_ac, p.debit_book(), h.rocamt, kCredit, Balance::None, p.narration);
}

void empties(PartyPosting& p)
{
  const double amount = p.heads.emptyamt;
  if (!nonzero(amount))
    return;
  const QString head = QStringLiteral("empties");
  const QString& empty = p.ac().empty_ac;
  if (p.kind_in(kinds::kInvoices)) {
    const QString vctp = (p.kind_is('O') ? QStringLiteral("TE") : QStringLiteral("PE")) + p.suffix;
    p.post(head, vctp, p.party, p.debit_book(), amount, kDebit, Balance::None, p.narration);
    p.post(head, vctp, empty, p.debit_book(), amount, kCredit, Balance::None, p.narration);
  } else if (p.kind_in(kinds::kPartyCreditedForEmpties)) {
    p.post(head, p.party, p.debit_book(), amount, kCredit, Balance::None);
    p.post(head, empty, p.debit_book(), amount, kDebit, Balance::None);
  } else if (p.kind_in(kinds::kPartyDebitedForEmpties)) {
    p.post(head, p.party, p.debit_book(), amount, kDebit, Balance::None);
    p.post(head, empty, p.debit_book(), amount, kCredit, Balance::None);
  } else if (p.kind_in(kinds::kGoodsInwards)) {
    p.post(head, empty, p.inward_book(), amount, kDebit, Balance::Add);
  } else if (p.kind_in(kinds::kSaleReturns)) {
    const QString nart = QStringLiteral("Glass Bottle Value. ") + p.narration;
    p.post(head, p.main_voucher(), p.party, p.inward_book(), amount, kCredit, Balance::None, nart);
    p.post(head, p.main_voucher(), empty, p.inward_book(), amount, kDebit, Balance::None, nart);
  } else if (p.kind_is('P')) {
    p.post(head, empty, p.debit_book(), amount, kCredit, Balance::Subtract);
  }
}

// The goods line holds the freight inward already. Where the party bears it, it stays there: the
// goods line is the balancing side of the party's line, which carries it as the party's bill-wise
// row bills it. Where the party does not bear it, the freight-inward account takes it out again,
// on the side opposite the goods: the party line is then the document's value without it, and the
// voucher balances.
void freight_inward(PartyPosting& p)
{
  if (!p.gate() || !nonzero(p.heads.frtinamt) || p.frtin_to_party())
    return;
  const QString head = QStringLiteral("freight inward");
  const QString& account = p.ac().frt_in_ac;
  const double amount = p.heads.frtinamt;
  if (p.import_document())
    p.post(head, account, p.outward_book(), amount, kCredit, Balance::Subtract);
  else if (p.kind_in(kinds::kTradingReceipts))
    p.post(head, account, p.inward_book(), amount, kCredit, Balance::Subtract);
  else if (p.inward())
    p.post(head, account, p.outward_book(), amount, kCredit, Balance::Subtract);
  else
    p.post(head, account, p.outward_book(), amount, kDebit, Balance::Add);
}

void import_charges(PartyPosting& p)
{
  if (!p.import_document())
    return;
  const AmountHeads& h = p.heads;
  const BottleAccounts& a = p.ac();
  const QString head = QStringLiteral("import charges");
  for (const auto& [account, amount] : {std::pair{a.insurance_ac, h.insuranceamt},
                                        std::pair{a.clearancefee_ac, h.clearancefeeamt},
                                        std::pair{a.permitfee_ac, h.permitfeeamt},
                                        std::pair{a.agentcomm_ac, h.agentcommamt}})
    p.post(head, account, p.doc.iebook, amount, kCredit, Balance::Subtract);
}

void sale_taxes(PartyPosting& p)
{
  if (!p.gate() || !nonzero(p.heads.cstamt + p.heads.lstamt))
    return;
  const QString head = QStringLiteral("sale tax account");
  for (const AccountAmount& e : p.heads.sale_taxes) {
    if (p.import_document()) {
      if (nonzero(e.amount))
        p.post(head, p.ac().vatimport_ac, p.inward_book(), e.amount, kDebit, Balance::None);
      p.post(head, e.account, p.inward_book(), e.amount, kCredit, Balance::None);
    } else if (p.inward()) {
      p.post(head, e.account, p.inward_book(), e.amount, kDebit, Balance::Add);
    } else {
      p.post(head, e.account, p.outward_book(), e.amount, kCredit, Balance::Subtract);
    }
  }
}

// The surcharge and the GST cess: charged with the taxes, on an account of their own. The cess
// carries no line of its own in the older rule, which left every GST document with cess out of
// balance. An import leaves them out of what its supplier is credited with; any other document
// with an import/export book (an export invoice) charges them to its party, so posts them.
void tax_charge(PartyPosting& p, const QString& head, const QString& account, double amount)
{
  if (!p.gate() || p.import_document() || !nonzero(amount))
    return;
  if (p.inward())
    p.post(head, account, p.inward_book(), amount, kDebit, Balance::Add);
  else
    p.post(head, account, p.outward_book(), amount, kCredit, Balance::Subtract);
}

// Like the surcharge, posted for every document but an import; an entry tax all the same, which an
// import's purchase account carries as any purchase's does, and which its supplier is not owed.
void other_tax(PartyPosting& p)
{
  const double amount = p.heads.othertaxamt;
  if (!p.gate() || (p.import_document() && !p.entry_tax()) || !nonzero(amount))
    return;
  const QString head = QStringLiteral("other tax");
  const QString& account = p.ac().othertax_ac;
  if (!p.inward())
    p.post(head, account, p.outward_book(), amount, kCredit, Balance::Subtract);
  else if (p.entry_tax())
    p.post(head, account, p.outward_book_f_only(), amount, kCredit, Balance::None);
  else
    p.post(head, account, p.inward_book(), amount, kDebit, Balance::Add);
}

// A duty consumed and paid: the two lines balance each other.
void duty_pair(PartyPosting& p, const QString& head, const QString& consumed, const QString& paid, double amount)
{
  const QString book = p.inward() ? p.inward_book() : p.outward_book();
  p.post(head, consumed, book, amount, !p.inward(), Balance::None);
  p.post(head, paid, book, amount, p.inward(), Balance::None);
}

void duties(PartyPosting& p)
{
  const AmountHeads& h = p.heads;
  const BottleAccounts& a = p.ac();
  const double excise = h.bedamt + h.sedamt;
  if (nonzero(excise)) {
    if (p.import_document())
      p.post(QStringLiteral("excise"), a.excisedutyimport_ac, p.inward_book(), excise, kCredit, Balance::Subtract);
    else
      duty_pair(p, QStringLiteral("excise"), a.excise_consumed_ac, a.excise_paid_ac, excise);
  }
  if (!p.doc.iebook.trimmed().isEmpty())
    return;
  if (nonzero(h.edcessamt))
    duty_pair(p, QStringLiteral("education cess"), a.edcess_consumed_ac, a.edcess_paid_ac, h.edcessamt);
  if (nonzero(h.shedcessamt))
    duty_pair(p, QStringLiteral("secondary cess"), a.shedcess_consumed_ac, a.shedcess_paid_ac, h.shedcessamt);
}

} // namespace

void post_amount_heads(PartyPosting& p)
{
  sale_list(p);
  discount(p);
  freight(p);
  empties(p);
  freight_inward(p);
  import_charges(p);
  sale_taxes(p);
  tax_charge(p, QStringLiteral("surcharge"), p.ac().schg_ac, p.heads.schgamt);
  other_tax(p);
  tax_charge(p, QStringLiteral("GST cess"), p.ac().gstcess_ac, p.heads.taxcessamt);
  duties(p);
}

} // namespace bottling
