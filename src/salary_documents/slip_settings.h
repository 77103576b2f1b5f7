#pragma once

#include "db/db_connection.h"

#include <QString>

// What the salary slips and the salary-payable journal read of the company row and the control
// row, read once per run.
struct SlipSettings {
  QString company_address;
  QString currency;        // the company's currency, the default of an employee's
  QString epf_no;          // establishment code printed before every PF number
  QString slip_type;       // "Horizontal x 3", anything else is "Vertical x 2"
  QString note_name;       // currency names of amounts in words (blank: the defaults)
  QString coin_name;
  QString journal_book_ac; // the journal book's account, the book of the salary journal

  bool horizontal() const { return slip_type.trimmed() == QLatin1String("Horizontal x 3"); }
};

// The settings of a company; a company without a row or control row gets empty texts.
SlipSettings read_slip_settings(db::Connection& conn, int company);

// The label before the identity number: company 8001 "NUIT Number", above 9000 " NRC Number",
// others "P.F. Number" (eleven characters each).
QString identity_label(int company);
