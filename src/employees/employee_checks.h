#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The employee master's checks that read the company's data: numbers that must belong to one
// employee only, names already entered, salary rows after a leaving date, and the lists the
// window offers. Every typed value is bound, never put into the SQL text.

// The identity and statutory numbers that must not belong to another employee of the company.
enum class UniqueNumber { Adhar, Tpin, Passport, DrivingLicence, OtherId, PfNumber, EsiNumber };

// The identity number of TXT_ID(index), 0 to 4.
UniqueNumber identity_number(int index);

// Other employees of the company (regular or casual) holding the number, compared in upper case,
// as lines: carriage return, name, " (", "Regular" or "Casual", " Employee)". `own_code` is the
// code in the window, whose own row is passed over. Empty when the number is empty or unique.
QString duplicate_holders(db::Connection& conn, int company, UniqueNumber number, const QString& value,
                          const QString& own_code);

// The message for a number held by others (the holders as above); `caption` names an identity
// field ("Passport").
QString duplicate_message(UniqueNumber number, const QString& caption, const QString& value, const QString& holders);

// The code of another employee of the company with the same first, middle and last name (trimmed,
// letter case aside), or empty.
QString same_name_code(db::Connection& conn, int company, const QString& first, const QString& middle,
                       const QString& last, const QString& own_code);
QString same_name_message(const QString& code);

// Salary rows of the employee dated after the leaving date that are not paid. Paid rows are never
// offered for removal: they are the record of money that went out.
QList<QDate> unpaid_salary_after(db::Connection& conn, int company, const QString& code, const QDate& leaving);

// Removes the rows `unpaid_salary_after` lists, after a work-log row that names them. Returns the
// number of rows removed.
int delete_unpaid_salary_after(AppContext& ctx, const QString& code, const QDate& leaving);

// The descriptions of a lookup list, in description order.
QStringList lookup_descriptions(db::Connection& conn, const QString& type);

// Adds an entry to a lookup list: the next code of its type, the text as description and its first
// 21 characters as abbreviation.
void add_lookup_entry(db::Connection& conn, const QString& type, const QString& text);

// The values of a text column of the company's employees (time sheets, bank names), distinct and
// in order; another company's values are never offered.
QStringList company_employee_values(db::Connection& conn, int company, const QString& column);

// The names of the ledger accounts, in name order.
QStringList account_names(db::Connection& conn);
// The account name of a code, or empty.
QString account_name(db::Connection& conn, const QString& code);

// The company's user names (the administration login left out), in name order.
QStringList company_logins(db::Connection& conn, int company);
// The user name linked to the employee's code, or empty.
QString login_of_employee(db::Connection& conn, int company, const QString& code);
