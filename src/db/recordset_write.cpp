// Writing a recordset's edits back to its table.
#include "db/recordset.h"

#include <QMap>

#include <optional>

namespace {

QString quoted_name(const QString& name)
{
  QString q = name;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

[[noreturn]] void not_updatable(const QString& why)
{
  throw db::Error(db::ProviderError::NotUpdatable, QStringLiteral("The rows of this query cannot be written: %1").arg(why));
}

} // namespace

const Recordset::Target& Recordset::target()
{
  if (target_.resolved)
    return target_;
  // The table that most fields come from is the one written to.
  QMap<unsigned, int> counts;
  for (int c = 0; c < FieldCount(); ++c)
    if (result_.column_table(c) != 0)
      ++counts[result_.column_table(c)];
  if (counts.isEmpty())
    not_updatable(QStringLiteral("no field comes from a table"));
  unsigned table = 0;
  int best = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > best) {
      best = it.value();
      table = it.key();
    }

  Target t;
  t.table_oid = table;
  const QList<Value> oid{Value(static_cast<long long>(table))};
  t.table = conn_->exec(QStringLiteral("SELECT $1::oid::regclass::text"), oid).text(0, 0);
  const db::Result attributes = conn_->exec(
    QStringLiteral("SELECT attnum, attname FROM pg_attribute WHERE attrelid = $1::oid AND attnum > 0"), oid);
  QMap<int, QString> names;
  for (int r = 0; r < attributes.rows(); ++r)
    names.insert(attributes.value(r, 0).toInt(), attributes.text(r, 1));
  const db::Result primary = conn_->exec(
    QStringLiteral("SELECT unnest(indkey) FROM pg_index WHERE indrelid = $1::oid AND indisprimary"), oid);
  QList<int> primary_attnums;
  for (int r = 0; r < primary.rows(); ++r)
    primary_attnums << static_cast<int>(primary.value(r, 0).toInt());

  int rowpos = -1;
  QMap<int, int> column_of_attnum;
  for (int c = 0; c < FieldCount(); ++c) {
    if (result_.column_table(c) != table || column_of_attnum.contains(result_.column_table_column(c)))
      continue;
    const int attnum = result_.column_table_column(c);
    t.columns.push_back(c);
    t.column_names.push_back(names.value(attnum));
    column_of_attnum.insert(attnum, c);
    if (names.value(attnum) == QLatin1String("rowpos"))
      rowpos = c;
  }
  if (rowpos >= 0) {
    t.key = {rowpos};
  } else if (!primary_attnums.isEmpty()
             && std::all_of(primary_attnums.begin(), primary_attnums.end(),
                            [&](int a) { return column_of_attnum.contains(a); })) {
    for (int a : primary_attnums)
      t.key.push_back(column_of_attnum.value(a));
  } else {
    // No key among the fields: the row is found by every value it was read with.
    t.key = t.columns;
    t.key_by_all_values = true;
  }
  t.resolved = true;
  target_ = std::move(t);
  return target_;
}

QString Recordset::Target::name_of(int column) const
{
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == column)
      return quoted_name(column_names[i]);
  return {};
}

QByteArray Recordset::shape_of(const Row& row)
{
  const std::vector<int>& columns = target().columns;
  QByteArray shape;
  shape.reserve(static_cast<qsizetype>(columns.size()) + 1);
  shape += static_cast<char>('0' + static_cast<int>(row.status));
  if (row.status != Status::Deleted)
    for (int c : columns)
      shape += row.changed[c] ? '1' : '0';
  return shape;
}

