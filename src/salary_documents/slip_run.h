#pragma once

#include "employees/audit_stamp.h"

#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The month's salary slip run without windows. Asked for by a user with the add and modify rights
// on "Salary Slip", it prepares the salary rows of the employees it covers and computes every
// printed employee (a row already computed is left as it is unless recalculation is asked; a paid
// row always, the run saying which it left as paid) through the month run (payroll/month_run.h),
// in batches on the workers the workstation's setting gives; then it prints one slip each as PDF
// or printer text, shows the result and, after a full run with recalculation or a full run that
// computed a salary of a month whose journal is posted, replaces the month's salary-payable
// journal (a run of one employee says when the journal no longer agrees). A month that is not
// computed (the run refused it, say) is neither printed nor posted: the run says which employees
// it left out and why. The month's salary tables keep their layout from the first read to the
// last slip.
//
// The messages of the run (employees without a salary, days that do not add up, negative pay, a
// journal that was not posted) are collected and shown once, after the output is shown.

struct SlipRunRequest {
  enum class Output { Pdf, PrinterText };
  Output output = Output::Pdf;
  QString chosen_ecode;       // one employee only; empty: every employee
  bool recalculate = false;   // "Recalculate Paid Salary"
  bool by_department = false; // "Print Department Wise"
  bool designation = true;    // "Print Employee Designation"
  bool view = true;           // show the output when done
};

struct SlipRunReport {
  bool ran = false;       // false: refused (no rights, unknown employee); `messages` says why
  bool cancelled = false; // stopped by the user: no output replaced, no journal
  QString output;         // the file written
  int prepared = 0;
  int computed = 0;
  int slips = 0;
  QStringList left_out;           // the employees of the run whose month is not computed: no slip, no journal
  int workers = 1;                // the connections the month's preparation and computation worked on
  QStringList messages;           // the month run's, then the run's own in the order they arose
  std::optional<Outcome> journal; // when the journal was due
};

// The progress of a run: preparing and computing, then printing. The window's can be cancelled.
class SlipRunProgress {
public:
  virtual ~SlipRunProgress() = default;
  virtual void start(const QString& caption, int maximum) = 0;
  virtual void step() = 0;
  // Several steps at once: the month run says how far it got batch by batch.
  virtual void advance(int steps)
  {
    for (int i = 0; i < steps; ++i)
      step();
  }
  virtual void end() = 0;
  virtual bool cancelled() const { return false; }
};

// The menu caption whose rights a run needs.
inline const QString kSalarySlipMenu = QStringLiteral("Salary Slip");

// True when the signed-in user may run the slips (adds and modifies salary rows).
bool may_run_slips(AppContext& ctx);

// The run for the work date's month. Without a progress of the caller's, the shared progress
// window is used.
SlipRunReport PRINT_SALARY_SLIPS(AppContext& ctx, const SlipRunRequest& request, SlipRunProgress* progress = nullptr);

// The output files of a company.
QString slip_pdf_path(int company);
QString slip_text_path(int company);
QString slip_letterhead_path(int company);
