#pragma once

#include "db/recordset_model.h"

#include <QTableView>

// A window's list: a grid over a recordset, as the data grids of the windows are. Rows are read
// only and chosen one at a time; the first `shown_columns` columns show (the ones after them carry
// keys and other fields the window reads); every shown column is as wide as its heading and its
// values; dates read dd/MM/yyyy and numbers without trailing zeros.
class RecordsetGrid final : public QTableView {
  Q_OBJECT
public:
  RecordsetGrid(Recordset& rs, int shown_columns, QWidget* parent = nullptr);

  // Shows the recordset again after it was opened, requeried, filtered or edited; the first row
  // becomes current.
  void reload();
  // The current row (0-based), -1 when there is none.
  int current_row() const;
  void select_row(int row);
  // Makes current the row whose `field` reads as `key` (a list read again finds its row back by
  // its key); the current row stays when none does.
  void select_row_of(const QString& field, const QString& key);
  int row_count() const { return model_->rowCount(); }
  // A field of a row, by name without regard to case.
  Value value(int row, const QString& field) const;

signals:
  // The current row changed (-1: none).
  void row_changed(int row);

private:
  Recordset& rs_;
  RecordsetModel* model_;
  int shown_columns_;
};
