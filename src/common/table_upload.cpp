/*
 * Loads a comma-separated file into a table in two stages: first every line is checked and
 * converted in memory, then the table is changed in one transaction. Upload::run drives both.
 * read_columns matches the header to the table's columns, check_line turns each line into a row of
 * typed values with the help of apply_rule and typed, and change_table runs the statements once no
 * line has left a message. Values, columns_, inserted_ and the cells of rows_ are tied together by
 * position alone, so a change to the order of one must be made in the others.
 */
#include "common/table_exchange.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/table_exchange_kinds.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

const QString kTrailer(10, u' '); // ten blanks end every message of a line

// "[ECODE]" and "ECODE" both give "ECODE", so the caller's rules, fixed values and key column may
// be written with or without brackets.
QString plain_name(const QString& bracketed)
{
  QString name = bracketed.trimmed();
  if (name.startsWith(u'[') && name.endsWith(u']'))
    name = name.mid(1, name.size() - 2);
  return name;
}

bool same_column(const QString& a, const QString& b)
{
  return plain_name(a).compare(plain_name(b), Qt::CaseInsensitive) == 0;
}

struct Column {
  QString name; // as listed, "[ECODE]"
  QString field;
  ExchangeKind kind = ExchangeKind::None;
  unsigned type = 0; // of the table's column
  // Points into the request's own list of rules, which must therefore stay unchanged while the
  // upload runs.
  const UploadRule* rule = nullptr;
  std::optional<QString> fixed;
};

class Upload {
public:
  Upload(AppContext& ctx, UploadRequest& request) : ctx_(ctx), request_(request), conn_(ctx.CS_BRIMVALETTA) {}
  bool run();

private:
  void say(const QString& text) { ctx_.ui->message_box(text, msgbox::OkOnly, {}); }
  void open_lookup_tables();
  bool read_columns(const QString& header);
  QString check_line(const QStringList& values, long long line_number, QList<Value>* row);
  void apply_rule(const Column& column, QString& value, long long line_number, QString& messages);
  QString key_list(int key_index) const;
  bool change_table();

  AppContext& ctx_;
  UploadRequest& request_;
  db::Connection& conn_;
  // Keyed by the place of the DBTABLE rule in the whole list of rules, so inserting a rule before
  // it changes the slot that QUERY arguments must name.
  std::map<int, Recordset> lookups_;
  QList<Column> columns_;
  QList<int> inserted_; // indexes of the columns that go into the table
  // The rows that passed, held until the last line is checked; cell i belongs to the column
  // columns_[inserted_[i]].
  QList<QList<Value>> rows_;
};

void Upload::open_lookup_tables()
{
  for (int slot = 0; slot < request_.rules.size(); ++slot) {
    const UploadRule& rule = request_.rules[slot];
    if (rule.words != QLatin1String("DBTABLE"))
      continue;
    try {
      lookups_[slot] = Recordset::open(conn_, rule.argument);
    } catch (const db::Error& e) {
      // The upload goes on after the message; a QUERY rule that names this slot then finds
      // nothing.
      say(e.message());
    }
  }
}

bool Upload::read_columns(const QString& header)
{
  QStringList names = header.split(u',');
  for (const UploadValue& extra : request_.extra_columns)
    names << extra.column;
  // The condition is never true, so only the names and types of the columns come back. The table's
  // name goes into the text as it is, which is why run() checks it first.
  const db::Result layout = conn_.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(request_.table));
  for (const QString& name : names) {
    Column column;
    column.name = name.trimmed();
    for (int c = 0; c < layout.columns() && column.field.isEmpty(); ++c) {
      if (same_column(layout.column_name(c), column.name)) {
        column.field = layout.column_name(c);
        column.type = layout.column_type(c);
        column.kind = exchange_kind(column.type);
      }
    }
    if (column.field.isEmpty()) {
      say(QStringLiteral("Invalid Column ") + column.name + QStringLiteral("\rCannot Upload File"));
      return false;
    }
    // The first rule that fits the column is taken and later ones for it are passed over, while
    // among several fixed values for one column the last one counts.
    for (const UploadRule& rule : request_.rules)
      if (!column.rule && rule.words != QLatin1String("DBTABLE") && !rule.argument.isEmpty() && same_column(rule.column, column.name))
        column.rule = &rule;
    for (const UploadValue& fixed : request_.fixed_values)
      if (same_column(fixed.column, column.name))
        column.fixed = fixed.value;
    // A column of a kind the file cannot carry is left out of the insert but still enters
    // columns_, because check_line finds a column's value by its position there.
    if (column.kind != ExchangeKind::None)
      inserted_ << static_cast<int>(columns_.size());
    columns_ << column;
  }
  return true;
}

// Adds a problem of the column's value to the line's messages (which begin with the line number).
void add_message(QString& messages, long long line_number, const Column& column, const QString& value,
                 const QString& message)
{
  if (messages.isEmpty())
    messages = QStringLiteral("LINE %1").arg(line_number);
  messages += QStringLiteral("  Column ") + column.name + QStringLiteral(" - ") + value + message + kTrailer;
}

