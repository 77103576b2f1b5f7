#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AppContext;

// Opening the chosen company: its list row, its own database, its copy of the company table, the
// company row with its automatic lock dates and version stamp, the pay set-up row, the control
// row and the user list (with "SUPERVISOR" for a company that has no user yet).

enum class CompanyChoice {
  Chosen,            // the user fields may be used now
  DatabaseNotFound,  // the company's database is not there; another company may be chosen
  EndProgram,        // the connection was given up or lost, or the company table could not be made
};

// What opening a company writes on its database: its company table copied from the list when it
// has none, the company row's automatic lock dates and version stamp, the books' automatic locks,
// the pay set-up row and, for a company without users, "SUPERVISOR".
// The company-list rows of a data source, read for the company database's own copy of the table:
// its columns with their types, and each row's values as the server writes them (none: NULL).
struct CompanyTableCopy {
  QStringList names;
  QStringList types;
  QList<QList<std::optional<QString>>> rows;
};
struct CompanyOpening {
  int company = 0;
  QString data_source;
  std::optional<CompanyTableCopy> table; // when the company database has no company table
};
// Writes it on the context's connections (a tool's, from a window). False when the company table
// could not be made, or the writing did not end: the user has been told why.
using CompanyOpeningWriter = std::function<bool(AppContext&, const CompanyOpening&)>;
bool write_company_opening(AppContext& ctx, const CompanyOpening& opening);

// Opens the company: what it writes goes through `write`; the rest is read here.
CompanyChoice choose_company(AppContext& ctx, const QString& list_item,
                             const CompanyOpeningWriter& write = write_company_opening);

// The new lock date of a book with automatic lock days: counted back from the stored lock date
// when that lies today or later, else from today. An empty lock date counts as 1 January 1900.
QDate automatic_lock_date(const QDate& lock_date, int lock_days, const QDate& today);

// Makes the company table of the company database as a copy of the company-list rows of its data
// source: read from the list (nothing when the list has a column name that cannot be used), then
// made. A failing database throws db::Error.
std::optional<CompanyTableCopy> read_company_table(AppContext& ctx, const QString& data_source);
void make_company_table(AppContext& ctx, const CompanyTableCopy& copy);

// Loads the company's users into ADO_USER (creating "SUPERVISOR" when there is none) and puts
// the first name into DCMB_USERNAME. Names are listed trimmed and upper-cased, as the user check
// compares them; "ADMIN." is never listed, in whatever letter case it is stored. False when the
// list stays empty.
bool load_user_list(AppContext& ctx);
