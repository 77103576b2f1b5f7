#pragma once

#include <QDate>
#include <QString>

struct AppContext;

// Opening the chosen company: its list row, its own database, its copy of the company table, the
// company row with its automatic lock dates and version stamp, the pay set-up row, the control
// row and the user list (with "SUPERVISOR" for a company that has no user yet).

enum class CompanyChoice {
  Chosen,            // the user fields may be used now
  DatabaseNotFound,  // the company's database is not there; another company may be chosen
  EndProgram,        // the connection was given up or lost, or the company table could not be made
};

CompanyChoice choose_company(AppContext& ctx, const QString& list_item);

// The new lock date of a book with automatic lock days: counted back from the stored lock date
// when that lies today or later, else from today. An empty lock date counts as 1 January 1900.
QDate automatic_lock_date(const QDate& lock_date, int lock_days, const QDate& today);

// Makes the company table of the company database as a copy of the company-list rows of its data
// source. False when the list has a column name that cannot be used; a failing database throws
// db::Error.
bool copy_company_table(AppContext& ctx, const QString& data_source);

// Loads the company's users into ADO_USER (creating "SUPERVISOR" when there is none) and puts
// the first name into DCMB_USERNAME. Names are listed trimmed and upper-cased, as the user check
// compares them; "ADMIN." is never listed, in whatever letter case it is stored. False when the
// list stays empty.
bool load_user_list(AppContext& ctx);
