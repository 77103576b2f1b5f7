#pragma once

#include "register_file.h"

#include <QString>
#include <QStringList>

// Reads the exported workbook back with a spreadsheet reader and compares it with the register:
// the rows of the sheets (every line of the report, and the header block again on the second
// sheet), the data rows and a sample of their codes and net amounts in order, the net amounts
// added up and the grand totals. The problems found; empty when the workbook is right.
QStringList check_workbook(const QString& workbook, const RegisterFigures& figures, int header_rows);
