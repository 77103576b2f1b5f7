#pragma once

#include "bottling_documents/figure_line.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The columns of a document's table of fixed-width lines, widened where a money figure does not
// fit its column in the smallest type a figure is set in: the widened column takes the room from
// the text columns at the start of the lines (product names), and every column, heading and rule
// between them moves over. The same for every line and page of the document.

namespace bottling_documents {

// Where a table's lines stand: their first character's x and their type size; the band of the
// page its column rules run in; and the end of the text columns that give room to a widened
// column, of which they keep `text_keep` characters at least.
struct TableGrid {
  double x = 0;
  int size = 0;
  double top = 0, bottom = 0;
  qsizetype text_end = 0;
  qsizetype text_keep = 0;
};

// A line of the table: its baseline and the column of the grid its first character stands in.
struct TableLine {
  FigureLine line;
  double y = 0;
  qsizetype offset = 0;
};

class ColumnPlan {
public:
  // Nothing widened.
  ColumnPlan() = default;
  // The columns the lines' figures need widened among the rules. A grand total keeps at least the
  // size of the figures above it in its column and of those before it on its line.
  static ColumnPlan widen(const TableGrid& grid, const QList<TableLine>& lines, const QList<Rule>& rules);

  // A line, heading or rule of the table as it stands once the columns are widened.
  FigureLine line(const FigureLine& line, qsizetype offset = 0) const;
  QString text(const QString& text, qsizetype offset = 0) const { return line(FigureLine(text), offset).text; }
  QList<Rule> rules(const QList<Rule>& rules) const;
  // A point of the table band.
  double x(double x) const;
  // The first figure that does not fit its column even in the smallest type once the text columns
  // have given all they can, or nothing. The document cannot print it whole without drawing it
  // over the text or the rule beside it: it says so instead (end_unprintable_pdf, document_pdf.h).
  const std::optional<QString>& unfit() const { return unfit_; }

private:
  explicit ColumnPlan(const TableGrid& grid) : grid_(grid) {}
  // How far a column of the grid moves to the left.
  qsizetype moved(qsizetype column) const;
  qsizetype given() const;

  TableGrid grid_;
  QMap<qsizetype, qsizetype> widened_; // by the column where a widened column began: the characters added
  std::optional<QString> unfit_;
};

} // namespace bottling_documents
