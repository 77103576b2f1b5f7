/*
 * Turns the fixed table of document kinds into lookups. The rows become texts once, on first use,
 * and later answers are cut out of them by character position. A kind code is resolved to a row
 * taken apart, from which the book name, the voucher type and the unfinished-entry message are
 * drawn.
 */
#include "bottling/bottle_kinds.h"

#include "common/messages.h"

namespace bottling {

bool kind_in_set(const QString& kind, const KindSet& set)
{
  return kind.isEmpty() || set.contains(kind);
}

const QStringList& INIT_BOTTLE_DOC_TYPES()
{
  static const QStringList table = [] {
    QStringList rows;
    for (const char* row : kBottleDocTypes)
      rows << QString::fromLatin1(row);
    return rows;
  }();
  return table;
}

QStringList bottle_doc_type_descriptions()
{
  QStringList descriptions;
  for (const QString& row : INIT_BOTTLE_DOC_TYPES())
    descriptions << row.mid(9);
  return descriptions;
}

BottleDocType find_bottle_doc_type(const QString& kind)
{
  const QStringList& table = INIT_BOTTLE_DOC_TYPES();
  for (int i = 0; i < table.size(); ++i) {
    const QString& row = table[i];
    if (!row.left(2).contains(kind))
      continue;
    // Positions count from 0: the code is at 0, the book at 2, the direction at 4, the voucher
    // type at 6 and 7, the description from 9.
    return BottleDocType{i, row.left(1), row.at(2), row.at(4), row.mid(6, 2), row.mid(9)};
  }
  // The index stays -1 and the book a null character, so bottle_book_name gives an empty text.
  return {};
}

QString bottle_book_name(const BottleDocType& type)
{
  if (type.book == u'P')
    return QStringLiteral("Plant");
  if (type.book == u'T')
    return kind_in_set(type.code, kinds::kPurchaseBook) ? QStringLiteral("Purchase") : QStringLiteral("Trading");
  if (type.book == u'R')
    return QStringLiteral("Route");
  return {};
}

QString BOTTLE_DOC_TYPE_INFO(AppContext& ctx, const QString& kind, int mode)
{
  const BottleDocType type = find_bottle_doc_type(kind);
  switch (mode) {
  case 0:
    SHOW_MESSAGE(ctx, 1,
                 bottle_book_name(type) + QStringLiteral(" data entry in progress. Please complete ") + type.description
                   + QStringLiteral(" first"));
    return {};
  case 1:
    return bottle_book_name(type);
  case 2:
    return type.voucher_type;
  default:
    return {};
  }
}

} // namespace bottling
