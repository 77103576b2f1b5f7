#include "db/bound_parameters.h"

#include "db/db_connection.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace db {
namespace {

// "2024-03-05 10:11:12.345" into `buf` (at least 40 bytes), its length; an empty text for a
// date-time that is not valid. Written by hand, as a posting binds a few dozen date-times for
// every document.
qsizetype date_time_text(char* buf, const QDateTime& dt)
{
  if (!dt.isValid())
    return 0;
  const QDate d = dt.date();
  const QTime t = dt.time();
  if (d.year() < 1 || d.year() > 9999) {
    const QByteArray text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1().left(39);
    std::copy(text.begin(), text.end(), buf);
    return text.size();
  }
  const auto digits = [](char* at, int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10)
      at[i] = static_cast<char>('0' + value % 10);
  };
  digits(buf, d.year(), 4);
  digits(buf + 5, d.month(), 2);
  digits(buf + 8, d.day(), 2);
  digits(buf + 11, t.hour(), 2);
  digits(buf + 14, t.minute(), 2);
  digits(buf + 17, t.second(), 2);
  digits(buf + 20, t.msec(), 3);
  buf[4] = buf[7] = '-';
  buf[10] = ' ';
  buf[13] = buf[16] = ':';
  buf[19] = '.';
  return 23;
}

// A text reaches the server up to its end mark: one holding a NUL would be kept cut off there
// without a word, so it is refused before anything is sent.
const QByteArray& text_without_nul(const QByteArray& text)
{
  const qsizetype nul = text.indexOf('\0');
  if (nul < 0)
    return text;
  throw Error(QStringLiteral("22021"),
              QStringLiteral("A text holds a NUL character (code 0) after \"%1\", which the database cannot keep. "
                             "Nothing was saved: remove the character and try again.")
                .arg(QString::fromUtf8(text.left(nul))));
}

} // namespace

void BoundParameters::bind(const QList<Value>& params)
{
  const size_t n = static_cast<size_t>(params.size());
  text_.clear();
  start_.assign(n, -1);
  lengths_.assign(n, 0);
  formats_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Value& p = params[static_cast<qsizetype>(i)];
    const qsizetype at = text_.size();
    char buf[40];
    switch (p.type()) {
    case Value::Type::Null:
      continue;
    case Value::Type::Boolean:
      text_ += p.toBool() ? '1' : '0';
      break;
    case Value::Type::Integer:
      text_.append(buf, static_cast<qsizetype>(std::to_chars(buf, buf + sizeof buf, p.toInt()).ptr - buf));
      break;
    case Value::Type::Double:
      text_.append(buf, server_number_text(buf, p.toDouble()));
      break;
    case Value::Type::DateTime:
      text_.append(buf, date_time_text(buf, p.toDateTime()));
      break;
    case Value::Type::Bytes:
      text_ += p.toBytes();
      formats_[i] = 1;
      break;
    default:
      text_ += text_without_nul(p.toString().toUtf8());
    }
    start_[i] = at;
    lengths_[i] = static_cast<int>(text_.size() - at);
    // Texts are read up to their end mark; only binary values go by their length.
    text_ += '\0';
  }
  // The texts are in place only now: appending may have moved them.
  values_.assign(n, nullptr);
  for (size_t i = 0; i < n; ++i)
    if (start_[i] >= 0)
      values_[i] = text_.constData() + start_[i];
}

QString array_of_texts(const QList<Value>& values)
{
  const BoundParameters bound(values);
  QByteArray literal;
  literal.reserve(2 + static_cast<qsizetype>(std::accumulate(bound.lengths(), bound.lengths() + bound.count(), 0))
                  + 5 * bound.count());
  literal += '{';
  for (int i = 0; i < bound.count(); ++i) {
    if (i > 0)
      literal += ',';
    if (bound.formats()[i] != 0)
      throw std::invalid_argument("bytes cannot be an element of a text array");
    if (!bound.values()[i]) {
      literal += "NULL";
      continue;
    }
    literal += '"';
    // A text is written as it is up to each quote or backslash, which is escaped.
    const char* from = bound.values()[i];
    const char* const end = from + bound.lengths()[i];
    for (const char* c = from; c != end; ++c)
      if (*c == '"' || *c == '\\') {
        literal.append(from, c - from).append('\\');
        from = c;
      }
    literal.append(from, end - from);
    literal += '"';
  }
  literal += '}';
  return QString::fromUtf8(literal);
}

} // namespace db
