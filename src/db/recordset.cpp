/*
 * Runs a query and keeps its rows in memory as a cursor that can be moved, searched, filtered,
 * sorted and edited. Open converts the result once into fetched_; each entry of rows_ starts as a
 * reference into it and gets values of its own only when edited. view_ lists the indexes of the
 * rows_ shown, in order, and pos_ is a place in view_, from -1 (before the first) to its size
 * (past the last). Moves, searches, filters and sorts first save an edit in progress. With batch
 * locking, saving only marks the row, and UpdateBatch sends the marked rows together.
 */
#include "db/recordset.h"

#include "db/recordset_criteria.h"

#include <QMap>

#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------------------------------------
// Opening

void Recordset::Open(db::Connection& conn, const QString& sql, int lock_type, const QList<Value>& params)
{
  // The statement runs before Close, so one that fails leaves the recordset as it was, with its
  // rows and edits.
  db::Result result = conn.exec(sql, params);
  Close();
  conn_ = &conn;
  source_ = sql;
  params_ = params;
  lock_type_ = lock_type;
  result_ = std::move(result);
  // Every field is converted once, here: finding, filtering and sorting read fields many times.
  const int columns = result_.columns();
  fetched_.clear();
  fetched_.reserve(static_cast<size_t>(result_.rows()) * columns);
  for (int r = 0; r < result_.rows(); ++r)
    for (int c = 0; c < columns; ++c)
      fetched_.push_back(result_.value(r, c));
  rows_.resize(result_.rows());
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    rows_[i].source = i;
  rebuild_view();
  pos_ = 0;
}

Recordset Recordset::open(db::Connection& conn, const QString& sql, int lock_type, const QList<Value>& params)
{
  Recordset rs;
  rs.Open(conn, sql, lock_type, params);
  return rs;
}

// Edits not yet saved are dropped, not written. The statement text, its parameters and the lock
// type stay, but with conn_ null Requery refuses to use them.
void Recordset::Close()
{
  conn_ = nullptr;
  result_ = db::Result();
  fetched_.clear();
  rows_.clear();
  view_.clear();
  pos_ = 0;
  edit_mode_ = ado::EditNone;
  filter_.clear();
  sort_.clear();
  target_ = Target();
  statement_texts_.clear();
}

void Recordset::Requery()
{
  if (!conn_)
    throw db::Error(db::ProviderError::ObjectClosed, QStringLiteral("The recordset is closed"));
  // Open goes through Close, so the filter, the sort and unsaved edits are lost, and the position
  // returns to the first row.
  const QList<Value> params = params_;
  Open(*conn_, source_, lock_type_, params);
}

// ---------------------------------------------------------------------------------------------
// Fields

const Value& Recordset::fetched(int source_row, int column) const
{
  // Values lie row after row: with 4 columns, row 2 and column 1 are at 2 * 4 + 1 = 9.
  return fetched_[static_cast<size_t>(source_row) * FieldCount() + column];
}

// What a reader sees: the row's own values once it has been materialized, the fetched ones until
// then.
const Value& Recordset::row_value(const Row& row, int column) const
{
  if (!row.values.empty())
    return row.values[column];
  return fetched(row.source, column);
}

const Value& Recordset::stored_value(const Row& row, int column) const
{
  if (!row.stored.empty())
    return row.stored[column];
  return fetched(row.source, column);
}

// Gives the row its own copy of the values before the first change. A row with no source gets
// Nulls. The stored copy is taken only when there is none, so that one already kept is not
// overwritten.
void Recordset::materialize(Row& row) const
{
  if (!row.values.empty())
    return;
  const int n = FieldCount();
  row.values.resize(n);
  row.changed.assign(n, false);
  if (row.source >= 0) {
    for (int c = 0; c < n; ++c)
      row.values[c] = fetched(row.source, c);
    if (row.stored.empty())
      row.stored = row.values;
  }
}

