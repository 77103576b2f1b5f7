#pragma once

#include "payroll/arrear_record.h"

struct AppContext;
class ArrearWorkTable;

// Paying the computed arrear and taking back one that is not paid yet.

// Transfers the work rows for payment: each becomes an arrear row of the salary table, computed and
// not paid (the paid marks of the regular row it was copied from do not come along), and is
// recorded in EMPLOYEE_ARREAR. All rows or none, in one transaction: refused, after its message,
// when a row's period has been paid as an arrear of the same kind, or when the user does not want
// a recorded arrear written again. Returns the number of rows transferred; the work table is
// emptied after a transfer.
int transfer_arrear(AppContext& ctx, ArrearWorkTable& work);

// Deletes a recorded arrear and its salary row, after the user's Yes, unless the month it is paid
// in has been paid. Both deletions are written to the work log first.
bool delete_arrear(AppContext& ctx, const ArrearRecord& record);
