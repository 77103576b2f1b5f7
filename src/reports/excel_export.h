#pragma once

#include "reports/report_layout.h"

#include <QString>
#include <QStringList>

struct AppContext;

// The export of a report text file to a workbook, as every report's "Export to Excel" calls it.
// The workbook is saved (under the save-as name, else in REPORTS under the text file's name) and
// opened through the desktop; the report text file is deleted once the workbook is written.

// Exports `file` (cells split by `separator`; `title` names the first sheet). `options` may
// hold a sheet count and column rules ("A:op:C"). A file of 200 lines or more may be loaded
// unformatted instead, after a question. Returns false when no workbook was written.
bool EXPORT_TO_EXCEL(AppContext& ctx, const QString& file, const QString& separator, const QString& title,
                     const QString& save_as = {}, const QStringList& options = {},
                     int row_limit = kSheetRowLimit);

// The number of the line after the file's last line (its line count plus one); 1 for a missing
// or empty file, which is not created.
long long FILE_END_LINE(const QString& file);

// Loads the file as plain delimited text ("|"), one row per line and one column per cell, tags
// left as text; saves it beside the file as its path before ".TXT", "-" and today's date, and
// opens it. The report text file stays.
bool EXPORT_UNFORMATTED(AppContext& ctx, const QString& file);

// The workbook of the unformatted load, and where the two exports save their workbooks.
Workbook unformatted_workbook(const QString& file);
QString unformatted_workbook_path(const AppContext& ctx, const QString& file);
QString report_workbook_path(const QString& file, const QString& save_as);
