#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The parties of the company's bottling documents whose account has no rate type, so that a rate
// can be given to them: listed in a report text file.

namespace bottling {

// The account names, each once, in name order. A rate type that is Null or only blanks is none.
QStringList dealers_without_rate(AppContext& ctx);

// The report file of the signed-in user, REPORTS/<user>/DealerCheck.TXT: users of one installation
// do not overwrite each other's report.
QString dealer_check_path(const AppContext& ctx);

struct DealerCheck {
  QStringList dealers;
  QString path;  // the file written; empty when no party qualified (no file is written then)
  QString error; // why the file could not be written
};

// Writes the report: the company's name and address, an empty line, the heading, an empty line,
// then one name a line, every name as written (text_files.h). With no party to list nothing is
// written and an earlier report stays.
DealerCheck WRITE_DEALER_CHECK(AppContext& ctx);

} // namespace bottling
