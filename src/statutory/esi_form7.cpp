/*
 * Writes a fixed-width, paged register of insured employees with their paid days, wages and
 * contribution month by month. write_esi_form7 hands Form7Writer to the shared file writer; run()
 * selects the employees once and goes through that list twice, first for regular salary rows and
 * then for arrear rows. employee() asks esi_sums for one month at a time, adds up the results and
 * writes the line, while PagedText calls back header() for the page headings. Titles, rulings,
 * column numbers and employee lines are built from the same width arrays, which keeps the columns
 * aligned. Serial numbers and the left-out list run on through both passes.
 */
#include "statutory/esi_form7.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/paged_text.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "statutory/printer_text.h"
#include "statutory/esi_employees.h"
#include "statutory/statutory_period.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace {

// Widths without the "|" separators. The entries must keep the order of the texts in caption() and
// of the values in employee(), which are matched to them by index.
constexpr std::array<int, 7> kForm7Fixed{3, 10, 21, 10, 16, 6, 10};
constexpr std::array<int, 3> kMonth{5, 7, 6};
// The three month cells and the two separators between them: 5 + 1 + 7 + 1 + 6 = 20. Changing
// kMonth means changing this too.
constexpr int kMonthCell = 20;                        // a month's group in the title rows
constexpr std::array<int, 4> kForm7Totals{6, 7, 6, 6};     // the daily wage is 7 wide in an employee line
constexpr int kForm7PageLines = 59; // a page is full once more lines than this are on it

using printer_text::pad;

// The cells of one line: every cell but the last is followed by "|".
class Line {
public:
  void add(const QString& cell) { cells_ << cell; }
  QString text() const { return cells_.join(u'|'); }

private:
  QStringList cells_;
};

// Holds the options by reference, so they must outlive the writer. The page callback captures this
// and reads months_ and first_month_, which are therefore declared before pages_.
class Form7Writer {
public:
  Form7Writer(AppContext& ctx, const EsiForm7Options& o, AnsiTextWriter& file)
    : ctx_(ctx), o_(o), months_(months_spanned(o.from, o.to)), first_month_(MONTH_FIRST_DATE(o.from)),
      paid_days_(paid_days_sql(ctx.CS_BRIMVALETTA)), pages_(file, kForm7PageLines, [this] { header(); })
  {
    // Checked before run() writes a line; the loops over months_ and the end date in select() need
    // at least one month.
    if (months_ < 1)
      throw std::invalid_argument("the register's period ends before it begins");
  }

  // The months left out of the register.
  const QList<LeftOut>& left_out() const { return left_out_; }

  void run()
  {
    pages_.start();
    const QList<InsuredEmployee> employees = select();
    // The regular pass is finished for all employees before the arrear pass starts, so one
    // employee can have a line in each block.
    for (const bool arrears : {false, true})
      for (const InsuredEmployee& e : employees) {
        // Asked before the line is written, so a full page is closed ahead of the employee and a
        // line follows the new heading.
        pages_.break_if_full();
        if (e.esipcnt != 0)
          employee(e, arrears);
      }
    pages_.write_line(full_rule());
  }

private:
  // Finds the employees with at least one salary row in the period that carries an ESI percentage.
  // Codes are compared in upper case, so a difference in case between the two tables does not lose
  // an employee.
  QList<InsuredEmployee> select()
  {
    // The SQL text refers to these by position as $1 to $3, so they stay first and in this order.
    // The last one is the final day of the period: a first month of 1 April and six months give 1
    // October less a day, 30 September.
    QList<Value> params{Value(o_.company), Value(first_month_), Value(first_month_.addMonths(months_).addDays(-1))};
    // Every row counts here, so that an employee whose rows are all left out is named.
    const QString where = QStringLiteral(
                            "company = $1 AND upper(ecode) IN (SELECT DISTINCT upper(s.ecode) FROM %1 "
                            "WHERE s.company = $1 AND s.esipcnt > 0 AND s.mth >= $2::date AND s.mth <= $3::date)")
                            .arg(salary_rows_sql(QStringLiteral("s")))
                          + class_conditions(o_.choice, params);
    // PostgreSQL sorts nulls last by default; NULLS FIRST puts employees without a department or
    // ESI number at the top. The closing ecode settles ties, so the order is the same on every
    // run.
    const QString order = o_.mode.trimmed() == QLatin1String("DEPARTMENT")
                            ? QStringLiteral("edepartment NULLS FIRST, esino NULLS FIRST, ecode")
                            : QStringLiteral("esino NULLS FIRST, ecode");
    return insured_employees(ctx_.CS_BRIMVALETTA, where, order, params);
  }