void Recordset::require_current() const
{
  if (!conn_)
    throw db::Error(db::ProviderError::ObjectClosed, QStringLiteral("The recordset is closed"));
  if (bof() || eof())
    throw db::Error(db::ProviderError::NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted"));
}

Recordset::Row& Recordset::current_row()
{
  require_current();
  return rows_[view_[pos_]];
}

const Recordset::Row& Recordset::current_row() const
{
  require_current();
  return rows_[view_[pos_]];
}

// Callers turn an index past the last column into -1 before they ask, so this one test covers an
// unknown name and a number out of range on either side.
static int checked_index(int index, const QString& name)
{
  if (index < 0)
    throw db::Error(db::ProviderError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection: %1").arg(name));
  return index;
}

Value Recordset::Fields(const QString& name) const
{
  return row_value(current_row(), checked_index(FieldIndex(name), name));
}

Value Recordset::Fields(int index) const
{
  return row_value(current_row(), checked_index(index < FieldCount() ? index : -1, QString::number(index)));
}

// Reads a row of the view without moving to it or saving an edit. view_row is not checked: it must
// be from 0 to one less than the size of the view.
Value Recordset::ValueAt(int view_row, int column) const
{
  return row_value(rows_[view_[view_row]], checked_index(column < FieldCount() ? column : -1, QString::number(column)));
}

Value Recordset::ValueAt(int view_row, const QString& field) const
{
  return row_value(rows_[view_[view_row]], checked_index(FieldIndex(field), field));
}

void Recordset::SetField(const QString& name, const Value& value)
{
  SetField(checked_index(FieldIndex(name), name), value);
}

void Recordset::SetField(int index, const Value& value)
{
  require_editable();
  checked_index(index < FieldCount() ? index : -1, QString::number(index));
  Row& row = current_row();
  materialize(row);
  row.values[index] = value;
  row.changed[index] = true;
  // A row being added stays in EditAdd, by which CancelUpdate knows to remove the row and not just
  // its changes.
  if (edit_mode_ == ado::EditNone)
    edit_mode_ = ado::EditInProgress;
}

// ---------------------------------------------------------------------------------------------
// Position

void Recordset::leave_row()
{
  // Moving off an edited row saves it, so that no edit is lost by moving on.
  if (edit_mode_ != ado::EditNone)
    Update();
}

void Recordset::MoveFirst()
{
  leave_row();
  pos_ = 0;
}

void Recordset::MoveLast()
{
  leave_row();
  // An empty view gives -1, the place before the first row, where MoveFirst gives 0, which is then
  // the place past the last.
  pos_ = static_cast<int>(view_.size()) - 1;
}

void Recordset::MoveNext()
{
  if (eof())
    throw db::Error(db::ProviderError::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True"));
  leave_row();
  ++pos_;
}

void Recordset::MovePrevious()
{
  if (bof())
    throw db::Error(db::ProviderError::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True"));
  leave_row();
  --pos_;
}

int Recordset::AbsolutePosition() const
{
  if (bof())
    return -2;
  if (eof())
    return -3;
  return pos_ + 1;
}

void Recordset::SetAbsolutePosition(int position)
{
  leave_row();
  // With 5 rows, position 3 gives index 2, 0 gives -1 (before the first) and 99 gives 5 (past the
  // last).
  pos_ = std::clamp(position - 1, -1, static_cast<int>(view_.size()));
}

// ---------------------------------------------------------------------------------------------
// Find, filter, sort

bool Recordset::matches(const Row& row, const QString& criteria) const
{
  // An unknown field is answered with no value at all, which differs from a field that holds Null.
  const auto lookup = [&](const QString& field) -> std::optional<Value> {
    const int c = FieldIndex(field);
    if (c < 0)
      return std::nullopt;
    return row_value(row, c);
  };
  return recordset_criteria::matches(criteria, lookup);
}

bool Recordset::Find(const QString& criterion, bool forward)
{
  leave_row();
  recordset_criteria::validate_single(criterion);
  const int n = static_cast<int>(view_.size());
  // The search begins with the current row itself, so a caller looking for the next match must
  // move on first. Going backward from past the end, p starts at n, which the test inside skips.
  for (int p = std::clamp(pos_, 0, n); forward ? p < n : p >= 0; p += forward ? 1 : -1) {
    if (p < n && matches(rows_[view_[p]], criterion)) {
      pos_ = p;
      return true;
    }
  }
  // Without a match the cursor is left past the end it was searching towards, not where it
  // started.
  pos_ = forward ? n : -1;
  return false;
}

// keep_row is an index into rows_, not into the view. If the filter no longer shows that row, the
// position ends past the last one; a negative keep_row leaves it at the first.
void Recordset::rebuild_view(int keep_row)
{
  view_.clear();
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (rows_[i].status != Status::Deleted && (filter_.isEmpty() || matches(rows_[i], filter_)))
      view_.push_back(i);
  if (!sort_.isEmpty()) {
    const auto keys = recordset_criteria::parse_sort(sort_);
    std::vector<std::pair<int, bool>> columns;
    for (const auto& [field, descending] : keys)
      columns.emplace_back(checked_index(FieldIndex(field), field), descending);
    // The first key that differs decides. Rows equal in all keys keep their order in rows_, as the
    // view was just filled in that order and the sort is stable.
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
      for (const auto& [column, descending] : columns) {
        const int cmp = recordset_criteria::compare(row_value(rows_[a], column), row_value(rows_[b], column));
        if (cmp != 0)
          return descending ? cmp > 0 : cmp < 0;
      }
      return false;
    });
  }
  pos_ = 0;
  if (keep_row >= 0) {
    const auto it = std::find(view_.begin(), view_.end(), keep_row);
    pos_ = static_cast<int>(it - view_.begin());
  }
}

void Recordset::Filter(const QString& criteria)
{
  leave_row();
  // Checked before filter_ is replaced, so criteria that are refused leave the present filter in
  // force. Blank criteria remove the filter.
  if (!criteria.trimmed().isEmpty())
    recordset_criteria::validate(criteria);
  filter_ = criteria.trimmed();
  rebuild_view();
}

void Recordset::Sort(const QString& order)
{
  leave_row();
  // The row is remembered by its index in rows_, since its place in the view changes with the
  // order.
  const int keep = (!bof() && !eof()) ? view_[pos_] : -1;
  sort_ = order.trimmed();
  rebuild_view(keep);
  if (keep < 0)
    pos_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Editing

void Recordset::require_editable() const
{
  if (!conn_)
    throw db::Error(db::ProviderError::ObjectClosed, QStringLiteral("The recordset is closed"));
  if (lock_type_ == ado::LockReadOnly)
    throw db::Error(db::ProviderError::NotUpdatable, QStringLiteral("The recordset is read-only"));
}

void Recordset::AddNew()
{
  require_editable();
  leave_row();
  Row row;
  row.status = Status::New;
  materialize(row);
  rows_.push_back(std::move(row));
  // The new row goes to the end of the view whatever the filter and the sort say; they apply to it
  // at the next rebuild.
  view_.push_back(static_cast<int>(rows_.size()) - 1);
  pos_ = static_cast<int>(view_.size()) - 1;
  edit_mode_ = ado::EditAdd;
}

void Recordset::Update()
{
  require_editable();
  if (edit_mode_ == ado::EditNone)
    return;
  Row& row = current_row();
  const Status before = row.status;
  const int mode = edit_mode_;
  if (row.status == Status::Unchanged)
    row.status = Status::Modified;
  edit_mode_ = ado::EditNone;
  // In batch mode the row's status is the only record that it awaits saving; nothing is sent until
  // UpdateBatch.
  if (lock_type_ == ado::LockBatchOptimistic)
    return;
  try {
    write_rows({view_[pos_]});
  } catch (...) {
    // The edit stays in progress, so the caller may correct it or cancel it.
    row.status = before;
    edit_mode_ = mode;
    throw;
  }
}

void Recordset::CancelUpdate()
{
  if (edit_mode_ == ado::EditAdd) {
    const int index = view_[pos_];
    view_.erase(view_.begin() + pos_);
    // The row is marked and not erased, because view_ holds indexes into rows_ and erasing would
    // shift those after it.
    rows_[index].status = Status::Deleted;
    rows_[index].values.clear();
    pos_ = std::max(0, pos_ - 1);
  } else if (edit_mode_ == ado::EditInProgress) {
    Row& row = current_row();
    if (row.status == Status::Unchanged) {
      row.values.clear();
      row.changed.clear();
    }
  }
  edit_mode_ = ado::EditNone;
}

void Recordset::Delete()
{
  require_editable();
  Row& row = current_row();
  const int index = view_[pos_];
  const Status before = row.status;
  row.status = Status::Deleted;
  // Only a row the table already has needs a statement. In batch mode the mark alone waits for
  // UpdateBatch, and if the statement fails the status is put back and the row stays in the view.
  if (is_stored(row) && lock_type_ != ado::LockBatchOptimistic) {
    try {
      write_rows({index});
    } catch (...) {
      row.status = before;
      throw;
    }
  }
  edit_mode_ = ado::EditNone;
  // The deleted row stays current (its fields unreadable) until the caller moves on.
  view_.erase(view_.begin() + pos_);
  if (pos_ > static_cast<int>(view_.size()))
    pos_ = static_cast<int>(view_.size());
}

// A deleted row counts only if it is stored: one added and dropped again leaves nothing to delete
// on the server.
bool Recordset::is_pending(const Row& row)
{
  return row.status == Status::Modified || row.status == Status::New
         || (row.status == Status::Deleted && is_stored(row));
}

int Recordset::PendingCount() const
{
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), is_pending));
}

void Recordset::UpdateBatch()
{
  require_editable();
  if (edit_mode_ != ado::EditNone) {
    Row& row = current_row();
    if (row.status == Status::Unchanged)
      row.status = Status::Modified;
    edit_mode_ = ado::EditNone;
  }
  // Gathered from rows_ and not from the view, so that deleted rows and rows the filter hides are
  // sent too.
  std::vector<int> pending;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (is_pending(rows_[i]))
      pending.push_back(i);
  if (!pending.empty())
    write_rows(pending);
}

void Recordset::CancelBatch()
{
  for (Row& row : rows_) {
    if (row.status == Status::New) {
      row.status = Status::Deleted;
    } else if (is_pending(row)) {
      row.status = Status::Unchanged;
      // A row deleted without ever being edited has no stored copy, so its values become empty and
      // it reads from the fetched result again.
      row.values = row.stored;
      row.changed.assign(row.values.size(), false);
    }
  }
  edit_mode_ = ado::EditNone;
  // Brings the rows whose deletion was undone back into the view, if the filter passes them, and
  // moves to the first row.
  rebuild_view();
}
