#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <variant>

// A field or argument value with the semantics the payroll code was written against: Null and
// Empty are distinct from each other and from empty text; text converts to a number by reading
// its leading number; numbers print with at most 15 significant digits.
class Value {
public:
  enum class Type { Null, Empty, Boolean, Integer, Double, Text, DateTime, Bytes };

  Value() : data_(NullTag{}) {}
  static Value empty();
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(double d) : data_(d) {}
  Value(const QString& s) : data_(s) {}
  Value(const char* s) : data_(QString::fromUtf8(s)) {}
  // Date-times are wall-clock values without a zone, as the database keeps them; they are held as
  // UTC so that comparing two never involves the machine's time zone (which is also what made
  // building them slow).
  Value(const QDateTime& dt) : data_(QDateTime(dt.date(), dt.time(), Qt::UTC)) {}
  Value(const QDate& d) : data_(QDateTime(d, QTime(0, 0), Qt::UTC)) {}
  Value(const QByteArray& b) : data_(b) {}

  Type type() const;
  bool isNull() const { return type() == Type::Null; }
  bool isEmpty() const { return type() == Type::Empty; }
  bool isNumeric() const;

  // Loose conversions, as the stored data needs them: texts read as numbers and dates and back.
  QString toString() const;   // Null and Empty give ""
  double toDouble() const;    // text: the leading number, 0 when none
  // toDouble rounded half to even, as an integer conversion did; std::overflow_error beyond the
  // 64-bit range or for a value that is not a number.
  std::int64_t toInt() const;
  bool toBool() const;        // numbers: non-zero; text: "True"/"False" or a number
  // Numbers are day numbers from 30/12/1899 with the time as a fraction; std::overflow_error for
  // one outside the years 100 to 9999 (or not a number), which no stored date can be.
  QDateTime toDateTime() const;
  QDate toDate() const { return toDateTime().date(); }
  QByteArray toBytes() const;

  // Strict equality: same type and same content (Null equals Null).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

private:
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  struct EmptyTag {
    bool operator==(const EmptyTag&) const { return true; }
  };
  std::variant<NullTag, EmptyTag, bool, std::int64_t, double, QString, QDateTime, QByteArray> data_;
};

// Number text of a double as users see it: up to 15 significant digits, no
// trailing zeros, exponent form ("1E+16") only where the fixed form would need more digits.
QString number_text(double d);

// A whole number (already rounded or cut by the caller) as the integer type T; std::overflow_error
// for NaN, infinities and values beyond T, where a plain conversion would be undefined.
template <typename T> T checked_whole(double d)
{
  static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
  constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
  if (!(d >= lowest && d < -lowest))
    throw std::overflow_error("Overflow: the number is not a whole number within range");
  return static_cast<T>(d);
}

// The leading number of a text ("12.5abc" gives 12.5, "abc" gives 0), blanks skipped.
double leading_number(const QString& text);
