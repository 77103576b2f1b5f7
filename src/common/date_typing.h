#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// What a date field makes of the keys typed into it, part by part, whatever its display format:
// a day of one or two digits, a month of digits or of the letters its name begins with, a year of
// four digits. A part is complete when it can take no more (two digits, a day above 3, a month
// above 1, a month name no other one begins with, four digits of a year), at a separator or where
// digits and letters meet; typing then goes on in the next part. So "01Nov2026", "01-Nov-2026",
// "01112026", "1/11/2026" and "1 November 2026" all give the 1st of November 2026 in a field that
// shows the day, the month and the year, in whatever order it shows them. Typing that starts at a
// later part (the one a click landed on) and holds more than the parts from there take (a part
// beyond the last, or letters where a part takes digits) is a whole date: it is taken again from
// the first part, so that a date typed after a click on its month is that date.
class DateTyping {
public:
  enum class Part { Day, Month, Year };

  // The parts in the order the field shows them; months are named in `locale`'s words or in English.
  DateTyping(QList<Part> order, QLocale locale);

  // Typing starts again at that part (reached by a click, the arrow keys or Tab).
  void start_at(int part);
  // The part typing is in, as an index into the order.
  int part() const { return part_; }
  // One character typed into the field showing `shown`: the date it shows after it. The parts
  // typed replace those of `shown`; a day its month does not have shows as the month's last day
  // until the month is typed. A character no part can take is passed over.
  QDate type(QChar c, const QDate& shown);

private:
  // The character taken by the part typing is in; `beyond_` is set when it fits none from there.
  QDate take(QChar c, const QDate& shown);
  // The part typed so far ends; typing goes on in the next part when it holds a value.
  void end_part();
  // True when the month's name (or its English name), short or long, begins with the letters.
  bool name_begins(int month, const QString& letters) const;
  // The month whose name (or whose English name) begins with the letters, when only one does.
  std::optional<int> month_named(const QString& letters) const;
  bool begins_a_month_name(const QString& letters) const;
  // Takes the part typed so far as complete; false when it holds no value the part can have.
  bool complete();
  void next_part();
  QDate shown_with_typed(const QDate& shown) const;

  QList<Part> order_;
  QLocale locale_;
  int start_ = 0;       // the part typing started at
  QString since_start_; // what was typed since
  QDate shown_at_start_;
  bool last_ended_ = false; // the last part has been typed to its end
  bool beyond_ = false;     // a character fitted no part from the start on
  int part_ = 0;
  QString typed_;              // of the part typing is in
  bool skipping_name_ = false; // the rest of a month name already taken is passed over
  std::optional<int> day_;
  std::optional<int> month_;
  std::optional<int> year_;
};
