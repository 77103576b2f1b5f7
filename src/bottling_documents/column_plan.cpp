#include "bottling_documents/column_plan.h"

#include <algorithm>
#include <cmath>

namespace bottling_documents {

namespace {

// A rule through a column's first character parts it from the column before: it moves with the
// column's left side.
constexpr double kColumnEdge = 1;

// The cell of a widened figure: its figure right-aligned in the new width.
QString widened_cell(const QString& figure, qsizetype width)
{
  return figure.size() > width ? QString(width, u'*') : figure.rightJustified(width, u' ');
}

// The bar or point a heading parts its columns with, where the rule runs through.
bool parting(QChar c)
{
  return c == u'.' || c == u'|';
}

// Where the blanks that widen the column starting at `at` go into a line: there, but after the
// bar or point that stands there (the rule through it moves with the column), and before a word
// of a text that stands across the columns (a label) that runs through it. A figure's cell is
// written anew.
qsizetype widening_point(const FigureLine& line, qsizetype at, qsizetype from)
{
  for (const LineFigure& f : line.figures)
    if (at >= f.start && at < f.start + f.width)
      return at;
  const QString& t = line.text;
  if (at < t.size() && parting(t[at]))
    return at + 1;
  qsizetype point = at;
  while (point > from && point < t.size() && t[point] != u' ' && t[point - 1] != u' ' && !parting(t[point - 1]))
    --point;
  return point;
}

} // namespace

qsizetype ColumnPlan::given() const
{
  qsizetype chars = 0;
  for (qsizetype k : widened_)
    chars += k;
  return chars;
}

qsizetype ColumnPlan::moved(qsizetype column) const
{
  qsizetype chars = 0;
  if (column < grid_.text_end)
    return 0;
  for (auto it = widened_.cbegin(); it != widened_.cend(); ++it)
    if (it.key() > column)
      chars += it.value();
  return chars;
}

FigureLine ColumnPlan::line(const FigureLine& in, qsizetype offset) const
{
  if (widened_.isEmpty())
    return in;
  const qsizetype end = grid_.text_end - offset;
  FigureLine out(in.text.left(std::max<qsizetype>(end - given(), 0)));
  qsizetype from = end;
  for (auto it = widened_.cbegin(); it != widened_.cend(); ++it) {
    const qsizetype at = widening_point(in, it.key() - offset, from);
    out.text += in.text.mid(from, at - from);
    if (in.text.size() > at)
      out.text += QString(it.value(), u' ');
    from = at;
  }
  out.text += in.text.mid(from);
  const auto place = [&](qsizetype column) { return column - moved(column + offset); };
  for (LineFigure f : in.figures) {
    const qsizetype left = place(f.start) - widened_.value(f.start + offset);
    const qsizetype right = place(f.start + f.width - 1) + 1;
    f.start = left;
    f.width = static_cast<int>(right - left);
    out.text.replace(f.start, f.width, widened_cell(f.text, f.width));
    out.figures << f;
  }
  return out;
}

double ColumnPlan::x(double x) const
{
  const double advance = courier_advance(grid_.size);
  const double column = (x - grid_.x) / advance;
  if (widened_.isEmpty() || column < grid_.text_end - 0.5)
    return x;
  qsizetype chars = 0;
  for (auto it = widened_.cbegin(); it != widened_.cend(); ++it)
    if (it.key() + kColumnEdge > column)
      chars += it.value();
  return x - chars * advance;
}

QList<Rule> ColumnPlan::rules(const QList<Rule>& in) const
{
  if (widened_.isEmpty())
    return in;
  QList<Rule> out;
  for (const Rule& r : in) {
    const double top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    if (bottom <= grid_.top + 1e-6 || top >= grid_.bottom - 1e-6) {
      out << r;
      continue;
    }
    // A rule that runs on above or below the table keeps its place there.
    if (top < grid_.top)
      out << Rule{r.x1, top, r.x2, grid_.top};
    out << Rule{x(r.x1), std::max(top, grid_.top), x(r.x2), std::min(bottom, grid_.bottom)};
    if (bottom > grid_.bottom)
      out << Rule{r.x1, grid_.bottom, r.x2, bottom};
  }
  return out;
}

ColumnPlan ColumnPlan::widen(const TableGrid& grid, const QList<TableLine>& lines, const QList<Rule>& rules)
{
  ColumnPlan plan(grid);
  const qsizetype room = std::max<qsizetype>(grid.text_end - grid.text_keep, 0);
  const double advance = courier_advance(grid.size);
  // Each round widens one column, until every figure fits or the text columns have given all they
  // can; a widened column gives the figures of every line more room, so the round starts over. The
  // last round, which widens nothing, finds the figures that still do not fit.
  for (bool widened = true; widened;) {
    widened = false;
    plan.unfit_.reset();
    const QList<Rule> moved_rules = plan.rules(rules);
    QMap<qsizetype, int> column_size; // the largest size of a figure so far, by its column's right end
    for (qsizetype i = 0; i < lines.size() && !widened; ++i) {
      const TableLine& l = lines[i];
      const FigureLine shown = plan.line(l.line, l.offset);
      const double x = grid.x + l.offset * advance;
      int line_size = 0; // the largest figure before it on its line
      for (qsizetype n = 0; n < shown.figures.size() && !widened; ++n) {
        const LineFigure& f = shown.figures[n];
        const LineFigure& at = l.line.figures[n];
        const qsizetype right = at.start + at.width + l.offset;
        const int least = at.grand ? std::max({kSmallestFigure, column_size.value(right), line_size}) : kSmallestFigure;
        const double short_by = f.text.size() * courier_advance(least)
                                - figure_room(shown, f, x, l.y, grid.size, moved_rules);
        const qsizetype chars = std::min<qsizetype>(static_cast<qsizetype>(std::ceil(short_by / advance - 1e-6)),
                                                    room - plan.given());
        if (chars > 0) {
          plan.widened_[at.start + l.offset] += chars;
          widened = true;
        } else if (!plan.unfit_
                   && f.text.size() * courier_advance(kSmallestFigure)
                        > figure_room(shown, f, x, l.y, grid.size, moved_rules) + 1e-6) {
          plan.unfit_ = f.text;
        }
        const int size = place_figure(shown, f, x, l.y, grid.size, moved_rules).size;
        column_size[right] = std::max(column_size.value(right), size);
        line_size = std::max(line_size, size);
      }
    }
  }
  return plan;
}

} // namespace bottling_documents
