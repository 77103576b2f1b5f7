#pragma once

#include "db/value.h"

#include <QString>
#include <QStringList>

struct AppContext;
class Recordset;

// The slip for diesel issued to a vehicle for a trip against a bottling document: printer text
// for an ESC/P dot-matrix printer, two copies side by side on every line.

namespace bottling_documents {

// The issue row's columns; a Null prints as blanks of its width.
struct DieselIssue {
  Value chdate, slno, vehno, kmreading, fill_empty, series, sn, dcity, distance, qtyi;
};

// The columns of the issue row the recordset stands on.
DieselIssue diesel_issue(const Recordset& issue);

// The slip's lines, without line ends.
QStringList diesel_slip_lines(const AppContext& ctx, const DieselIssue& issue, const QString& remark);

// Writes the slip to the file, anew; false when it could not be written.
bool PRINT_DIESEL_SLIP(const AppContext& ctx, const Recordset& issue, const QString& path, const QString& remark);

} // namespace bottling_documents
