#pragma once

#include "db/db_connection.h"

#include <QByteArray>
#include <QDate>
#include <QProcess>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <optional>

// A written document's pages as text, one at a time, so that reading back 100,000 slips holds one
// page and not the document.
class PageStream {
public:
  virtual ~PageStream() = default;
  // The next page; none after the last.
  std::optional<QString> next();

protected:
  virtual QByteArray read_more() = 0; // empty at the end
  virtual QString decode(const QByteArray& bytes) = 0;

private:
  QString buffer_;
  bool ended_ = false;
};

// How a run's slips read back as text: the PDF document in the "Vertical x 2" layout of the
// benchmark's company, read in the order it is drawn (pdftotext -raw), two slips a page; or the
// printer text file, a slip a page (form feeds) after the printer's set-up.
enum class SlipText { Pdf, Printer };

// The pages of the document at `path`, read as the kind of document it is.
std::unique_ptr<PageStream> slip_pages(SlipText kind, const QString& path);

// The slips a run wrote, read back, against the month's computed rows: each slip is read as a slip,
// the employee's code, name and net payable taken from where the layout puts them, the net as a
// whole figure (in the PDF both where the summary shows it and in large type below); there must be
// exactly one slip for each employee with a regular row of the month, in the order the run prints
// them (by location, then name), each with the employee's name and the net payable worked out here
// from the regular row as the earnings paid (basic and allowance heads) less the deductions. The
// problems found; empty when the slips are right.
QStringList check_slips(db::Connection& conn, int company, const QDate& month, SlipText kind, PageStream& pages);

// The month's salary-payable journal read back from LEDGER against the computed rows: a credit per
// employee with the net pay on the employee's salary account, in the order the slips are run (by
// location, then name); a line per head with its total over the month's regular rows on the head's
// account (earnings debit, deductions and employer contributions credit) and, for a head with a
// contra account, the same on the other side of that account; no other line; debits equal to
// credits. The problems found; empty when the journal is right.
QStringList check_journal(db::Connection& conn, int company, const QDate& month);
