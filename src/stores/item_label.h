#pragma once

#include <QDate>
#include <QString>

struct AppContext;

namespace stores {

// What an item's barcode label shows.
struct ItemLabel {
  QString company_name;
  QString item;
  QString detail;         // word-wrapped onto five lines of 55 characters
  QString bin;
  QString barcode;
  QString purchase_date;  // as the caller writes it
  QString batch;          // empty: no batch block
  QDate expiry;
  double quantity = 0;
  int labels = 0;
};

// The label as EPL2 commands for a thermal label printer, lines ended by CR LF and closed by an
// empty line. Every text goes between double quotes, in which a quote or backslash of the text is
// written with a backslash before it, so no text can end the quoting early.
QString item_label_epl2(const ItemLabel& label);

// Writes the label of the item named `item_name` to the user's own label file under REPORTS
// (another user's label printed at the same time stays his) and hands the file to the desktop's
// viewer. Nothing is written unless the number of labels is above 0 and the item has a barcode. A
// file that cannot be written (a full disk) is told the user with the reason; nothing is printed
// and the earlier label file stays. Returns the file written, or an empty text.
struct LabelRequest {
  QString item_name;
  int labels = 0;
  QString purchase_date;
  QString batch;
  QDate expiry;
  double quantity = 0;
};
QString PRINT_ITEM_LABEL(AppContext& ctx, const LabelRequest& request);

} // namespace stores
