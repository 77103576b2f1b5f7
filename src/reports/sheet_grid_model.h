#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// A block of a worksheet read into a table: the cells' texts by row and column, as a grid shows
// them. The headings are the sheet's column letters and row numbers.
class SheetGridModel final : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit SheetGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Columns 0 and rows 0 mean 32 columns and 10930 rows, the grid's size when none is given.
  static constexpr int kDefaultColumns = 32;
  static constexpr int kDefaultRows = 10930;

  // Reads rows 1 to `rows` and columns 1 to `columns` of the sheet; throws std::runtime_error,
  // with the reason, when the workbook or the sheet cannot be read (the model is then unchanged).
  void load(const QString& workbook, const QString& sheet, int columns, int rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  QString text(int row, int column) const { return cells_.value(row).value(column); }

private:
  QList<QStringList> cells_;
  int columns_ = 0;
};
