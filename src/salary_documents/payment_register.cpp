/*
 * Lays out one month's salary rows as a register, either as paged printer text or as a report text
 * file for a workbook, and opens or exports the result. PRINT_PAYMENT_REGISTER selects the rows,
 * then drives RegisterWriter in a fixed order: begin() opens the output, row() takes the rows one
 * at a time, finish() writes totals and closes. The writer's State carries everything between
 * those calls: column layout, running totals per page, group and register, and the list of
 * employees left out. Group totals are written when the group changes, so rows must arrive sorted
 * by the chosen order.
 */
#include "salary_documents/payment_register.h"

#include "employees/employee.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/open_document.h"
#include "reports/excel_export.h"
#include "common/paged_text.h"
#include "reports/report_text_writer.h"
#include "common/dates.h"
#include "payroll/documented_salary.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "payroll/salary_lists.h"
#include "common/employee_classes.h"
#include "salary_documents/document_text.h"
#include "salary_documents/slip_content.h"

#include <QHash>
#include <QLocale>

#include <optional>
#include <vector>

namespace {

// Sent to the printer in begin() as its page length in lines. The break threshold below is lower,
// which leaves lines at the foot of the sheet for the page total.
constexpr int kPageLength = 72;
constexpr int kRegisterBreakAfter = 55;
const QString kFormFeed = QString(QChar(12));
// Control codes of dot-matrix printers: 15 switches to condensed type, 14 to double width for the
// current line. That is why double width is put in front of each heading anew and is not switched
// off.
const QString kCondensed = QString(QChar(15));
const QString kDoubleWidth = QString(QChar(14));

// Amounts per position: the basic-and-allowance heads' full-month and payable amounts, and the
// deductions.
struct Amounts {
  std::vector<double> actual;
  std::vector<double> payable;
  std::vector<double> deduction;
  // The default of no positions lets State declare its totals before the number of heads is known;
  // the RegisterWriter constructor then replaces them with lists of the right size, all zero.
  explicit Amounts(size_t positions = 0) : actual(positions), payable(positions), deduction(positions) {}
};

// One line of the closing summary: a department or location and what its rows added up to over the
// whole register.
struct Group {
  QString name;
  Amounts totals;
};

} // namespace

// Everything the writer keeps between begin(), row() and finish(). Title, heads, choice and path
// are copies, so a caller may pass temporaries; the context is held by reference and must outlive
// the writer.
struct RegisterWriter::State {
  State(AppContext& c, const CompanyTitle& t, const RegisterHeads& h, const RegisterChoice& ch, RegisterMode m,
        const QString& p)
    : ctx(c), title(t), heads(h), choice(ch), mode(m), path(p)
  {
  }

  AppContext& ctx;
  CompanyTitle title;
  RegisterHeads heads;
  RegisterChoice choice;
  RegisterMode mode;
  QString path;
  // begin() fills printer and pages for printer text, or book for the workbook, and leaves the
  // rest empty. pages is built on *printer, so it is declared after it and is destroyed first.
  std::optional<AnsiTextWriter> printer;
  std::optional<PagedText<double>> pages; // page totals: the net payable
  std::optional<ReportTextWriter> book;

  // Head counts: na basic heads, nab basic and allowance heads together, nb allowances alone, nd
  // deductions.
  int na = 0;
  int nab = 0;
  int nb = 0;
  int nd = 0;
  int k = 1;         // amount cells a printed line shows
  // Length of each list in Amounts. It is larger than k, so loops that run from 0 to k inclusive
  // stay inside the lists.
  size_t positions = 0;
  // The columns of the heads in a salary row, by position.
  std::vector<QString> actual_columns, payable_columns, deduction_columns;

  int serial = 0;
  // Net payable of the group being written, kept for department and location order. change_group()
  // reads zero as "no totals to write", which also covers the time before the first row.
  double group_net = 0;
  // Raised by one for each salary row that has a non-zero deduction of that head, not by amount.
  int pf_count = 0;
  int esi_count = 0;
  // Running sums by position. group_lists starts again at each group, while grand_lists runs
  // through the whole register and is not cleared, so it can be written twice.
  Amounts group_lists;
  Amounts grand_lists;
  QList<Group> groups;
  // Place of each group name in groups. The list keeps the order in which the groups first
  // appeared, which a hash alone would lose.
  QHash<QString, int> group_at;
  QString current_group;
  bool heading_written = false;
  QList<LeftOut> left_out;

  bool printing() const { return mode == RegisterMode::Printer; }
  bool grouped() const { return choice.order == SalaryRegisterOrder::Department || choice.order == SalaryRegisterOrder::Location; }
  // Each amount cell takes 11 characters, ten for the figure and one for the bar, so the width
  // grows with k: with k = 5 the ruling is 55 + 92 = 147 characters.
  int ruling_width() const { return 11 * k + 92; }

