/*
 * Writes a monthly attendance register in which each worker takes two lines and a rule, with one
 * narrow column per day of the month. run() loads the month's attendance once for the company,
 * then worker() looks up each day in it and counts the days worked. PagedText calls back page(),
 * which prints the title, the rest period table in the detail layout, and the column headings. The
 * detail option widens the register by twelve columns, so headings, rules and worker lines each
 * test it and must agree on the widths.
 */
#include "statutory/form12_register.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/paged_text.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "statutory/printer_text.h"
#include "statutory/statutory_period.h"

#include <array>
#include <iterator>

namespace {

// With a "|" after each cell these take 60 + 7 = 67 characters, the value of kForm12FixedRule. A
// changed width must be carried over to that constant.
constexpr std::array<int, 7> kForm12Fixed{4, 5, 25, 6, 10, 5, 5};
// The twelve detail columns take 74 + 12 = 86 characters, the value of kDetailRule.
// column_heading() also has a list of merged widths that must add up to the same.
constexpr std::array<int, 12> kDetail{6, 5, 6, 5, 6, 5, 5, 5, 6, 7, 6, 12};
constexpr int kForm12FixedRule = 67;
constexpr int kDetailRule = 86;
// The lines column_heading() writes: a rule, four rows of texts, a rule, the column numbers and a
// rule.
constexpr int kForm12HeadingLines = 8;
// A page is full once more than 57 lines are on it besides the eight lines of the column heading.
constexpr int kForm12PageLines = 57 + kForm12HeadingLines;

using printer_text::pad;

// The cells of a line, each followed by "|".
QString cells(const QStringList& texts, const int* widths, int count)
{
  QString line;
  for (int i = 0; i < count; ++i)
    line += pad(texts.value(i), widths[i]) + u'|';
  return line;
}

// Holds the options by reference, so they must outlive the writer. month_ has to be the first day
// of the month, because worker() reaches the other days by adding 0 to days_ - 1 to it; a later
// start would run into the next month.
class Form12Writer {
public:
  Form12Writer(AppContext& ctx, const Form12Options& o, AnsiTextWriter& file)
    : ctx_(ctx), o_(o), month_(o.selection.month), days_(DAYS_IN_MONTH(month_)),
      pages_(file, kForm12PageLines, [this] { page(); })
  {
  }

  void run()
  {
    pages_.start();
    // Read once before the loop; worker() then finds each day in this result without a connection
    // of its own.
    const RegisterDays days = register_days(ctx_.CS_BRIMVALETTA, o_.selection.company, month_);
    int serial = 0;
    for (const RegisterEmployee& e : register_employees(ctx_.CS_BRIMVALETTA, o_.selection)) {
      // Asked once per worker, before the first line, so a worker's two lines and closing rule
      // stay on one page.
      pages_.break_if_full();
      worker(++serial, e, days);
    }
    pages_.write_line(QStringLiteral("AA/UA-ALLOWED/UNALLOWED ABSENT   CL/HC-FULL/HALF CASUAL  SL/HS-FULL/HALF SICK"
                                     "  TRANSPORT DELAY  OD-ON DUTY  ML-MATERNITY LEAVE  PP-PRESENT  FE-FESTIVAL"));
    pages_.write_line(QStringLiteral("  HA/HU-ALLOWED/UNALLOWED HALF ABSENT  EL/HE-FULL/HALF EARNED  AL/HL-FULL/HALF ACCIDENT"
                                     "  CO-COMPENSATORY  HO-HOLIDAY  SH-SHORT  TM-TIMED LATE/EARLY  AN-ANNUAL"));
  }

private:
  QString cell(const Value& v, int width, int decimals = 0) const { return FORMAT_COLUMN(ctx_, v, width, decimals); }

  QString rule(int detail_part) const
  {
    // Each day takes three characters, two for the mark and one for the separator. A month of 31
    // days gives 67 + 93 = 160 dashes, and 246 with the full detail part.
    return QString(kForm12FixedRule + 3 * days_ + (o_.detail ? detail_part : 0), u'-');
  }

  void page()
  {
    title();
    if (o_.detail)
      rest_periods();
    column_heading();
  }

  void title()
  {
    const QString indent(o_.detail ? 118 : 75, u' ');
    pages_.write_line(indent + QStringLiteral("FORM NO. 12 (RULE NO.78)"));
    pages_.write_line(QString(o_.detail ? 102 : 63, u' ')
                      + QStringLiteral("REGISTER OF ADULT WORKER PRESCRIBED UNDER SECTION 62 OF THE ACT"));
    pages_.write_line(indent + QStringLiteral("MONTH  ") + english_date(month_, QStringLiteral("MMMM"))
                      + QStringLiteral("  YEAR  ") + QString::number(month_.year()));
  }

