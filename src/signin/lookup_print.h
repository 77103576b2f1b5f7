#pragma once

#include "common/app_context.h"
#include "signin/lookup_types.h"

#include <QString>

// The printed list of a lookup list: a fixed-width text file with the company's name, the list's
// caption, a heading between lines of "=", and one line per entry (books with their type,
// numbering, lock date and auto-lock days). Description and abbreviation take the widths of their
// columns in the table.

// The file REPORTS/PARALIST.TXT of the install folder.
QString lookup_list_path();

// Writes the list anew into `path` (in the ANSI code page); false when the file cannot be written.
bool write_lookup_list(AppContext& ctx, const LookupType& type, const QString& caption, const QString& path);
