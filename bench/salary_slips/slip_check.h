#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QStringList>

// The slips a run wrote, read back as text, against the month's computed rows: for every
// `every`-th employee of the month (by code), the page that shows the employee's code must show the
// first name and the net payable, worked out here from the regular salary row as the earnings
// paid (basic and allowance heads) less the deductions. The problems found; empty when the slips
// are right.
QStringList check_slips(db::Connection& conn, int company, const QDate& month, const QStringList& pages, int every);

// The pages of a PDF document as text (pdftotext), and of a printer text file (form feeds).
QStringList pdf_pages(const QString& path);
QStringList printer_pages(const QString& path);
