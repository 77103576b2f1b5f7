#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The files uploaded to the provident fund portal for the work-date month, one record a line with
// "#~#" between the fields and a heading line first, in DOWNLOAD: the members' registration data,
// the month's wages, the nominations (Form 2), the members who left (Form 10) and three annexures
// of member details.

enum class PortalFile { EmployeeData, MonthlyWageData, Form2, Form10, AnnexureI, AnnexureII, AnnexureIII };

struct PortalKind {
  PortalFile file;
  QString button;   // the window's button
  QString caption;
  QString prefix;   // of the file name
  QString message;  // said when the file is written
};
const QList<PortalKind>& portal_kinds();
const PortalKind& portal_kind(PortalFile file);

// DOWNLOAD/<prefix><company>_<MMMyyyy>.CSV of the work-date month.
QString portal_file_path(const AppContext& ctx, PortalFile file);

// The records of a kind, each a list of fields, without the heading.
QList<QStringList> portal_records(AppContext& ctx, PortalFile file);
QStringList portal_heading(PortalFile file);

struct PortalOutcome {
  bool written = false;
  int records = 0;
  QString message; // the kind's message and where the file is, or why nothing was written
};

// Writes the kind's file anew (an empty file when there is no record) and says where it is. The
// wage file reads the salary rows that reach a document (payroll/documented_salary.h), and says
// besides whose months it left out.
PortalOutcome write_portal_file(AppContext& ctx, PortalFile file);

// The one-letter code of a leaving reason: the letter after its first "(", else its first letter;
// empty for none.
QString leaving_reason_code(const QString& reason);
