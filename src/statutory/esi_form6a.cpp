/*
 * Writes the ESI Form 6A return as a paged, ruled text report. Form6AWriter selects the insured
 * employees once and goes through them twice, first for regular salary and then for arrears, so
 * one person can have a line in each part. Each line's sums come from esi_sums and go both to the
 * page object, which keeps page and running totals, and to the department total kept here. The
 * page object calls back into the writer for page headings and page totals. Months whose rows were
 * left out are gathered along the way.
 */
#include "statutory/esi_form6a.h"

#include "employees/employee.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/paged_text.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "statutory/printer_text.h"
#include "statutory/esi_employees.h"

#include <array>

namespace {

// The eight columns of the return.
constexpr std::array<int, 8> kWidths{5, 12, 35, 11, 13, 13, 8, 18};
constexpr int kNameHalf = 17;                   // the name column split in two in the captions
// The label spans four cells and the three bars between them: 63 + 3 = 66, which keeps a total's
// amounts under the wage and contribution columns.
constexpr int kLabelWidth = 5 + 12 + 35 + 11 + 3; // the first four cells of a total line
constexpr int kPageLines = 60;                  // a page is full once more lines than this are written

using printer_text::pad;

// Adds one bar more than there are cells, so the eight columns, 115 characters wide, make a line
// of 124.
QString framed(const QStringList& cells) { return u'|' + cells.join(u'|') + u'|'; }

// One wage and contribution pair, used for a line, a page, a department and the whole return; a
// fresh one starts at zero.
struct Totals {
  double wages = 0;
  double esi = 0;
  Totals& operator+=(const Totals& t)
  {
    wages += t.wages;
    esi += t.esi;
    return *this;
  }
};

class Form6AWriter {
public:
  // The callbacks capture this, so the writer must stay where it was built. The options are held
  // by reference and must outlive it. paid_days_ is built once here rather than for each employee.
  Form6AWriter(AppContext& ctx, const EsiForm6AOptions& o, AnsiTextWriter& file)
    : ctx_(ctx), o_(o), by_department_(o.sequence == kEsiSequenceDepartment),
      paid_days_(paid_days_sql(ctx.CS_BRIMVALETTA)),
      pages_(file, kPageLines, [this] { header(); },
             [this](const Totals& page) { total(QStringLiteral("PAGE TOTAL"), page); })
  {
  }

  // The months left out of the return.
  const QList<LeftOut>& left_out() const { return left_out_; }

  void run()
  {
    pages_.start();
    const QList<InsuredEmployee> employees = select();
    for (const InsuredEmployee& e : employees) {
      pages_.break_if_full();
      if (e.esipcnt != 0)
        employee(e, false);
    }
    // The arrears part goes through the same list again from the top, so with the department
    // sequence the headings start over. Serial numbers continue from the first part.
    for (const InsuredEmployee& e : employees) {
      pages_.break_if_full();
      employee(e, true);
    }
    pages_.write_line(ruling());
    // The last total belongs to the open department if a heading was ever printed, otherwise to
    // the last page; the total of the whole return follows in either case.
    if (department_started_)
      total(QStringLiteral("DEPARTMENT TOTAL:"), department_);
    else
      total(QStringLiteral("PAGE TOTAL"), pages_.page_totals());
    total(QStringLiteral("GRANT TOTAL:"), pages_.running_totals());
  }

private:
  QList<InsuredEmployee> select()
  {
    // Insured employees who had joined by the period's end date and were still in service on the
    // period's first day: those who left during the period paid contributions in it.
    QList<Value> params{Value(o_.company), Value(o_.to), Value(MONTH_FIRST_DATE(o_.from))};
    const QString where = QStringLiteral("company = $1 AND COALESCE(esipcnt, 0) > 0 AND ") + in_service_sql(QString(), 3, 2)
                          + class_conditions(o_.choice, params);
    // department_heading is triggered by a change of department, so equal departments must stand
    // next to each other or one would get several headings in the same part.
    const QString order = by_department_ ? QStringLiteral("edepartment NULLS FIRST, esino NULLS FIRST, ecode")
                                         : QStringLiteral("esino NULLS FIRST, ecode");
    return insured_employees(ctx_.CS_BRIMVALETTA, where, order, params);
  }

  // column is an index into kWidths, counted from 0, so the printed cell takes the same width as
  // the ruling and captions.
  QString cell(const Value& v, int column, int decimals = 0) const
  {
    return FORMAT_COLUMN(ctx_, v, int(kWidths[column]), decimals);
  }

  QString ruling() const
  {
    QStringList cells;
    for (const int w : kWidths)
      cells << QString(w, u'-');
    return framed(cells);
  }

