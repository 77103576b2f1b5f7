#pragma once

#include "db/record_map.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// An account of the ledger (a row of ACNAME) as the modules read it: an empty text reads as "",
// an empty pin code as 0 and an empty ageing flag as not aged.
struct Account {
  QString mcode;
  QString acname;
  QString alias;
  QString control; // the account's group, its first five characters the kind (A0304 debtors, ...)
  QString add1;
  QString add2;
  QString city;
  QString state;
  double pin = 0;
  QString country;
  QString gst_no;
  QString pan;
  bool agethisaccount = false; // its bills take part in the ageing
};

// Reads only: accounts are written by the suite's own account screens, column by column.
const db::RecordMap<Account>& account_map();

// Which accounts a list offers: those whose group code (CONTROL) begins with one of the prefixes
// (every account when none is given), and with `main_heads` also the accounts filed straight
// under a main head, whose group code is a single letter.
struct AccountGroups {
  QStringList prefixes;
  bool main_heads = false;
};

// The accounts of the groups by name, namesakes by code: the one query behind every list that
// offers accounts to choose from.
QList<Account> account_list(db::Connection& conn, const AccountGroups& groups = {});

// The groups of the accounts that keep their bills for the ageing: the debtors and the creditors,
// told by the first characters of the group code.
inline constexpr const char* kDebtorsGroup = "A0304";
inline constexpr const char* kCreditorsGroup = "L0401";

AccountGroups debtors_and_creditors();
bool is_debtor(const QString& control);
bool is_creditor(const QString& control);
bool is_debtor_or_creditor(const QString& control);
// The same test in SQL over a CONTROL expression (false for Null). The derived objects make it the
// function brim_debtor_or_creditor(control); a schema step, which runs before they exist, uses this
// text.
QString debtor_or_creditor_sql(const QString& control);
// The test of a creditor's group in SQL over a CONTROL expression (false for Null).
QString creditor_sql(const QString& control);

} // namespace schema