  QString cell(const Value& v, int width, int decimals = 0) const { return FORMAT_COLUMN(ctx_, v, width, decimals); }

  // This width is computed apart from the column arrays, so a changed column width does not carry
  // over to it. Six months give 80 + 120 + 40 = 240 dashes.
  QString full_rule() const { return QString(80 + 20 * months_ + 40, u'-'); }

  // A title row: the seven fixed texts, per month `month` (one 20-character cell in the first two
  // rows, three texts after them) and the four total texts.
  void caption(const QStringList& fixed, const std::function<QStringList(const QDate&)>& month,
               const QStringList& totals)
  {
    Line line;
    // value() returns an empty string past the end of the list, so callers may pass fewer texts
    // than there are columns and the rest come out blank.
    for (size_t i = 0; i < kForm7Fixed.size(); ++i)
      line.add(pad(fixed.value(int(i)), kForm7Fixed[i]));
    for (int m = 0; m < months_; ++m) {
      const QStringList texts = month(first_month_.addMonths(m));
      // The number of texts picks the layout: a single text spans the whole month group, otherwise
      // the three month columns are filled one by one. Both take 20 characters, so the following
      // cells start at the same place.
      if (texts.size() == 1)
        line.add(pad(texts[0], kMonthCell));
      else
        for (size_t i = 0; i < kMonth.size(); ++i)
          line.add(pad(texts.value(int(i)), kMonth[i]));
    }
    for (size_t i = 0; i < kForm7Totals.size(); ++i)
      line.add(pad(totals.value(int(i)), kForm7Totals[i]));
    pages_.write_line(line.text());
  }

  void ruling()
  {
    Line line;
    for (const int w : kForm7Fixed)
      line.add(QString(w, u'-'));
    for (int m = 0; m < months_; ++m)
      for (const int w : kMonth)
        line.add(QString(w, u'-'));
    for (const int w : kForm7Totals)
      line.add(QString(w, u'-'));
    pages_.write_line(line.text());
  }

