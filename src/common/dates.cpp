/*
 * Reads dates from values and texts, computes month starts and ends, translates month and weekday
 * names, and works out and checks a short-date pattern. Text goes through a fixed list of English
 * formats, and the user's own month names and day-half designators are first rewritten into
 * English so that they can take the same path. Financial year start, language and month names come
 * from the AppContext. Bad input gives an empty result in the lookups, but an exception in the
 * AppContext form of MONTH_FIRST_DATE and in LOCAL_DATE_TEXT.
 */
#include "common/dates.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace {

std::optional<QDateTime> text_date(const QString& text)
{
  const Value as_text(text);
  // The Value's own conversion has precedence; the formats below are tried only when it yields no
  // valid date.
  if (const QDateTime dt = as_text.toDateTime(); dt.isValid())
    return dt;
  const QString t = text.trimmed();
  // A fixed locale keeps "MMM" and "AP" reading English names whatever the desktop is set to.
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (const auto* fmt : {"d/M/yyyy H:mm:ss", "d/M/yyyy h:mm:ss AP", "d/M/yyyy", "d-MMM-yyyy H:mm:ss",
                          "d-MMM-yyyy h:mm:ss AP", "d-MMM-yyyy", "d MMM yyyy"}) {
    const QDateTime dt = english.toDateTime(t, QString::fromLatin1(fmt));
    if (dt.isValid())
      return dt;
  }
  return std::nullopt;
}

} // namespace

std::optional<QDateTime> date_of(const Value& value)
{
  if (value.type() == Value::Type::DateTime) {
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? std::optional(dt) : std::nullopt;
  }
  if (value.type() == Value::Type::Text)
    return text_date(value.toString());
  return std::nullopt;
}

std::optional<QDateTime> date_of_text(const AppContext& ctx, const QString& text)
{
  // Texts already readable in English return here, before any replacement can touch them.
  if (const auto dt = date_of(Value(text)))
    return dt;
  // The user's month abbreviation and morning and afternoon designators stand for the English ones.
  QString english = text.trimmed();
  const QLocale locale = user_locale(ctx);
  for (const auto& [local, designator] : {std::pair(locale.amText(), "AM"), std::pair(locale.pmText(), "PM")}) {
    if (!local.isEmpty() && english.endsWith(local)) {
      english = english.left(english.size() - local.size()) + QLatin1String(designator);
      break;
    }
  }
  // A time after the year stays in the third piece and survives the join. A text with more or
  // fewer than two hyphens is refused.
  QStringList parts = english.split(u'-');
  if (parts.size() != 3)
    return std::nullopt;
  const MonthNames months = MONTH_NAMES(ctx);
  for (int m = 0; m < 12; ++m) {
    if (parts[1].compare(months.local[m], Qt::CaseInsensitive) == 0) {
      parts[1] = months.english[m];
      return date_of(Value(parts.join(u'-')));
    }
  }
  return std::nullopt;
}

bool is_paid_day(const std::optional<QDate>& day)
{
  return day && day->isValid() && *day != kNotPaidDate;
}

int DAYS_IN_MONTH(const QDate& date)
{
  // QDate follows the proleptic Gregorian calendar: 2000 is a leap year, 1900 and 2100 are not.
  return date.daysInMonth();
}

QDate MONTH_FIRST_DATE(const QDate& date, int year)
{
  // Day 1 exists in every month, so changing the year needs no limit on the day: 17 March 2025
  // with year 2026 gives 1 March 2026.
  QDate first(date.year(), date.month(), 1);
  if (year > 0 && first.year() != year)
    first = QDate(year, first.month(), 1);
  return first;
}

namespace {

int month_number(const Value& value)
{
  double number = 0;
  // Booleans are kept out explicitly, so True can't pass for January.
  if (value.isNumeric() && value.type() != Value::Type::Boolean)
    number = value.toDouble();
  else if (value.type() == Value::Type::Text && !value.toString().trimmed().isEmpty())
    number = leading_number(value.toString());
  else
    throw std::invalid_argument("MONTH_FIRST_DATE needs a date or a month number");
  // A month outside 1 to 12 never turns up when stepping month by month.
  if (!(number >= 1 && number <= 12) || number != std::floor(number))
    throw std::invalid_argument(QStringLiteral("Month number %1 is not between 1 and 12")
                                  .arg(value.toString()).toStdString());
  return static_cast<int>(number);
}

} // namespace

