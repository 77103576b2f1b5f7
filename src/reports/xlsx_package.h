#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A workbook file as the package it is: a zip archive of XML parts. Reading a block of a sheet and
// filling an authority's template (cells written into an existing workbook whose other parts,
// macros included, must stay exactly as they are) both work on the package, without a spreadsheet
// program.

struct zip;

class XlsxPackage {
public:
  XlsxPackage() = default;
  ~XlsxPackage();
  XlsxPackage(const XlsxPackage&) = delete;
  XlsxPackage& operator=(const XlsxPackage&) = delete;

  // False, with the reason, when the file is no workbook package.
  bool open(const QString& path, QString* error = nullptr);
  // The names of the package's parts, in the order the archive holds them.
  QStringList part_names() const;
  // The part's bytes ("xl/workbook.xml"); none when the package has no such part.
  std::optional<QByteArray> part(const QString& name) const;
  // The part that holds a sheet (empty when there is no sheet of that name).
  QString sheet_part(const QString& sheet) const;
  // The workbook's shared strings, by index.
  QStringList shared_strings() const;

private:
  struct zip* zip_ = nullptr;
  QStringList names_;
  QStringList parts_;
};

// A value written into a cell: text or a number.
using CellWriteValue = std::variant<QString, double>;
struct SheetCellWrite {
  QString sheet;
  int row = 1;    // from 1
  int column = 1; // from 1 (A)
  CellWriteValue value;
};

// Writes `target` as a copy of `workbook` with the cells set in their sheets (the cell's style
// kept, any formula it held replaced); every part that holds no written cell is copied byte for
// byte. False, with the reason, when the workbook cannot be read, a sheet is missing or the target
// cannot be written; no part-written target is left.
bool fill_workbook(const QString& workbook, const QString& target, const QList<SheetCellWrite>& cells,
                   QString* error = nullptr);

// The texts of the cells of rows 1 to `rows` and columns 1 to `columns` of a sheet, row by row (a
// number as the sheet holds it, a Boolean as TRUE or FALSE, an empty cell as empty text); none,
// with the reason, when the workbook or the sheet cannot be read.
std::optional<QList<QStringList>> read_sheet_block(const QString& workbook, const QString& sheet, int columns, int rows,
                                                   QString* error = nullptr);
