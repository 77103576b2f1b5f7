/*
 * Produces the yearly provident fund statement as fixed-width text, with one line per member and a
 * totals line per page. write_form6a turns the request into wage months, looks up the EPF head and
 * the company's rates, then drives a writer that holds the file, the line count and the page sums.
 * Each member's salary rows are reduced to one set of sums before the writer prints them. The page
 * header has to come first, because it sets the line count that decides page breaks.
 */
#include "statutory/form6a_statement.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "statutory/printer_text.h"
#include "statutory/pf_rules.h"
#include "statutory/statutory_period.h"

namespace {

using namespace printer_text;

// Between the bars the columns are 3, 14, 32, 23, 9, 9, 9, 9, 7 and 12 characters wide.
// member_line, totals_line and amount_cells repeat these widths, so a change here must be made
// there and in ruling() too. The letters after the last bar read REMARKS downwards.
const QStringList& column_headings()
{
  static const QStringList lines{
    QStringLiteral("   |              |                                | Wages,retaining       | worker's|        Employer's           |       |  Rate of   |R"),
    QStringLiteral("   |              |                                | allowances (if any)   |contribn |       Contributions         |       |   higher   |E"),
    QStringLiteral("Sl |    Account   |        Name of Member          | and D.A including cash|deducted |                             | Refund|voluntantry |M"),
    QStringLiteral("No |     Number   |      (in block letters)        | value of food conces- |from wage|-----------------------------|   of  |contribution|A"),
    QStringLiteral("   |              |                                | sions paid during the |  E.P.F  |  E.P.F  |  E.P.S  |TOTAL    |advance| ( if any ) |R"),
    QStringLiteral("   |              |                                | currency period       |   (a)   |   (a)   |   (b)   |   (c)   |       |            |K"),
    QStringLiteral("---|--------------|--------------------------------|-----------------------|---------|---------|---------|---------|-------|------------|S"),
    QStringLiteral("  1|             2|                               3|                      4|        5|         |        6|         |      7|           8|"),
  };
  return lines;
}

const QString& ruling()
{
  static const QString line =
    QStringLiteral("---|--------------|--------------------------------|-----------------------|---------|---------|---------|---------|-------|------------|");
  return line;
}

// Serves both as one member's amounts and as the running sums of a page. Employer and pension
// shares stay apart because each has its own column.
struct Sums {
  double wages = 0;
  double employee = 0;
  double employer = 0;
  double pension = 0;
  void add(const Sums& s)
  {
    wages += s.wages;
    employee += s.employee;
    employer += s.employer;
    pension += s.pension;
  }
};

// Fills the columns from wages to refund and ends with a bar, so the caller adds just the last 12
// characters. The total (c) is derived here and not stored: shares of 1000 and 2000 print 3000.
// The refund column stays blank.
QString amount_cells(const AppContext& ctx, const Sums& s)
{
  return cell(ctx, s.wages, 23, 2) + kBar + cell(ctx, s.employee, 9, 2) + kBar + cell(ctx, s.employer, 9, 2) + kBar +
         cell(ctx, s.pension, 9, 2) + kBar + cell(ctx, s.employer + s.pension, 9, 2) + kBar + blanks(7) + kBar;
}

class Form6aWriter {
public:
  Form6aWriter(AppContext& ctx, const Form6aRequest& request, const QString& path)
    : ctx_(ctx), request_(request), file_(path)
  {
  }

  bool open() { return file_.open(); }
  bool close() { return file_.close(); }

