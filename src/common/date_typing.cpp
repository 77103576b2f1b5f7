/*
 * Turns single keystrokes into a date, keeping the digits or letters of the current part in a
 * buffer and the finished day, month and year as optional values. Each key goes through type() to
 * take(), which closes a part once it is full or interrupted; the result is then the shown date
 * overlaid with the finished parts. State lasts from one start_at() to the next, so a caller has
 * to restart when the user moves to another part.
 */
#include "common/date_typing.h"

#include <algorithm>
#include <utility>

DateTyping::DateTyping(QList<Part> order, QLocale locale) : order_(std::move(order)), locale_(std::move(locale)) {}

void DateTyping::start_at(int part)
{
  // The inner max keeps the upper bound at 0 for an empty order, since clamp needs bounds that are
  // not reversed.
  part_ = start_ = std::clamp(part, 0, std::max(0, int(order_.size()) - 1));
  since_start_.clear();
  last_ended_ = beyond_ = false;
  typed_.clear();
  skipping_name_ = false;
  day_.reset();
  month_.reset();
  year_.reset();
}

QDate DateTyping::type(QChar c, const QDate& shown)
{
  if (order_.isEmpty())
    return shown;
  // Kept before any key changes the date, so that a replay starts from what the field showed
  // first.
  if (since_start_.isEmpty())
    shown_at_start_ = shown;
  since_start_ += c;
  const QDate taken = take(c, shown);
  if (!beyond_ || start_ == 0)
    return taken;
  // More than the parts from the start take: a whole date, typed from the first part.
  const QString typed = since_start_;
  // start_at(0) clears since_start_, hence the copy above. It also sets start_ to 0, so the nested
  // type() calls return early and the replay can't recurse again.
  QDate whole = shown_at_start_;
  start_at(0);
  for (const QChar k : typed)
    whole = type(k, whole);
  return whole;
}

QDate DateTyping::take(QChar c, const QDate& shown)
{
  const bool letter = c.isLetter();
  if (letter && skipping_name_)
    return shown_with_typed(shown);
  skipping_name_ = false;
  // In "01Nov2026" the "01" fills the day, "N" alone settles November, and "ov" is skipped above;
  // the "2" ends the skipping and opens the year.
  if (!c.isLetterOrNumber() || (!typed_.isEmpty() && letter != typed_.back().isLetter())) {
    // A separator, or digits meeting letters: the part typed so far is complete.
    if (!typed_.isEmpty())
      end_part();
    if (!c.isLetterOrNumber())
      return shown_with_typed(shown);
  }
  if (last_ended_)
    beyond_ = true;
  const Part part = order_[part_];
  const bool takes = letter ? part == Part::Month && begins_a_month_name(typed_ + c) : c.isDigit();
  if (!takes) {
    beyond_ = true;
    return shown_with_typed(shown);
  }
  typed_ += c;
  const int value = typed_.toInt();
  bool full = false;
  switch (part) {
  case Part::Day:
    // A first digit of 4 or more can't begin a two-digit day, while "3" must wait for a possible
    // 30 or 31.
    full = typed_.size() == 2 || value > 3;
    break;
  case Part::Month:
    full = letter ? month_named(typed_).has_value() : typed_.size() == 2 || value > 1;
    break;
  case Part::Year:
    full = typed_.size() == 4;
    break;
  }
  if (full) {
    skipping_name_ = letter;
    end_part();
  }
  return shown_with_typed(shown);
}

void DateTyping::end_part()
{
  // Set before the value is checked: a last part typed to its end counts as ended even if its
  // value is refused.
  if (part_ == order_.size() - 1)
    last_ended_ = true;
  if (complete())
    next_part();
}

bool DateTyping::complete()
{
  // The buffer is emptied whatever the outcome, so a refused "35" leaves typing in the day with a
  // clean start. Letters read as 0, so an ambiguous "Ju" cut off by a separator is refused as
  // well.
  const QString typed = std::exchange(typed_, QString());
  const int value = typed.toInt();
  switch (order_[part_]) {
  case Part::Day:
    if (value < 1 || value > 31)
      return false;
    day_ = value;
    return true;
  case Part::Month:
    if (const std::optional<int> named = month_named(typed))
      month_ = named;
    else if (value >= 1 && value <= 12)
      month_ = value;
    else
      return false;
    return true;
  case Part::Year:
    if (typed.size() != 4 || value < 1)
      return false;
    year_ = value;
    return true;
  }
  return false;
}

void DateTyping::next_part()
{
  part_ = std::min(part_ + 1, int(order_.size()) - 1);
}

bool DateTyping::name_begins(int month, const QString& letters) const
{
  for (const QLocale& l : {locale_, QLocale::c()})
    for (const QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat})
      if (l.monthName(month, f).startsWith(letters, Qt::CaseInsensitive))
        return true;
  return false;
}

std::optional<int> DateTyping::month_named(const QString& letters) const
{
  std::optional<int> found;
  for (int month = 1; month <= 12; ++month) {
    if (!name_begins(month, letters))
      continue;
    // A second match makes the letters ambiguous: "Ju" fits June and July, "Jun" fits one.
    if (found)
      return std::nullopt;
    found = month;
  }
  return found;
}

bool DateTyping::begins_a_month_name(const QString& letters) const
{
  for (int month = 1; month <= 12; ++month)
    if (name_begins(month, letters))
      return true;
  return false;
}

QDate DateTyping::shown_with_typed(const QDate& shown) const
{
  const int year = year_.value_or(shown.year());
  const int month = month_.value_or(shown.month());
  // The limit applies to the result and leaves day_ alone: 29 February typed while 2026 is shown
  // gives the 28th, and typing 2028 brings back the 29th.
  const int day = std::min(day_.value_or(shown.day()), QDate(year, month, 1).daysInMonth());
  return QDate(year, month, day);
}
