#pragma once

#include "employees/audit_stamp.h"
#include "payroll/salary_head.h"

struct AppContext;

// Defining, changing and deleting salary heads. Each runs in one transaction on the company
// connection together with the head's columns, so that the definition rows and the catalogue
// always agree: a refused or failed change leaves both as they were. Refusals come back with the
// message to show; database failures throw db::Error after the rollback.

// The sequence number a new head of the type gets: one more than the highest of the type in the
// whole table, every company included.
int next_head_code(db::Connection& conn, const QString& tp);

// Saves a new head: its name and print name upper-cased, the next sequence number of its type when
// `code` is 0, the nature "Employer" for employer contributions. Adds the head's column to the
// revisions and its column (and full-month column) to the salary rows. On success `head` holds the
// saved row, with its ROWPOS.
Outcome define_head(AppContext& ctx, SalaryHead& head);

// Saves changes to the head of `head.rowpos`. A new name renames its columns, keeping their amounts
// and position; salary slabs and loans that name the head follow the new name; a rename is refused
// while any head's formula or procedure call names the old head or its full-month column, since
// rewriting SQL text cannot be done safely. A sequence number held by another head of the type
// and company gives that head the previous number. The type of a saved head cannot change.
Outcome change_head(AppContext& ctx, SalaryHead& head);

// True when any amount is stored in the head's columns (signed sums, so +100 and -100 cancel; a
// text full-month column counts by the numbers it holds).
bool HEAD_IN_USE(db::Connection& conn, const QString& name);

// Deletes a head that holds no amounts and that no other head's formula and no loan names: its
// columns (the full-month column too, whatever it holds) and then its row, each step audited in
// the work log first.
Outcome delete_head(AppContext& ctx, int rowpos);