  void page_header(const PfSettings& settings, int higher_rate)
  {
    const QDate from = request_.from;
    const QDate to = request_.to;
    file_.write_line(blanks(60) + cell(ctx_, QStringLiteral("FORM 6-A (Revised)"), 30) + blanks(50) +
                     QStringLiteral("PAGE NO:") + QString::number(page_));
    file_.write_line(blanks(45) + QStringLiteral("THE EMPLOYEES' PROVIDENT FUND SCHEME, 1952"));
    file_.write_line(blanks(53) + QStringLiteral("(Para 43)"));
    file_.write_line(blanks(56) + QStringLiteral("AND"));
    file_.write_line(blanks(53) + QStringLiteral("THE EMPLOYEES PENSION SCHEME, 1995 (Para 19)"));
    file_.write_line(blanks(15) + QStringLiteral("Annual statment of contribution for the currency period from 1st") +
                     english_date(from, QStringLiteral("MMMM  yyyy")) + QStringLiteral("to 31st") +
                     english_date(to, QStringLiteral("MMMM  yyyy")));
    file_.write_line(blanks(15) + QStringLiteral("Name & Address of the Establishment : ") + blanks(40) +
                     QStringLiteral("     Statutory rate of contribution : ") + rate_text(settings.statutory_rate()) +
                     u'%');
    file_.write_line(blanks(15) + QStringLiteral("Code No of the Establishment :") +
                     cell(ctx_, request_.establishment, 15) +
                     QStringLiteral("No. of members Voluntarily contributing at a higher rate :") +
                     QString::number(higher_rate));
    file_.write_line(QString(140, u'-'));
    for (const QString& line : column_headings())
      file_.write_line(line);
    file_.write_line(ruling());
    // Nine title lines, eight heading lines and the ruling make 18. A line added to or removed
    // from the header must change this number, or pages break at the wrong place.
    lines_ = 18;
  }

  void member_line(const StatutoryMember& m, const Sums& sums)
  {
    // Serial numbers run on across pages, so the last one is also the member count of the outcome.
    ++number_;
    const QString name = m.initial + u' ' + m.spaced_name();
    file_.write_line(cell(ctx_, number_, 3) + kBar + cell(ctx_, m.pfno, 14) + kBar + cell(ctx_, name, 32) + kBar +
                     amount_cells(ctx_, sums) + cell(ctx_, m.pfpcnt, 12, 2) + kBar);
    page_sums_.add(sums);
    ++lines_;
  }

  void totals_line()
  {
    file_.write_line(blanks(3) + kBar + cell(ctx_, QStringLiteral("TOTAL"), 14) + kBar + blanks(32) + kBar +
                     amount_cells(ctx_, page_sums_) + blanks(12) + kBar);
    // Cleared once printed, so that the next page starts from zero. No sum over the whole
    // statement is kept.
    page_sums_ = {};
  }

  void ruling_line() { file_.write_line(ruling()); }

  // A full page ends with its totals and the next page begins.
  void break_page_when_full(const PfSettings& settings, int higher_rate)
  {
    // The count starts at 18, so the 43rd member brings it to 61 and ends the page.
    if (lines_ <= 60)
      return;
    // The page number has to advance before page_header prints it; the totals line does not use
    // it.
    ++page_;
    totals_line();
    page_header(settings, higher_rate);
  }

  int members() const { return number_; }
  int pages() const { return page_; }

private:
  AppContext& ctx_;
  // Held by reference, so the request must outlive the writer.
  const Form6aRequest& request_;
  AnsiTextWriter file_;
  Sums page_sums_;
  int number_ = 0;
  int page_ = 1;
  int lines_ = 0;
};

// Employer and pension shares are worked out per group from the deduction and that group's own
// percentage, then added. Summing the deductions first would lose the percentage belonging to
// each.
Sums member_sums(const QList<PfGroup>& groups, const PfSettings& s)
{
  Sums sums;
  for (const PfGroup& g : groups) {
    sums.wages += statement_wage(g, s.eps_max);
    sums.employee += g.pf;
    sums.employer += pf_share(g.pf, s.pf_pcnt, g.pfpcnt);
    sums.pension += pf_share(g.pf, s.eps_pcnt, g.pfpcnt);
  }
  return sums;
}

// Counts over the whole company, without the request's class filter. A missing percentage counts
// as 0 and so is not higher.
int higher_rate_members(db::Connection& conn, int company)
{
  return static_cast<int>(
    conn.exec(QStringLiteral("SELECT count(*) FROM employee_master WHERE company = $1 AND COALESCE(pfpcnt, 0) > 12"),
              {Value(company)})
      .value(0, 0)
      .toInt());
}

// The statement's wage months, over the salary rows "s": parameters $2 and $3.
const QString kStatementMonths = QStringLiteral("s.mth >= $2 AND s.mth <= $3");

QList<StatutoryMember> members(db::Connection& conn, int company, const Form6aRequest& request,
                               const Form6aMonths& months, const QString& pf_column)
{
  // The order is fixed: $1 is the company, and kStatementMonths reads $2 and $3. class_conditions
  // is handed the list afterwards, so its values must come behind these three.
  QList<Value> params{Value(company), Value(months.first), Value(months.bound)};
  const QString where = QStringLiteral("company = $1 AND ")
                        + pf_members_sql(documented_salary_rows_sql(QStringLiteral("s")), pf_column, kStatementMonths)
                        + class_conditions(request.filter, params) + member_order_sql(request.order);
  return statutory_member_map().select(conn, where, params);
}

} // namespace

