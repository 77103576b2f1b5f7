#pragma once

#include "schema/bottle_stock_labels.h"

#include <QString>
#include <QStringList>

#include <array>

struct AppContext;

// The kinds of bottling documents and the stock categories of their lines. Both are fixed for the
// life of the program: they are constants, in force before any tool or document reads them.

namespace bottling {

// One row of the kind table, read by character position: 1 the kind code (BOTTLE.FILL_EMPTY),
// 3 the book, 5 the direction, 7 and 8 the voucher type (blank when the kind is not posted),
// from 10 the description.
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

// The stock category of a line (BOTTLE.TYPE).
using namespace bottle_labels;

// The sets of kinds that the valuation and the postings test.
namespace kinds {
inline constexpr const char* kPurchases = "IP";          // excise always from the rate row
inline constexpr const char* kExcisable = "FTV";         // excise under the company and series rule
inline constexpr const char* kExtraDiscount = "FVOR";
inline constexpr const char* kExpiredCount = "GRV";      // expired bottles count in the quantity
inline constexpr const char* kSaleReturns = "RV";        // breakage counts in quantity and empties
inline constexpr const char* kValued = "FOVIPRLGM";
inline constexpr const char* kEmpties = "ENSXDYB";
inline constexpr const char* kGstEmpties = "E,D";
inline constexpr const char* kGstBeforeDiscount = "I,J,P";
inline constexpr const char* kTaxAtSource = "FVORIP";
inline constexpr const char* kEntryTaxInSale = "IJPR";
inline constexpr const char* kSaleTaxPosted = "FTOIJPRV";
inline constexpr const char* kPurchaseBook = "I ,J ,P ";
} // namespace kinds

// True when the kind belongs to the set: the set's text contains the code. An empty code belongs
// to every set (it stands for "any kind": valuing one case or a rate chart row).
bool kind_in_set(const QString& kind, const char* set);

// The kind table as texts, index 0 to 27, for the tools that list the kinds.
const QStringList& INIT_BOTTLE_DOC_TYPES();

// The descriptions of the kinds (from character 10), in table order: a tool lists them so that the
// position in its list is the kind's row.
QStringList bottle_doc_type_descriptions();

// A row of the kind table taken apart.
struct BottleDocType {
  int index = -1;       // -1 when no row matched
  QString code;
  QChar book;           // P plant, T trading, R route, B dealer
  QChar direction;      // I inward, O outward, B both
  QString voucher_type; // characters 7 and 8: two blanks when the kind is not posted
  QString description;
};

// The first row whose first two characters contain the code (an empty code finds row 0).
BottleDocType find_bottle_doc_type(const QString& kind);

// The book name of a row: "Plant", "Purchase" (trading book of the purchase kinds), "Trading",
// "Route", or empty.
QString bottle_book_name(const BottleDocType& type);

// Mode 0 tells the user to finish that kind's entry first and gives an empty text; 1 gives the
// book name, 2 the voucher type (characters 7 and 8; empty for a code no row matches); other
// modes an empty text.
QString BOTTLE_DOC_TYPE_INFO(AppContext& ctx, const QString& kind, int mode);

} // namespace bottling
