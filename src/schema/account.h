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

} // namespace schema
