#pragma once

#include "bottling_documents/document_pdf.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;
class DruvPDF;

// A line of fixed-width columns whose money figures are kept whole. The line's text is what
// FORMAT_COLUMN makes of each column, a number too wide for its column as asterisks (the printer
// text prints it so); on a PDF page each figure is set whole instead, in a smaller type when its
// column leaves it too little room, never below kSmallestFigure (a document widens the column of a
// figure that does not fit in that, column_plan.h). An amount that cannot be read makes a wrong
// document.

namespace bottling_documents {

// A money figure of a line: the column it is right-aligned in (`width` characters from `start`)
// and the figure whole, however wide.
struct LineFigure {
  qsizetype start = 0;
  int width = 0;
  QString text;
  bool grand = false; // a grand total: never smaller than the totals above it or before it
};

// The smallest type a money figure is set in, in points.
inline constexpr int kSmallestFigure = 6;

struct FigureLine {
  QString text;
  QList<LineFigure> figures;

  FigureLine() = default;
  // A line, or a piece of one, without figures.
  FigureLine(const QString& plain) : text(plain) {}
  FigureLine(QChar plain) : text(plain) {}
  FigureLine(char16_t plain) : text(QChar(plain)) {}
};

// The two pieces one after the other.
FigureLine operator+(FigureLine left, const FigureLine& right);

// A money column: FORMAT_COLUMN's cell of the amount (a zero as the zero mark), the figure kept.
FigureLine money(const AppContext& ctx, double amount, int width, int decimals = 2);
// A grand total's money column.
FigureLine grand_money(const AppContext& ctx, double amount, int width);
// Blanks for a missing amount.
FigureLine optional_money(const AppContext& ctx, const std::optional<double>& amount, int width, int decimals = 2);

// The room of a figure of a line written at (x, y) in Courier of `size` points, in centimetres: its
// column, less what a rule of the page crossing the line there and the text before it take: a
// figure keeps clear of a rule and a blank from the text before it (none after a bar or point that
// parts the columns).
double figure_room(const FigureLine& line, const LineFigure& figure, double x, double y, int size,
                   const QList<Rule>& rules);

// Where the figure stands: right-aligned in its column, in the line's size when its room holds it,
// else in the largest smaller size that fits, kSmallestFigure at the least.
struct PlacedFigure {
  double x = 0;
  int size = 0;
  bool in_line = true; // it stands in the line's text as it is
};
PlacedFigure place_figure(const FigureLine& line, const LineFigure& figure, double x, double y, int size,
                          const QList<Rule>& rules);

// Writes the line at (x, y) in Courier of the size and style, each figure where place_figure puts
// it; leaves that font selected.
void put_line(DruvPDF& pdf, int size, int style, double x, double y, const FigureLine& line, const QList<Rule>& rules);

// A line of a page: Courier of a size and style (0 regular, 2 bold) from (x, y) in centimetres, y
// its baseline, with its figures.
struct PageText {
  int size = 0;
  int style = 0;
  double x = 0, y = 0;
  QString text;
  QList<LineFigure> figures;
  int hang = 0; // a text wrapped in a block goes on this many characters to the right (past its label)

  PageText() = default;
  PageText(int size_, int style_, double x_, double y_, const FigureLine& line, int hang_ = 0)
    : size(size_), style(style_), x(x_), y(y_), text(line.text), figures(line.figures), hang(hang_)
  {
  }
  FigureLine line() const;
};

// Writes the texts in their order, each in its own font, among the page's rules.
void put_page_texts(DruvPDF& pdf, const QList<PageText>& texts, const QList<Rule>& rules);

} // namespace bottling_documents
