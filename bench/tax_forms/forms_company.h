#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

// The company of the forms benchmark: `parties` parties (accounts P000001, ...) and one trading
// invoice of each, O 2024-2025/A number n of party n, dated 1 May 2024, naming two forms: C and H
// for an odd n, F and C for an even one, numbered after their kind and the invoice (C17, H17), with
// goods, sales tax, freight and a discount that differ from invoice to invoice.
namespace bench {

inline constexpr int kFormsCompany = 1;

// The base tables, the company, its parties and invoices, on an empty database.
void create_forms_company(db::Connection& conn, int parties);

// What the register must hold of one form.
struct ExpectedForm {
  int invoice = 0;
  QString party;
  QString kind;
  QString number;
  double amount = 0; // the invoice's total, as the register keeps it
};

// The two forms of invoice n, in the order of their kind.
QList<ExpectedForm> expected_forms(int invoice);

} // namespace bench
