/*
 * Serves a block of worksheet texts to Qt's views: load fetches the whole block through
 * read_sheet_block and swaps it in under a model reset, and the const overrides answer from that
 * copy without touching the workbook again.
 */
#include "reports/sheet_grid_model.h"

#include "reports/report_text.h"
#include "reports/xlsx_package.h"

#include <stdexcept>

void SheetGridModel::load(const QString& workbook, const QString& sheet, int columns, int rows)
{
  columns = columns == 0 ? kDefaultColumns : columns;
  rows = rows == 0 ? kDefaultRows : rows;
  QString error;
  std::optional<QList<QStringList>> block = read_sheet_block(workbook, sheet, columns, rows, &error);
  if (!block)
    throw std::runtime_error(error.toStdString());
  // The block is read before the reset begins, so a throw above leaves the old cells in place and
  // no reset open.
  beginResetModel();
  cells_ = std::move(*block);
  columns_ = columns;
  endResetModel();
}

int SheetGridModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int SheetGridModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : columns_;
}

QVariant SheetGridModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return text(index.row(), index.column());
}

QVariant SheetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  return orientation == Qt::Horizontal ? column_name(section + 1) : QString::number(section + 1);
}