  // Draws the empty table of working hours and rest periods, with a blank line and a labelled line
  // for each group of days.
  void rest_periods()
  {
    const QString lead = QString(70, u' ') + u'|';
    // The number of cells comes from the widths, so a shorter list of texts leaves the remaining
    // cells blank.
    const auto line = [&](const QStringList& texts, std::initializer_list<int> widths) {
      pages_.write_line(lead + cells(texts, std::data(widths), static_cast<int>(widths.size())));
    };
    const QStringList ruled{QString(28, u'-'), QString(26, u'-'), {}, QString(25, u'-'), QString(22, u'-')};
    // The rows split the table differently but must all end at the same column, 108 characters
    // after the lead. A merged cell is as wide as its parts plus the separators between them: 26 =
    // 12 + 1 + 13, 13 = 6 + 1 + 6 and 25 = 12 + 1 + 12.
    const std::initializer_list<int> ruled_widths{28, 26, 2, 25, 22};
    const std::initializer_list<int> day_widths{28, 12, 13, 2, 12, 12, 22};
    line(ruled, ruled_widths);
    line({{}, QStringLiteral("TIME OF"), QStringLiteral("REST PERIOD"), {}, QStringLiteral("REST PERIOD"), {}},
         {28, 12, 13, 2, 25, 22});
    line({{}, QStringLiteral("COMMENCEMENT"), QString(13, u'-'), {}, QString(25, u'-'), QStringLiteral("TIME COMPLETION")},
         {28, 12, 13, 2, 25, 22});
    line({{}, QStringLiteral("OF WORK"), QStringLiteral("FROM"), QStringLiteral("TO"), {}, QStringLiteral("FROM"),
          QStringLiteral("TO"), {}},
         {28, 12, 6, 6, 2, 12, 12, 22});
    line(ruled, ruled_widths);
    for (const char* days : {"MONDAY TO FRIDAY", "SATURDAY", "SUNDAY", "SYSTEM OF ROTATION OR RELAY"}) {
      line({}, day_widths);
      line({QString::fromLatin1(days)}, day_widths);
    }
    line({}, day_widths);
    line(ruled, ruled_widths);
  }

  // One heading line: the fixed texts (columns 6 and 7 may be one cell of 11), the day part and,
  // in the detail layout, the detail texts with their widths.
  void heading(const QStringList& fixed, bool joined, const QString& day_part, const QStringList& detail,
               const QList<int>& detail_widths)
  {
    // The joined cell covers the last two fixed columns and the separator between them, 5 + 1 + 5
    // = 11, so the day columns start at the same place in either form.
    QString line = u'|' + (joined ? cells(fixed, kForm12Fixed.data(), 5) + pad(fixed.value(5), 11) + u'|'
                                  : cells(fixed, kForm12Fixed.data(), 7));
    line += day_part;
    if (o_.detail)
      line += cells(detail, detail_widths.constData(), static_cast<int>(detail_widths.size()));
    pages_.write_line(line);
  }

  // The day cells are built once as three strings, blank, day numbers and column numbers, and
  // shared by the rows below. Its line count must stay equal to kForm12HeadingLines.
  void column_heading()
  {
    QString blank_days;
    QString day_numbers;
    QString column_numbers;
    for (int d = 1; d <= days_; ++d) {
      blank_days += QStringLiteral("  |");
      day_numbers += QString::number(d).rightJustified(2) + u'|';
      // The seven fixed columns come first, so day 1 is column 8 and day 31 is column 38.
      column_numbers += QString::number(7 + d).rightJustified(2) + u'|';
    }
    const QList<int> detail(kDetail.begin(), kDetail.end());
    // The detail columns with some of them merged for the two upper heading rows. Basic and
    // allowance make 5 + 1 + 6 = 12, and the three deductions make 5 + 1 + 5 + 1 + 5 = 17, so the
    // nine cells end where the twelve do.
    const QList<int> spanned{6, 12, 5, 6, 17, 6, 7, 6, 12};
    pages_.write_line(rule(kDetailRule - 2));
    heading({{}, {}, {}, {}, {}, QStringLiteral("CORRESPOND")}, true, blank_days,
            {QStringLiteral("TOTAL"), QStringLiteral("RATE OF"), QStringLiteral("TOTAL"), {},
             QStringLiteral("DEDUCTION IF ANY"), {}, QStringLiteral("TOTAL"), QStringLiteral("DATES"),
             QStringLiteral("REMARK OF")},
            spanned);
    heading({{}, {}, {}, QStringLiteral("NATURE"), {}, QStringLiteral("TO FORM 11")}, true, blank_days,
            {QStringLiteral("NUMBER"), QString(12, u'-'), QStringLiteral("HRS"), {}, QString(17, u'-'),
             QStringLiteral("ACTUAL"), QStringLiteral("WEEKLY"), QStringLiteral("FOR"), QStringLiteral("PAYMENT MADE")},
            spanned);
    heading({QStringLiteral("SL"), QStringLiteral("EMP."), QStringLiteral("NAME OF ADULT WORKER"), QStringLiteral("OF"),
             QStringLiteral("DEPARTMENT"), QStringLiteral("GROUP"), {}},
            false, day_numbers,
            {QStringLiteral("OF DAY"), QStringLiteral("BASIC"), QStringLiteral("ALLWNC"), QStringLiteral("OVER"),
             QStringLiteral("AMOUNT"), {}, {}, {}, QStringLiteral("WAGES"), QStringLiteral("HOLIDAY"),
             QStringLiteral("COMPEn"), {}},
            detail);
    heading({QStringLiteral("NO."), QStringLiteral("CODE"), QStringLiteral("FATHER'S NAME"), QStringLiteral("WORK"), {},
             QStringLiteral("RELAY"), QStringLiteral("SHIFT")},
            false, blank_days,
            {QStringLiteral("WORKED"), QStringLiteral("WAGES"), QStringLiteral("IF ANY"), QStringLiteral("TIME"),
             QStringLiteral("DUE"), QStringLiteral("EPF"), QStringLiteral("ADVNC"), QStringLiteral("FINES"),
             QStringLiteral("PAID"), QStringLiteral("LOST"), QStringLiteral("LEAVES"), {}},
            detail);
    pages_.write_line(rule(kDetailRule));
    QString numbers = QStringLiteral("|");
    for (int c = 0; c < 7; ++c)
      numbers += cell(Value(c + 1), kForm12Fixed[c]) + u'|';
    numbers += column_numbers;
    if (o_.detail)
      for (int c = 0; c < 12; ++c)
        numbers += cell(Value(7 + days_ + c + 1), kDetail[c]) + u'|';
    pages_.write_line(numbers);
    pages_.write_line(rule(kDetailRule));
  }