  // For printer text only: pages is empty in workbook mode, and using it then is undefined
  // behaviour. Going through pages rather than printer keeps the line count right for the page
  // breaks.
  void line(const QString& text) { pages->write_line(text); }
  void ruling() { line(QString(ruling_width(), u'-')); }

  QString amount(double v, int width = 10) const { return FORMAT_COLUMN(ctx, Value(v), width, 2); }
  // Passes on the stored value rather than its double, so FORMAT_COLUMN gets exactly what the row
  // holds.
  QString amount_value(const Value& v) const { return FORMAT_COLUMN(ctx, v, 10, 2); }

  // K cells of the amount area from the cells given, cut to the area.
  QString area(const QStringList& cells) const { return cells.join(QString()).left(11 * k); }
  QString blank_area() const { return QString(10, u' ').append(u'|').repeated(k); }

  // The C locale keeps the month name English whatever the system language, for example Mar2024.
  QString month_text() const { return QLocale::c().toString(choice.month, QStringLiteral("MMMyyyy")); }
  QString locations_text() const
  {
    if (choice.locations.isEmpty())
      return QStringLiteral("All");
    QStringList quoted;
    for (const QString& l : choice.locations)
      quoted << u'\'' + l + u'\'';
    return quoted.join(u',');
  }
  QString info_line() const
  {
    // The workbook has no pages object and is given page 1.
    return QStringLiteral("Salary for the month of ") + month_text() + QString(20, u' ') + QStringLiteral("Locations : ")
           + locations_text() + QString(10, u' ') + QStringLiteral("Page : ") + QString::number(pages ? pages->page() : 1);
  }

  // The names of a head list in printer cells for positions 0 to K.
  QString name_cells(const QList<SalaryHead>& list) const
  {
    QStringList cells;
    // Builds k + 1 cells, blank beyond the end of the list; area() then cuts the text to the first
    // k, so that names and amounts share the same width.
    for (int p = 0; p <= k; ++p)
      cells << (p < list.size() ? text_cell(list[p].description, 10) : QString(10, u' ')) + u'|';
    return area(cells);
  }

  void page_header()
  {
    // The form feed is left out on page 1, where it would push out an empty sheet before the
    // register starts.
    line((pages->page() > 1 ? kFormFeed : QString()) + kCondensed + kDoubleWidth + title.name);
    line(title.address);
    line(info_line());
    line(QString(ruling_width(), u'='));
    QString caption = QStringLiteral("Actual/Payable/Deduction");
    // The caption is centred in 11 * k - 1 characters because the bar added after it supplies the
    // last one of the amount area.
    line(QStringLiteral("   |") + text_cell(QStringLiteral("ECODE"), 5) + u'|' + text_cell(QStringLiteral("NAME"), 20) + u'|'
         + text_cell(QStringLiteral("LEAVE"), 14) + u'|' + ALIGN_TEXT(caption, 11 * k - 1, QStringLiteral("CR")) + u'|'
         + text_cell(QStringLiteral("Total"), 10) + u'|' + text_cell(QStringLiteral("Net Payable"), 12) + u'|'
         + text_cell(QStringLiteral("Mode"), 10) + u'|' + text_cell(QStringLiteral("Signature"), 15));
    const QString before = QStringLiteral("   |") + QString(5, u' ') + u'|' + QString(20, u' ') + u'|' + QString(14, u' ') + u'|';
    const QString after = QString(10, u' ') + u'|' + QString(12, u' ') + u'|' + QString(10, u' ') + u'|' + QString(15, u' ');
    line(before + name_cells(heads.basic_allowances) + after);
    line(before + name_cells(heads.deductions) + after);
    line(QString(ruling_width(), u'='));
  }

  void workbook_header()
  {
    book->banner(BannerKind::CompanyName, title.name);
    book->banner(BannerKind::CompanyAddress, title.address);
    book->banner(BannerKind::ReportInfo, info_line());
    // Fourteen empty cells stand over the columns before the amounts: five for serial, code, name,
    // father and designation, and nine for the attendance figures. workbook_row() and
    // total_prefix() use the same fourteen.
    QList<ReportCell> bands(14);
    bands << ReportCell{QStringLiteral("Acutal")}.spanning(na + 1) << ReportCell{QStringLiteral("Payable")}.spanning(nb + 2)
          << ReportCell{QStringLiteral("Deduction")}.spanning(nd + 1);
    bands.resize(bands.size() + 4);
    book->header(bands);
    QString earnings;
    for (const SalaryHead& h : heads.basic)
      earnings += text_cell(h.description, 15) + u'|';
    earnings += QStringLiteral("TOTAL|");
    for (int p = 0; p <= k && p < nab; ++p)
      earnings += text_cell(heads.basic_allowances[p].description, 15) + u'|';
    QString deductions;
    for (const SalaryHead& h : heads.deductions)
      deductions += text_cell(h.description, 15) + u'|';
    // The text begins with a bar, so splitting it gives an empty first cell, which stands over the
    // serial number that workbook_row() writes first.
    book->header(header_cells(QStringLiteral("|CODE|Name|Guardian|Designation|WRK|EL|CL|SL|WDO|FL|CPL|OD|LOP|")
                              + earnings.left((na + nb + 1) * 16) + QStringLiteral("|Total|") + deductions
                              + QStringLiteral("Total|Net Payable|Mode|Signature")));
  }

