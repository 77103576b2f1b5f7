#pragma once

#include <QDate>
#include <QString>

struct AppContext;

namespace accounting {

// New account codes and the helpers of the chart of accounts (ACNAME) that the suite's account
// entry calls. The code makers take the lock of their prefix, held until the caller's transaction
// ends, and are called inside the transaction that adds the account (outside one they refuse):
// a second workstation waits until the first has added its account and then gets the next code.

// The group prefix (fitted to five characters), the company number padded on the right with
// zeros to seven characters, and the next nine-digit serial of the prefix (shared by all
// companies): A0304 for company 101 first gives A03041010000000000001.
QString NEW_ACCOUNT_CODE(AppContext& ctx, const QString& group_prefix);

// The first five characters of the group code and the company number, then the next number of
// the codes that begin so, padded with zeros to the width of an account code.
QString NEXT_GROUP_ACCOUNT_CODE(AppContext& ctx, const QString& group_code);

// The account's code, the account added (group L040301 when none is given) when it is missing;
// empty for an empty code.
QString ENSURE_ACCOUNT(AppContext& ctx, const QString& code, const QString& name, const QString& group_code);

// True when no other account has the name or alias; otherwise tells the user which one has.
bool CHECK_ACCOUNT_NAME(AppContext& ctx, const QString& own_code, const QString& name);

// The tax account of a rate (base name without blanks, the rate and "%"), added when missing;
// its code when `code_or_name` is "C", else its name.
QString GST_RATE_ACCOUNT(AppContext& ctx, const QString& code_or_name, const QString& base_name, double rate);

struct GstAccounts {
  QString result; // the SGST account, else the IGST account
  QString cgst;
  QString igst;
  QString cess;
};

// The GST accounts of the rates above 0 for a side ("Output", "Input"), each added when missing.
GstAccounts CREATE_GST_ACCOUNTS(AppContext& ctx, const QString& code_or_name, const QString& side, double sgst,
                                double cgst, double igst, double cess);

// The account's balance-sheet group of the current year (companies 8001 to 8009 only), on the
// sources side for "S", else the applications side.
QString BALANCE_SHEET_GROUP(AppContext& ctx, const QString& code, const QString& side);

// The account's balance of the signed-in company up to the date (every date for an invalid date
// or 1 January 1900), debit positive.
double ACCOUNT_BALANCE(AppContext& ctx, const QString& code, const QDate& date);

} // namespace accounting
