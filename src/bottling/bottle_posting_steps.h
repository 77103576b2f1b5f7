#pragma once

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_posting.h"

// The pieces the posting of one party's lines of a bottling document is made of, shared by the
// machinery (books, party line, bill-wise rows) and the amount heads.

namespace bottling {

// What a line does to the running balance of the main voucher, which the party line settles.
enum class Balance { None, Add, Subtract };

struct PartyPosting {
  const BottleDocument& doc;
  const QList<BottleLine>& lines; // this party's lines
  AmountHeads heads;
  QString party; // the bill-to account, else the party
  QString suffix;
  QString narration;
  qint64 balance = 0; // cents
  PostingPlan& plan;

  const BottleLine& first() const { return lines.first(); }
  const BottleAccounts& ac() const { return doc.accounts; }
  bool kind_is(char code) const;
  bool kind_in(const KindSet& kinds) const;
  bool inward() const { return kind_in(kinds::kGoodsReceived); }
  bool gate() const;
  bool import_document() const;
  bool entry_tax() const { return heads.other_tax_type == QLatin1String("Entry"); }
  bool frtin_to_party() const { return first().frtintopty.value_or(0) != 0; }
  // Outward freight and ROC with FRT_ROC off are charged to the party on lines of their own: in the
  // freight voucher of an invoice, in the main voucher of any other kind.
  bool freight_apart() const { return gate() && !inward() && !ac().frt_roc; }
  QString main_voucher() const { return doc.voucher_type + suffix; }

  // The book accounts by rule.
  QString inward_book() const;
  // The plant sale book for the kinds named, the trading book for the others.
  QString outward_book(const KindSet& plant_kinds = kinds::kExcisableInvoices) const;
  // The same where a sampling invoice takes the trading book.
  QString outward_book_f_only() const { return outward_book(KindSet{"F"}); }
  QString debit_book() const;
  QString sampling_book() const;

  // Writes a line of `amount` on its natural side (the other side when not positive) and moves
  // the running balance by its rounded amount. A line of no cents is not written; a line of cents
  // to a blank account refuses the document, naming the head.
  void post(const QString& head, const QString& vctp, const QString& account, const QString& book, double amount,
            bool natural_debit, Balance effect, const QString& nart);
  void post(const QString& head, const QString& account, const QString& book, double amount, bool natural_debit,
            Balance effect)
  {
    post(head, main_voucher(), account, book, amount, natural_debit, effect, narration);
  }
};

// Heads 1 to 12 and the GST cess, in their order.
void post_amount_heads(PartyPosting& p);

} // namespace bottling
