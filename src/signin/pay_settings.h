#pragma once

#include "common/company_row.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct AppContext;

// The company's pay settings (in its company row), its posting accounts (in BOTTLE_CONTROL) and the
// time sheets each user may mark attendance for (SECURITY_PAY_TS).

// The text fields of the window (TXT_Fields(0) to (16)) as text: a number shown without needless
// decimals, an empty text saved as Null.
QString pay_text(const CompanyPaySettings& settings, int field);
void set_pay_text(CompanyPaySettings& settings, int field, const QString& text);
constexpr int kPayTextFields = 17;
// The captions of the text fields and the combo and account labels for the company's country
// variant (companies 8002 to 8009 and from 8011 up differ).
QStringList pay_text_captions(int company);

CompanyPaySettings load_pay_settings(AppContext& ctx);
// Saves the settings into the company row (the sign-in's copy of the row is the caller's to read
// again).
void save_pay_settings(AppContext& ctx, const CompanyPaySettings& settings);

// "Sunday" to "Saturday"; the stored day off is the position in this list.
const QStringList& week_days();
// The night-shift items: the starts 18:00, 18:30 ... 23:30, 00:00, each with its end after the
// working hours of a day (`man_hours`, 8 when empty or 0): "18:00 - 02:00".
QStringList night_shift_items(const QString& man_hours);
// "Horizontal x 3" and "Vertical x 2".
const QStringList& salary_slip_styles();

// A list item that stands for a code: the text shown, ":;", and the code stored.
QString code_item(const QString& shown, const QString& code);
// The code a list text stands for; `stored` when the text is none of the items (nothing was chosen),
// so that an account left alone is never blanked.
QString chosen_code(const QString& text, const QString& stored);

// The salary accounts (items "ACNAME:;MCODE") and the company's books ("DESCRIPTION:;ABVR").
QStringList salary_account_items(AppContext& ctx);
QStringList journal_book_items(AppContext& ctx);

// The nine posting columns of BOTTLE_CONTROL in the window's order: salary payable, salary paid,
// journal book, then the six provident-fund and insurance accounts.
const QStringList& posting_columns();
std::array<QString, 9> load_posting_accounts(AppContext& ctx);
void save_posting_accounts(AppContext& ctx, const std::array<QString, 9>& codes);

// The time sheets of the company's employees (the users are those of security_user_names()).
QStringList time_sheets(AppContext& ctx);
// The time sheets allotted to the user in the signed-in company.
QStringList allotted_time_sheets(AppContext& ctx, const QString& user_name);
// Makes the user's allotment in the signed-in company exactly `ticked`; each row removed is first
// written to the work log. Rows of other companies are not touched.
void save_time_sheets(AppContext& ctx, const QString& user_name, const QStringList& ticked);
