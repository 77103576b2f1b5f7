/*
 * Lists what each employee of one payment mode is to be paid for a month, as paged printer text or
 * as a text file for a workbook. PRINT_PAYMENT_LIST is the way in: it writes the file through a
 * ListWriter, opens or exports it, and then tells who was left out. The writer reads the employees
 * first, then the salary rows of each, reduces every row to a net amount and sends it to the
 * output chosen. Rows that may not yet reach a document are set aside by employee and month
 * instead of being printed.
 */
#include "salary_documents/payment_list.h"

#include "db/column_of.h"
#include "employees/employee.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/open_document.h"
#include "common/dates.h"
#include "payroll/documented_salary.h"
#include "reports/excel_export.h"
#include "common/paged_text.h"
#include "reports/report_text_writer.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "salary_documents/slip_employees.h"

#include <QLocale>

#include <optional>

namespace {

constexpr int kRuleWidth = 73;
constexpr int kPageBreakAfter = 57;

// What a line needs of an employee; in bank mode the name may be that of the account holder.
struct ListEmployee {
  QString ecode;
  QString name;
  QString bankac;
};

QString order_by(PaymentListOrder order)
{
  switch (order) {
  case PaymentListOrder::Code: return QStringLiteral(" ORDER BY ecode");
  // This sorts by the name as selected, so a bank list follows the account names where they are
  // given.
  case PaymentListOrder::Name: return QStringLiteral(" ORDER BY name, ecode");
  case PaymentListOrder::Department: return QStringLiteral(" ORDER BY edepartment NULLS FIRST, ecode");
  }
  return {};
}

// The employees of the payment mode in service in the month, as the register takes them: a leaver's
// final salary is paid by his payment mode as every other salary of the month.
QList<ListEmployee> list_employees(db::Connection& conn, int company, const PaymentListChoice& c, const QDate& first)
{
  const bool bank = c.mode == PaymentMode::Bank;
  // Bank lists print the name on the account, and fall back to the employee's full name when it is
  // null or empty.
  const QString name = bank ? QStringLiteral("CASE WHEN COALESCE(bankacname, '') <> '' THEN bankacname ELSE %1 END")
                                .arg(full_name_sql())
                            : full_name_sql();
  const QString mode = bank ? QStringLiteral("Bank") : c.mode == PaymentMode::Cash ? QStringLiteral("Cash")
                                                                                   : QStringLiteral("Cheque");
  QList<Value> params{Value(company), Value(mode)};
  QString sql = QStringLiteral("SELECT ecode, %1 AS name, bankac FROM employee_master WHERE company = $1 "
                               "AND epaymentmode = $2")
                  .arg(name)
                + class_conditions(c.filter, params)
                + QStringLiteral(" AND ");
  // The two dates must be the last values added when in_service_sql is called, since their
  // placeholders are counted from the end. With no class conditions the list then holds four
  // values, and the dates are $3 and $4; a bank name added afterwards becomes $5.
  params << Value(first) << Value(first.addDays(first.daysInMonth() - 1));
  sql += in_service_sql(QString(), static_cast<int>(params.size()) - 1, static_cast<int>(params.size()));
  // An empty bank name sets no condition, so the list then covers the employees of every bank.
  if (bank && !c.bank.isEmpty())
    sql += QStringLiteral(" AND bankname = ") + bound(Value(c.bank), params);
  QList<ListEmployee> list;
  for (const SlipEmployee& e : slip_employee_map().read(conn.exec(sql + order_by(c.order), params)))
    list << ListEmployee{e.ecode, e.name, e.bankac};
  return list;
}

// Writes one list to one of two outputs, chosen at construction. An object serves a single call of
// write, because the serial number, the total and the employees left out are not reset.
class ListWriter {
public:
  // The title, heads and choice are kept as references and must outlive the writer.
  ListWriter(AppContext& ctx, const CompanyTitle& title, const QList<SalaryHead>& heads, const PaymentListChoice& c,
             RegisterMode mode)
    : ctx_(ctx), title_(title), heads_(heads), c_(c), printing_(mode == RegisterMode::Printer),
      first_(MONTH_FIRST_DATE(c.month)), bank_(c.mode == PaymentMode::Bank)
  {
  }