  void header()
  {
    pages_.write_line(QString(75, u' ') + QStringLiteral("Employer's Code No : 11-........PAGE NO:") + QString::number(pages_.page()));
    pages_.write_line(QString(75, u' ') + QStringLiteral("Name of Local Office :"));
    pages_.write_line(QString(45, u' ') + QStringLiteral("Employees' State Insurance Corporation"));
    pages_.write_line(QString(50, u' ') + QStringLiteral("RETURN OF CONTRIBUTIONS"));
    pages_.write_line(QString(50, u' ') + QStringLiteral("(Regulation-26)"));
    pages_.write_line(QString(122, u'-'));
    caption({QString(), QStringLiteral(" INSURANCE"), QStringLiteral("     NAME OF INSURED PERSON"),
             QStringLiteral("NO OF DAYS"), QStringLiteral("TOTAL AMOUNT"), QStringLiteral(" EMPLOYEES"),
             QStringLiteral(" DAILY"), QString()});
    // The name caption brings its own bar: 17 + 1 + 17 fills the 35 characters of the name column.
    caption({QStringLiteral("SL.NO"), QStringLiteral("  NUMBER"),
             pad(QStringLiteral(" NAME FIRST"), kNameHalf) + u'|' + pad(QStringLiteral("SUR-NAME"), kNameHalf),
             QStringLiteral("FOR WHICH"), QStringLiteral("  OF WAGES"), QStringLiteral(" CONTRIBUTION"),
             QStringLiteral(" WAGES"), QStringLiteral("    REMARKS")});
    caption({QString(), QString(), QString(kNameHalf, u' ') + u'|' + QString(kNameHalf, u' '),
             QStringLiteral("WAGES PAID"), QStringLiteral("    PAID"), QStringLiteral("  DEDUCTED"),
             QStringLiteral("  5/4   "), QStringLiteral("  (DISPENSERY)")});
    pages_.write_line(ruling());
    QStringList numbers;
    int column = 0;
    // The printed numbers skip 8, so they cannot serve as column indexes; column counts separately
    // and puts 9 in the eighth cell.
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 9})
      numbers << cell(Value(n), column++);
    pages_.write_line(framed(numbers));
    pages_.write_line(ruling());
  }

  void caption(const QStringList& texts)
  {
    QStringList cells;
    for (int i = 0; i < texts.size(); ++i)
      cells << pad(texts[i], kWidths[i]);
    pages_.write_line(framed(cells));
  }

  void total(const QString& label, const Totals& t)
  {
    pages_.write_line(framed({pad(label, kLabelWidth), FORMAT_COLUMN(ctx_, Value(t.wages), 13, 2),
                              FORMAT_COLUMN(ctx_, Value(t.esi), 13, 2), QString(8, u' '), QString(18, u' ')}));
  }

  void employee(const InsuredEmployee& e, bool arrears)
  {
    // The query is filled by position, so the order of EsiSumQuery's fields matters; the bare
    // false is insured_rows_only.
    const EsiSums s = esi_sums(ctx_.CS_BRIMVALETTA, {o_.company, e.ecode, o_.from, o_.to,
                                                     arrears ? SalaryKinds::Arrears : SalaryKinds::Regular, false,
                                                     o_.wage_formula, paid_days_});
    // Noted before the early return, so the left-out months of an employee who gets no line are
    // still reported.
    add_left_out(left_out_, s.left_out);
    // Without a contribution there is no line, no serial number and nothing added to the totals,
    // even when there are wages.
    if (!s.found || s.esi == 0)
      return;
    // Comes before the line is written and added, because the heading clears department_; later,
    // the employee's amounts would be lost from the new department's total.
    if (by_department_ && e.has_department && (!department_started_ || e.edepartment != department_name_))
      department_heading(e.edepartment);
    // Wages without paid days (arrear rows can have them) have no daily wage: the cell shows the
    // zero mark rather than a division by zero.
    const double daily = s.days != 0 ? s.wages / s.days : 0;
    pages_.write_line(framed({cell(Value(serial_), 0), cell(Value(e.esino), 1), cell(Value(e.name()), 2),
                              cell(Value(s.days), 3), cell(Value(s.wages), 4, 2), cell(Value(s.esi), 5),
                              cell(Value(daily), 6, 2), cell(Value(e.despensery), 7)}));
    ++serial_;
    const Totals sums{s.wages, s.esi};
    // The same pair goes to both: pages_ feeds the page and whole-return totals, department_ the
    // department's own.
    pages_.add(sums);
    department_ += sums;
  }

  void department_heading(const QString& department)
  {
    // The finished department's total has to be printed before department_ is cleared below; the
    // first heading has none to close.
    if (department_started_) {
      pages_.write_line(ruling());
      total(QStringLiteral("DEPARTMENT TOTAL:"), department_);
      pages_.write_line(ruling());
    }
    // Page and department totals are kept apart: a page total covers its page, a department
    // total its whole department, whichever of them was printed last.
    department_ = {};
    department_name_ = department;
    department_started_ = true;
    pages_.write_line(QStringLiteral("DEPARTMENT:") + department);
    pages_.write_line(QString());
  }

  AppContext& ctx_;
  const EsiForm6AOptions& o_;
  const bool by_department_;
  const QString paid_days_;
  PagedText<Totals> pages_;
  int serial_ = 1;
  Totals department_;
  QString department_name_;
  bool department_started_ = false;
  QList<LeftOut> left_out_;
};

} // namespace

// The name holds neither company nor period, so every return written to this path uses the same
// file.
QString esi_form6a_path() { return install_path(QStringLiteral("REPORTS/PEV.TXT")); }

bool write_esi_form6a(AppContext& ctx, const EsiForm6AOptions& options, const QString& path)
{
  // Form6AWriter is handed over as a type, so its constructor's parameters, run() and left_out()
  // must keep the form the template relies on.
  return printer_text::write_return_file<Form6AWriter>(ctx, options, path, QStringLiteral("ESI Form 6A return"));
}
