// The valuation of an issue line as a walk over what the stock holds, apart from the database: what
// each method takes from the opening stock and the receipts, the rate it gives and what it cannot
// value.
#include "stores/issue_walk.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace stores;

// The walk's outcome in a few words: what could not be valued, or the rate (or "rate kept"), the
// receipts taken from ("rowpos:quantity"), the opening stock taken ("opening 3", "opening all 5")
// and a discrepancy.
QString describe(const IssueValuation& v)
{
  switch (v.unvalued) {
  case Unvalued::AtHand:
    return QStringLiteral("at hand %1 of %2").arg(v.shown).arg(v.short_of);
  case Unvalued::ThisYear:
    return QStringLiteral("not valued %1 of %2").arg(v.shown).arg(v.short_of);
  case Unvalued::Batch:
    return QStringLiteral("batch short %1, last %2").arg(v.short_of).arg(v.shown);
  case Unvalued::None:
    break;
  }
  QStringList parts{v.rate ? QStringLiteral("rate %1").arg(*v.rate) : QStringLiteral("rate kept")};
  for (const ReceiptTake& t : v.receipts)
    parts << QStringLiteral("%1:%2").arg(t.rowpos).arg(t.quantity);
  for (const OpeningTake& t : v.opening)
    parts << QStringLiteral("opening %1%2").arg(t.used_up ? QStringLiteral("all ") : QString()).arg(t.quantity);
  if (v.discrepancy)
    parts << QStringLiteral("discrepancy");
  return parts.join(u' ');
}

ItemStock at_hand(double received, double issued, double value = 0)
{
  return {true, false, received, issued, value};
}

// An opening row of which `issue` was issued at its rate.
OpeningStock opening(double rcvd, double rcvdval, double issue = 0)
{
  return {true, 99, rcvd, issue, rcvdval, issue * rcvdval / rcvd};
}

OpenReceipt receipt(long long rowpos, double qty, double rate, double consumed = 0, double free = 0)
{
  return {QStringLiteral("scmain2024_2025"), rowpos, qty, free, consumed, 1, rate};
}

// A walk's case: what goes in, and its outcome as describe() puts it.
template <typename Issue>
struct WalkCase {
  const char* label;
  Issue issue;
  const char* outcome;
};

TEST(IssueWalk, ValuesAnItemKeptInBulkByEachMethod)
{
  // clang-format off
  const WalkCase<BulkIssue> cases[] = {
    {"first in first out takes the opening stock left first, at its rate",
     {kFifo, 4, at_hand(150, 90), opening(100, 1000), {receipt(1, 50, 20)}}, "rate 10"},
    {"first in first out goes on to the next open receipt",
     {kFifo, 80, at_hand(150, 30), {}, {receipt(1, 100, 10, 30), receipt(2, 50, 20)}}, "rate 11.25 1:70 2:10"},
    {"first in first out pays for paid units only once the free ones are gone",
     {kFifo, 5, at_hand(110, 20), {}, {receipt(1, 100, 10, 20, 10)}}, "rate 10 1:5"},
    {"the free units of a receipt go first and cost nothing",
     {kFifo, 15, at_hand(110, 0), {}, {receipt(1, 100, 10, 0, 10)}}, "rate 3.33 1:15"},
    {"last in first out takes the newest receipt first, the opening stock last",
     {kLifo, 15, at_hand(110, 0), opening(100, 1000), {receipt(2, 10, 20)}}, "rate 16.67 2:10"},
    {"last in first out finding less opening stock than it values",
     {kLifo, 15, at_hand(200, 97), opening(100, 1000), {receipt(2, 10, 20)}}, "rate 16.67 2:10 discrepancy"},
    {"stock of earlier years only is reported, not priced",
     {kFifo, 20, at_hand(50, 0), {}, {}}, "not valued 20 of 20"},
    {"more than the stock at hand", {kFifo, 500, at_hand(150, 0), {}, {receipt(1, 150, 10)}}, "at hand 150 of 500"},
    {"an item without stock", {kFifo, 5, {}, {}, {}}, "at hand 0 of 5"},
    {"average counts the opening rate as one more rate",
     {kAverage, 5, at_hand(120, 0), opening(100, 1000), {receipt(1, 10, 20), receipt(2, 10, 30)}}, "rate 20"},
    {"average with nothing open to average", {kAverage, 5, at_hand(50, 0), {}, {}}, "not valued 5 of 5"},
    {"weighted average of the value at hand", {kWeightedAverage, 5, at_hand(150, 0, 2000), {}, {}}, "rate 13.33"},
    {"no valuation keeps the rate", {kNoValuation, 5, at_hand(150, 0), {}, {}}, "rate kept"},
  };
  // clang-format on
  for (const WalkCase<BulkIssue>& c : cases)
    EXPECT_EQ(describe(walk_bulk_issue(c.issue)), QString::fromLatin1(c.outcome)) << c.label;
}

BatchReceipt batch_receipt(long long rowpos, double rcvd, double rate, double consumed = 0)
{
  BatchReceipt r;
  r.table = QStringLiteral("scmain2023_2024");
  r.row.rowpos = static_cast<int>(rowpos);
  r.row.rcvd = rcvd;
  r.row.rate = rate;
  r.consumed = consumed;
  return r;
}

TEST(IssueWalk, ValuesAnItemKeptByBatchFromOneReceipt)
{
  // clang-format off
  const WalkCase<BatchIssue> cases[] = {
    {"the first receipt that covers the whole quantity", {kFifo, 15, false, {}, {batch_receipt(7, 10, 8), batch_receipt(3, 20, 5)}},
     "rate 5 3:15"},
    {"no receipt covers it", {kFifo, 25, false, {}, {batch_receipt(3, 20, 5), batch_receipt(7, 10, 8, 2)}},
     "batch short 25, last 8"},
    {"goods given back go to the first receipt", {kFifo, -2, false, {}, {batch_receipt(3, 20, 5, 6)}}, "rate 5 3:-2"},
    {"opening batch: the opening stock first", {kFifo, 3, true, opening(100, 1000), {batch_receipt(3, 5, 8)}}, "rate kept opening 3"},
    {"opening batch: what the opening stock lacks from a receipt",
     {kFifo, 8, true, opening(100, 1000, 95), {batch_receipt(3, 5, 8)}}, "rate 8 3:3 opening all 5"},
    {"opening batch by last in first out: its receipts first", {kLifo, 3, true, opening(100, 1000), {batch_receipt(3, 5, 8)}},
     "rate 8 3:3"},
    {"opening batch by last in first out: the opening stock when no receipt covers",
     {kLifo, 8, true, opening(100, 1000), {batch_receipt(3, 5, 8)}}, "rate kept opening 8"},
  };
  // clang-format on
  for (const WalkCase<BatchIssue>& c : cases)
    EXPECT_EQ(describe(walk_batch_issue(c.issue)), QString::fromLatin1(c.outcome)) << c.label;
}

} // namespace
