#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the salary revision window works out while a revision is entered: the effective date a new
// revision proposes, the cost-to-company totals of the amounts on screen, and the monthly salary
// rows a saved or deleted revision touches.

// The Effective From of a new revision: the first day of the work month for an employee without
// revisions; else today while the current revision (`current_wet`) ends after today, otherwise the
// day after it ends.
QDate proposed_effective_date(const std::optional<QDate>& current_wet, const QDate& work_date, const QDate& today);

// Why the revision at `row` of the list (the current one first) may not be changed or deleted;
// empty for the current revision: the history stays as it was.
QString revision_row_lock(int row, bool deleting);

// One amount box: the type letter of its head and the amount typed (0 when empty).
struct HeadAmount {
  QString type;
  double amount = 0;
};

// The totals by head type, monthly; each yearly value is twelve times the monthly one. The type D
// heads (contributions) are added to the salary, not subtracted.
struct CtcTotals {
  double basic = 0;         // A
  double allowances = 0;    // B
  double reimbursement = 0; // C
  double contribution = 0;  // D
  double perk = 0;          // E
  double salary() const { return basic + allowances + contribution; }
  double total() const { return salary() + reimbursement + perk; }
};
CtcTotals ctc_totals(const QList<HeadAmount>& amounts);

// The months of the employee's salary rows (of every salary type) whose month begins within the
// revision's dates: the unpaid ones are offered for recalculation; a paid salary stands as it was
// paid, and the revision reaches it as an arrear.
struct RevisedMonths {
  QList<QDate> unpaid;
  QList<QDate> paid;
};
RevisedMonths revised_months(db::Connection& conn, int company, const QString& code, const QDate& from,
                             const QDate& to);

// The note naming the paid months and the question about the unpaid ones ("MMM-yyyy" each on its
// own line).
QString paid_months_note(const QList<QDate>& months);
QString recalculation_question(const QList<QDate>& months);

// Marks those rows for recalculation (CALCULATED = 0); returns how many.
int mark_for_recalculation(db::Connection& conn, int company, const QString& code, const QDate& from, const QDate& to);
