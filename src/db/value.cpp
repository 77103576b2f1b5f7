#include "db/value.h"

#include <cmath>
#include <cstdio>

Value Value::empty()
{
  Value v;
  v.data_ = EmptyTag{};
  return v;
}

Value::Type Value::type() const
{
  // The variant's index is the type, so the enumerators of Type must stay in the order of the
  // variant's alternatives.
  return static_cast<Type>(data_.index());
}

bool Value::isNumeric() const
{
  const Type t = type();
  return t == Type::Boolean || t == Type::Integer || t == Type::Double;
}

QString number_text(double d)
{
  if (std::isnan(d))
    return QStringLiteral("NaN");
  // Also catches negative zero, which would print as "-0".
  if (d == 0)
    return QStringLiteral("0");
  char buf[64];
  // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
  std::snprintf(buf, sizeof buf, "%.15G", d);
  return QString::fromLatin1(buf);
}

double leading_number(const QString& text)
{
  // Reads sign, digits, one point, more digits and an exponent, skipping blanks (typed and stored
  // numbers carry them); anything after the number is ignored.
  QString digits;
  int i = 0;
  const int n = text.size();
  auto skip_blanks = [&] {
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
      ++i;
  };
  skip_blanks();
  if (i < n && (text[i] == u'-' || text[i] == u'+'))
    digits += text[i++];
  bool seen_digit = false;
  bool seen_point = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    // isDigit also accepts digits of other scripts, hence the ASCII test.
    if (c.isDigit() && c.unicode() < 128) {
      digits += c;
      seen_digit = true;
    } else if (c == u'.' && !seen_point) {
      digits += c;
      // Blanks inside the number are passed over, so "1 234.5abc" gives 1234.5; a tab there or a
      // second point ends it.
      seen_point = true;
    } else if (c != u' ') {
      break;
    }
  }
  if (seen_digit && i < n && (text[i] == u'E' || text[i] == u'e')) {
    QString exponent = QStringLiteral("e");
    int j = i + 1;
    if (j < n && (text[j] == u'-' || text[j] == u'+'))
      exponent += text[j++];
    const int start = j;
    while (j < n && text[j].isDigit() && text[j].unicode() < 128)
      exponent += text[j++];
    // An exponent counts only with digits of its own: "5e" gives 5, "5e3" gives 5000.
    if (j > start)
      digits += exponent;
  }
  if (!seen_digit)
    return 0;
  return digits.toDouble();
}

QString Value::toString() const
{
  switch (type()) {
  case Type::Null:
  case Type::Empty:
    return {};
  case Type::Boolean:
    return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
  case Type::Integer:
    return QString::number(std::get<std::int64_t>(data_));
  case Type::Double:
    return number_text(std::get<double>(data_));
  case Type::Text:
    return std::get<QString>(data_);
  case Type::DateTime: {
    const QDateTime& dt = std::get<QDateTime>(data_);
    // Midnight stands for "no time", so such a value prints as a date alone.
    if (dt.time() == QTime(0, 0))
      return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }
  case Type::Bytes:
    return QString::fromUtf8(std::get<QByteArray>(data_));
  }
  return {};
}

double Value::toDouble() const
{
  switch (type()) {
  case Type::Boolean:
    // True is -1: stored flags hold it so.
    return std::get<bool>(data_) ? -1.0 : 0.0;
  case Type::Integer:
    return static_cast<double>(std::get<std::int64_t>(data_));
  case Type::Double:
    return std::get<double>(data_);
  case Type::Text:
    return leading_number(std::get<QString>(data_));
  case Type::DateTime: {
    // Days since 30/12/1899 with the time as a fraction, as stored dates are counted.
    const QDateTime& dt = std::get<QDateTime>(data_);
    // Days before the base date are negative and the time is still added: 28/12/1899 18:00 is -2 +
    // 0.75 = -1.25.
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    return static_cast<double>(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
  }
  default:
    return 0;
  }
}

std::int64_t Value::toInt() const
{
  // Returned directly, since a double cannot hold every integer above 2^53.
  if (type() == Type::Integer)
    return std::get<std::int64_t>(data_);
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return checked_whole<std::int64_t>(std::nearbyint(toDouble()));
}

bool Value::toBool() const
{
  // The words are tried first because as numbers both would read as 0. Other text without a number
  // is false.
  if (type() == Type::Text) {
    const QString t = std::get<QString>(data_).trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
      return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
      return false;
  }
  if (type() == Type::Boolean)
    return std::get<bool>(data_);
  return toDouble() != 0;
}

QDateTime Value::toDateTime() const
{
  switch (type()) {
  case Type::DateTime:
    return std::get<QDateTime>(data_);
  case Type::Text: {
    const QString t = std::get<QString>(data_).trimmed();
    // The whole text must match a format, and the first match wins: 01/02/2024 is 1 February.
    for (const auto* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                            "yyyyMMdd", "yyyy-MM-ddTHH:mm:ss"}) {
      const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
      if (dt.isValid())
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    return {};
  }
  case Type::Integer:
  case Type::Double: {
    // The day numbers of 01/01/100 and 31/12/9999, the range a date may have.
    constexpr double first_day = -657434;
    constexpr double last_day = 2958465;
    const double d = toDouble();
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // bound last_day + 1 admits times during the last day.
    if (!(d >= first_day && d < last_day + 1))
      throw std::overflow_error(QStringLiteral("Overflow: day number %1 is not a date between 01/01/100 and 31/12/9999")
                                  .arg(number_text(d)).toStdString());
    const double whole = std::floor(d);
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const int ms = static_cast<int>(std::llround((d - whole) * 86400000.0));
    return QDateTime(day, QTime(0, 0).addMSecs(ms), Qt::UTC);
  }
  default:
    return {};
  }
}

QByteArray Value::toBytes() const
{
  if (type() == Type::Bytes)
    return std::get<QByteArray>(data_);
  return toString().toUtf8();
}

bool Value::operator==(const Value& other) const
{
  // The variant compares the alternative first, so Integer 1 and Double 1.0 differ.
  return data_ == other.data_;
}