  // The cells of a heading row written as one text, blanks kept.
  static QList<ReportCell> header_cells(const QString& text)
  {
    QList<ReportCell> cells;
    for (const QString& cell : text.split(u'|'))
      cells << ReportCell{cell};
    return cells;
  }

  // The amounts of a row at each position the register considers.
  Amounts row_amounts(const RowValues& row, std::vector<Value>* actual_values, std::vector<Value>* payable_values,
                      std::vector<Value>* deduction_values) const
  {
    // All positions start at zero, and those without a head stay so; sums and totals can therefore
    // run over the full length. The doubles serve the arithmetic, the Values handed back serve the
    // printed cells.
    Amounts a(positions);
    for (int p = 0; p <= k && p < nab; ++p) {
      const Value actual = row.value(actual_columns[static_cast<size_t>(p)]);
      const Value payable = row.value(payable_columns[static_cast<size_t>(p)]);
      a.actual[p] = actual.toDouble();
      a.payable[p] = payable.toDouble();
      (*actual_values)[p] = actual;
      (*payable_values)[p] = payable;
    }
    for (int q = 0; q < nd; ++q) {
      const Value v = row.value(deduction_columns[static_cast<size_t>(q)]);
      a.deduction[q] = v.toDouble();
      (*deduction_values)[q] = v;
    }
    return a;
  }

  static double sum(const std::vector<double>& v)
  {
    double s = 0;
    for (double x : v)
      s += x;
    return s;
  }

  QString printer_cells(const std::vector<Value>& values, int count) const
  {
    QStringList cells;
    // Positions from count onward print as blanks and are not read, so a short head list still
    // fills the area up to the next column.
    for (int p = 0; p <= k; ++p)
      cells << (p < count ? amount_value(values[p]) : QString(10, u' ')) + u'|';
    return area(cells);
  }

  // A column's text; the name is looked up without a copy, as the register reads every row.
  static QString plain(const RowValues& row, QStringView column)
  {
    // The string made here does not own its characters, so the column name must outlive the
    // lookup. The callers pass literals, which do.
    return row.value(QString::fromRawData(column.data(), column.size())).toString();
  }

  void employee(const RowValues& row)
  {
    ++serial;
    std::vector<Value> actual(positions), payable(positions), deduction(positions);
    const Amounts a = row_amounts(row, &actual, &payable, &deduction);
    const double actual_sum = sum(a.actual);
    const double payable_sum = sum(a.payable);
    const double deduction_sum = sum(a.deduction);
    const double net = payable_sum - deduction_sum;
    // Counting and adding come before the writing, and are the same for both output forms; only
    // the layout of the row differs after this point.
    count_contributors(a);
    add_to_totals(row, a, net);
    if (printing())
      printer_block(row, actual, payable, deduction, actual_sum, payable_sum, deduction_sum, net);
    else
      workbook_row(row, actual, payable, deduction, actual_sum, payable_sum, deduction_sum, net);
  }

  void count_contributors(const Amounts& a)
  {
    // Heads are recognised by their exact description, upper case included. A zero deduction does
    // not count as a contribution.
    for (int q = 0; q < nd; ++q) {
      if (a.deduction[q] == 0)
        continue;
      if (heads.deductions[q].description == QLatin1String("PF"))
        ++pf_count;
      else if (heads.deductions[q].description == QLatin1String("ESI"))
        ++esi_count;
    }
  }

  void add_to_totals(const RowValues& row, const Amounts& a, double net)
  {
    // The group is filled in every order, also by code or name, since the summary is written in
    // all of them. group_net matters only where groups have their own headings.
    Group& g = groups[group_index(group_of(row))];
    for (size_t p = 0; p < positions; ++p) {
      for (Amounts* list : {&group_lists, &grand_lists, &g.totals}) {
        list->actual[p] += a.actual[p];
        list->payable[p] += a.payable[p];
        list->deduction[p] += a.deduction[p];
      }
    }
    if (printing())
      pages->add(net);
    if (grouped())
      group_net += net;
  }

