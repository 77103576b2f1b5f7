#pragma once

#include "common/ansi_text.h"

#include <QString>

struct AppContext;

// The standard page header and line of a printer text file: fixed-width text for continuous
// stationery with the printer's control characters inline. The caller opens and closes the file.

// Condensed print on, "Brimvaletta-", today's date in the user's short format, "-" and the time
// as HH:mm; an empty line; a form feed when the page number is above 0, condensed print off and
// the company name centred in double-width print; the company address centred; an empty line.
// Nothing while the application name is not set.
void PRINT_PAGE_HEADER(const AppContext& ctx, AnsiTextWriter& file, int page, int width);

// One line: the prefix, the text and the suffix.
void PRINT_LINE(AnsiTextWriter& file, const QString& text, const QString& prefix, const QString& suffix);
