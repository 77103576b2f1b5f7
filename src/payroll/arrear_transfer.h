#pragma once

#include "payroll/arrear_record.h"

#include <QList>
#include <QString>

#include <optional>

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

// A work row to transfer and the arrear it records (its rowpos that of the recorded arrear it
// writes again, else 0).
struct ArrearTransferRow {
  int work_rowpos = 0;
  ArrearRecord record;
};

// The window's transfer in two steps. First, on the window's connection, which only reads: the
// rows to transfer of the work rows (as ArrearWorkTable::rows_json gives them), after the refusals
// and the question of transfer_arrear; nothing when it is refused.
std::optional<QList<ArrearTransferRow>> plan_arrear_transfer(AppContext& ctx, const QString& rows_json);
// Then a tool's work: the rows loaded into a work table of `ctx`'s own connection and transferred
// as transfer_arrear transfers them. Returns the number of rows transferred.
int transfer_arrear_rows(AppContext& ctx, const QString& rows_json, const QList<ArrearTransferRow>& plan);

// Deletes a recorded arrear and its salary row, after the user's Yes, unless the month it is paid
// in has been paid. Both deletions are written to the work log with them.
bool delete_arrear(AppContext& ctx, const ArrearRecord& record);
// The same in two steps: whether the arrear may go (the paid month refused, the question asked),
// then, as a tool's work, the deletions with their work-log rows in one transaction.
bool arrear_may_be_deleted(AppContext& ctx, const ArrearRecord& record);
bool remove_arrear(AppContext& ctx, const ArrearRecord& record);
