/*
 * Reads the salary rows of a period in one statement, sets aside those that reach no document and
 * prints the rest as fixed-width text. The rows come sorted by employee code and both layouts
 * depend on it: a change of code closes one employee and opens the next. LedgerWriter holds a
 * MonthColumn for each month of the period. The detail layout gathers the whole company's sums
 * there for its last block, while the summary layout fills it for one employee at a time and
 * empties it in between.
 */
#include "salary_documents/salary_ledger.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "payroll/documented_salary.h"
#include "payroll/engine_month.h"
#include "common/employee_classes.h"
#include "salary_documents/document_text.h"
#include "salary_documents/slip_employees.h"

#include <QLocale>

#include <vector>

namespace {

// The meaning of cells depends on the layout and its size is fixed in LedgerWriter's constructor.
// The date is a first of the month, which is what column_of compares with.
struct MonthColumn {
  QDate first;
  std::vector<Value> cells; // one per head (detail) or one for the current employee (summary)
  double total = 0;         // summary: the month's total over all employees
};

QString month_label(const QDate& d) { return QLocale::c().toString(d, QStringLiteral("MMM")); }

// Borrows the context, the choice and the file, which must outlive it; the caller opens and closes
// the file. Its sums are not all reset after a run, so use one object for one write.
class LedgerWriter {
public:
  LedgerWriter(AppContext& ctx, const LedgerChoice& c, AnsiTextWriter& file) : ctx_(ctx), c_(c), file_(file)
  {
    const size_t cells = c.detail ? static_cast<size_t>(c.heads.size()) : 1;
    // April 2024 to March 2025 gives twelve columns. The period must not run backwards: months_
    // would then be empty and column_of would have no first column to return.
    for (QDate d = MONTH_FIRST_DATE(c.from); d <= MONTH_FIRST_DATE(c.to); d = d.addMonths(1))
      months_.push_back({d, std::vector<Value>(cells), 0});
    employee_totals_.assign(c.heads.size(), 0);
  }

  void write(const QList<RowValues>& rows)
  {
    if (c_.detail)
      detail(rows);
    else
      summary(rows);
  }

private:
  QString cell(const Value& v, int width) const { return FORMAT_COLUMN(ctx_, v, width); }
  // Eleven dashes for each head, a ten-wide cell and its bar, and seven for the month: three heads
  // give 40.
  QString rule() const { return QString(11 * static_cast<int>(c_.heads.size()) + 7, u'-'); }

  // The column of a salary row's month; the first when the month lies outside the period.
  MonthColumn& column_of(const RowValues& row)
  {
    const QDate month = MONTH_FIRST_DATE(row.value(QStringLiteral("salmth")).toDate());
    for (MonthColumn& m : months_)
      if (m.first == month)
        return m;
    // The statement admits only months of the period, so its rows find their column in the loop
    // above.
    return months_.front();
  }

  static double amount(const RowValues& row, const QString& head) { return row.value(head.toLower()).toDouble(); }

