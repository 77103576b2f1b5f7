#pragma once

#include <QDate>
#include <QString>

class DruvPDF;

namespace bottling_documents {

// Rules the landscape delivery-note page over its texts: the frame, the header's rules, the
// column rules of the item table (GST era only, by the kind's layout) and the rules of the closing
// blocks and footer. Called once per document, just before it is ended.
void DRAW_DELIVERY_GRID_GST(DruvPDF& pdf, int company, const QDate& document_date, const QString& kind);

} // namespace bottling_documents