QString form6a_path(const QString& folder)
{
  return (folder.isEmpty() ? install_path(QStringLiteral("REPORTS")) : folder) + QStringLiteral("/FORM6A.TXT");
}

Form6aMonths form6a_months(const Form6aRequest& request)
{
  Form6aMonths m;
  // The day before `from` lies in the previous month, as wages of March belong to the April
  // return: 1 April 2022 gives March 2022.
  m.first = ReturnMonth::of(request.from.addDays(-1)).first;
  // From the last day of a month this reaches the last day of the month before: 31 March 2023 less
  // 31 days is 28 February 2023.
  m.bound = request.to.addDays(-DAYS_IN_MONTH(request.to));
  m.count = months_spanned(m.first, m.bound);
  return m;
}

Form6aOutcome write_form6a(AppContext& ctx, const Form6aRequest& request, const QString& folder)
{
  const Form6aMonths months = form6a_months(request);
  // The period and the EPF head are checked before the file is opened, so a refused request leaves
  // an earlier statement as it was.
  if (months.count <= 0)
    return {Form6aResult::DateWrong, 0, 0, QStringLiteral("Please check ur date You've been selected incorrectly")};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  const std::optional<StatutoryHead> epf = statutory_head(conn, company, ctx.DTP_WRKDT, {QStringLiteral("EPF")});
  // A head whose calcval is blank is treated like a missing one, since pf_groups needs both its
  // description and its calcval.
  if (!epf || epf->calcval.trimmed().isEmpty())
    return {Form6aResult::NoEpfHead, 0, 0, QStringLiteral("EPF Salary Head not Defined for the Month")};
  const PfSettings settings = read_pf_settings(conn, company);
  const int higher_rate = higher_rate_members(conn, company);

  Form6aWriter w(ctx, request, form6a_path(folder));
  if (!w.open())
    return {Form6aResult::NotWritten, 0, 0, QStringLiteral("Report not written: ") + form6a_path(folder)};
  w.page_header(settings, higher_rate);
  // The members arrive as a complete list, so the loop can run further queries on the same
  // connection.
  for (const StatutoryMember& m : members(conn, company, request, months, epf->description)) {
    const QList<PfGroup> groups = pf_groups(conn, company, m.ecode, epf->description, epf->calcval, months.first,
                                            months.bound, PfRows::ContributingRows);
    w.member_line(m, member_sums(groups, settings));
    w.break_page_when_full(settings, higher_rate);
  }
  w.ruling_line();
  w.totals_line();
  w.ruling_line();
  // A failed close still reports the members and pages reached, but skips the message about
  // left-out months.
  if (!w.close())
    return {Form6aResult::NotWritten, w.members(), w.pages(), QStringLiteral("Report not written: ") + form6a_path(folder)};
  // Built again in the same order as in members(), because the condition text refers to its values
  // by position.
  QList<Value> params{Value(company), Value(months.first), Value(months.bound)};
  const QString chosen = class_conditions(request.filter, params);
  say_left_out(ctx, pf_left_out(conn, epf->description, kStatementMonths, chosen, params),
               QStringLiteral("Form 6A statement"));
  return {Form6aResult::Written, w.members(), w.pages(), {}};
}