  void detail(const QList<RowValues>& rows)
  {
    QString previous;
    for (const RowValues& row : rows) {
      MonthColumn& m = column_of(row);
      // Company sums per month and head are gathered while the employee lines are printed, so the
      // closing block needs no second pass over the rows.
      for (qsizetype h = 0; h < c_.heads.size(); ++h)
        m.cells[h] = Value(m.cells[h].toDouble() + amount(row, c_.heads[h]));
      const QString ecode = row.value(QStringLiteral("ecode")).toString();
      if (ecode != previous) {
        // The code is empty only until the first employee has been met, so no totals are printed
        // ahead of the first heading.
        if (!previous.isEmpty())
          head_totals();
        file_.write_line(rule());
        QString heading = cell(Value(QStringLiteral("MTH")), 7) + u'|';
        for (const QString& h : c_.heads)
          heading += cell(Value(h), 10) + u'|';
        file_.write_line(heading);
        file_.write_line(row.value(QStringLiteral("name")).toString());
        previous = ecode;
      }
      const QDate salmth = row.value(QStringLiteral("salmth")).toDate();
      // Three characters of month and four of year, such as Apr and 2024, fill the same seven as
      // the MTH heading.
      QString line = cell(Value(month_label(salmth)), 3) + cell(Value(salmth.year()), 4) + u'|';
      for (qsizetype h = 0; h < c_.heads.size(); ++h) {
        line += cell(row.value(c_.heads[h].toLower()), 10) + u'|';
        employee_totals_[h] += amount(row, c_.heads[h]);
      }
      file_.write_line(line);
    }
    // The last employee has no successor to trigger the totals, so they are written here. With no
    // rows at all this still prints a totals line of zeros.
    head_totals();
    file_.write_line(u"");
    file_.write_line(u"");
    file_.write_line(u"TOTAL SALARY OF EMPLOYEE");
    std::vector<double> grand(c_.heads.size(), 0);
    for (const MonthColumn& m : months_) {
      QString line = cell(Value(month_label(m.first) + QString::number(m.first.year())), 7);
      for (qsizetype h = 0; h < c_.heads.size(); ++h) {
        line += cell(m.cells[h], 10);
        grand[h] += m.cells[h].toDouble();
      }
      file_.write_line(line);
    }
    QString line = cell(Value(QStringLiteral("TOTAL")), 7);
    for (double g : grand)
      line += cell(Value(g), 10);
    file_.write_line(line);
  }

  void head_totals()
  {
    file_.write_line(rule());
    QString line = QString(7, u' ') + u'|';
    // Each sum is cleared as it is printed, so the next employee starts from zero and a second
    // call would print zeros.
    for (double& t : employee_totals_) {
      line += cell(Value(t), 10) + u'|';
      t = 0;
    }
    file_.write_line(line);
    file_.write_line(rule());
  }

  void summary(const QList<RowValues>& rows)
  {
    for (int i = 0; i < 3; ++i)
      file_.write_line(u"");
    QString heading = cell(Value(QStringLiteral("EMPLOYEE NAME / PERIOD")), 30) + u'|';
    for (const MonthColumn& m : months_)
      heading += cell(Value(month_label(m.first) + QString::number(m.first.year())), 10) + u'|';
    file_.write_line(heading + cell(Value(QStringLiteral("TOTAL")), 10));
    QString previous;
    QString line;
    for (const RowValues& row : rows) {
      const QString ecode = row.value(QStringLiteral("ecode")).toString();
      if (ecode != previous) {
        // An employee's line can be finished only when all the months are in, so it is written
        // when the next code turns up and, for the last one, after the loop.
        if (!previous.isEmpty())
          employee_summary(line);
        line = cell(row.value(QStringLiteral("name")), 30) + u'|';
        previous = ecode;
      }
      double sum = 0;
      // The amount is the sum of the whole head list, not of the chosen heads.
      for (const QString& h : c_.all_heads)
        sum += amount(row, h);
      // An arrear row for a month adds to what the month's other rows paid.
      Value& cell = column_of(row).cells[0];
      // Rows of 20000 and 1500 for one month leave 21500. From its declaration to the end of the
      // loop body the name cell means this reference and hides the method.
      cell = Value(cell.toDouble() + sum);
    }
    if (!previous.isEmpty())
      employee_summary(line);
    QString totals = cell(Value(QStringLiteral("TOTAL")), 30) + u'|';
    for (const MonthColumn& m : months_)
      totals += cell(Value(m.total), 10) + u'|';
    file_.write_line(totals);
  }

  // Takes a copy of the begun line, adds a cell per month and the employee's total, and carries
  // each month's amount into the company total before emptying the cell. Without the emptying the
  // next employee would inherit these amounts.
  void employee_summary(QString line)
  {
    double total = 0;
    for (MonthColumn& m : months_) {
      m.total += m.cells[0].toDouble();
      total += m.cells[0].toDouble();
      line += cell(m.cells[0], 10) + u'|';
      m.cells[0] = Value();
    }
    file_.write_line(line + cell(Value(total), 10));
  }

