/*
 * Writes the monthly ESI statement, one row per insured employee, with totals per page, per
 * department when that order is chosen, and for the whole statement. run() selects the employees
 * in print order and employee() fetches each one's sums, adds them to the totals and writes the
 * row. PagedText calls back for the headings and the page total, and its running totals supply the
 * gross total. Department totals are kept by the writer itself and rely on the rows arriving
 * sorted by department, because a change of department is what closes the previous one.
 */
#include "statutory/esi_statement.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/dates.h"
#include "common/paged_text.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "statutory/esi_employees.h"
#include "statutory/printer_text.h"
#include "statutory/statutory_period.h"

#include <array>

namespace {

constexpr std::array<int, 8> kStatementWidths{5, 10, 30, 10, 5, 10, 10, 10};
// Comes to 64, so a total's label covers the cells before the wages column and its amounts stand
// under the same columns as the employees' amounts.
constexpr int kStatementLabelWidth = 5 + 10 + 30 + 10 + 5 + 4; // the first five cells and their separators
// The full row: the eight widths add up to 90, plus a "|" after each cell. A total line has the
// same length, 64 + 1 + 3 * 11 = 98.
constexpr int kRuleWidth = 98;
constexpr int kTitleWidth = 115;
constexpr int kStatementPageLines = 58;
constexpr QChar kFormFeed = QChar(12);
constexpr QChar kCondensedOn = QChar(15);

using printer_text::pad;

struct StatementTotals {
  double wages = 0;
  double esi = 0;      // a whole-number total
  double employer = 0;
  StatementTotals& operator+=(const StatementTotals& t)
  {
    wages += t.wages;
    // Rounded at each addition, not once at the end, so the result can depend on the order of the
    // rows. A total of 100 plus 12.5 becomes 112, as a half goes to the even number.
    esi = round_half_even(esi + t.esi);
    employer += t.employer;
    return *this;
  }
};

struct StatementEmployee {
  QString ecode;
  QString name;
  QString esino;
  QString department;
  // Tells an employee without a department from one whose department text is merely empty.
  bool has_department = false;
};

// Keeps the options by reference, so they must outlive the writer. The heading callback reads
// pages_ itself for the page number.
class StatementWriter {
public:
  StatementWriter(AppContext& ctx, const EsiStatementOptions& o, AnsiTextWriter& file)
    : ctx_(ctx), o_(o), by_department_(o.order == EsiStatementOrder::Department),
      paid_days_(paid_days_sql(ctx.CS_BRIMVALETTA)),
      pages_(file, kStatementPageLines,
             [this] {
               title();
               columns();
             },
             [this](const StatementTotals& page) { total(QStringLiteral("PAGE TOTAL "), page); })
  {
  }

  // The months left out of the statement.
  const QList<LeftOut>& left_out() const { return left_out_; }

  void run()
  {
    pages_.start();
    for (const StatementEmployee& e : select())
      employee(e);
    if (by_department_) {
      // employee() closes a department only when the next one begins, so the last department still
      // has to be closed here, before the gross total.
      total(QStringLiteral("DEPARTMENT WISE NET PAYABLE TOTAL "), department_);
      rule();
    } else {
      rule();
    }
    total(QStringLiteral("GROSS TOTAL: "), pages_.running_totals());
    if (!by_department_)
      rule();
  }

private:
  QList<StatementEmployee> select()
  {
    // The company must stay the first parameter, as the condition below refers to it as $1;
    // class_conditions gets the same list for its own values.
    QList<Value> params{Value(o_.company)};
    const QString conditions = class_conditions(o_.choice, params);
    const QString name = full_name_sql();
    // The department must be the leading sort key in department order. If one department's rows
    // were scattered, employee() would print a heading and a total for each run of them.
    const QString order = by_department_ ? QStringLiteral("edepartment NULLS FIRST, %1, ecode").arg(name)
                          : o_.order == EsiStatementOrder::EsiNumber ? QStringLiteral("esino NULLS FIRST, ecode")
                                                                     : QStringLiteral("%1, ecode").arg(name);
    // COALESCE turns a missing percentage into 0, so employees with no percentage and those with a
    // zero one are both excluded.
    const QList<InsuredEmployee> insured = insured_employees(
      ctx_.CS_BRIMVALETTA, QStringLiteral("company = $1") + conditions + QStringLiteral(" AND COALESCE(esipcnt, 0) <> 0"),
      order, params);
    QList<StatementEmployee> list;
    for (const InsuredEmployee& e : insured)
      list << StatementEmployee{e.ecode, e.trimmed_name(), e.esino, e.edepartment, e.has_department};
    return list;
  }

  QString cell(const Value& v, int column, int decimals = 0) const
  {
    return FORMAT_COLUMN(ctx_, v, int(kStatementWidths[column]), decimals);
  }

  void rule() { pages_.write_line(QString(kRuleWidth, u'-')); }

