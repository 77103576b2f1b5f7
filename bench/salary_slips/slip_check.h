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

// The pages of a PDF document (pdftotext's text, read as it comes), and of a printer text file
// (form feeds).
std::unique_ptr<PageStream> pdf_pages(const QString& path);
std::unique_ptr<PageStream> printer_pages(const QString& path);

// The slips a run wrote, read back, against the month's computed rows: every employee of the month
// must have a page that shows the employee's code, first name and net payable, worked out here from
// the regular salary row as the earnings paid (basic and allowance heads) less the deductions. The
// problems found; empty when the slips are right.
QStringList check_slips(db::Connection& conn, int company, const QDate& month, PageStream& pages);

// The month's salary-payable journal read back from LEDGER against the computed rows: a credit per
// employee with the net pay on the employee's salary account, in the order the slips are run (by
// location, then name); a line per head with its total over the month's regular rows on the head's
// account (earnings debit, deductions and employer contributions credit) and, for a head with a
// contra account, the same on the other side of that account; no other line; debits equal to
// credits. The problems found; empty when the journal is right.
QStringList check_journal(db::Connection& conn, int company, const QDate& month);
