#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

// The kinds of bottling documents (BOTTLE.FILL_EMPTY) and the named sets of them that the
// valuation, the postings, the documents and the views' SQL text test. They are fixed codes of the
// documents, in force before any tool reads them, so they live below all of those.
namespace bottle_kinds {

// One row of the kind table, read by character position: 1 the kind code, 3 the book, 5 the
// direction, 7 and 8 the voucher type (blank when the kind is not posted), from 10 the
// description.
inline constexpr std::array<const char*, 28> kBottleDocTypes = {
  "0 B B DJ DEALER CONTRA JOURNAL",
  "1 P I    PLANT OPENING BALANCE",
  "2 P I    PRODUCTION SLIP",
  "3 P O    PLANT BREAKAGE",
  "6 T I    DEPOT OPENING BALANCE",
  "7 T O    DEPOT BREAKAGE",
  "8 B O    DEALER OPENING",
  "9 B O    DEALER EMPTY DEPOSIT",
  "F P O FE EXCISABLE INVOICE",
  "T P O FE EXCISABLE SAMPLING INVOICE",
  "V P I RV EXCISABLE SALE RETURN",
  "O T O FX TRADING INVOICE",
  "E P I ER EMPTY RECEIVED DEALER",
  "N P I EN EMPTY RECEIVED NEW",
  "X P I XR EMPTY RECEIVED OTHERS",
  "S P I ES SAMPLING EMPTY RECEIVED",
  "D P O ED EMPTY GATE PASS",
  "Y P O XD EMPTY GATE PASS OTHERS",
  "B P O EG EMPTY SALE GATE PASS",
  "U T O FS F.O.C GATE PASS SAMPLING",
  "I T I GI GOODS INWARDS PURCHASE",
  "J T I GS GOODS INWARDS SAMPLING",
  "P T O GR PURCHASE RETURN",
  "R T I RE SALE RETURN",
  "L R O    LOAD OUT",
  "G R I    LOAD IN",
  "M R O SS SETTLEMENT SHEET",
  "C T O CS COUNTER SALE",
};

// A set of kind codes as a rule writes it ("FTOURV"; a few with separators, "E,D"). A kind belongs
// when the set's text contains it, which is how the rules have always tested it.
class KindSet {
public:
  template <std::size_t N>
  consteval explicit KindSet(const char (&text)[N])
  {
    static_assert(N <= kCapacity, "a kind set has room for every kind code and a few separators");
    for (std::size_t i = 0; i + 1 < N; ++i)
      add(text[i]);
  }

  // The codes of both sets, each once.
  consteval KindSet operator|(const KindSet& other) const
  {
    KindSet both = *this;
    for (std::size_t i = 0; i < other.size_; ++i)
      both.add(other.text_[i]);
    return both;
  }

  // True when the set holds the kind; an empty kind belongs to no set.
  bool contains(const QString& kind) const;
  // The kind codes one by one, separators left out.
  QStringList codes() const;
  // The codes as the list of an SQL IN: 'F', 'T', 'V'.
  QString sql_list() const;
  // The set as it is written.
  QString text() const { return QString::fromLatin1(text_.data(), static_cast<qsizetype>(size_)); }

  // The kinds whose row of the kind table has this direction (character 5).
  static consteval KindSet of_direction(char direction)
  {
    KindSet set;
    for (const char* row : kBottleDocTypes)
      if (row[4] == direction)
        set.add(row[0]);
    return set;
  }

private:
  static constexpr std::size_t kCapacity = 40;
  consteval KindSet() = default;
  consteval void add(char code)
  {
    for (std::size_t i = 0; i < size_; ++i)
      if (text_[i] == code && code != ',' && code != ' ')
        return;
    text_[size_++] = code;
  }

