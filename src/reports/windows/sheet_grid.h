#pragma once

#include <QString>

class QTableView;

// Fills a grid with a block of a worksheet: rows 1 to `rows` and columns 1 to `columns` (32 and
// 10930 when 0), the grid showing the sheet's texts through a SheetGridModel it owns, the current
// cell in the second column. A workbook or sheet that cannot be read throws std::runtime_error and
// leaves the grid as it was.
void SHEET_TO_GRID(QTableView* grid, const QString& workbook, const QString& sheet, int columns, int rows);
