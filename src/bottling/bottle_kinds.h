#pragma once

#include "schema/bottle_kind_codes.h"
#include "schema/bottle_stock_labels.h"

#include <QString>
#include <QStringList>

struct AppContext;

// The kinds of bottling documents and the stock categories of their lines. Both are fixed for the
// life of the program: constants, in force before any tool or document reads them. They are
// written once in schema/, whose views' text names them too.

namespace bottling {

using bottle_kinds::kBottleDocTypes;
using bottle_kinds::KindSet;
// The named sets of kinds.
namespace kinds = ::bottle_kinds;

// The stock category of a line (BOTTLE.TYPE).
using namespace bottle_labels;

// True when the kind belongs to the set: the set's text contains the code. An empty code belongs
// to every set (it stands for "any kind": valuing one case or a rate chart row).
bool kind_in_set(const QString& kind, const KindSet& set);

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
