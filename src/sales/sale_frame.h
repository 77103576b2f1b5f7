#pragma once

#include "sales/sale_kinds.h"

#include <QList>
#include <QString>

struct AppContext;
class DruvPDF;

// The ruled frame of a sale document page, drawn over the page's text just before the page is
// closed: the outer box, the header rulings, a ruling under every printed line (`line_positions`:
// the y of each line's last text row), the column lines of the kind's table and the footer
// rulings with the company's footer picture (PICTURES/Footer<company>.JPG, when it exists). The
// party's state code chooses the intra-state (the company's own STATE_CODE) or the inter-state
// column lines. Leaves the writer with line width 0.567 and black lines, fills and text.
void DRAW_SALE_FRAME_GST(AppContext& ctx, DruvPDF& pdf, const QString& kind, const QList<double>& line_positions,
                         const QString& party_state_code);
void DRAW_SALE_FRAME_VAT(AppContext& ctx, DruvPDF& pdf, const QString& kind, const QList<double>& line_positions,
                         const QString& party_state_code);

namespace sales {

// The frame of either form with the tax case decided by the caller: the intra-state column lines
// (SGST and CGST, or the VAT set of the company's state) or the inter-state ones.
void draw_sale_frame(AppContext& ctx, DruvPDF& pdf, DocumentForm form, const QString& kind,
                     const QList<double>& line_positions, bool intra_state);

} // namespace sales