// The whole numbers a column of the type holds: from `low` to below `high`.
std::pair<double, double> whole_number_range(unsigned type)
{
  // The upper bound is excluded because the largest 64-bit integer, 9223372036854775807, has no
  // exact double, while the power of two just above it has.
  switch (type) {
  case db::oid::Int2: return {-32768.0, 32768.0};
  case db::oid::Int4: return {-2147483648.0, 2147483648.0};
  default: return {-9223372036854775808.0, 9223372036854775808.0};
  }
}

// The value as the column stores it, or nullopt for a number the column cannot hold: the
// database would store another number in its place (the nearest bound, Infinity).
std::optional<Value> typed(const Column& column, const QString& value)
{
  switch (column.kind) {
  case ExchangeKind::Int:
  case ExchangeKind::BigInt: {
    // The fraction is cut off toward zero before the range is tested, so -32768.9 becomes -32768
    // and still fits an Int2 column.
    const double whole = std::trunc(leading_number(value));
    const auto [low, high] = whole_number_range(column.type);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // It also keeps the cast below within the range of long long.
    if (!(whole >= low && whole < high))
      return std::nullopt;
    return Value(static_cast<long long>(whole));
  }
  case ExchangeKind::Deci: {
    const double number = leading_number(value);
    if (!std::isfinite(number))
      return std::nullopt;
    return Value(number);
  }
  // Only the word FALSE, in any case, gives 0; an empty value gives 1.
  case ExchangeKind::Bit: return Value(value.toUpper() == QLatin1String("FALSE") ? 0 : 1);
  case ExchangeKind::Char: return Value(value.trimmed());
  case ExchangeKind::Date:
    // An empty date becomes Null, the counterpart of the empty cell TABLE_DOWNLOAD writes for
    // Null.
    if (value.trimmed().isEmpty())
      return Value();
    if (const auto date = date_of(Value(value.trimmed())))
      return Value(*date);
    return Value(value.trimmed()); // the server refuses what is no date
  case ExchangeKind::None: break;
  }
  return Value();
}

// Applies the words of the column's rule in a fixed order, whatever their order in the text, and
// changes the value in place. A default is filled in before VALUES and QUERY look at it, so it
// must pass them as well. The words share the rule's one argument.
void Upload::apply_rule(const Column& column, QString& value, long long line_number, QString& messages)
{
  const UploadRule& rule = *column.rule;
  auto report = [&](const QString& message) { add_message(messages, line_number, column, value, message); };
  if (rule.words.contains(QLatin1String("DEFAULT")) && value.trimmed().isEmpty())
    value = rule.argument;
  if (rule.words.contains(QLatin1String("VALUES")) && !rule.argument.toUpper().contains(value.toUpper())) {
    messages += QStringLiteral("LINE %1  Column %2 - %3 - Invalid Value (Allowed Values:%4)")
                  .arg(line_number)
                  .arg(column.name, value, rule.allowed)
                + kTrailer;
  }
  if (rule.words.contains(QLatin1String("NOTBLANK"))) {
    if (value.trimmed().isEmpty())
      value = rule.argument;
    if (value.trimmed().isEmpty())
      report(QStringLiteral(" - Cannot be Blank"));
  }
  if (!rule.words.contains(QLatin1String("QUERY")))
    return;
  const bool allow_blank = rule.words.contains(QLatin1String("ALLOWBLANK"));
  if (allow_blank && value.trimmed().isEmpty())
    return;
  // An argument "xx03xxCODE=" gives slot 3 and the condition "CODE=".
  const int slot = rule.argument.mid(2, 2).toInt();
  const QString condition = rule.argument.mid(6);
  // For the value O'NEIL, "CODE=" becomes CODE='O''NEIL' with the apostrophe doubled, while "NAME
  // LIKE" becomes NAME LIKE '%ONEIL%' with it removed.
  const QString criterion = condition.trimmed().endsWith(QLatin1String("LIKE"), Qt::CaseInsensitive)
                              ? condition + QStringLiteral(" '%") + QString(value).remove(u'\'') + QStringLiteral("%'")
                              : condition + u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
  bool found = false;
  if (auto it = lookups_.find(slot); it != lookups_.end() && it->second.is_open()) {
    Recordset& lookup = it->second;
    try {
      if (lookup.RecordCount() > 0) {
        // The same recordset serves all lines of the file, so each search starts again from the
        // first row and not from where the last one ended.
        lookup.MoveFirst();
        found = lookup.Find(criterion) && !lookup.eof();
      }
    } catch (const db::Error&) {
      found = false; // a value the condition cannot hold is not in the table
    }
    // This lets the file hold a name where the table wants a code: the condition searches by name
    // and the first column supplies the code. Messages added after this show the replaced value.
    if (found)
      value = lookup.Fields(0).toString();
  }
  if (rule.words.contains(QLatin1String("UNIQUE"))) {
    if (found)
      report(QStringLiteral(" - Already Exists"));
  } else if (!found && !allow_blank) {
    report(QStringLiteral(" - Value not Defined"));
  }
}