  void block_line(const QString& serial_text, const QString& code, const QString& name, const QString& leave,
                  const QString& amounts, const QString& total, const QString& net_text, const QString& pay_mode)
  {
    // There is no bar between amounts and total because the amount area already ends with one.
    line(serial_text + u'|' + code + u'|' + name + u'|' + text_cell(leave, 14) + u'|' + amounts + total + u'|' + net_text
         + u'|' + pay_mode + u'|' + QString(15, u' '));
  }

  // The days of a regular row's month that it does not pay, which its loss of pay holds.
  OutsideService outside_of_service(const RowValues& row) const
  {
    return outside_service(MONTH_FIRST_DATE(choice.month), row, row_date(row, "edoj"), row_date(row, "edol"));
  }
  // The loss of pay in service: the row's own, less the days the month does not pay.
  static QString loss_of_pay(const RowValues& row, const OutsideService& outside)
  {
    // For example, a stored loss of pay of 12 with 10 days before joining shows 2 here, and the 10
    // are named on a line of their own. Without such days the column's text is shown as it stands.
    return outside.total() > 0 ? number_text(row.value(QStringLiteral("lop")).toDouble() - outside.total())
                               : plain(row, u"lop");
  }

  // Writes one employee as a block of lines: full-month amounts, payable amounts, then deductions
  // with the net payable, followed by two lines that hold attendance only. Days outside service
  // add up to three lines and line_gap adds blank ones, so a row with no such days and a gap of 2
  // takes seven lines.
  void printer_block(const RowValues& row, const std::vector<Value>& actual, const std::vector<Value>& payable,
                     const std::vector<Value>& deduction, double actual_sum, double payable_sum, double deduction_sum,
                     double net)
  {
    const QString blank3(3, u' ');
    const QString blank5(5, u' ');
    const QString blank20(20, u' ');
    const QString blank10(10, u' ');
    const QString blank12(12, u' ');
    // The same limit as in row_amounts(), which reads positions 0 to k at most; beyond it the
    // values were not filled.
    const int shown = std::min(nab, k + 1);
    const QString type = row.value(QStringLiteral("salarytype")).toString().trimmed();
    // Only a row of type A has its loss of pay split into days in and out of service; other types
    // get an empty result, so none of the extra lines below appear.
    const OutsideService outside = type == QLatin1String("A") ? outside_of_service(row) : OutsideService{};
    block_line(FORMAT_COLUMN(ctx, Value(serial), 3), text_cell(plain(row, u"ecode"), 5), text_cell(plain(row, u"name"), 20),
               QStringLiteral("WRK:") + plain(row, u"wrk") + QStringLiteral(" EL:") + plain(row, u"el"),
               printer_cells(actual, shown), amount(actual_sum), blank12, text_cell(plain(row, u"epaymentmode"), 10));
    block_line(blank3, blank5, text_cell(plain(row, u"father"), 20),
               QStringLiteral("CPL:") + plain(row, u"cpl") + QStringLiteral(" CL:") + plain(row, u"cl"),
               printer_cells(payable, shown), amount(payable_sum), blank12, blank10);
    block_line(blank3, blank5, choice.designation ? text_cell(plain(row, u"edesignation"), 20) : blank20,
               QStringLiteral("CPLW:") + plain(row, u"cpl") + QStringLiteral(" ML:") + plain(row, u"ml"),
               printer_cells(deduction, nd), amount(deduction_sum), amount(net, 12), blank10);
    block_line(blank3, blank5, blank20, QStringLiteral("WDO:") + plain(row, u"wdo") + QStringLiteral(" FL:") + plain(row, u"fl"),
               blank_area(), blank10, blank12, blank10);
    const QString lop = type == QLatin1String("L") ? QStringLiteral("0") : loss_of_pay(row, outside);
    block_line(blank3, blank5, blank20, QStringLiteral("LOP:") + lop, blank_area(), blank10, blank12, blank10);
    // The days the month does not pay are named beneath, as the slips name them.
    for (const auto& [name, days] :
         {std::pair{"Bef.Join:", outside.before_joining}, std::pair{"Aft.Left:", outside.after_leaving},
          std::pair{"W/o Rev.:", outside.without_revision}})
      if (days > 0)
        block_line(blank3, blank5, blank20, QString::fromLatin1(name) + number_text(days), blank_area(), blank10, blank12,
                   blank10);
    // A negative gap counts as none.
    const int gap = std::max(choice.line_gap, 0);
    for (int i = 0; i < gap; ++i)
      block_line(blank3, blank5, blank20, QString(), blank_area(), blank10, blank12, blank10);
  }

