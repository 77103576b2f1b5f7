/*
 * Keeps a report's cells in memory as they arrive, then writes them straight through libxlsxwriter
 * under a clock, so the time holds the library's work and not the making of the rows. The calls go
 * in order: rows() for the cells, finish() for the styles, then write_alone(), which looks up
 * sheets and formats by the indexes kept in each cell.
 */
#include "library_alone.h"

#include "reports/xlsx_writer.h"

#include <QElapsedTimer>
#include <QFile>

#include <xlsxwriter.h>

void RecordedCells::rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
                         const QList<MergedArea>&)
{
  for (size_t i = 0; i < rows.size(); ++i) {
    const QList<SheetCell>& cells = rows[i].cells;
    for (int c = 0; c < cells.size(); ++c) {
      const SheetCell& cell = cells[c];
      // Rows count from 1 in first_row but from 0 in the library: first_row 5 and i 2 give 6, the
      // sheet's seventh row.
      Cell out{index, first_row + static_cast<int>(i) - 1, c, Kind::Blank, cell.style, 0, -1};
      if (const auto* number = std::get_if<double>(&cell.content)) {
        out.kind = Kind::Number;
        out.number = *number;
      } else if (const auto* text = std::get_if<QString>(&cell.content)) {
        out.kind = Kind::Text;
        // An offset, not a pointer, since text_ may move as it grows; "AB" then "C" start at 0 and
        // 3, each ended by a zero byte.
        out.text = text_.size();
        text_ += text->toUtf8() + '\0';
      } else if (const auto* formula = std::get_if<Formula>(&cell.content)) {
        out.kind = Kind::Formula;
        out.text = text_.size();
        text_ += formula->text.toUtf8() + '\0';
      } else if (cell.style == 0) {
        // An empty cell without a style leaves nothing to write; a styled one is kept as a blank.
        continue;
      }
      cells_.push_back(out);
    }
  }
  while (sheet_names_.size() < book.sheets.size())
    sheet_names_ << book.sheets[sheet_names_.size()].name;
}

bool RecordedCells::finish(const Workbook& book)
{
  // Taken in id order, so that a cell's style number also finds its format in write_alone().
  for (qsizetype id = 0; id < book.styles.size(); ++id)
    styles_ << book.styles.at(static_cast<quint32>(id));
  return true;
}

double RecordedCells::write_alone(const QString& path) const
{
  QElapsedTimer timer;
  timer.start();
  lxw_workbook_options options{};
  // In this mode the library flushes each row once a later one starts, so a sheet's cells must
  // come in ascending row order.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  if (!wb)
    return -1;
  std::vector<lxw_format*> formats;
  for (const CellStyle& style : styles_)
    formats.push_back(add_xlsx_format(wb, style));
  std::vector<lxw_worksheet*> sheets;
  for (const QString& name : sheet_names_)
    sheets.push_back(workbook_add_worksheet(wb, name.toUtf8().constData()));
  for (const Cell& c : cells_) {
    lxw_worksheet* ws = sheets[static_cast<size_t>(c.sheet)];
    lxw_format* f = formats[c.style];
    switch (c.kind) {
    case Kind::Number: worksheet_write_number(ws, c.row, c.column, c.number, f); break;
    case Kind::Text: worksheet_write_string(ws, c.row, c.column, text_.constData() + c.text, f); break;
    case Kind::Formula: worksheet_write_formula(ws, c.row, c.column, text_.constData() + c.text, f); break;
    case Kind::Blank: worksheet_write_blank(ws, c.row, c.column, f); break;
    }
  }
  // Closing assembles the file, so it belongs inside the clock.
  if (workbook_close(wb) != LXW_NO_ERROR)
    return -1;
  return timer.nsecsElapsed() / 1e9;
}
