/*
 * Draws the rulings of a sale document page at fixed positions in centimetres. What differs
 * between the GST and the VAT form sits in two constants, each pointing to an intra-state and an
 * inter-state set of column lines, and one routine draws from them for all the public entries.
 * Those entries differ in who settles the tax case: two compare the party's state code with the
 * company's, the third takes the caller's answer. The positions belong together with the text
 * columns and the lowest line row of the table code, so a change on one side needs the other.
 */
#include "sales/sale_frame.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/settings_files.h"
#include "pdf/druv_pdf.h"
#include "sales/company_rules.h"
#include "sales/sale_kinds.h"

#include <QFileInfo>

namespace {

// Points to centimetres: 72 / 2.54 is about 28.35 points to the centimetre, so 0.567 points come
// to 0.02.
constexpr double kOuterBoxWidth = 0.567 / (72 / 2.54);

// The column lines of one sale table: full-height lines, the shorter lines under the tax heading,
// the last line and the heading's closing horizontal.
struct ColumnSet {
  // Positions from the left edge of the page, in ascending order; these lines run from 7.7 down to
  // 25.55.
  QList<double> columns;
  double first_short_end = 0; // the first column line ends here instead (0: like the others)
  // These part a tax's rate from its amount, so they start at 8.05, below the tax's name, and end
  // at 25.25.
  QList<double> tax_lines;
  double last_line;
  double heading_from, heading_to;
};

// clang-format off
const ColumnSet kGstInter{{5.94, 7.3, 8.32, 10, 11.52, 13.39, 16.1}, 0, {14.25, 16.95}, 18.82, 13.39, 18.82};
// Here the first line, at 4.43, stops at 25.25, while the one at 5.77 and those after it go on
// through the totals row to 25.55.
const ColumnSet kGstIntra{{4.43, 5.77, 6.79, 8.47, 10.01, 11.88, 14.26, 16.59}, 25.25, {12.7, 15.09, 17.45}, 19, 11.88, 19};
const ColumnSet kVatInter{{7.03, 8.74, 9.59, 11.5, 13.6, 15.51}, 0, {16.36}, 18.47, 15.51, 18.47};
const ColumnSet kVatIntra{{4.91, 6.63, 7.47, 9.37, 11.07, 13.19, 15.94}, 25.25, {14.04, 16.77}, 18.68, 13.19, 18.68};
// clang-format on

void draw_columns(DruvPDF& pdf, const ColumnSet& set)
{
  for (qsizetype i = 0; i < set.columns.size(); ++i)
    pdf.PDFDrawLine(set.columns[i], 7.7, set.columns[i], i == 0 && set.first_short_end > 0 ? set.first_short_end : 25.55);
  for (double x : set.tax_lines)
    pdf.PDFDrawLine(x, 8.05, x, 25.25);
  // The line before the total column runs on to 27.05, past the totals row and through the band
  // below it.
  pdf.PDFDrawLine(set.last_line, 7.7, set.last_line, 27.05);
  pdf.PDFDrawLine(set.heading_from, 8.05, set.heading_to, 8.05);
}

// The column sets are pointers to the constants above, so a form owns nothing and both tax cases
// stay at hand.
struct FrameForm {
  sales::DocumentForm form;
  double outer_width;
  const ColumnSet* intra;
  const ColumnSet* inter;
};

const FrameForm kGstFrame{sales::DocumentForm::Gst, 20.56, &kGstIntra, &kGstInter};
const FrameForm kVatFrame{sales::DocumentForm::Vat, 20.53, &kVatIntra, &kVatInter};

void draw_frame(AppContext& ctx, DruvPDF& pdf, const FrameForm& f, const QString& kind,
                const QList<double>& line_positions, bool intra_state)
{
  const QString footer =
    install_path(QStringLiteral("PICTURES/Footer") + QString::number(ctx.mCOMPANY_NUMBER) + QStringLiteral(".JPG"));
  const bool has_footer = QFileInfo::exists(footer);
  const bool production = sales::is_production_slip(f.form, kind);

  // The box is drawn 0.567 points wide. The writer's default width of 0.567 is in its units,
  // centimetres here, and would paint a band over the first and last characters of every line.
  pdf.PDFSetLineWidth(kOuterBoxWidth);
  // The box ends at 3.6 + 25.4 = 29 down the page and, for the GST form, at 0.27 + 20.56 = 20.83
  // across.
  pdf.PDFDrawRectangle(0.27, 3.6, f.outer_width, 25.4);
  pdf.PDFSetLineWidth(0.01);
  pdf.PDFDrawLine(0.27, 4.15, 20.8, 4.15);
  // A production slip has no second block beside the party, so the upright at 10.6 and the ruling
  // at 5.4 are left out.
  if (!production) {
    pdf.PDFDrawLine(10.6, 4.15, 10.6, 7.7);
    pdf.PDFDrawLine(0.27, 5.4, 20.8, 5.4);
  }
  for (double y : {7.0, 7.7, 8.35})
    pdf.PDFDrawLine(0.27, y, 20.8, y);

  // On pre-ruled stationery the table, the footer rulings and the footer picture are left out; the
  // box and the header rulings are still drawn. This applies to the VAT form alone.
  const bool preruled = f.form == sales::DocumentForm::Vat && has_preruled_vat_stationery(ctx.mCOMPANY_NUMBER);
  if (!preruled) {
    for (double p : line_positions)
      pdf.PDFDrawLine(0.27, p + 0.05, 20.75, p + 0.05);
    // The other kinds have four fixed columns and no tax, so the tax case plays no part in this
    // branch.
    if (!sales::is_sale_kind(kind)) {
      pdf.PDFDrawLine(1, 7.7, 1, 24.45);
      pdf.PDFDrawLine(9.91, 7.7, 9.91, 24.85);
      pdf.PDFDrawLine(11.8, 7.7, 11.8, 24.85);
      pdf.PDFDrawLine(13.7, 7.7, 13.7, 24.45);
      for (double y : {24.45, 24.85, 25.25})
        pdf.PDFDrawLine(0.27, y, 20.75, y);
      pdf.PDFDrawLine(13, 25.25, 13, 29);
      if (!production)
        pdf.PDFDrawLine(13, 26.75, 20.75, 26.75);
      if (has_footer)
        pdf.PDFImage(footer, 9.55, 26.6, 11.2, 2.35);
    } else {
      pdf.PDFDrawLine(0.7, 7.7, 0.7, 25.25);
      draw_columns(pdf, intra_state ? *f.intra : *f.inter);
      pdf.PDFDrawLine(0.27, 25.25, 20.8, 25.25);
      pdf.PDFDrawLine(0.27, 25.55, 20.8, 25.55);
      pdf.PDFDrawLine(5.7, 25.55, 5.7, 27.05);
      pdf.PDFDrawLine(15.51, 25.55, 15.51, 27.05);
      pdf.PDFDrawLine(0.27, 27.05, 20.8, 27.05);
      pdf.PDFDrawLine(10.7, 27.05, 10.7, 29);
      for (double y : {26.05, 26.3, 26.8})
        pdf.PDFDrawLine(15.51, y, 20.8, y);
      if (has_footer)
        pdf.PDFImage(footer, 10.72, 27.07, 10.02, 1.9);
    }
  }
  pdf.PDFSetLineWidth(0.567); // the writer's default again, as the callers expect it
  pdf.PDFSetLineColor(PdfColor(0));
  pdf.PDFSetDrawColor(PdfColor(0));
  pdf.PDFSetTextColor(PdfColor(0));
}

} // namespace

void DRAW_SALE_FRAME_GST(AppContext& ctx, DruvPDF& pdf, const QString& kind, const QList<double>& line_positions,
                         const QString& party_state_code)
{
  draw_frame(ctx, pdf, kGstFrame, kind, line_positions, party_state_code == ctx.STATE_CODE);
}

void DRAW_SALE_FRAME_VAT(AppContext& ctx, DruvPDF& pdf, const QString& kind, const QList<double>& line_positions,
                         const QString& party_state_code)
{
  draw_frame(ctx, pdf, kVatFrame, kind, line_positions, party_state_code == ctx.STATE_CODE);
}

void sales::draw_sale_frame(AppContext& ctx, DruvPDF& pdf, DocumentForm form, const QString& kind,
                            const QList<double>& line_positions, bool intra_state)
{
  draw_frame(ctx, pdf, form == DocumentForm::Gst ? kGstFrame : kVatFrame, kind, line_positions, intra_state);
}
