#pragma once

#include "stores/stock_row.h"

#include <QList>
#include <QString>

#include <optional>

// The valuation of one issue line as a walk over what the item's stock holds, apart from the
// database: what the stock holds goes in (read by stock_issue.cpp), and what the issue takes, its
// rate and what could not be valued come out (written, or told the user, by the caller).
namespace stores {

// Valuation methods of the company (EVALU).
enum ValuationMethod { kAverage = 1, kFifo = 2, kLifo = 3, kNoValuation = 4, kWeightedAverage = 5 };

// What the stock views hold for the item in the store up to the day.
struct ItemStock {
  bool found = false;   // the item has a row there
  bool batch_issue = false;
  double received = 0;
  double issued = 0;
  double value = 0;     // received less issued value
  double at_hand() const { return received - issued; }
};

// The item's opening stock in the store (its ST_DAY_OPBAL row).
struct OpeningStock {
  bool found = false;
  long long rowpos = 0;
  double rcvd = 0;
  double issue = 0;
  double rcvdval = 0;
  double issueval = 0;
  double rate() const { return rcvd != 0 ? rcvdval / rcvd : 0; }
};

// An open receipt of the year's table, in base units.
struct OpenReceipt {
  QString table;
  long long rowpos = 0;
  double qty = 0;       // net received, without the free quantity
  double free = 0;
  double consumed = 0;  // ISSUE in base units
  double cfact = 1;
  double rate = 0;      // landed unit rate
};

// A receipt of the issue's batch, of any year: the row as the valuation's landed rate reads it and
// its consumed quantity in base units.
struct BatchReceipt {
  QString table;
  StockRow row;
  double consumed = 0;
};

// What an issue takes from a receipt, in base units.
struct ReceiptTake {
  QString table;
  long long rowpos = 0;
  double quantity = 0;
  double cfact = 1;
};

// What an issue takes from the opening stock: added to its ISSUE and ISSUEVAL, or the whole of it.
struct OpeningTake {
  long long rowpos = 0;
  double quantity = 0;
  double value = 0;
  bool used_up = false;  // ISSUE becomes RCVD and ISSUEVAL RCVDVAL
};

// Why an issue could not be valued, for the caller's message.
enum class Unvalued {
  None,
  AtHand,    // the stock at hand does not cover it: `shown` is what is at hand
  ThisYear,  // part of it lies where the method cannot value it: `shown` is that part
  Batch,     // no receipt of the batch covers what is left: `short_of` that, `shown` the last receipt's remainder
};

struct IssueValuation {
  Unvalued unvalued = Unvalued::None;
  double short_of = 0;  // the quantity the shortage message names as required
  double shown = 0;     // the figure of its last line
  std::optional<double> rate; // none: the caller's rate stays as it was
  QList<ReceiptTake> receipts;
  QList<OpeningTake> opening;
  bool discrepancy = false; // last in first out valued more opening stock than is left
  bool valued() const { return unvalued == Unvalued::None; }
};

// The opening stock's part of `quantity` (base units), taken off it: all that is left of the
// opening stock at most; a negative quantity, goods given back, is taken back whole. None when
// the stock has no opening row or nothing is left of it.
std::optional<OpeningTake> take_opening(const OpeningStock& opening, double& quantity);

// An item kept in bulk: the stock at the day, its opening row and the open receipts of the year's
// table (oldest first with the free quantity open for every method but last in first out; newest
// first without it for that one).
struct BulkIssue {
  int method = kFifo;
  double quantity = 0;
  ItemStock stock;
  OpeningStock opening;
  QList<OpenReceipt> receipts;
};
IssueValuation walk_bulk_issue(const BulkIssue& issue);

// An item kept by batch: the receipts of the batch in the walk's order (newest year first; within
// a year oldest first, newest first for last in first out), and the opening stock, which the
// batch "Op.Bal" takes from first (last by last in first out).
struct BatchIssue {
  int method = kFifo;
  double quantity = 0;
  bool opening_batch = false;
  OpeningStock opening;
  QList<BatchReceipt> receipts;
};
IssueValuation walk_batch_issue(const BatchIssue& issue);

} // namespace stores
