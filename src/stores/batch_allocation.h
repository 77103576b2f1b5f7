#pragma once

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

namespace stores {

// A receipt row's share of an issue, kept for the document to apply when it is saved: the
// quantity to add to the row's ISSUE, in the unit of the row.
struct AllocatedRow {
  int line = 0;
  QString table;
  long long rowpos = 0;
  double quantity = 0;
};

// What an issue asks of the receipts of an item in one store.
struct AllocationRequest {
  int company = 0;
  QString store;
  QString item;
  double quantity = 0;          // base units; negative for goods given back
  double document_number = 0;   // above 100000 a negative quantity may take closed rows too
  double default_rate = 0;
  int line = 0;                 // below 1 the rows are marked at once, else listed in `allocation`
};

// Spreads the quantity over the item's receipt rows of every year of the store, oldest first (by
// year, day and row), marking or listing what each supplied. The batch (and its expiry) becomes
// that of the first receipt with a batch when none is given; a given batch limits the rows to it.
// Returns the average rate of what was taken (the last row's rate for what no row could supply)
// rounded to 4 decimals, or the default rate when the item has no receipt at all.
double ALLOCATE_ISSUE_BATCHES(AppContext& ctx, const AllocationRequest& request, QList<AllocatedRow>& allocation,
                              QString& batch, QDate& expiry);

// One line of a document to allocate: its request, and its batch (with the batch's expiry), given
// or, when empty, chosen by the allocation.
struct DocumentLine {
  AllocationRequest request;
  QString batch;
  QDate expiry;
};

// Allocates the lines of a document in their order, each as ALLOCATE_ISSUE_BATCHES does: a line
// takes what the lines before it left, whether they mark their rows or list them. The receipts are
// marked together after the last line, in one transaction (or in the caller's), so a failure
// leaves every receipt as it was. Returns each line's rate.
QList<double> allocate_document_batches(AppContext& ctx, QList<DocumentLine>& lines, QList<AllocatedRow>& allocation);

// Whether the stock of the item (or of the batch, in batch mode) covers the required quantity,
// counting `add_back` (what the document being changed already holds) as available; false after
// the shortage message.
struct AvailabilityCheck {
  QString store;
  QString item;
  QString item_name;
  QDate date;
  double required = 0;
  double add_back = 0;
  bool batch_mode = false;
  QString batch;
  QDate expiry;
};
bool CHECK_STOCK_AVAILABLE(AppContext& ctx, const AvailabilityCheck& check);

} // namespace stores