// Returns the problems of one line, empty when it passed, and fills `row` with one cell for each
// inserted column.
QString Upload::check_line(const QStringList& values, long long line_number, QList<Value>* row)
{
  QString messages;
  for (int i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    QString value = i < values.size() ? values[i] : QString();
    if (column.rule)
      apply_rule(column, value, line_number, messages);
    // Set after the rule has run, so a fixed value is not itself checked by the rule, yet a
    // problem the rule found in the file's value still makes the line faulty.
    if (column.fixed)
      value = *column.fixed;
    if (column.kind == ExchangeKind::None)
      continue;
    const std::optional<Value> stored = typed(column, value);
    if (!stored)
      add_message(messages, line_number, column, value, QStringLiteral(" - Number out of Range"));
    *row << stored.value_or(Value());
  }
  return messages;
}

// Builds the list as SQL text, so apostrophes are doubled: the keys A1 and O'B give 'A1','O''B'.
// Nulls are passed over, repeated keys stay, and dates are written as yyyyMMdd.
QString Upload::key_list(int key_index) const
{
  QStringList keys;
  for (const QList<Value>& row : rows_) {
    const Value& v = row[key_index];
    if (v.isNull())
      continue;
    const QString text = v.type() == Value::Type::DateTime ? v.toDate().toString(QStringLiteral("yyyyMMdd")) : v.toString();
    keys << u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
  }
  return keys.join(u',');
}

bool Upload::change_table()
{
  QStringList fields;
  QStringList places;
  int key_index = -1;
  for (int i = 0; i < inserted_.size(); ++i) {
    const Column& column = columns_[inserted_[i]];
    fields << column.field;
    // The placeholders are numbered in the order of inserted_, which is also the order of the
    // cells: fields ECODE,FNAME go with $1,$2.
    places << QStringLiteral("$%1").arg(i + 1);
    if (!request_.key_column.isEmpty() && same_column(column.field, request_.key_column))
      key_index = i;
  }
  if (!request_.key_column.isEmpty() && key_index < 0) {
    say(QStringLiteral("Invalid Column ") + request_.key_column + QStringLiteral("\rCannot Upload File"));
    return false;
  }
  // Set before the transaction begins, so the caller finds the keys in the request even when a
  // statement then fails.
  request_.collected_keys = key_index >= 0 ? key_list(key_index) : QString();
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(request_.table, fields.join(u','), places.join(u','));
  try {
    db::Transaction transaction(conn_);
    if (!request_.before_insert.isEmpty()) {
      // Works on a copy because replace() changes the text in place, and the request's statement
      // must keep its placeholder.
      QString statement = request_.before_insert;
      conn_.exec(statement.replace(QLatin1String("?CollectData?"), request_.collected_keys));
    }
    // The inserts come after the statement above, so one that deletes the rows with the collected
    // keys makes room for the new ones.
    for (const QList<Value>& row : std::as_const(rows_))
      conn_.exec(insert, row);
    transaction.commit();
  } catch (const db::Error& e) {
    say(e.message()); // nothing of the upload is kept
    return false;
  }
  return true;
}

bool Upload::run()
{
  // Checked before anything else because the name becomes part of the SQL statements and of the
  // log's file name.
  if (!db::is_safe_identifier(request_.table)) {
    say(QStringLiteral("Invalid Table ") + request_.table + QStringLiteral("\rCannot Upload File"));
    return false;
  }
  open_lookup_tables();
  AnsiLineReader file(request_.file);
  file.open();
  const auto header = file.next();
  std::optional<QString> line = header ? file.next() : std::nullopt;
  // A header with no line after it counts as nothing to do, not as a failure, and the file is left
  // in place.
  if (!line) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("No Data to Upload"));
    return true;
  }
  try {
    if (!read_columns(*header))
      return false;
  } catch (const db::Error& e) {
    say(e.message());
    return false;
  }
  QDir().mkpath(install_path(QStringLiteral("LOG")));
  AnsiTextWriter log(install_path(QStringLiteral("LOG/%1_Upload_Error_Log.TXT").arg(request_.table)));
  log.open();
  bool failed = false;
  for (; line; line = file.next()) {
    // Passes over blank lines, among them the one TABLE_DOWNLOAD puts at the end.
    if (line->trimmed().isEmpty())
      continue;
    QStringList values = line->split(u',');
    for (const UploadValue& extra : request_.extra_columns)
      values << extra.value;
    QList<Value> row;
    const QString messages = check_line(values, file.line_number(), &row);
    if (messages.isEmpty()) {
      rows_ << row;
    } else {
      log.write_line(messages);
      // The loop goes on after a faulty line, so that one run logs the problems of all lines.
      failed = true;
    }
  }
  log.close();
  if (failed || !change_table())
    return false;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Data Uploaded TO ") + request_.table);
  // Reached only after the transaction is committed; after a failure the file stays and can be
  // corrected and loaded again.
  QFile::remove(request_.file);
  return true;
}

} // namespace

bool TABLE_UPLOAD(AppContext& ctx, UploadRequest& request)
{
  // Each call gets an Upload of its own, so no columns or rows are carried over from an earlier
  // file.
  return Upload(ctx, request).run();
}