  // Builds both lines side by side in one pass over the days: the first shows which half a
  // half-day entry concerns, the second the day's code beneath it.
  void worker(int serial, const RegisterEmployee& e, const RegisterDays& days)
  {
    QString halves;
    QString marks;
    double worked = 0;
    for (int d = 0; d < days_; ++d) {
      const RegisterDay day = register_day(days, e, month_.addDays(d));
      // The register takes a day without an attendance row as a day present: a company that keeps
      // no day-by-day attendance has its workers present, not absent.
      if (!day.recorded) {
        halves += pad({}, 2) + u'|';
        marks += QStringLiteral("PP|");
        worked += 1;
        continue;
      }
      // Whole-day entries leave the upper cell blank but still fill it, so that it stays above its
      // mark.
      halves += pad(day.half == 1 ? QStringLiteral("FH") : day.half == 2 ? QStringLiteral("SH") : QString(), 2) + u'|';
      marks += cell(Value(day.lcode), 2) + u'|';
      // A half-day row gives the other half worked; a whole day counts when it was a working day.
      if (day.half == 1 || day.half == 2)
        worked += 0.5;
      else if (day.lcode.trimmed().compare(QLatin1String("WRK"), Qt::CaseInsensitive) == 0)
        worked += 1;
    }
    QString first = u'|' + cell(Value(serial), 4) + u'|' + cell(Value(e.ecode), 5) + u'|' + cell(Value(e.name), 25) + u'|'
                    + pad({}, 6) + u'|' + cell(Value(e.department), 10) + u'|' + pad({}, 5) + u'|' + pad({}, 5) + u'|'
                    + halves;
    // The father's name goes in the third cell, under the worker's name as the heading has it; the
    // other fixed cells stay blank.
    QString second = u'|' + cells({{}, {}, e.father.left(25)}, kForm12Fixed.data(), 7) + marks;
    if (o_.detail) {
      // The pieces must add up to the twelve detail columns: the days worked, four blanks, the
      // provident fund percentage under EPF, then six cells from index 6 on. AWP is the third of
      // those, the wages paid column.
      first += cell(Value(worked), 6) + u'|' + cells({}, kDetail.data() + 1, 4) + cell(Value(e.pfpcnt), 5, 2) + u'|'
               + cells({{}, {}, QStringLiteral("AWP")}, kDetail.data() + 6, 6);
      second += cells({}, kDetail.data(), 12);
    }
    pages_.write_line(first);
    pages_.write_line(second);
    pages_.write_line(rule(kDetailRule));
  }

  AppContext& ctx_;
  const Form12Options& o_;
  const QDate month_;
  const int days_;
  PagedText<> pages_;
};

} // namespace

QString form12_path() { return install_path(QStringLiteral("REPORTS/AR12.TXT")); }

bool write_form12_register(AppContext& ctx, const Form12Options& options, const QString& path)
{
  // Form12Writer keeps no list of left-out months as the ESI writers do, and is run through the
  // plain text file writer.
  return printer_text::write_text_file(path, [&](AnsiTextWriter& file) { Form12Writer(ctx, options, file).run(); });
}