  void workbook_row(const RowValues& row, const std::vector<Value>& actual, const std::vector<Value>& payable,
                    const std::vector<Value>& deduction, double actual_sum, double payable_sum, double deduction_sum,
                    double net)
  {
    // Without the designation choice the cell is still written, but empty, because dropping it
    // would shift every later column against the headings.
    QList<ReportCell> cells{ReportCell::value(FORMAT_COLUMN(ctx, Value(serial), 3)),
                            ReportCell::text_of(plain(row, u"ecode")),
                            ReportCell::text_of(plain(row, u"name")),
                            ReportCell::text_of(plain(row, u"father")),
                            ReportCell::text_of(choice.designation ? plain(row, u"edesignation") : QString())};
    // The order of these nine columns has to stay in step with the heading row, as nothing but the
    // position ties a figure to its heading.
    for (const QStringView leave : {u"wrk", u"el", u"cl", u"ml", u"wdo", u"fl", u"cpl", u"od", u"lop"})
      cells << ReportCell::value(plain(row, leave));
    for (int p = 0; p < na; ++p)
      cells << ReportCell::value(amount_value(actual[p]));
    cells << ReportCell::number(actual_sum, 2);
    for (int p = 0; p <= nb; ++p)
      cells << ReportCell::value(amount_value(p < static_cast<int>(positions) ? payable[p] : Value()));
    cells << ReportCell::number(payable_sum, 2);
    for (int q = 0; q < nd; ++q)
      cells << ReportCell::value(amount_value(deduction[q]));
    cells << ReportCell::number(deduction_sum, 2) << ReportCell::number(net, 2)
          << ReportCell::text_of(plain(row, u"epaymentmode")) << ReportCell{};
    book->data(cells);
  }

  QString group_of(const RowValues& row) const
  {
    // Every order but Department groups by location, so a register by code or name ends with a
    // location-wise summary. summary_title() makes the same choice.
    return choice.order == SalaryRegisterOrder::Department ? plain(row, u"edepartment") : plain(row, u"elocation");
  }

  int group_index(const QString& name)
  {
    // An unknown name gets the current size of groups as its index, which is the place the new
    // entry takes on the next line. The insert must therefore come before the append.
    auto at = group_at.constFind(name);
    if (at == group_at.cend()) {
      at = group_at.insert(name, static_cast<int>(groups.size()));
      groups << Group{name, Amounts(positions)};
    }
    return *at;
  }

  // Cells of a totals line at positions 0 to K, each position written added to the sum.
  QString total_cells(const std::vector<double>& list, double* total) const
  {
    QStringList cells;
    *total = 0;
    // The sum covers positions 0 to k, the same ones row_amounts() reads, so a total agrees with
    // the rows above it. area() cuts the text to k cells, not the sum.
    for (int p = 0; p <= k && p < static_cast<int>(list.size()); ++p) {
      cells << amount(list[p]) + u'|';
      *total += list[p];
    }
    return area(cells);
  }

  QString totals_title(char kind) const
  {
    // Kinds are D for department and L for location; anything else gives the grand total, for
    // which callers pass G.
    return kind == 'D' ? QStringLiteral("Department Total") : kind == 'L' ? QStringLiteral("Location Total")
                                                                          : QStringLiteral("Grand Total");
  }

  void totals(char kind)
  {
    // A reference, not a copy: group_lists may be cleared only after the lines are written, as
    // happens at the end.
    const Amounts& lists = kind == 'G' ? grand_lists : group_lists;
    if (printing()) {
      line(totals_title(kind));
      double actual = 0, payable = 0, deduction = 0;
      const QString blank3(3, u' '), blank5(5, u' '), blank20(20, u' '), blank10(10, u' '), blank12(12, u' ');
      // total_cells() also fills the sum, so the three calls must come before the lines that print
      // the sums.
      const QString a = total_cells(lists.actual, &actual);
      const QString p = total_cells(lists.payable, &payable);
      const QString d = total_cells(lists.deduction, &deduction);
      block_line(blank3, blank5, blank20, QString(), a, amount(actual), blank12, blank10);
      block_line(blank3, blank5, blank20, QString(), p, amount(payable), blank12, blank10);
      block_line(blank3, blank5, blank20, QString(), d, amount(deduction), amount(payable - deduction, 12), blank10);
      block_line(blank3, blank5, blank20, QString(), blank_area(), blank10, blank12, blank10);
      block_line(blank3, blank5, blank20, QString(), blank_area(), blank10, blank12, blank10);
    } else {
      workbook_totals(kind == 'G', totals_title(kind), lists);
    }
    group_lists = Amounts(positions);
  }

