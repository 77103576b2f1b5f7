#pragma once

#include "db/db_connection.h"
#include "db/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace db {

// What a member of a record holds, for checking a map against the table's layout.
enum class MemberKind {
  Text,   // QString
  Whole,  // int or an enum
  Number, // double, std::optional<double>
  Flag,   // bool, kept as 0/1
  Day,    // QDate, std::optional<QDate>
  Moment, // QDateTime
};

// A map's table and its columns, each with what its member holds.
struct MapDescription {
  struct Column {
    QString name;
    MemberKind kind;
  };
  QString table;
  std::vector<Column> columns;
};

// Whole cents as plain decimal text with two places ("-7.05"), the form a numeric column keeps.
inline QString cents_text(qint64 cents)
{
  const qint64 a = cents < 0 ? -cents : cents;
  return QStringLiteral("%1%2.%3")
    .arg(cents < 0 ? QStringLiteral("-") : QString())
    .arg(a / 100)
    .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A record's table described once: each column with the member that holds it. The select list,
// the reading of rows, INSERT and UPDATE all come from this one description, so what is read and
// what is saved cannot drift apart.
//
// Reading starts from a default-constructed record and fills it column by column: a Null field
// leaves the member at its default (so a struct's initialisers say what Null reads as), and a
// column the result lacks is passed over. Members are QString, int, an enum (as its number),
// double, bool (a 0/1 flag), QDate and QDateTime (Null when invalid), std::optional<QDate> and
// std::optional<double> (Null when empty).
// A number that is not finite is never written: binding it throws std::invalid_argument.
//
// Tables whose columns follow the company's definitions (salary heads, leave codes) keep that
// dynamic part beside the map and pass it to insert() and update() as extra columns.
template <typename Record>
class RecordMap {
public:
  explicit RecordMap(QString table) : table_(std::move(table)) {}

  // A column and its member. Names are lower case, as the server folds them.
  template <typename T>
  RecordMap& column(const char* name, T Record::*member)
  {
    add(make_column(QString::fromLatin1(name), member));
    return *this;
  }
  // A column that is read but never written: another routine owns its value.
  template <typename T>
  RecordMap& read_only(const char* name, T Record::*member)
  {
    column(name, member);
    columns_.back().written = false;
    return *this;
  }
  // An amount held in whole cents: written as a decimal text with two places, which a numeric
  // column keeps as written (7 cents go in as 0.07, 700 as 7.00), and read back rounded to the cent.
  RecordMap& cents(const char* name, qint64 Record::*member)
  {
    Column c{QString::fromLatin1(name), {}, {}, true, MemberKind::Number};
    c.read = [member](Record& r, const Value& v) { r.*member = std::llround(v.toDouble() * 100); };
    c.bind = [member](const Record& r) { return Value(cents_text(r.*member)); };
    add(std::move(c));
    return *this;
  }
  // The generated key: left out of INSERT, given back by it, and what UPDATE finds the row by.
  RecordMap& key(const char* name, int Record::*member)
  {
    key_ = member;
    key_name_ = QString::fromLatin1(name);
    return column(name, member);
  }

  const QString& table() const { return table_; }

  MapDescription description() const
  {
    MapDescription d{table_, {}};
    for (const Column& c : columns_)
      d.columns.push_back({c.name, c.kind});
    return d;
  }

  // Every column, in the order described.
  QStringList names() const
  {
    QStringList list;
    for (const Column& c : columns_)
      list << c.name;
    return list;
  }

  // "rowpos, company, ..." (each prefixed "alias." when an alias is given).
  QString select_list(const QString& alias = {}) const
  {
    if (alias.isEmpty())
      return selected_;
    QStringList names;
    for (const Column& c : columns_)
      names << alias + u'.' + c.name;
    return names.join(QStringLiteral(", "));
  }

  // The records of "SELECT <columns> FROM <table> WHERE <where>", in the order the text gives.
  QList<Record> select(Connection& conn, const QString& where, const QList<Value>& params = {}) const
  {
    return read(conn.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(select_list(), table_) + where, params));
  }

  // The records of any result whose columns carry the map's names; columns are found once.
  QList<Record> read(const Result& r) const
  {
    const std::vector<int> at = positions(r);
    QList<Record> records;
    records.reserve(r.rows());
    for (int row = 0; row < r.rows(); ++row)
      records << read_row(r, row, at);
    return records;
  }
  Record read(const Result& r, int row) const { return read_row(r, row, positions(r)); }
  // The record at a recordset's current row (a read through the query executor), the same way.
  Record read(const Recordset& rs) const
  {
    Record record{};
    for (const Column& c : columns_)
      if (rs.HasField(c.name))
        if (const Value v = rs.Fields(c.name); !v.isNull())
          c.read(record, v);
    return record;
  }

  // Adds the record (with extra columns beside the map's) and stores the generated key back.
  void insert(Connection& conn, Record& record, const QStringList& extra_columns = {},
              const QList<Value>& extra_values = {}) const
  {
    QStringList names = written_names() + extra_columns;
    QList<Value> values = written_values(record) + extra_values;
    const QString returning = key_ ? QStringLiteral(" RETURNING ") + key_name_ : QString();
    const Result r = conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table_, names.join(QStringLiteral(", ")), placeholders(1, values.size()))
                               + returning,
                               values);
    if (key_)
      record.*key_ = static_cast<int>(r.value(0, 0).toInt());
  }

  // One INSERT of many records, their keys left to the table: for a batch that writes many rows
  // in few statements.
  Statement insert_rows(std::span<const Record> records) const
  {
    const QStringList names = written_names();
    QList<Value> values;
    QStringList rows;
    for (const Record& record : records) {
      const qsizetype from = values.size() + 1;
      values << written_values(record);
      rows << u'(' + placeholders(static_cast<int>(from), names.size()) + u')';
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table_, names.join(QStringLiteral(", ")))
              + rows.join(QStringLiteral(", ")),
            values};
  }

  // "INSERT INTO <table> (<columns>) SELECT <expressions> <rest>", for rows the server makes from
  // others: each column given with the expression that fills it, in the order the map describes
  // them. A column the map does not write is refused (std::logic_error): a writer never goes past
  // the description.
  QString insert_select(const QList<std::pair<const char*, QString>>& expressions, const QString& rest) const
  {
    QStringList names;
    QStringList selected;
    for (const QString& name : written_names())
      for (const auto& [column, expression] : expressions)
        if (name == QLatin1String(column)) {
          names << name;
          selected << expression;
        }
    if (names.size() != expressions.size())
      throw std::logic_error(QStringLiteral("%1 describes no such column among those given").arg(table_).toStdString());
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 ")
             .arg(table_, names.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")))
           + rest;
  }

  // Writes every column of the record (and the extra ones) into its row, found by the key.
  void update(Connection& conn, const Record& record, const QStringList& extra_columns = {},
              const QList<Value>& extra_values = {}) const
  {
    if (!key_)
      throw std::logic_error("a record without a key cannot be updated");
    const QStringList names = written_names() + extra_columns;
    QList<Value> values = written_values(record) + extra_values;
    values << Value(record.*key_);
    conn.exec(QStringLiteral("UPDATE %1 SET (%2) = ROW(%3) WHERE %4 = $%5")
                .arg(table_, names.join(QStringLiteral(", ")), placeholders(1, values.size() - 1), key_name_)
                .arg(values.size()),
              values);
  }

  // The columns INSERT and UPDATE write (all but the key), and the record's values for them.
  QStringList written_names() const
  {
    QStringList names;
    for (const Column& c : columns_)
      if (c.written && c.name != key_name_)
        names << c.name;
    return names;
  }
  QList<Value> written_values(const Record& record) const
  {
    QList<Value> values;
    for (const Column& c : columns_)
      if (c.written && c.name != key_name_)
        values << c.bind(record);
    return values;
  }

private:
  struct Column {
    QString name;
    std::function<void(Record&, const Value&)> read;
    std::function<Value(const Record&)> bind;
    bool written = true;
    MemberKind kind = MemberKind::Text;
  };

  static Value finite(double d, const QString& name)
  {
    if (!std::isfinite(d))
      throw std::invalid_argument(QStringLiteral("%1 is not a finite number").arg(name).toStdString());
    return Value(d);
  }

  template <typename T>
  static Column make_column(const QString& name, T Record::*member)
  {
    Column c{name, {}, {}, true, kind_of<T>()};
    if constexpr (std::is_same_v<T, QString>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toString(); };
      c.bind = [member](const Record& r) { return Value(r.*member); };
    } else if constexpr (std::is_same_v<T, bool>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDouble() != 0; };
      c.bind = [member](const Record& r) { return Value(r.*member ? 1 : 0); };
    } else if constexpr (std::is_same_v<T, int>) {
      c.read = [member](Record& r, const Value& v) { r.*member = static_cast<int>(v.toInt()); };
      c.bind = [member](const Record& r) { return Value(r.*member); };
    } else if constexpr (std::is_same_v<T, double>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDouble(); };
      c.bind = [member, name](const Record& r) { return finite(r.*member, name); };
    } else if constexpr (std::is_enum_v<T>) {
      c.read = [member](Record& r, const Value& v) { r.*member = static_cast<T>(v.toInt()); };
      c.bind = [member](const Record& r) { return Value(static_cast<int>(r.*member)); };
    } else if constexpr (std::is_same_v<T, QDate>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDate(); };
      c.bind = [member](const Record& r) { return (r.*member).isValid() ? Value(r.*member) : Value(); };
    } else if constexpr (std::is_same_v<T, QDateTime>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDateTime(); };
      c.bind = [member](const Record& r) { return (r.*member).isValid() ? Value(r.*member) : Value(); };
    } else if constexpr (std::is_same_v<T, std::optional<QDate>>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDate(); };
      c.bind = [member](const Record& r) { return r.*member ? Value(*(r.*member)) : Value(); };
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
      c.read = [member](Record& r, const Value& v) { r.*member = v.toDouble(); };
      c.bind = [member, name](const Record& r) { return r.*member ? finite(*(r.*member), name) : Value(); };
    } else {
      static_assert(sizeof(T) == 0, "no column conversion for this member type");
    }
    return c;
  }

  template <typename T>
  static constexpr MemberKind kind_of()
  {
    if constexpr (std::is_same_v<T, QString>)
      return MemberKind::Text;
    else if constexpr (std::is_same_v<T, bool>)
      return MemberKind::Flag;
    else if constexpr (std::is_same_v<T, int> || std::is_enum_v<T>)
      return MemberKind::Whole;
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::optional<double>>)
      return MemberKind::Number;
    else if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, std::optional<QDate>>)
      return MemberKind::Day;
    else
      return MemberKind::Moment;
  }

  // Where each column is in the result. A result of the map's own select list has them in order,
  // which is told without indexing its names.
  std::vector<int> positions(const Result& r) const
  {
    std::vector<int> at;
    at.reserve(columns_.size());
    bool in_order = std::cmp_equal(r.columns(), columns_.size());
    for (size_t i = 0; in_order && i < columns_.size(); ++i)
      in_order = r.column_is(static_cast<int>(i), columns_[i].name);
    for (size_t i = 0; i < columns_.size(); ++i)
      at.push_back(in_order ? static_cast<int>(i) : r.column_index(columns_[i].name));
    return at;
  }

  Record read_row(const Result& r, int row, const std::vector<int>& at) const
  {
    Record record{};
    for (size_t i = 0; i < columns_.size(); ++i)
      if (at[i] >= 0 && !r.is_null(row, at[i]))
        columns_[i].read(record, r.value(row, at[i]));
    return record;
  }

  // Writers ask these for every row they send: made by appending, without a list between.
  static QString placeholders(int from, qsizetype count)
  {
    QString list;
    list.reserve(count * 6);
    for (qsizetype i = 0; i < count; ++i) {
      if (i > 0)
        list += QLatin1String(", ");
      list += u'$' + QString::number(from + i);
    }
    return list;
  }

  // The list of every column is kept as it grows, as readers ask it for every statement.
  void add(Column c)
  {
    if (!columns_.empty())
      selected_ += QLatin1String(", ");
    selected_ += c.name;
    columns_.push_back(std::move(c));
  }

  QString table_;
  std::vector<Column> columns_;
  QString selected_; // "rowpos, company, ..."
  int Record::*key_ = nullptr;
  QString key_name_;
};

} // namespace db