  bool write(const QString& path)
  {
    if (printing_) {
      printer_.emplace(path);
      if (!printer_->open())
        return false;
      // Both callbacks write through pages_, so start may run only once emplace has finished and
      // pages_ holds its object.
      pages_.emplace(*printer_, kPageBreakAfter, [this] { page_header(); }, [this](double page) { total(page); });
      pages_->start();
    } else {
      book_.emplace(path);
      if (!book_->open())
        return false;
      workbook_header();
    }
    db::Connection& conn = ctx_.CS_BRIMVALETTA;
    for (const ListEmployee& e : list_employees(conn, title_.company, c_, first_)) {
      // A break is asked for once per employee, before the rows, and not between two lines of the
      // same employee.
      if (printing_)
        pages_->break_if_full();
      // The number counts employees, not lines: separate lines of one employee share it, and an
      // employee without a printed row still uses one up.
      ++serial_;
      for (const RowValues& row : salary_rows(conn, e.ecode)) {
        // A row not computed since its data last changed is no salary yet.
        if (!row.value(QStringLiteral("documented")).toBool()) {
          add_left_out(left_out_, {{e.ecode.trimmed().toUpper(), first_}});
          continue;
        }
        line(e, net_payable(row));
      }
    }
    if (printing_) {
      // No page break follows the last page, so its total is written here, before the file is
      // closed.
      total(pages_->page_totals());
      return printer_->close();
    }
    book_->grand_total({ReportCell{}, ReportCell::text_of(text_cell(QStringLiteral("TOTAL NET PAYABLE"), 60)), ReportCell{},
                        ReportCell::value(FORMAT_COLUMN(ctx_, Value(book_total_), 12, 2))});
    return book_->close();
  }

  // The employees left out: not computed since their data last changed.
  const QList<LeftOut>& left_out() const { return left_out_; }

private:
  QString kind_text() const
  {
    return bank_ ? c_.bank + QStringLiteral(" Transfer")
           : c_.mode == PaymentMode::Cheque ? QStringLiteral("Cheque Printing")
                                            : QStringLiteral("Cash Payment");
  }

  QString title_line() const
  {
    return QStringLiteral("Salary ") + kind_text() + QStringLiteral(" Statement for the month of ")
           + QLocale::c().toString(first_, QStringLiteral("MMM-yyyy"));
  }

  void workbook_header()
  {
    book_->banner(BannerKind::CompanyName, title_.name);
    book_->banner(BannerKind::CompanyAddress, title_.address);
    book_->banner(BannerKind::ReportInfo, title_line());
    // The data lines follow these headings cell by cell: five in bank mode, four otherwise, the
    // last one left blank for the signature.
    QList<ReportCell> headings{ReportCell{QStringLiteral("SNo.")}, ReportCell{QStringLiteral("NAME")}};
    if (bank_)
      headings << ReportCell{QStringLiteral("Bank Account")};
    headings << ReportCell{QStringLiteral("NET PAYABLE")} << ReportCell{QStringLiteral("Signature")};
    book_->header(headings);
  }

  void page_header()
  {
    const QString rule(kRuleWidth, u'=');
    pages_->write_line(QString(QChar(15)) + QChar(14) + title_.name);
    pages_->write_line(title_.address + QChar(18));
    pages_->write_line(title_line());
    pages_->write_line(rule);
    pages_->write_line(text_cell(QStringLiteral("SNo."), 6) + u'|' + text_cell(QStringLiteral("NAME"), 30) + u'|'
                       + (bank_ ? text_cell(QStringLiteral("Bank Acnt No."), 20) + u'|' : QString())
                       + text_cell(QStringLiteral("NET PAYABLE"), 12) + QStringLiteral("|  Signature"));
    pages_->write_line(rule);
  }

  void total(double page_total)
  {
    const QString rule(kRuleWidth, u'=');
    pages_->write_line(rule);
    pages_->write_line(text_cell(QStringLiteral("TOTAL NET PAYABLE"), 80) + FORMAT_COLUMN(ctx_, Value(page_total), 12, 2));
    pages_->write_line(rule);
  }

  // The employee's rows of the kind chosen; the arrears (or every row) added together into one.
  // Each says whether a document may read it ("documented"); rows added together may only when
  // each of them may.
  QList<RowValues> salary_rows(db::Connection& conn, const QString& ecode) const
  {
    // All three values are used by both statements below. The rows are read with their
    // "documented" flag rather than filtered by it, because write has to name the employees whose
    // rows it holds back.
    const QList<Value> params{Value(title_.company), Value(ecode), Value(first_)};
    const QString where = QStringLiteral(" FROM %1 WHERE s.company = $1 AND s.ecode = $2 AND s.mth = $3")
                            .arg(salary_rows_sql(QStringLiteral("s")));
    if (c_.kind == PaymentKind::Salary || c_.kind == PaymentKind::SeparateLines) {
      // Type A alone is the salary proper; separate lines take every type, one line per row.
      const QString type = c_.kind == PaymentKind::Salary ? QStringLiteral(" AND s.salarytype = 'A'") : QString();
      return row_values_of(
        conn.exec(QStringLiteral("SELECT s.*") + where + type + QStringLiteral(" ORDER BY s.salarytype, s.rowpos"),
                  params));
    }
    QStringList sums;
    // Each sum keeps the name of its column, so net_payable reads an added row just as it reads a
    // single one.
    for (const SalaryHead& h : heads_)
      sums << QStringLiteral("sum(s.%1) AS %1").arg(h.description.toLower());
    sums << QStringLiteral("bool_and(s.documented) AS documented");
    const QString type = c_.kind == PaymentKind::Arrear ? QStringLiteral(" AND s.salarytype <> 'A'") : QString();
    // The grouping also matters when nothing matches: it yields no row, where a bare sum would
    // yield one row of nulls and so a line for an employee without arrears.
    return row_values_of(conn.exec(QStringLiteral("SELECT s.ecode, ") + sums.join(QStringLiteral(", ")) + where + type
                                     + QStringLiteral(" GROUP BY s.ecode, s.mth"),
                                   params));
  }