QString Recordset::statement_text(const Row& row)
{
  const Target& t = target();
  int params = 0;
  auto param = [&] { return QStringLiteral("$%1").arg(++params); };
  auto where = [&] {
    QStringList conditions;
    for (int c : t.key)
      conditions << t.name_of(c) + (t.key_by_all_values ? QStringLiteral(" IS NOT DISTINCT FROM ") : QStringLiteral(" = ")) + param();
    return conditions.join(QStringLiteral(" AND "));
  };
  if (row.status == Status::Deleted)
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, where());
  QStringList changed;
  QStringList values;
  for (int c : t.columns)
    if (row.changed[c]) {
      changed << t.name_of(c);
      values << param();
    }
  if (row.status == Status::New) {
    // A new row comes back whole: defaults and the generated key are the server's.
    QStringList returning;
    for (int c : t.columns)
      returning << t.name_of(c);
    return (changed.isEmpty()
              ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.table)
              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.table, changed.join(u','), values.join(u',')))
           + QStringLiteral(" RETURNING ") + returning.join(u',');
  }
  if (changed.isEmpty())
    return {};
  QStringList sets;
  for (qsizetype i = 0; i < changed.size(); ++i)
    sets << changed[i] + QStringLiteral(" = ") + values[i];
  // An edited row comes back with the columns written, as the server keeps them (a number cut to
  // its column's scale, a text read as a date); nothing else of it changes, as the tables have no
  // triggers or generated columns.
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4").arg(t.table, sets.join(u','), where(), changed.join(u','));
}

std::optional<db::Statement> Recordset::statement_of(const Row& row)
{
  const QByteArray shape = shape_of(row);
  auto text = statement_texts_.find(shape);
  if (text == statement_texts_.end())
    text = statement_texts_.insert(shape, statement_text(row));
  if (text->isEmpty())
    return std::nullopt;
  // The values in the order of the text's parameters: the columns written, then the key.
  db::Statement s{*text, {}};
  const Target& t = target();
  s.values.reserve(static_cast<qsizetype>(t.columns.size() + t.key.size()));
  if (row.status != Status::Deleted)
    for (int c : t.columns)
      if (row.changed[c])
        s.values << row.values[c];
  if (row.status != Status::New)
    for (int c : t.key)
      s.values << stored_value(row, c);
  return s;
}

void Recordset::check_located(const Row& row, const db::Statement& statement, const db::Result& result)
{
  if (row.status == Status::New || result.affected_rows() == 1)
    return;
  throw db::Error(db::ProviderError::RowNotLocated,
                  result.affected_rows() == 0
                    ? QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                     "since it was last read.")
                    : QStringLiteral("The row is not unique in %1: %2 rows would change.")
                        .arg(target().table)
                        .arg(result.affected_rows()),
                  statement.text);
}

void Recordset::write_rows(const std::vector<int>& row_indexes)
{
  // The rows' statements go to the server together, each text prepared once, in one round trip.
  // Each answer is read as it comes and only the values it gives back are kept, so that a save of
  // many rows holds little more than its statements: the program need not first grow by an
  // answer (some kilobytes each) and a copy of every row.
  std::vector<db::Statement> statements;
  std::vector<int> row_of; // of each statement
  statements.reserve(row_indexes.size());
  row_of.reserve(row_indexes.size());
  for (const int index : row_indexes)
    if (std::optional<db::Statement> s = statement_of(rows_[index])) {
      statements.push_back(std::move(*s));
      row_of.push_back(index);
    }
  std::vector<Value> returned; // statement after statement, the columns each gave back
  returned.reserve(statements.size());
  db::Transaction tx(*conn_);
  conn_->exec_batch(statements, [&](size_t s, const db::Result& result) {
    check_located(rows_[row_of[s]], statements[s], result);
    for (int c = 0; c < result.columns(); ++c)
      returned.push_back(result.value(0, c));
  });
  tx.commit();
  // Only once everything is saved do the rows take their new state, the columns written as the
  // server keeps them: a new row's every column, an edited row's columns written (in the order of
  // its statement's).
  size_t next = 0;
  for (const int index : row_indexes) {
    Row& row = rows_[index];
    if (row.status == Status::Deleted) {
      row.source = -1;
      row.stored.clear();
      continue;
    }
    for (int c : target().columns)
      if (row.status == Status::New || row.changed[c])
        row.values[c] = std::move(returned[next++]);
    row.stored = row.values;
    row.changed.assign(row.values.size(), false);
    row.status = Status::Unchanged;
  }
}