  AppContext& ctx_;
  const LedgerChoice& c_;
  AnsiTextWriter& file_;
  std::vector<MonthColumn> months_;
  std::vector<double> employee_totals_;
};

// The rows of the choice, each saying whether it reaches a document ("documented").
QList<RowValues> ledger_rows(db::Connection& conn, int company, const LedgerChoice& c)
{
  // The company must stay first, as the text below names it $1; the later conditions get their
  // placeholders from bound.
  QList<Value> params{Value(company)};
  const QString name = full_name_sql(QStringLiteral("m."));
  QString sql = QStringLiteral("SELECT %1 AS name, s.* FROM %2 JOIN employee_master m ON m.company = s.company "
                               "AND m.ecode = s.ecode WHERE s.company = $1")
                  .arg(name, salary_rows_sql(QStringLiteral("s")));
  // Only leading blanks of the stored category are dropped, so the chosen one must come without
  // them to match.
  if (!c.category.isEmpty())
    sql += QStringLiteral(" AND ltrim(m.ecategory) = ") + bound(Value(c.category), params);
  if (!c.name_from.isEmpty() && !c.name_to.isEmpty())
    sql += QStringLiteral(" AND %1 BETWEEN %2 AND %3")
             .arg(name, bound(Value(c.name_from), params), bound(Value(c.name_to), params));
  // Both ends are first days of months, so the last month is matched through rows whose salmth is
  // its first day.
  sql += QStringLiteral(" AND s.salmth BETWEEN %1 AND %2")
           .arg(bound(Value(MONTH_FIRST_DATE(c.from)), params), bound(Value(MONTH_FIRST_DATE(c.to)), params));
  // The range is tested on each salary row by itself, not on an employee's total. COALESCE matters
  // because one NULL head would make the whole sum NULL and drop the row: 4000 and NULL count as
  // 4000.
  if (c.salary_from + c.salary_to > 0 && !c.heads.isEmpty()) {
    QStringList terms;
    for (const QString& h : c.heads)
      terms << QStringLiteral("COALESCE(s.%1, 0)").arg(h.toLower());
    sql += QStringLiteral(" AND %1 BETWEEN %2 AND %3")
             .arg(terms.join(u'+'), bound(Value(c.salary_from), params), bound(Value(c.salary_to), params));
  }
  // The employee code must lead the sort, or the writer would open the same employee several
  // times.
  return row_values_of(conn.exec(sql + QStringLiteral(" ORDER BY s.ecode, s.mth, s.salarytype, s.rowpos"), params));
}

} // namespace

QList<QPair<QString, QString>> ledger_employees(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT ecode, %1 AS name FROM employee_master WHERE company = $1 "
                                                "ORDER BY fname, lname, ecode")
                                   .arg(full_name_sql()),
                                 {Value(company)});
  QList<QPair<QString, QString>> list;
  for (const SlipEmployee& e : slip_employee_map().read(r))
    list << qMakePair(e.ecode, e.name);
  return list;
}

bool write_salary_ledger(AppContext& ctx, const LedgerChoice& choice, const QString& path)
{
  // Works on a copy so the caller's choice stays as given. The turn must come before the query and
  // the writer: with the dates reversed BETWEEN matches nothing and no month columns are made.
  LedgerChoice c = choice;
  if (c.from > c.to)
    std::swap(c.from, c.to);
  QList<RowValues> rows;
  QList<LeftOut> left_out;
  // All rows are read and sorted into printed and left out before the file is opened, so a failing
  // statement does not touch an existing ledger.
  for (const RowValues& row : ledger_rows(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, c)) {
    if (row.value(QStringLiteral("documented")).toBool())
      rows << row;
    else
      add_left_out(left_out, {{row.value(QStringLiteral("ecode")).toString().trimmed().toUpper(),
                               row.value(QStringLiteral("mth")).toDate()}});
  }
  AnsiTextWriter file(path);
  if (!file.open())
    return false;
  LedgerWriter(ctx, c, file).write(rows);
  if (!file.close())
    return false;
  say_left_out(ctx, left_out, QStringLiteral("salary ledger"));
  return true;
}

QString salary_ledger_path() { return install_path(QStringLiteral("REPORTS/ARREARPAYABLEENTRY.TXT")); }
