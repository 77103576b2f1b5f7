#pragma once

#include "db/recordset.h"

#include <QAbstractTableModel>

// A grid's view of a data control: the rows of its recordset as they are filtered and sorted,
// with edits written through the recordset (at once, or at UpdateBatch for a batch lock).
class RecordsetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit RecordsetModel(Recordset& rs, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Tells the views that the recordset was reopened, filtered, sorted or edited elsewhere.
  void reload();
  // The message of the last edit the database refused (empty after a successful one).
  const QString& last_error() const { return last_error_; }

private:
  Recordset& rs_;
  QString last_error_;
};

// The text a grid shows for a value.
QVariant display_value(const Value& v);
