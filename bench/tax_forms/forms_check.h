#pragma once

#include "db/db_connection.h"

#include <QStringList>

// The forms benchmark's check of the register a load leaves: every row of STFORM against the
// invoices of the generated company (forms_company.h), each form with its invoice's party, its
// kind and number, the invoice's number, series, date and bill, and the invoice's total; two forms
// an invoice, no other row.
namespace bench {

// One line per form that is wrong, missing or more than its invoice names; empty when the
// register is right.
QStringList check_forms(db::Connection& conn, int parties);

} // namespace bench