  // Earnings less deductions, in whole cents so that page totals of any size stay exact.
  double net_payable(const RowValues& row) const
  {
    qint64 cents = 0;
    for (const SalaryHead& h : heads_) {
      // Each amount is rounded to cents before it is added: 1000.10 less a deduction of 100.05 is
      // 100010 - 10005 = 90005, or 900.05. Every type other than D is added, so the heads handed
      // in must be earnings and deductions only.
      const qint64 v = qRound64(row.value(h.description.toLower()).toDouble() * 100);
      cents += h.tp == QLatin1String("D") ? -v : v;
    }
    return cents / 100.0;
  }

  void line(const ListEmployee& e, double net)
  {
    const QString serial = FORMAT_COLUMN(ctx_, Value(serial_), 6);
    const QString amount = FORMAT_COLUMN(ctx_, Value(net), 12, 2);
    // The two outputs total differently: the printer text gives its amounts to pages_ for the page
    // total, the workbook text adds up the whole list in book_total_.
    if (printing_) {
      QString account = e.bankac;
      pages_->add(net);
      pages_->write_line(serial + u'|' + text_cell(e.name, 30) + u'|'
                         + (bank_ ? ALIGN_TEXT(account, 20, QStringLiteral("L")) + u'|' : QString()) + amount + u'|');
      return;
    }
    book_total_ += net;
    QList<ReportCell> cells{ReportCell::value(serial), ReportCell::text_of(text_cell(e.name, 30))};
    if (bank_)
      cells << ReportCell::text_of(e.bankac.left(20).leftJustified(20, u' '));
    cells << ReportCell::value(amount) << ReportCell{};
    book_->data(cells);
  }

  AppContext& ctx_;
  const CompanyTitle& title_;
  const QList<SalaryHead>& heads_;
  const PaymentListChoice& c_;
  const bool printing_;
  const QDate first_;
  const bool bank_;
  // Only the members of the chosen output are filled: printer_ and pages_ for the printer, book_
  // for the workbook. pages_ is built on the printer's writer and is declared after it, so it is
  // destroyed first.
  std::optional<AnsiTextWriter> printer_;
  std::optional<PagedText<double>> pages_;
  std::optional<ReportTextWriter> book_;
  int serial_ = 0;
  double book_total_ = 0;
  QList<LeftOut> left_out_;
};

} // namespace

QStringList payment_banks(db::Connection& conn)
{
  // Null and empty names are kept out, since an empty bank in the choice stands for no bank
  // condition.
  const db::Result r = conn.exec(QStringLiteral("SELECT DISTINCT bankname FROM employee_master "
                                                "WHERE COALESCE(bankname, '') <> '' ORDER BY bankname"));
  return db::column_of(r);
}

bool write_payment_list(AppContext& ctx, const CompanyTitle& title, const QList<SalaryHead>& heads,
                        const PaymentListChoice& choice, RegisterMode mode, const QString& path,
                        QList<LeftOut>* left_out)
{
  ListWriter writer(ctx, title, heads, choice, mode);
  const bool written = writer.write(path);
  // The list is handed over even when writing failed, and then holds those found up to that point.
  // A caller that does not want it passes null.
  if (left_out)
    *left_out = writer.left_out();
  return written;
}

QString payment_list_path() { return install_path(QStringLiteral("REPORTS/BANK_CASH_CHEQUE.TXT")); }

QString PRINT_PAYMENT_LIST(AppContext& ctx, const PaymentListChoice& choice, const QList<SalaryHead>& heads,
                           RegisterMode mode)
{
  const QString path = payment_list_path();
  QList<LeftOut> left_out;
  // An empty path tells the caller that the file could not be written or, for the workbook, not
  // exported; in both cases nothing is said about employees left out. The title is a temporary
  // that lives until this call returns, which is as long as the writer refers to it.
  if (!write_payment_list(ctx, company_title(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER), heads, choice, mode, path,
                          &left_out))
    return {};
  if (mode == RegisterMode::Printer)
    open_document(ctx, path);
  else if (!EXPORT_TO_EXCEL(ctx, path, QStringLiteral("|"), QStringLiteral("Bank/Cash List")))
    return {};
  say_left_out(ctx, left_out, QStringLiteral("payment list"));
  return path;
}
