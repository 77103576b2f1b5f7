/*
 * Presents a recordset as a flat Qt table, converting between Value and QVariant in both
 * directions. Reads go by view row and column and leave the current row alone, while setData() has
 * to move the recordset to the edited row first. The recordset is held by reference and must
 * outlive the model.
 */
#include "db/recordset_model.h"

RecordsetModel::RecordsetModel(Recordset& rs, QObject* parent) : QAbstractTableModel(parent), rs_(rs) {}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() || !rs_.is_open() ? 0 : rs_.RecordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() || !rs_.is_open() ? 0 : rs_.FieldCount();
}

QVariant display_value(const Value& v)
{
  // Values keep their type instead of becoming text, so a view's delegate can format them and
  // choose an editor to suit.
  switch (v.type()) {
  case Value::Type::Null:
  case Value::Type::Empty:
    return {};
  case Value::Type::Integer:
    return QVariant::fromValue(static_cast<qlonglong>(v.toInt()));
  case Value::Type::Double:
    return v.toDouble();
  case Value::Type::Boolean:
    return v.toBool();
  case Value::Type::DateTime:
    return v.toDateTime();
  default:
    return v.toString();
  }
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
  // Other roles, such as fonts and colours, get an invalid QVariant, which leaves the view its
  // defaults.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return display_value(rs_.ValueAt(index.row(), index.column()));
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal) {
    // A plain name comes back folded to lower case and shows in capitals; a quoted alias is the
    // caption the query gives ("Effective From") and shows as written.
    const QString name = rs_.FieldName(section);
    return name == name.toLower() ? name.toUpper() : name;
  }
  return section + 1;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (rs_.LockType() != ado::LockReadOnly)
    f |= Qt::ItemIsEditable;
  return f;
}

static Value value_from_variant(const QVariant& v)
{
  // A null or invalid variant is stored as a Null value, not as an empty text.
  if (v.isNull())
    return Value();
  switch (v.typeId()) {
  case QMetaType::Bool: return Value(v.toBool());
  case QMetaType::Int:
  case QMetaType::LongLong: return Value(v.toLongLong());
  case QMetaType::Double: return Value(v.toDouble());
  case QMetaType::QDate: return Value(v.toDate());
  case QMetaType::QDateTime: return Value(v.toDateTime());
  default: return Value(v.toString());
  }
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  try {
    // Model rows count from 0 and positions from 1. The recordset stays on this row afterwards.
    rs_.SetAbsolutePosition(index.row() + 1);
    rs_.SetField(index.column(), value_from_variant(value));
    rs_.Update();
    last_error_.clear();
  } catch (const db::Error& e) {
    last_error_ = e.message();
    // Drops the refused edit so that it does not linger on the row; the message is taken first.
    rs_.CancelUpdate();
    return false;
  }
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

void RecordsetModel::reload()
{
  // The recordset has already changed by now, so the empty reset only makes views drop their
  // indexes and read everything again.
  beginResetModel();
  endResetModel();
}
