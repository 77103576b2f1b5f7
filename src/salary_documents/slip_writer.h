#pragma once

#include "payroll/engine_month.h"
#include "salary_documents/payable_journal.h"
#include "salary_documents/slip_content.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_run.h"

#include <QHash>
#include <QSet>
#include <QList>

struct AppContext;
class SlipPdf;
class SlipTextFile;

// Writes the slips of a month from its salary rows as they stand (the run has prepared and
// computed them), gathering the salary-payable journal on the way: one PDF document or one printer
// text file, shown when done. Only the rows computed since their data last changed, and a paid
// month as it was paid, reach a slip or the journal: an employee whose month is neither
// is left out of both, and said, with why. The employees' records and rows are read a share of
// the employees at a time, so that a month of any size is written in bounded memory.
class SlipWriter {
public:
  // Reads the head lists, leave types and company settings of the month of `date`.
  SlipWriter(AppContext& ctx, const QDate& date, const SlipRunRequest& request);

  // Writes one slip per employee of `codes` (as the employee list holds them), in their order,
  // into `report` (output, slips, messages). `refused` says why the month run did not prepare or
  // compute an employee's month, by code. False when the user cancelled: the output is then left
  // as it was before. No slip written: "No Employees to Print", and no file.
  bool write(const QStringList& codes, SlipRunProgress& progress, SlipRunReport& report,
             const QHash<QString, QString>& refused = {});

  const PayableJournal& journal() const { return journal_; }

private:
  // The records and salary rows of the employees from `from` on, as many as a share holds.
  void read_share(const QStringList& codes, qsizetype from);
  bool finish(SlipPdf* document, SlipTextFile* text, SlipRunReport& report);
  // The rows a document may read (payroll/documented_salary.h).
  QList<const RowValues*> documented_rows(const QList<const RowValues*>& rows) const;
  // What the run says of an employee left out.
  QString left_out(const QString& code, const QList<const RowValues*>& rows, const QString& why) const;

  AppContext& ctx_;
  const MonthFrame frame_;
  const SlipRunRequest& request_;
  SlipSettings settings_;
  SlipBuilder builder_;
  PayableJournal journal_;
  QList<SlipEmployee> employees_;                // the share being written
  QList<RowValues> row_values_;                  // its rows
  QHash<QString, QList<const RowValues*>> rows_; // by employee code
  QSet<qint64> documented_;                      // the keys of its rows that reach a document
};