  void workbook_totals(bool grand, const QString& title_text, const Amounts& lists)
  {
    double actual = 0, payable = 0, deduction = 0;
    // Row totals are added up again from the positions here, with the same limit as for a single
    // row.
    for (int p = 0; p <= k && p < static_cast<int>(positions); ++p) {
      actual += lists.actual[p];
      payable += lists.payable[p];
      deduction += lists.deduction[p];
    }
    QList<ReportCell> cells = total_prefix(title_text);
    for (int p = 0; p < na; ++p)
      cells << ReportCell::value(amount(lists.actual[p]));
    cells << ReportCell::number(actual, 2);
    for (int p = 0; p <= nb; ++p)
      cells << ReportCell::value(amount(p < static_cast<int>(positions) ? lists.payable[p] : 0));
    cells << ReportCell::value(amount(payable));
    for (int q = 0; q < nd; ++q)
      cells << ReportCell::value(amount(lists.deduction[q]));
    cells << ReportCell::number(deduction, 2) << ReportCell::number(payable - deduction, 2) << ReportCell{};
    if (grand)
      book->grand_total(cells);
    else
      book->sub_total(cells);
  }

  static QList<ReportCell> total_prefix(const QString& title_text)
  {
    // Four empty cells, the title under the designation heading, and nine empty cells make
    // fourteen, so the first amount falls under the first amount heading.
    QList<ReportCell> cells(4);
    cells << ReportCell::text_of(title_text);
    cells.resize(cells.size() + 9);
    return cells;
  }

  QString summary_title() const
  {
    return choice.order == SalaryRegisterOrder::Department ? QStringLiteral("Department Wise Summary")
                                                     : QStringLiteral("Location Wise Summary");
  }

  // Lists the groups in the order their first rows came, each with its sums over the whole
  // register. The workbook reuses the sub-total layout with the group's name as title; the printer
  // text takes three lines a group: full-month, payable, and deductions with the net.
  void summary()
  {
    if (!printing()) {
      QList<ReportCell> title_row = total_prefix(summary_title());
      title_row << ReportCell{};
      book->sub_total(title_row);
      for (const Group& g : std::as_const(groups))
        workbook_totals(false, g.name, g.totals);
      return;
    }
    line(summary_title());
    for (const Group& g : std::as_const(groups)) {
      double actual = 0, payable = 0, deduction = 0;
      // Twenty blanks, a name of 25 and a bar make 46 characters, and the amount area adds 11 * k.
      // Cutting there puts the sums of the three lines in one column.
      const int cut = 11 * k + 46;
      const QString a = total_cells(g.totals.actual, &actual);
      const QString p = total_cells(g.totals.payable, &payable);
      const QString d = total_cells(g.totals.deduction, &deduction);
      line((QString(20, u' ') + text_cell(g.name, 25) + u'|' + a).left(cut) + amount(actual) + u'|' + QString(12, u' '));
      line((QString(45, u' ') + u'|' + p).left(cut) + amount(payable) + u'|' + QString(12, u' '));
      line((QString(45, u' ') + u'|' + d).left(cut) + amount(deduction) + u'|' + amount(payable - deduction, 12));
    }
  }

  // Called for each row before it is written. On a new group it closes the previous one with its
  // totals, clears the sums and writes the next heading; while the name stays the same it does
  // nothing.
  void change_group(const RowValues& row)
  {
    const QString value = group_of(row);
    if (!current_group.isEmpty() && value == current_group)
      return;
    current_group = value;
    const char kind = choice.order == SalaryRegisterOrder::Department ? 'D' : 'L';
    // Still zero at the first row, so no totals are written ahead of the first heading.
    if (group_net != 0) {
      if (printing())
        ruling();
      group_net = 0;
      totals(kind);
      if (printing())
        line(QString(ruling_width(), u'-') + kFormFeed);
    }
    // A group that nets to nothing writes no totals, and its amounts are not the next group's.
    group_lists = Amounts(positions);
    // heading_written is false for the first group, which begins on the page already started
    // rather than leaving that one empty.
    if (printing() && heading_written && choice.group_on_new_page)
      pages->new_page();
    const QString heading = (kind == 'D' ? QStringLiteral("Department : ") : QStringLiteral("Location : ")) + value;
    if (printing())
      line(kDoubleWidth + heading);
    else
      book->heading(1, {ReportCell{}, ReportCell{}, ReportCell::value(heading)});
    heading_written = true;
  }

  // Called back by pages when a page ends, with the net payable added since the page began.
  void page_footer(double page_net)
  {
    ruling();
    line(text_cell(QStringLiteral("PAGE WISE GRANT TOTAL"), 90) + amount(page_net) + QString(31, u' '));
    ruling();
  }

  void closing_lines()
  {
    if (printing()) {
      line(QString());
      line(QString());
      line(kDoubleWidth + QStringLiteral("Employees Contributing P.F ") + QString::number(pf_count) + QString(10, u' ')
           + QStringLiteral("Employees Contributing E.S.I ") + QString::number(esi_count));
      line(QString());
      line(QString());
      line(QString());
      line(kDoubleWidth
           + QStringLiteral("Prepared By          Checked By          Authorised By         Approved By         Mgr.Finance"));
    } else if (other_country(title.company)) {
      // The same two counters appear under other captions for such a company; other workbooks end
      // without these lines.
      book->data({ReportCell{}, ReportCell{}, ReportCell::text_of(QStringLiteral("IRPS  Members : ") + QString::number(pf_count))});
      book->data({ReportCell{}, ReportCell{}, ReportCell::text_of(QStringLiteral("Union Members : ") + QString::number(esi_count))});
    }
  }
};

