#pragma once

#include "db/record_map.h"
#include "employees/audit_stamp.h"
#include "payroll/engine_month.h"
#include "payroll/paid_salary.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// Which salaries of a month were paid, on which day and from which cash or bank book
// (EMPLOYEE_SALARY.SPAID and SPAIDAC), and the salary-paid journal posted from those marks: one
// voucher of type JVSPD per pay date in LEDGER, debiting each employee salary account with what
// was paid (clearing what the salary-payable journal credited) and crediting each book.

// The menu caption whose rights marking and posting need: marking changes salary rows (modify),
// posting writes vouchers (add and modify).
inline const QString kDisbursementMenu = QStringLiteral("Salary Disbursement Sheet");

// The months of the financial year, "Apr-2024" to "Mar-2025"; and the first day of such a text.
QStringList paid_month_list(const QDate& year_from, const QDate& year_to);
std::optional<QDate> paid_month(const QString& text);

// A cash or bank book of the company whose numbering is daily: its description and its account.
struct PaidBook {
  QString description;
  QString account;
};
QList<PaidBook> paid_books(db::Connection& conn, int company);

// The posting accounts the window needs before a month can be marked and posted.
struct PaidAccounts {
  QString salary_paid_ac;
  QString journal_book_ac;
  bool complete() const { return !salary_paid_ac.trimmed().isEmpty() && !journal_book_ac.trimmed().isEmpty(); }
};
PaidAccounts paid_accounts(db::Connection& conn, int company);

// The statement of the grid: the month's salary rows of the company's salary-paid view, one line
// per salary row whatever its type, by name; shown columns first ("Code" to "Type"), then the
// row's key (rowpos) and what the journal reads. Parameters: the company and the month's first day.
QString paid_grid_sql(int company);

// A paid salary row of the month as the view gives it (SALARYPAID + company).
struct PaidRow {
  QString ecode;
  QString name;
  QDate spaid;
  QString spaidac;
  QString salaryac;
  QString currency;
  double currency_rate = 0;
  double netpayable = 0;
};

const db::RecordMap<PaidRow>& paid_row_map();

// A payment mark: the pay date and the account of the book paid from.
struct PaidMark {
  QDate paid_on;
  QString book_account;
};

// Marks the salary row `rowpos` of the company paid, or unpaid again when `mark` is empty (which
// clears the book as well). Only that row changes. Refused without the right to modify salary
// rows of the disbursement sheet, when the row is not the company's, and, for a mark of payment,
// when the row is not computed since its data last changed (no salary to pay yet).
Outcome MARK_SALARY_PAID(AppContext& ctx, int rowpos, const std::optional<PaidMark>& mark);

// Posts the salary-paid journal of the month from the marks as they stand: the month's JVSPD lines
// go and the new ones come in one transaction, under a lock on the month's journal, so a failure
// leaves the journal as it was and two workstations posting one after the other leave one
// journal. Lines of other months on the same pay dates stay. Refused without the rights, or when a
// paid row has no book or its employee no salary account; the message says which. Another
// workstation keeping the journal or one of its accounts past the lock wait is thrown (db::Error,
// held_by_another_workstation), with nothing posted.
Outcome POST_PAID_SALARY(AppContext& ctx, const QDate& month);

// The narration of the month's salary-paid lines and whether a month is paid and posted
// (payroll/paid_salary.h). A salary run leaves a paid row as it is even when asked to recalculate
// paid salaries, so that a salary never differs from what was paid for it; marking the row unpaid
// first lets it be recalculated.
