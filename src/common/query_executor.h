#pragma once

#include "common/app_context.h"
#include "db/recordset.h"

#include <QString>

// The query executor: opens a SQL text into a recordset, runs an action query, or applies a verb
// ("REFRESH", "REQUERY", "UPDATEBATCH", "UPDATE", "DELETE", "ADDNEW", any letter case) to an open
// recordset. It reopens a dropped connection first, writes a work-log row before every deletion and
// action query, and retries a request whose connection was lost: five times with a one-second
// notice, then with a warning. After the warning an action query is given up, and so is a verb
// that writes (UPDATE, UPDATEBATCH, DELETE, ADDNEW), its edit kept in the recordset for the caller;
// a read goes on for one further cycle on the recordset reopened from its source. A request that
// fails for any other reason is reported once and not retried. Returns false when the request
// failed.
//
// `rs` is the recordset for verbs and queries, nullptr for an action query; a query opens it with
// `lock_type` (the client-side recordset fetches every row, so a cache size, cursor location or
// cursor type would have nothing to choose). A label beginning "PRE" runs on the
// company-list connection, any other on the company connection. Values for $1, $2... of the text
// are bound as parameters.
bool EXECUTESQLQUERY(AppContext& ctx, const QString& source, Recordset* rs, int lock_type, const QString& caller_label,
                     const QList<Value>& params = {});

// The data control of a grid: its record source and the recordset it holds.
struct DataControl {
  QString RecordSource;
  int CommandType = 1;  // 8 marks a control with no command yet
  int LockType = ado::LockOptimistic;
  Recordset recordset;
  // Runs the record source again on the company connection.
  void Refresh(AppContext& ctx);
};

// Applies a verb to a data control: "REFRESH" refreshes the control, the other verbs act on its
// recordset. Retries as EXECUTESQLQUERY does; a closed recordset is refreshed and the verb run
// again without counting a retry. Returns false when the request failed.
bool EXECUTEADODC(AppContext& ctx, DataControl& control, const QString& verb);

// How many further cycles on a reopened recordset follow the warning before a request is given up.
inline constexpr int kExecutorFurtherCycles = 1;
