#pragma once

#include "statutory/form12_selection.h"

#include <QString>

struct AppContext;

// The register of adult workers in the layout of Form No. 4 as a report text file for the
// workbook export: per employee a line with the leave marks of each day in an "In" and an "Out"
// column and the days worked, and a line with the day's in and out times.

// REPORTS/ATTANDENCE_REGISTER.TXT
QString form4_path();

// Writes the report text file anew. Throws db::Error when a statement fails; false when the file
// cannot be written.
bool write_form4_register(AppContext& ctx, const RegisterSelection& selection, const QString& path);