QDateTime MONTH_FIRST_DATE(const AppContext& ctx, const Value& value, int year)
{
  QDateTime result;
  if (const auto dt = date_of(value)) {
    // Going back by the day number less one reaches the first: the 17th moves back 16 days.
    result = QDateTime(dt->date().addDays(1 - dt->date().day()), dt->time());
  } else {
    const int month = month_number(value);
    if (!ctx.YEAR_FROM.isValid())
      throw std::invalid_argument("MONTH_FIRST_DATE needs the financial year's first day");
    // Every month turns up within a year of steps; the bound only guards against a broken
    // financial year start.
    QDate day = ctx.YEAR_FROM;
    for (int step = 0; day.month() != month; ++step) {
      if (step == 24)
        throw std::invalid_argument("MONTH_FIRST_DATE found no such month after the financial year's start");
      // Adding the current month's length keeps the day at 1 when YEAR_FROM is a first. From 1
      // April 2025, month 2 is reached after ten steps, on 1 February 2026.
      day = day.addDays(DAYS_IN_MONTH(day));
    }
    result = day.startOfDay();
  }
  // Applied after both branches, so a month number can be moved as well: 1 February 2026 with year
  // 2025 becomes 1 February 2025.
  if (year > 0 && result.date().year() != year) {
    const QDate d = result.date();
    const QDate moved(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth()));
    result = QDateTime(moved, result.time());
  }
  return result;
}

QDate ADD_MONTHS_END(QDate& date, int months)
{
  // Returns before the final step back of one day, so zero months leaves the date as it is.
  if (months == 0)
    return date;
  // The caller's date is changed: 1 April 2025 with 3 months becomes 1 July 2025, and 30 June 2025
  // is returned.
  for (int i = 0; i < months; ++i)
    date = date.addDays(DAYS_IN_MONTH(date));
  return date.addDays(-1);
}

Value MONTH_NAME(const Value& value)
{
  static const QStringList names = {
    QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec"),
  };
  // The direction depends on the value's type: a number gives a name, a text gives a number. A
  // fraction such as 2.5 gives Empty.
  if (value.type() == Value::Type::Integer || value.type() == Value::Type::Double) {
    const double n = value.toDouble();
    if (n >= 1 && n <= 12 && n == std::floor(n))
      return Value(names[static_cast<int>(n) - 1]);
    return Value::empty();
  }
  if (value.type() != Value::Type::Text)
    return Value::empty();
  const QString text = value.toString();
  for (int i = 0; i < 12; ++i) {
    // Just these three spellings match; "jAN" or a name with spaces around it gives Empty.
    if (text == names[i] || text == names[i].toLower() || text == names[i].toUpper())
      return Value(i + 1);
  }
  return Value::empty();
}

QString WEEKDAY_NAME(int weekday)
{
  static const QStringList names = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                    QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                    QStringLiteral("Sat")};
  return weekday >= 0 && weekday <= 6 ? names[weekday] : QString();
}

namespace {

// One day or month component of the second probe (9 January 2004) at position i: its pattern,
// and i moved past it and the separator after it.
QString day_part(const QString& probe, qsizetype& i)
{
  const bool two = probe.mid(i, 2) == u"09";
  // Skips one or two digits plus one separator character, whichever character that is.
  i += two ? 3 : 2;
  return two ? QStringLiteral("dd") : QStringLiteral("d");
}

QString month_part(const QString& probe, qsizetype& i)
{
  const bool two = probe.mid(i, 2) == u"01";
  i += two ? 3 : 2;
  return two ? QStringLiteral("MM") : QStringLiteral("M");
}

QString year_part(const QString& probe, qsizetype i)
{
  // The year is the last component here, so all the remaining text must equal "2004" to count as
  // four digits.
  return probe.mid(i) == u"2004" ? QStringLiteral("yyyy") : QStringLiteral("yy");
}

} // namespace