  void header()
  {
    const QDate last = first_month_.addMonths(months_ - 1);
    pages_.write_line(QString(72, u' ') + QStringLiteral("Register of Employees"));
    pages_.write_line(QString(70, u' ') + QStringLiteral("(R E G U L A T I O N  32)") + QString(20, u' ')
                      + QStringLiteral("Contribution period from ") + english_date(first_month_, QStringLiteral("MMMM-yyyy"))
                      + QStringLiteral("TO") + english_date(last, QStringLiteral("MMMM-yyyy")));
    pages_.write_line(full_rule());
    // Both helpers return a function that ignores its date, for rows whose month texts are the
    // same in each month. The text is captured by value because the returned function outlives the
    // helper's parameter.
    const auto only = [](const QString& text) { return [text](const QDate&) { return QStringList{text}; }; };
    const auto three = [](const char* a, const char* b, const char* c) {
      return [=](const QDate&) { return QStringList{QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c)}; };
    };
    caption({}, [](const QDate& m) { return QStringList{QStringLiteral("MONTH:") + english_date(m, QStringLiteral("MMM"))}; },
            {QStringLiteral(" TOTAL"), QStringLiteral(" TOTAL"), QStringLiteral(" TOTAL")});
    caption({{}, {}, {}, {}, {}, QStringLiteral(" DEPT "), QStringLiteral(" DURING ")}, only(QString(kMonthCell, u'-')),
            {QStringLiteral(" DAYS "), QStringLiteral(" AMOUNT"), QStringLiteral(" EMPLO"), QStringLiteral("DAILY")});
    caption({{}, QStringLiteral("INSURANCE "), QStringLiteral("   NAME OF INSURED   "), QStringLiteral("OCCUPATION"),
             QStringLiteral("   DISPENSORY   "), QStringLiteral(" AND  "), QStringLiteral("THE CON-")},
            three("DAYS", "TOTAL", "CONTR"),
            {QStringLiteral("  OF  "), QStringLiteral("  OF  "), QStringLiteral("  YEE"), QStringLiteral(" WAGES")});
    caption({QStringLiteral("SL."), QStringLiteral("NUMBER "), QStringLiteral("      PERSON       "), {}, {},
             QStringLiteral("SHIFT "), QStringLiteral("TRIBUTN ")},
            three("WAGE", "WAGES", "DEDU-"),
            {QStringLiteral("CONTRN"), QStringLiteral(" WAGES "), QStringLiteral(" CONTR")});
    caption({QStringLiteral("NO."), {}, {}, {}, {}, QStringLiteral("IF ANY"), QStringLiteral(" PERIOD ")},
            three("PAID", "PAID", "CTED"), {QStringLiteral("PERIOD"), QStringLiteral("  PAID ")});
    ruling();
    Line numbers;
    // Numbers the columns through all three groups. With six months the fixed columns are 1 to 7,
    // the months 8 to 25 and the totals 26 to 29.
    int n = 1;
    for (const int w : kForm7Fixed)
      numbers.add(cell(Value(n++), w));
    for (int m = 0; m < months_; ++m)
      for (const int w : kMonth)
        numbers.add(cell(Value(n++), w));
    for (const int w : kForm7Totals)
      numbers.add(cell(Value(n++), w));
    pages_.write_line(numbers.text());
    ruling();
  }

  // Builds the whole line first and decides at the end whether to write it, because that depends
  // on what the months contained.
  void employee(const InsuredEmployee& e, bool arrears)
  {
    Line line;
    const QList<Value> fixed{Value(serial_), Value(e.esino), Value(e.name()), Value(e.edesignation),
                             Value(e.despensery), Value(e.edepartment), Value(QString())};
    for (size_t i = 0; i < kForm7Fixed.size(); ++i)
      line.add(cell(fixed[int(i)], kForm7Fixed[i]));
    double days = 0;
    double wages = 0;
    double esi = 0;
    bool any_found = false;
    bool any_left_out = false;
    for (int m = 0; m < months_; ++m) {
      const QDate month = first_month_.addMonths(m);
      // The month's contribution is the sum of its rows: an arrear month can hold a salary and a
      // leave arrear, and both were deducted.
      const EsiSums s = esi_sums(ctx_.CS_BRIMVALETTA, {o_.company, e.ecode, month, month,
                                                       arrears ? SalaryKinds::Arrears : SalaryKinds::Regular, true,
                                                       o_.wage_formula, paid_days_});
      // Recorded before the early return below, so a left-out month is reported even when the
      // employee gets no line.
      add_left_out(left_out_, s.left_out);
      any_left_out = any_left_out || !s.left_out.isEmpty();
      any_found = any_found || s.found;
      // A month without usable rows keeps its three cells as blanks; dropping them would shift the
      // later months to the left.
      if (!s.found) {
        for (const int w : kMonth)
          line.add(QString(w, u' '));
        continue;
      }
      line.add(cell(Value(s.days), kMonth[0]));
      line.add(cell(Value(s.wages), kMonth[1]));
      line.add(cell(Value(s.esi), kMonth[2]));
      days += s.days;
      wages += s.wages;
      esi += s.esi;
    }
    // An arrear line needs wages other than zero. In either pass the line is also dropped when
    // rows were left out and no month had usable ones, since its totals would be zeros that stand
    // for unknown figures.
    if ((arrears && wages == 0) || (any_left_out && !any_found))
      return;
    line.add(cell(Value(days), kForm7Totals[0]));
    line.add(cell(Value(wages), kForm7Totals[1]));
    line.add(cell(Value(esi), kForm7Totals[2]));
    // Wages without paid days have no daily wage: the zero mark, not a division by zero.
    line.add(cell(Value(days != 0 ? wages / days : 0), 7, 2));
    pages_.write_line(line.text());
    // Raised only after a written line, so skipped employees leave no gap in the numbering.
    ++serial_;
  }

  AppContext& ctx_;
  const EsiForm7Options& o_;
  const int months_;
  const QDate first_month_;
  const QString paid_days_;
  PagedText<> pages_;
  int serial_ = 1;
  QList<LeftOut> left_out_;
};

} // namespace

QString esi_form7_path() { return install_path(QStringLiteral("REPORTS/FORM7REPORT.TXT")); }

bool write_esi_form7(AppContext& ctx, const EsiForm7Options& options, const QString& path)
{
  return printer_text::write_return_file<Form7Writer>(ctx, options, path, QStringLiteral("ESI Form 7 register"));
}