  void title()
  {
    // The first page starts where the paper stands: a form feed there would only eject a blank page.
    QString name = o_.company_name;
    pages_.write_line((pages_.page() > 1 ? QString(kFormFeed) : QString()) + kCondensedOn
                      + ALIGN_TEXT(name, kTitleWidth, QStringLiteral("C"), 1));
    QString address = o_.company_address;
    pages_.write_line(ALIGN_TEXT(address, kTitleWidth, QStringLiteral("C"), 0));
    pages_.write_line(QString());
    pages_.write_line(QStringLiteral("MONTHLY E.S.I STATMENT FOR ")
                      + english_date(o_.month, QStringLiteral("MMM-yyyy")));
    pages_.write_line(QString());
  }

  void columns()
  {
    rule();
    QString headings;
    int column = 0;
    for (const char* h : {"SLNO", "CODE", "EMPLOYEE NAME", "ESINO", "DAYS", "ELIG SAL", "ESI EMPLY", "ESIEMPLYR"})
      headings += pad(QString::fromLatin1(h), kStatementWidths[column++]) + u'|';
    pages_.write_line(headings);
    rule();
  }

  // The three amounts use width 10, which must match the last three entries of kStatementWidths.
  QString total_line(const QString& label, const StatementTotals& t) const
  {
    return pad(label, kStatementLabelWidth) + u'|' + FORMAT_COLUMN(ctx_, Value(t.wages), 10, 2) + u'|'
           + FORMAT_COLUMN(ctx_, Value(t.esi), 10, 2) + u'|' + FORMAT_COLUMN(ctx_, Value(t.employer), 10, 2) + u'|';
  }

  void total(const QString& label, const StatementTotals& t) { pages_.write_line(total_line(label, t)); }

  // Closes and opens departments as needed, then writes the employee's row if the month has usable
  // salary rows.
  void employee(const StatementEmployee& e)
  {
    pages_.break_if_full();
    // The heading is decided before the salary rows are read, so a department is announced even if
    // none of its employees gets a row. Employees without a department come first and get no
    // heading.
    if (by_department_ && e.has_department && e.department != last_department_) {
      // False for the first employee only, when there is nothing to total yet. Employees without a
      // department set it too, so their sums are printed and cleared before the first named
      // department starts.
      if (processed_) {
        // The statement's pages were laid out without these two lines.
        pages_.write_uncounted_line(total_line(QStringLiteral("DEPARTMENT WISE NET PAYABLE TOTAL "), department_));
        pages_.write_uncounted_line(QString(kRuleWidth, u'-'));
        department_ = {};
      }
      pages_.write_line(QStringLiteral("DEPARTMENT==========") + e.department);
    }
    processed_ = true;
    last_department_ = e.department;
    const EsiSums s = esi_sums(ctx_.CS_BRIMVALETTA, {o_.company, e.ecode, o_.month, o_.month, SalaryKinds::All, false,
                                                     o_.wage_formula, paid_days_});
    // Comes before the return, so left-out months are reported for an employee without a row as
    // well.
    add_left_out(left_out_, s.left_out);
    if (!s.found)
      return;
    // The employer's share is worked out from the month's wages, not from the employee's
    // contribution.
    const double employer = employer_esi_share(s.wages, o_.employer_percent);
    // Page totals are kept under every order, so that a page total is never a row of zero marks.
    const StatementTotals sums{s.wages, s.esi, employer};
    pages_.add(sums);
    if (by_department_)
      department_ += sums;
    pages_.write_line(cell(Value(serial_), 0) + u'|' + cell(Value(e.ecode), 1) + u'|' + cell(Value(e.name), 2) + u'|'
                      + cell(Value(e.esino), 3) + u'|' + cell(Value(s.days), 4) + u'|' + cell(Value(s.wages), 5, 2)
                      + u'|' + cell(Value(s.esi), 6, 2) + u'|' + cell(Value(employer), 7, 2) + u'|');
    // Counts written rows, so an employee without usable rows takes no number. The numbering runs
    // on across departments and pages.
    ++serial_;
  }

  AppContext& ctx_;
  const EsiStatementOptions& o_;
  const bool by_department_;
  const QString paid_days_;
  PagedText<StatementTotals> pages_;
  int serial_ = 1;
  StatementTotals department_;
  QString last_department_;
  bool processed_ = false;
  QList<LeftOut> left_out_;
};

} // namespace

QString esi_company_address(db::Connection& conn, int company)
{
  // A missing company row gives an empty address, not an error.
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  return row ? row->company_address : QString();
}

QString esi_statement_path() { return install_path(QStringLiteral("REPORTS/ESIREPORT.TXT")); }

bool write_esi_statement(AppContext& ctx, const EsiStatementOptions& options, const QString& path)
{
  return printer_text::write_return_file<StatementWriter>(ctx, options, path, QStringLiteral("ESI statement"));
}
