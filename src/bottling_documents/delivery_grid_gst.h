#pragma once

#include "bottling_documents/column_plan.h"
#include "bottling_documents/document_pdf.h"

#include <QDate>
#include <QList>
#include <QString>

class DruvPDF;

namespace bottling_documents {

// The top left corner of the small box at the party block's lower right that holds the state's
// code (GST era).
struct PagePoint {
  double x, y;
};
inline constexpr PagePoint kStateCodeBox{16.74, 4.4};

// The rules of the landscape delivery-note page in drawing order, the frame apart: the header's,
// the column rules of the item table (GST era only, by the kind's layout) and the rules of the
// closing blocks and footer.
QList<Rule> gst_note_rules(int company, const QDate& document_date, const QString& kind);

// Rules the landscape delivery-note page over its texts: the frame, then the rules above, where the
// document's widened columns put them. Called once a page, after every text of the page.
void DRAW_DELIVERY_GRID_GST(DruvPDF& pdf, int company, const QDate& document_date, const QString& kind,
                            const ColumnPlan& plan = {});

} // namespace bottling_documents