  std::array<char, kCapacity> text_{};
  std::size_t size_ = 0;
};

// The two directions of the kind table: what comes into a stock and what goes out of it.
inline constexpr KindSet kInward = KindSet::of_direction('I');
inline constexpr KindSet kOutward = KindSet::of_direction('O');

// Groups of documents.
inline constexpr KindSet kExcisableInvoices{"FT"}; // the excisable invoice and its sampling invoice
inline constexpr KindSet kInvoices = kExcisableInvoices | KindSet{"O"}; // and the trading invoice
inline constexpr KindSet kSampling{"TU"}; // the sampling invoice and the free sampling gate pass
inline constexpr KindSet kSaleReturns{"RV"};
inline constexpr KindSet kSalesAndReturns = kInvoices | kSampling | kSaleReturns;
inline constexpr KindSet kPricedSalesAndReturns{"FORV"}; // the same without the sampling kinds
inline constexpr KindSet kExcisableInvoiceAndReturns = KindSet{"F"} | kSaleReturns;
inline constexpr KindSet kGoodsInwards{"IJ"};            // purchased and sampling goods received
inline constexpr KindSet kGoodsReceived = kGoodsInwards | kSaleReturns; // goods a party sends in
inline constexpr KindSet kTradingReceipts = kGoodsInwards | KindSet{"R"}; // those of the trading book
inline constexpr KindSet kPurchaseBook{"IJP"};           // goods inwards and purchase returns
inline constexpr KindSet kPurchases{"IP"};          // bought goods and their returns
inline constexpr KindSet kPurchasesAndReturns = kPurchaseBook | KindSet{"R"};
inline constexpr KindSet kEmptyGatePasses{"DY"};
inline constexpr KindSet kEmpties{"ENSXDYB"}; // empties received, sent and sold
inline constexpr KindSet kLaidOutAsEmpties = kEmptyGatePasses | KindSet{"E"}; // the dealer's empties too
inline constexpr KindSet kRouteLoads{"LG"};             // load out and load in
inline constexpr KindSet kRouteAndCounterSales{"MC"};   // settlement sheet and counter sale

// What the rules of the valuation and the postings test.
inline constexpr KindSet kExcisable{"FTV"};      // excise under the company and series rule
inline constexpr KindSet kExtraDiscount{"FVOR"};
inline constexpr KindSet kExpiredCount{"GRV"};   // expired bottles count in the quantity
inline constexpr KindSet kValued{"FOVIPRLGM"};
inline constexpr KindSet kGstEmpties{"E,D"};
inline constexpr KindSet kGstBeforeDiscount{"I,J,P"};
inline constexpr KindSet kTaxAtSource{"FVORIP"};
inline constexpr KindSet kEntryTaxInSale = kPurchasesAndReturns;
// The kinds whose sales taxes are posted to the lines' sale-tax accounts: the counter sale and the
// dealer contra journal too, whose party lines and bills carry the taxes as an invoice's do.
inline constexpr KindSet kSaleTaxPosted{"FTOIJPRVC0"};
// A party's side of the postings: how its empties are settled, and what it is credited with on its
// bill-wise row, under its own challan: the goods and the empties it gives back.
inline constexpr KindSet kPartyCreditedForEmpties{"BEXNS"};
inline constexpr KindSet kPartyDebitedForEmpties{"DUY"};
inline constexpr KindSet kPartyReturns = kPartyCreditedForEmpties | kSaleReturns;

// The voucher types of a kind's postings, without the series' suffix: the kind's own (characters 7
// and 8 of its row), then those the invoices carry their empties and freight in (PE and PF of F and
// T, TE and TF of O); none for a kind that is not posted. A voucher of one of them with the suffix
// of a document's series and the document's number is the document's.
QStringList voucher_types_of(const QString& kind);

// What the views and the reports over the documents take.
inline constexpr KindSet kPointOfSale = kSalesAndReturns | kRouteAndCounterSales;
inline constexpr KindSet kGstReturn = kSalesAndReturns | kPurchaseBook | kLaidOutAsEmpties;
inline constexpr KindSet kTaxForms = kSalesAndReturns | kPurchaseBook | kEmpties; // the kinds that carry forms
inline constexpr KindSet kPartyRealisation = kSalesAndReturns | KindSet{"9E"}; // with the dealer's empties
// The depot's filled stock: what a receipt's leaks and bursts lower (unless the company lowers it
// for every receipt), what comes in besides the opening and what goes out besides breakage.
inline constexpr KindSet kDepotBreakageLowers{"6GR"};
inline constexpr KindSet kDepotFilledIn = kGoodsInwards | KindSet{"GR"};
inline constexpr KindSet kDepotFilledOut{"OULPC"};

} // namespace bottle_kinds
