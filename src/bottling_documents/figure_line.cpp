/*
 * Builds lines of fixed-width columns that remember their money figures, and draws them so that
 * the figures stay readable. money and its variants make the pieces, operator+ joins them, and
 * put_line asks place_figure about each figure: one that fits stays in the line's text, another is
 * blanked out there and written on its own in smaller type.
 */
#include "bottling_documents/figure_line.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "common/value_format.h"
#include "pdf/druv_pdf.h"

#include <algorithm>
#include <cmath>

namespace bottling_documents {

namespace {

// A figure keeps this share of a character clear of a rule beside it.
constexpr double kClearOfRule = 0.25;

// The bar or point the fixed layouts part their columns with: a figure may stand right after it.
bool column_parting(QChar c)
{
  return c == u'.' || c == u'|';
}

// Where the figure's room begins: its column's left side, moved right past every rule that
// crosses the line within the column and past the text before it with a blank between.
double room_left(const FigureLine& line, const LineFigure& f, double x, double y, int size, const QList<Rule>& rules)
{
  const double advance = courier_advance(size);
  const double cell_left = x + f.start * advance;
  const double cell_right = cell_left + f.width * advance;
  const double top = y - courier_ascent(size), bottom = y + courier_descent(size);
  double left = cell_left;
  for (const Rule& r : rules) {
    const bool vertical = std::abs(r.x1 - r.x2) < 1e-6;
    const bool crosses = std::min(r.y1, r.y2) < bottom && std::max(r.y1, r.y2) > top;
    if (vertical && crosses && r.x1 > cell_left - kClearOfRule * advance && r.x1 < cell_right)
      left = std::max(left, r.x1 + kClearOfRule * advance);
  }
  // Text ending at character 19 before a column starting at 20 moves the room's left side to 21; a
  // bar at 19 leaves it at 20.
  qsizetype before = f.start - 1;
  while (before >= 0 && line.text[before] == u' ')
    --before;
  if (before >= 0)
    left = std::max(left, x + (before + 1 + (column_parting(line.text[before]) ? 0 : 1)) * advance);
  return left;
}

} // namespace

FigureLine operator+(FigureLine left, const FigureLine& right)
{
  // The starts shift by the left text's length, so this runs before the texts are joined: a figure
  // at 0 added to 47 characters stands at 47.
  for (LineFigure f : right.figures) {
    f.start += left.text.size();
    left.figures << f;
  }
  left.text += right.text;
  return left;
}

FigureLine money(const AppContext& ctx, double amount, int width, int decimals)
{
  FigureLine line(cell(ctx, amount, width, decimals));
  // A zero records no figure, so its cell is drawn as it is and never set apart.
  if (amount != 0)
    line.figures << LineFigure{0, width, number_text(ctx, amount, decimals)};
  return line;
}

FigureLine grand_money(const AppContext& ctx, double amount, int width)
{
  FigureLine line = money(ctx, amount, width);
  for (LineFigure& f : line.figures)
    f.grand = true;
  return line;
}

FigureLine optional_money(const AppContext& ctx, const std::optional<double>& amount, int width, int decimals)
{
  return amount ? money(ctx, *amount, width, decimals) : FigureLine(blanks(width));
}

double figure_room(const FigureLine& line, const LineFigure& f, double x, double y, int size, const QList<Rule>& rules)
{
  return x + (f.start + f.width) * courier_advance(size) - room_left(line, f, x, y, size, rules);
}

PlacedFigure place_figure(const FigureLine& line, const LineFigure& f, double x, double y, int size,
                          const QList<Rule>& rules)
{
  const double cell_right = x + (f.start + f.width) * courier_advance(size);
  const double room = figure_room(line, f, x, y, size, rules);
  const qsizetype length = f.text.size();
  if (length * courier_advance(size) <= room + 1e-6)
    return {cell_right - length * courier_advance(size), size, length <= f.width};
  // The type size is the room divided by the figure's width at 1 point. For 12 characters in a
  // room of 10 characters at size 10 this is 2.117 / 0.254 = 8.33, so size 8. The lower bound
  // drops to size - 1 for a line of 6 points or less, as std::clamp needs its bounds in order; at
  // that bound the figure may still be wider than its room.
  const int smaller = std::clamp(static_cast<int>(std::floor(room / (length * courier_advance(1)) + 1e-6)),
                                 std::min(kSmallestFigure, size - 1), size - 1);
  return {cell_right - length * courier_advance(smaller), smaller, false};
}

void put_line(DruvPDF& pdf, int size, int style, double x, double y, const FigureLine& line, const QList<Rule>& rules)
{
  QString text = line.text;
  QList<std::pair<PlacedFigure, QString>> apart;
  for (const LineFigure& f : line.figures) {
    // Measured against the untouched line, so blanking one figure gives the next no extra room.
    const PlacedFigure placed = place_figure(line, f, x, y, size, rules);
    if (placed.in_line)
      continue;
    // As many blanks as the column is wide keep the starts of the later figures valid.
    text.replace(f.start, f.width, blanks(f.width));
    apart << std::pair{placed, f.text};
  }
  pdf.PDFSetFont(kCourier, size, style);
  pdf.PDFTextOut(text, x, y);
  for (const auto& [placed, figure] : apart) {
    pdf.PDFSetFont(kCourier, placed.size, style);
    pdf.PDFTextOut(figure, placed.x, y);
  }
  if (!apart.isEmpty())
    pdf.PDFSetFont(kCourier, size, style);
}

FigureLine PageText::line() const
{
  FigureLine line(text);
  line.figures = figures;
  return line;
}

void put_page_texts(DruvPDF& pdf, const QList<PageText>& texts, const QList<Rule>& rules)
{
  for (const PageText& t : texts)
    put_line(pdf, t.size, t.style, t.x, t.y, t.line(), rules);
}

} // namespace bottling_documents
