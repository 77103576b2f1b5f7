#pragma once

#include "pdf/druv_pdf.h"
#include "salary_documents/slip_content.h"

#include <QList>
#include <QPointF>
#include <QString>

struct AppContext;

// The salary slips of a run as one PDF document on A4 pages, in the company's layout: "Horizontal
// x 3" (three slips one under the other) or "Vertical x 2" (two side by side). Text is Courier
// bold laid out in fixed-width cells; positions are centimetres from the top left corner.
//
// Each page gets its letterheads (at every slip position of the layout) when its first slip is
// placed, and its footer, border, frame lines and the rules under its slips' lines once, when the
// page is done. A run's last page is never left empty.
class SlipPdf {
public:
  struct Files {
    QString output;     // the document
    QString fonts;      // folder of the font metrics
    QString letterhead; // JPEG; empty: none
  };
  SlipPdf(AppContext& ctx, const SlipSettings& settings, const Files& files, bool view);

  // Places the next slip of a full run: the next band ("Horizontal x 3") or column ("Vertical
  // x 2"), on a new page when the previous slip filled the last place.
  void place_next();
  // Places the slip of a chosen employee: the first band or the left column.
  void place_first();
  void draw(const SalarySlip& slip);

  // Ends the document, draws the open page's frame, writes the file and shows it when asked.
  // False when the file could not be written.
  bool finish();
  int pages() const { return pdf_.PDFPageNumber(); }

private:
  // Page life.
  void start_slip_page();
  void end_page();
  void draw_letterheads();
  void draw_frame();

  // Pen: fonts, lines and the rules below them.
  void font(int size);
  void write_line(const QString& text);
  void write_at(const QString& text, double y);
  void add_rule();
  void add_short_rule();

  // The two layouts (slip_pdf_horizontal.cpp, slip_pdf_vertical.cpp).
  void horizontal_employee(const SalarySlip& slip);
  void horizontal_block(const SalarySlip& slip, const SalaryBlock& block);
  void vertical_employee(const SalarySlip& slip);
  void vertical_block(const SalarySlip& slip, const SalaryBlock& block);
  QString payment_text(const SalarySlip& slip) const;

  AppContext& ctx_;
  const SlipSettings& settings_;
  QString letterhead_;
  DruvPDF pdf_;
  bool horizontal_ = false;
  double x_ = 0;
  double y_ = 0;
  bool page_has_slips_ = false;
  QList<QPointF> rules_; // left end of each rule; rules run to the right page edge
};
