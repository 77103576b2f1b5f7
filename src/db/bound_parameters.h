#pragma once

#include "db/value.h"

#include <QByteArray>
#include <QList>

#include <charconv>
#include <vector>

namespace db {

// A number's text as it reaches the server: the shortest that reads back as the same double, so
// that 0.1 reaches a numeric column as 0.1. Written into `buf`; gives its length.
inline qsizetype server_number_text(char (&buf)[40], double value)
{
  return static_cast<qsizetype>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
}

// Values as libpq takes the parameters of a statement: text (bytes as binary), Null as no value.
// A text holding a NUL character is refused (db::Error 22021, in plain words), as the server
// would keep only what comes before it. One object can bind statement after statement, reusing
// its buffers.
class BoundParameters {
public:
  BoundParameters() = default;
  explicit BoundParameters(const QList<Value>& params) { bind(params); }
  void bind(const QList<Value>& params);

  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const { return values_.data(); }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

private:
  QByteArray text_;              // every value's text, one after another
  std::vector<qsizetype> start_; // where each value's text starts in text_; -1 for Null
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

// The values as the value of a text-array parameter ({"1.5",NULL,"2024-04-01 00:00:00.000"}): each
// element the text it would be bound with alone, quoted, Null as NULL; the statement casts each to
// its type as the server casts a parameter's text. Bytes have no such text: std::invalid_argument.
QString array_of_texts(const QList<Value>& values);

} // namespace db
