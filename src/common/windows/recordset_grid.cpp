/*
 * Shows a recordset in a read-only table through a model, with a delegate that turns values into
 * text and lines numbers up on the right. reload() refreshes the model, then sets the columns up
 * again and selects a row. row_changed tells the window which row is current, whether the user or
 * the code moved it. Reads of a field go to the recordset itself, not to the text shown.
 */
#include "common/windows/recordset_grid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Values as the windows write them.
class ValueDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override
  {
    switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime at = value.toDateTime();
      // Midnight counts as no time of day: 5 March 2024 00:00:00 reads 05/03/2024, while 14:30
      // that day reads 05/03/2024 14:30:00.
      return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("dd/MM/yyyy"))
                                      : at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
      return number_text(value.toDouble());
    default:
      return QStyledItemDelegate::displayText(value, locale);
    }
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    // The base fills in the alignment too, so it has to run before the change below.
    QStyledItemDelegate::initStyleOption(option, index);
    // Amounts line up on their last digit.
    const int type = index.data().typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong)
      option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};

} // namespace

RecordsetGrid::RecordsetGrid(Recordset& rs, int shown_columns, QWidget* parent)
  : QTableView(parent), rs_(rs), model_(new RecordsetModel(rs, this)), shown_columns_(shown_columns)
{
  setModel(model_);
  setItemDelegate(new ValueDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit row_changed(current.isValid() ? current.row() : -1); });
}

void RecordsetGrid::reload()
{
  model_->reload();
  // With shown_columns_ at 3, columns 0 to 2 show and those from 3 on are hidden.
  for (int column = 0; column < model_->columnCount(); ++column)
    setColumnHidden(column, column >= shown_columns_);
  // The headings count too, so that no caption is cut off.
  resizeColumnsToContents();
  select_row(row_count() > 0 ? 0 : -1);
}

int RecordsetGrid::current_row() const
{
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

void RecordsetGrid::select_row(int row)
{
  if (row < 0) {
    setCurrentIndex({});
    // Emitted here as well, since the selection model reports no change when no row was current
    // before.
    emit row_changed(-1);
    return;
  }
  selectRow(row);
  setCurrentIndex(model_->index(row, 0));
}

void RecordsetGrid::select_row_of(const QString& field, const QString& key)
{
  // The search does not stop at a match: of several rows with the same key, the last ends up
  // current.
  for (int row = 0; row < row_count(); ++row)
    if (value(row, field).toString() == key)
      select_row(row);
}

Value RecordsetGrid::value(int row, const QString& field) const
{
  return rs_.ValueAt(row, field);
}
