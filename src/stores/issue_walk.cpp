#include "stores/issue_walk.h"

#include "common/decimal_rounding.h"
#include "stores/issue_rates.h"

#include <algorithm>

namespace stores {
namespace {

IssueValuation unvalued(Unvalued why, double short_of, double shown)
{
  IssueValuation v;
  v.unvalued = why;
  v.short_of = short_of;
  v.shown = shown;
  return v;
}

// Opening stock is the oldest stock: every issue up to the day counts against it first.
double opening_left(const BulkIssue& issue)
{
  const OpeningStock& o = issue.opening;
  return o.found && o.rcvd > 0 && issue.stock.issued < o.rcvd ? o.rcvd - issue.stock.issued : 0;
}

// Takes the balance from the receipts in their order and returns the value taken. With
// `free_first` the receipt's free quantity is part of what it offers and is used up before its
// paid quantity, across issues, so an issue pays only for paid units, never for less than none.
double take_from_receipts(const QList<OpenReceipt>& receipts, bool free_first, double& balance, QList<ReceiptTake>& takes)
{
  double value = 0;
  for (const OpenReceipt& r : receipts) {
    if (balance <= 0)
      break;
    const double available = r.qty + (free_first ? r.free : 0) - r.consumed;
    if (available <= 0)
      continue;
    const double take = std::min(balance, available);
    double paid = take;
    if (free_first)
      paid -= std::min(take, std::max(0.0, r.free - r.consumed));
    value = round_half_away(value + round_half_away(paid * r.rate, 2), 2);
    takes.append({r.table, r.rowpos, take, r.cfact});
    balance -= take;
  }
  return value;
}

// First in first out and last in first out: the accumulated value of what was taken.
IssueValuation walk_by_order(const BulkIssue& issue)
{
  const bool lifo = issue.method == kLifo;
  const double left = opening_left(issue);
  const OpeningStock& opening = issue.opening;
  IssueValuation v;
  double balance = issue.quantity;
  double value = 0;
  if (!lifo && left > 0) {
    const double take = std::min(balance, left);
    value = round_half_away(take * round_half_away(opening.rate(), 2), 2);
    balance -= take;
  }
  value = round_half_away(value + take_from_receipts(issue.receipts, !lifo, balance, v.receipts), 2);
  if (balance > 0 && lifo && opening.found) {
    value = round_half_away(value + round_half_away(opening.rate() * balance, 2), 2);
    v.discrepancy = left < balance;
    balance = 0;
  }
  if (balance > 0)
    return unvalued(Unvalued::ThisYear, issue.quantity, balance);
  v.rate = round_half_away(value / issue.quantity, 2);
  return v;
}

// The average of the landed rates of the open receipts, the opening rate counting as one more
// rate while opening stock remains.
IssueValuation walk_by_average(const BulkIssue& issue)
{
  double sum = 0;
  double count = 0;
  for (const OpenReceipt& r : issue.receipts) {
    sum += r.rate;
    ++count;
  }
  if (const double left = opening_left(issue); left > 0) {
    sum += round_half_away((issue.opening.rcvdval - issue.opening.issueval) / left, 2);
    ++count;
  }
  if (count == 0)
    return unvalued(Unvalued::ThisYear, issue.quantity, issue.quantity);
  IssueValuation v;
  v.rate = round_half_away(sum / count, 2);
  return v;
}

} // namespace

std::optional<OpeningTake> take_opening(const OpeningStock& opening, double& quantity)
{
  if (!opening.found)
    return std::nullopt;
  const double left = opening.rcvd - opening.issue;
  if (quantity < 0 || left > quantity) {
    const OpeningTake take{opening.rowpos, quantity, quantity * opening.rate(), false};
    quantity = 0;
    return take;
  }
  if (left <= 0)
    return std::nullopt;
  quantity -= left;
  return OpeningTake{opening.rowpos, left, opening.rcvdval - opening.issueval, true};
}

IssueValuation walk_bulk_issue(const BulkIssue& issue)
{
  const ItemStock& stock = issue.stock;
  if (!stock.found || stock.at_hand() < issue.quantity)
    return unvalued(Unvalued::AtHand, issue.quantity, stock.found ? stock.at_hand() : 0);
  switch (issue.method) {
  case kNoValuation:
    return {};
  case kWeightedAverage: {
    IssueValuation v;
    if (stock.at_hand() > 0)
      v.rate = round_half_away(stock.value / stock.at_hand(), 2);
    return v;
  }
  case kAverage:
    return walk_by_average(issue);
  default:
    return walk_by_order(issue);
  }
}

IssueValuation walk_batch_issue(const BatchIssue& issue)
{
  IssueValuation v;
  double balance = issue.quantity;
  const bool lifo = issue.method == kLifo;
  const auto from_opening = [&] {
    if (const std::optional<OpeningTake> take = take_opening(issue.opening, balance))
      v.opening << *take;
  };
  if (issue.opening_batch && !lifo)
    from_opening();
  double last_remaining = 0;
  // Only a receipt that covers the whole balance is taken from (any one, for goods given back).
  for (const BatchReceipt& r : issue.receipts) {
    if (balance == 0)
      break;
    const double cfact = r.row.cfact == 0 ? 1 : r.row.cfact;
    last_remaining = NET_RECEIVED_QTY(r.row, true, true) - r.consumed;
    if (last_remaining < balance && balance >= 0)
      continue;
    v.receipts.append({r.table, r.row.rowpos, balance, cfact});
    v.rate = receipt_landed_rate(receipt_cost(r.row));
    balance = 0;
  }
  if (issue.opening_batch && lifo && balance != 0)
    from_opening();
  if (balance != 0)
    return unvalued(Unvalued::Batch, balance, last_remaining);
  return v;
}

} // namespace stores
