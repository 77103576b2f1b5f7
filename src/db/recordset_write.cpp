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
  QByteArray shape(1, static_cast<char>('0' + static_cast<int>(row.status)));
  if (row.status != Status::Deleted)
    for (int c : target().columns)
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
  if (row.status != Status::Deleted)
    for (int c : t.columns)
      if (row.changed[c])
        s.values << row.values[c];
  if (row.status != Status::New)
    for (int c : t.key)
      s.values << stored_value(row, c);
  return s;
}

std::vector<Value> Recordset::written_row(const Row& row, const db::Statement& statement, const db::Result& result)
{
  const Target& t = target();
  if (row.status != Status::New && result.affected_rows() != 1)
    throw db::Error(db::ProviderError::RowNotLocated,
                    result.affected_rows() == 0
                      ? QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                       "since it was last read.")
                      : QStringLiteral("The row is not unique in %1: %2 rows would change.")
                          .arg(t.table).arg(result.affected_rows()),
                    statement.text);
  std::vector<Value> written = row.values;
  if (row.status == Status::Deleted)
    return written;
  int returned = 0;
  for (int c : t.columns)
    if (row.status == Status::New || row.changed[c])
      written[c] = result.value(0, returned++);
  return written;
}

void Recordset::write_rows(const std::vector<int>& row_indexes)
{
  std::vector<std::vector<Value>> written(row_indexes.size());
  // The rows' statements go to the server together, each text prepared once, in one round trip.
  std::vector<db::Statement> statements;
  std::vector<size_t> of_statement;
  for (size_t i = 0; i < row_indexes.size(); ++i) {
    const Row& row = rows_[row_indexes[i]];
    if (std::optional<db::Statement> s = statement_of(row)) {
      statements.push_back(std::move(*s));
      of_statement.push_back(i);
    } else {
      written[i] = row.values;
    }
  }
  db::Transaction tx(*conn_);
  const std::vector<db::Result> results = conn_->exec_batch(statements);
  for (size_t s = 0; s < statements.size(); ++s)
    written[of_statement[s]] = written_row(rows_[row_indexes[of_statement[s]]], statements[s], results[s]);
  tx.commit();
  // Only once everything is saved do the rows take their new state.
  for (size_t i = 0; i < row_indexes.size(); ++i) {
    Row& row = rows_[row_indexes[i]];
    if (row.status == Status::Deleted) {
      row.source = -1;
      row.stored.clear();
      continue;
    }
    row.values = std::move(written[i]);
    row.stored = row.values;
    row.changed.assign(row.values.size(), false);
    row.status = Status::Unchanged;
  }
}