RegisterWriter::RegisterWriter(AppContext& ctx, const CompanyTitle& title, const RegisterHeads& heads,
                               const RegisterChoice& choice, RegisterMode mode, const QString& path)
  : s_(std::make_unique<State>(ctx, title, heads, choice, mode, path))
{
  State& s = *s_;
  s.na = static_cast<int>(heads.basic.size());
  s.nab = static_cast<int>(heads.basic_allowances.size());
  s.nb = s.nab - s.na;
  s.nd = static_cast<int>(heads.deductions.size());
  // Room for the longer of allowances and deductions, plus one cell. With 2 basic heads, 3
  // allowances and 4 deductions, k is 5 and positions is max(6, 5, 4) = 6. k is at least 1 even
  // with no heads at all.
  s.k = 1 + std::max(s.nb, s.nd);
  // One position more than a line shows, and room for every head: the totals never lose a head.
  s.positions = static_cast<size_t>(std::max({s.k + 1, s.nab, s.nd}));
  s.group_lists = Amounts(s.positions);
  s.grand_lists = Amounts(s.positions);
  // Column names are worked out once here, not for every row, and in lower case because that is
  // how a row's columns are looked up. The payable amount stands under the head's own description,
  // the full-month amount under a separate column.
  for (const SalaryHead& h : heads.basic_allowances) {
    s.actual_columns.push_back(h.full_month_column().toLower());
    s.payable_columns.push_back(h.description.toLower());
  }
  for (const SalaryHead& h : heads.deductions)
    s.deduction_columns.push_back(h.description.toLower());
}

// Defined here because unique_ptr can delete State only where the type is complete, and the header
// merely declares it.
RegisterWriter::~RegisterWriter() = default;

const QList<LeftOut>& RegisterWriter::left_out() const
{
  return s_->left_out;
}

// Must succeed before row() or finish() is called, as both write through the objects created here.
bool RegisterWriter::begin()
{
  State& s = *s_;
  if (s.printing()) {
    s.printer.emplace(s.path);
    if (!s.printer->open())
      return false;
    // The callbacks hold a reference to State. It lives on the heap behind s_, so its address
    // stays the same as long as the writer exists.
    s.pages.emplace(*s.printer, kRegisterBreakAfter, [&s] { s.page_header(); },
                    [&s](double page_net) { s.page_footer(page_net); });
    // Escape, C and a number set the page length in lines, and must reach the printer ahead of the
    // first page. The literal is in two parts because C is a hexadecimal digit and would otherwise
    // be read as part of the \x escape.
    s.line(QStringLiteral("\x1B" "C") + QChar(kPageLength));
    s.pages->start();
  } else {
    s.book.emplace(s.path);
    if (!s.book->open())
      return false;
    s.workbook_header();
  }
  return true;
}

void RegisterWriter::row(const RowValues& row)
{
  State& s = *s_;
  // A row not computed since its data last changed is no salary yet.
  if (!row.value(QStringLiteral("documented")).toBool()) {
    // The row is remembered by trimmed, upper-case code and month, then skipped before it can
    // touch any total, group or serial number.
    add_left_out(s.left_out, {{State::plain(row, u"ecode").trimmed().toUpper(), MONTH_FIRST_DATE(s.choice.month)}});
    return;
  }
  s.group_index(s.group_of(row));
  if (s.grouped())
    s.change_group(row);
  // The break has to come before employee(), which adds the net to the page total; otherwise the
  // old page's footer would include a row printed on the next page.
  if (s.printing())
    s.pages->break_if_full();
  s.employee(row);
}

bool RegisterWriter::finish()
{
  State& s = *s_;
  if (s.printing() && s.heading_written)
    s.ruling();
  // change_group() writes a group's totals when the next one begins, so the last group has to be
  // closed here.
  if (s.grouped())
    s.totals(s.choice.order == SalaryRegisterOrder::Department ? 'D' : 'L');
  if (s.printing() && s.heading_written)
    s.ruling();
  // The grand total stands both before and after the summary. This works because totals() clears
  // the group sums but leaves the grand ones.
  s.totals('G');
  if (s.printing()) {
    s.line(kFormFeed);
    s.pages->new_page();
  }
  s.summary();
  if (s.printing())
    s.ruling();
  s.totals('G');
  s.closing_lines();
  return s.printing() ? s.printer->close() : s.book->close();
}