QString date_setting_pattern(const QString& first_probe, const QString& second_probe)
{
  // In 31/12/2004 the day, month and year are all different numbers, so the leading one reveals
  // which part comes first.
  const double first = leading_number(first_probe);
  const QString& p = second_probe;
  qsizetype i = 0;
  QStringList parts;
  if (first == 31) {
    // The helpers move i along, so they must run from left to right, which C++17 guarantees for
    // operands of <<. "9-1-04" gives "d/M/yy".
    parts << day_part(p, i) << month_part(p, i) << year_part(p, i);
  } else if (first == 12) {
    parts << month_part(p, i) << day_part(p, i) << year_part(p, i);
  } else if (first == 2004 || first == 4) {
    const bool four = p.startsWith(QLatin1String("2004"));
    parts << (four ? QStringLiteral("yyyy") : QStringLiteral("yy"));
    i = four ? 5 : 3;
    // With the year first, either part may follow, and the 9 or the 1 tells them apart.
    // "2004-01-09" starts at position 5, reads "MM", moves to 8 and reads "dd", giving
    // "yyyy/MM/dd".
    for (int component = 0; component < 2; ++component) {
      const double v = leading_number(p.mid(i, 2));
      if (v == 9)
        parts << day_part(p, i);
      else if (v == 1)
        parts << month_part(p, i);
      else
        i += 3;
    }
  }
  // The pattern is joined with slashes whatever separator the probes used. An unrecognised first
  // number leaves no parts and so an empty text.
  return parts.join(u'/');
}

void warn_about_date_pattern(AppContext& ctx, const QString& pattern)
{
  // An empty pattern also falls below ten characters and brings up the warning.
  if (pattern.size() < 10) {
    ctx.ui->message_box(
      QStringLiteral("!! Warning !!\rYour Date Setting (In Control Pannel -> Regional setting -> Date) is set to ")
        + pattern
        + QStringLiteral("\rTo ensure correct formatting of outputs please change setting to \r"
                         "dd/MM/yyyy or MM/dd/yyyy or yyyy/MM/dd"),
      msgbox::Critical, {});
  }
}

QString CHECK_DATE_SETTING(AppContext& ctx, bool return_pattern)
{
  // The second date has a one-digit day and month, which shows whether they are padded with zeros.
  const QString pattern =
    date_setting_pattern(Value(QDate(2004, 12, 31)).toString(), Value(QDate(2004, 1, 9)).toString());
  warn_about_date_pattern(ctx, pattern);
  return return_pattern ? pattern : QString();
}

bool CHECK_DATE_ORDER(AppContext& ctx, const QDate& from, const QDate& to, const QString& from_label,
                      const QString& to_label)
{
  // The difference is taken from `to` back to `from`, so equal dates give 0 and pass. Qt also
  // gives 0 when either date is invalid, so such a pair passes without a message.
  if (to.daysTo(from) <= 0)
    return true;
  SHOW_MESSAGE(ctx, 1, to_label + QStringLiteral(" Date can't be less than ") + from_label + QStringLiteral(" Date."));
  return false;
}

QString LOCAL_DATE_TEXT(const AppContext& ctx, const Value& value)
{
  QDate day = kNotPaidDate;
  if (!value.isNull()) {
    const auto dt = date_of(value);
    if (!dt)
      throw std::invalid_argument(QStringLiteral("Not a date: %1").arg(value.toString()).toStdString());
    day = dt->date();
  }
  const MonthNames months = MONTH_NAMES(ctx);
  // Built from numbers and the English abbreviation, with zero padding: 1 May 2026 gives
  // "01-May-2026" before any translation.
  QString text = QStringLiteral("%1-%2-%3")
                   .arg(day.day(), 2, 10, QChar(u'0'))
                   .arg(months.english[day.month() - 1])
                   .arg(day.year(), 4, 10, QChar(u'0'));
  if (ctx.LANGUAGE_NAME != u"English") {
    for (int m = 0; m < 12; ++m)
      text.replace(months.english[m], months.local[m]);
  }
  return text;
}

qint64 DAYS_BETWEEN(const QDate& from, const QDate& to)
{
  // Negative when `to` is earlier. The first day is not counted: 1 to 31 March gives 30.
  return from.daysTo(to);
}
