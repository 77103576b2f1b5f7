#pragma once

#include "register_file.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// The exported workbook read back with a spreadsheet reader, and held against the register: every
// cell of every row against the register's text, line by line (the header block again at the top
// of each further sheet), and every data row's figures against the salary rows the register was
// given, exactly.

// A cell as the reader gives it back.
struct ReadCell {
  enum class Kind { Blank, Number, Text } kind = Kind::Blank;
  double number = 0;
  QString text;
  bool operator==(const ReadCell& other) const = default;
};

// A row of a sheet, or the start of a sheet (its name, no cells).
struct ReadRow {
  std::optional<QString> sheet;
  QList<ReadCell> cells;
};

// The rows of a workbook, in order.
class WorkbookRows {
public:
  virtual ~WorkbookRows() = default;
  virtual std::optional<ReadRow> next() = 0;
};

// The rows of the workbook at `path` as the spreadsheet reader reads them; a reader that cannot
// read the workbook gives none and says why in `error`.
class SpreadsheetReader final : public WorkbookRows {
public:
  explicit SpreadsheetReader(const QString& path);
  ~SpreadsheetReader() override;
  SpreadsheetReader(const SpreadsheetReader&) = delete;
  SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;
  std::optional<ReadRow> next() override;
  // Why the workbook could not be read, once the rows have run out; empty when it was read.
  QString error() const { return error_; }

private:
  QProcess reader_;
  QString error_;
};

// The problems found (the first ones in full, then a count); empty when every cell is the
// register's. `register_text` is the register's text file.
QStringList check_workbook(WorkbookRows& rows, const QString& register_text, const RegisterFigures& figures);
