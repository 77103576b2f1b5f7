#pragma once

#include "db/db_connection.h"
#include "db/value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Cursor and lock numbers passed when opening a query, by the numbers callers use.
namespace ado {
enum CursorLocation : int { UseServer = 2, UseClient = 3 };
enum CursorType : int { OpenForwardOnly = 0, OpenKeyset = 1, OpenDynamic = 2, OpenStatic = 3 };
enum LockType : int { LockReadOnly = 1, LockPessimistic = 2, LockOptimistic = 3, LockBatchOptimistic = 4 };
enum EditMode : int { EditNone = 0, EditInProgress = 1, EditAdd = 2 };
} // namespace ado

// A client-side recordset: every row of a SELECT fetched at once, a current row, field access by
// name without regard to case, finding, filtering and sorting on the client, and edits written back
// to the one table the fields come from, row by row through the row's key (ROWPOS, else the primary
// key, else every original value). With an optimistic lock Update writes at once; with a
// batch-optimistic lock edits wait for UpdateBatch, which writes them all in one transaction.
class Recordset {
public:
  Recordset() = default;
  Recordset(Recordset&&) noexcept = default;
  Recordset& operator=(Recordset&&) noexcept = default;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Runs the SELECT on the connection (which must outlive the recordset). Throws db::Error.
  // Values for $1, $2... of the text are bound as parameters, never pasted into it.
  void Open(db::Connection& conn, const QString& sql, int lock_type = ado::LockReadOnly,
            const QList<Value>& params = {});
  static Recordset open(db::Connection& conn, const QString& sql, int lock_type = ado::LockReadOnly,
                        const QList<Value>& params = {});
  void Close();
  bool is_open() const { return conn_ != nullptr; }
  const QString& Source() const { return source_; }
  int LockType() const { return lock_type_; }
  db::Connection* connection() const { return conn_; }

  // Fields.
  int FieldCount() const { return result_.columns(); }
  QString FieldName(int index) const { return result_.column_name(index); }
  int FieldIndex(const QString& name) const { return result_.column_index(name); }
  bool HasField(const QString& name) const { return !name.isEmpty() && FieldIndex(name) >= 0; }
  Value Fields(const QString& name) const;
  Value Fields(int index) const;
  // Value of a field of any row of the current view (0-based), for grids; a field the rows do
  // not have fails as Fields does.
  Value ValueAt(int view_row, int column) const;
  Value ValueAt(int view_row, const QString& field) const;
  void SetField(const QString& name, const Value& value);
  void SetField(int index, const Value& value);

  // Position. The current row is one of the rows that pass the filter, in sort order.
  bool eof() const { return pos_ >= static_cast<int>(view_.size()); }
  bool bof() const { return pos_ < 0; }
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  int RecordCount() const { return static_cast<int>(view_.size()); }
  // 1-based position of the current row; -2 at BOF, -3 at EOF (codes callers test for).
  int AbsolutePosition() const;
  void SetAbsolutePosition(int position);

  // Finds the next row from the current one (the current row included) that meets a criterion
  // "FIELD op value" (op one of = <> < > <= >= LIKE; text in quotes, dates in # or quotes).
  // Leaves the recordset at EOF (or BOF when searching backwards) when none does.
  bool Find(const QString& criterion, bool forward = true);
  // Keeps only the rows that meet criteria joined by AND / OR; an empty text removes the filter.
  void Filter(const QString& criteria);
  // Orders the rows by "FIELD [ASC|DESC], ..."; an empty text restores the fetched order.
  void Sort(const QString& order);

  // Editing.
  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  void UpdateBatch();
  void CancelBatch();
  void Requery();
  int EditMode() const { return edit_mode_; }
  // Rows with changes that UpdateBatch has still to write.
  int PendingCount() const;

private:
  enum class Status { Unchanged, Modified, New, Deleted };
  struct Row {
    int source = -1;            // row of the fetched result, -1 for a new row
    std::vector<Value> values;  // the row's values once it has been edited (else empty)
    std::vector<bool> changed;  // columns set since the last write
    std::vector<Value> stored;  // the row as last written by this recordset (else the fetched row)
    Status status = Status::Unchanged;
  };
  struct Target {
    bool resolved = false;
    unsigned table_oid = 0;
    QString table;              // qualified name of the table written to
    std::vector<int> columns;        // result columns that belong to that table
    std::vector<QString> column_names; // their names in the table
    std::vector<int> key;            // result columns that identify a row
    bool key_by_all_values = false;  // no key among the fields: every value identifies the row
    QString name_of(int column) const;
  };

  Row& current_row();
  const Row& current_row() const;
  const Value& fetched(int source_row, int column) const;
  const Value& row_value(const Row& row, int column) const;
  const Value& stored_value(const Row& row, int column) const;
  static bool is_stored(const Row& row) { return row.source >= 0 || !row.stored.empty(); }
  static bool is_pending(const Row& row);
  void materialize(Row& row) const;
  void rebuild_view(int keep_row = -1);
  void require_current() const;
  void require_editable() const;
  void leave_row();
  const Target& target();
  // Writes the rows in one transaction (a savepoint inside the caller's); all or nothing.
  void write_rows(const std::vector<int>& row_indexes);
  // The statement that writes the row; none for a row without changes. Rows whose status and
  // changed columns are alike share one text, made once.
  std::optional<db::Statement> statement_of(const Row& row);
  QByteArray shape_of(const Row& row);
  QString statement_text(const Row& row);
  // Refuses the result of a row's statement that changed no row of the table or more than one.
  void check_located(const Row& row, const db::Statement& statement, const db::Result& result);
  bool matches(const Row& row, const QString& criteria) const;

  db::Connection* conn_ = nullptr;
  QString source_;
  QList<Value> params_;
  int lock_type_ = ado::LockReadOnly;
  db::Result result_;
  std::vector<Value> fetched_;  // the fetched fields, converted, row after row
  std::vector<Row> rows_;
  std::vector<int> view_;       // indexes into rows_
  int pos_ = 0;
  int edit_mode_ = ado::EditNone;
  QString filter_;
  QString sort_;
  Target target_;
  QHash<QByteArray, QString> statement_texts_; // by shape_of
};
