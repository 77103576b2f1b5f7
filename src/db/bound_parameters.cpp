#include "db/bound_parameters.h"

#include <QDateTime>

#include <charconv>

namespace db {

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
      text_ += p.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
      break;
    case Value::Type::Bytes:
      text_ += p.toBytes();
      formats_[i] = 1;
      break;
    default:
      text_ += p.toString().toUtf8();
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

} // namespace db
