#pragma once

#include "reports/sheet_model.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The cells of a laid-out workbook as they go to the writer, kept in a compact form, so that
// libxlsxwriter alone can write the same cells (values and formats) with nothing else to do: the
// floor of the report export.
class RecordedCells final : public WorkbookSink {
public:
  void rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
            const QList<MergedArea>& merges) override;
  bool finish(const Workbook& book) override;

  // Writes the cells with libxlsxwriter, as the export does (rows streamed to disk); the seconds
  // it took, or a negative number when the file could not be written.
  double write_alone(const QString& path) const;

private:
  enum class Kind : quint8 { Number, Text, Formula, Blank };
  struct Cell {
    int sheet;
    int row;
    int column;
    Kind kind;
    quint32 style;
    double number;
    qsizetype text; // offset in text_ of a text ending in a zero byte
  };
  std::vector<Cell> cells_;
  QByteArray text_;
  QList<CellStyle> styles_;
  QStringList sheet_names_;
};