RegisterHeads register_heads(db::Connection& conn, int company, const QDate& date)
{
  // The writer takes the first na entries of the second list to be the basic heads of the first
  // list, so both must come from the same month and keep the basic heads in front.
  return {LOAD_SALARY_STRUCTURE(conn, company, date, {QStringLiteral("A")}),
          LOAD_SALARY_STRUCTURE(conn, company, date, {QStringLiteral("A"), QStringLiteral("B")}),
          LOAD_SALARY_STRUCTURE(conn, company, date, {QStringLiteral("D")})};
}

// Builds the statement piece by piece together with its parameters. The company is $1, and each
// later value is appended to params as its condition is added, so the two must grow in step.
db::Result register_rows(db::Connection& conn, int company, const RegisterChoice& choice)
{
  const QDate first = MONTH_FIRST_DATE(choice.month);
  // The last day of the month: for February 2024, the 1st plus 29 - 1 days gives the 29th.
  const QDate last = first.addDays(first.daysInMonth() - 1);
  QList<Value> params{Value(company)};
  QString sql = QStringLiteral(
                  "SELECT %1 AS name, p.edesignation, p.edepartment, p.epaymentmode, p.father_name AS father, "
                  "p.elocation, p.edoj, p.edol, s.* FROM employee_master p "
                  "JOIN %2 ON s.company = p.company AND s.ecode = p.ecode WHERE p.company = $1")
                  .arg(full_name_sql(QStringLiteral("p.")), salary_rows_sql(QStringLiteral("s")));
  if (!choice.locations.isEmpty())
    sql += QStringLiteral(" AND p.elocation IN (%1)").arg(bound_list(choice.locations, params));
  params << Value(first) << Value(last);
  // The two dates were just appended, so their numbers are the last two: $2 and $3 when no
  // locations are chosen.
  sql += QStringLiteral(" AND ") + in_service_sql(QStringLiteral("p"), params.size() - 1, params.size());
  // The column names are fixed here and go into the statement directly, while the chosen texts are
  // bound. An empty text adds no condition.
  const QList<QPair<const char*, QString>> combos{{"edepartment", choice.department},
                                                  {"ecategory", choice.category},
                                                  {"egrade", choice.grade},
                                                  {"elevel", choice.level}};
  for (const auto& [column, text] : combos)
    if (!text.isEmpty())
      sql += QStringLiteral(" AND p.%1 = %2").arg(QString::fromLatin1(column), bound(Value(text), params));
  // Salary rows carry the first day of their month, whichever day the choice names.
  sql += QStringLiteral(" AND s.mth = ") + bound(Value(first), params);
  // Employees lacking a name part are put first explicitly; otherwise their place would depend on
  // the database's default for nulls.
  const QString names = QStringLiteral("p.fname NULLS FIRST, p.mname NULLS FIRST, p.lname NULLS FIRST");
  // Department and location must be the leading sort key, since the writer starts a new heading
  // whenever the value differs from the row before.
  switch (choice.order) {
  case SalaryRegisterOrder::Code: sql += QStringLiteral(" ORDER BY s.ecode"); break;
  case SalaryRegisterOrder::Name: sql += QStringLiteral(" ORDER BY ") + names; break;
  case SalaryRegisterOrder::Department: sql += QStringLiteral(" ORDER BY p.edepartment NULLS FIRST, ") + names; break;
  case SalaryRegisterOrder::Location: sql += QStringLiteral(" ORDER BY p.elocation NULLS FIRST, ") + names; break;
  }
  // Ties in a stable order: an employee's regular row before the arrears.
  sql += QStringLiteral(", s.ecode, s.salarytype, s.rowpos");
  return conn.exec(sql, params);
}

QString payment_register_path() { return install_path(QStringLiteral("REPORTS/PAYMENT_REGISTER.TXT")); }

QString PRINT_PAYMENT_REGISTER(AppContext& ctx, const RegisterChoice& choice, const RegisterHeads& heads,
                               RegisterMode mode)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString path = payment_register_path();
  // The rows are selected before begin() opens the file, so a statement that throws leaves an
  // earlier register as it was.
  const db::Result rows = register_rows(conn, ctx.mCOMPANY_NUMBER, choice);
  RegisterWriter writer(ctx, company_title(conn, ctx.mCOMPANY_NUMBER), heads, choice, mode, path);
  if (!writer.begin())
    return {};
  for_each_row(rows, [&](const RowValues& row) { writer.row(row); });
  // finish() closes the file, which has to happen before the editor or the export reads it.
  if (!writer.finish())
    return {};
  if (mode == RegisterMode::Printer)
    open_document(ctx, path);
  else if (!EXPORT_TO_EXCEL(ctx, path, QStringLiteral("|"), QStringLiteral("Salary Register")))
    return {};
  // Reached only when the register was written and, for the workbook, exported; after a failure
  // the user is not told of employees left out.
  say_left_out(ctx, writer.left_out(), QStringLiteral("register"));
  return path;
}
