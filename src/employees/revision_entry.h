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
// day after it ends. Never before the employee's joining day (`joined`), which a revision may not
// precede: a new employee joining within the work month starts on the joining day.
QDate proposed_effective_date(const std::optional<QDate>& current_wet, const QDate& work_date, const QDate& today,
                              const std::optional<QDate>& joined = std::nullopt);

// What the revision window says when no fixed head is in force for the whole of the work month: it
// has no amount to take, and the salary structure is where that is put right.
QString no_fixed_heads_message(const QDate& work_date);

// Whether the amounts of a revision are all 0 (an empty amount counts as 0), and what is asked
// before such a revision is saved: it pays the employee nothing.
bool all_amounts_zero(const QList<double>& amounts);
inline const QString kZeroRevisionQuestion =
  QStringLiteral("Every fixed salary head of this revision is 0: the employee would be paid nothing.\r"
                 "Save it all the same ?");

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
// revision's dates: the unpaid ones and the paid ones, which stand as they were paid (the revision
// reaches them as an arrear).
struct RevisedMonths {
  QList<QDate> unpaid;
  QList<QDate> paid;
};
RevisedMonths revised_months(db::Connection& conn, int company, const QString& code, const QDate& from,
                             const QDate& to);

// The months of the employee's regular salary rows that are computed and not paid, in order: those
// a change of the employee's pay may mark for computing again.
QList<QDate> computed_months(db::Connection& conn, int company, const QString& code);

// Of `months` (computed_months before a change), those the change marked for computing again: the
// database marks every month whose pay a change reaches (schema/salary_month_marks.h).
QList<QDate> months_marked(db::Connection& conn, int company, const QString& code, const QList<QDate>& months);

// The note naming the paid months, and the one naming the months marked for computing again
// ("MMM-yyyy" each on its own line).
QString paid_months_note(const QList<QDate>& months);
QString marked_months_note(const QList<QDate>& months);
