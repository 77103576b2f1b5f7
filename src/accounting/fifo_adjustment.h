#pragma once

#include <QString>

struct AppContext;

namespace accounting {

// What a FIFO adjustment did.
struct FifoReport {
  int tagged = 0; // payments tagged whole to a bill
  int split = 0;  // payments split, their settling part a new row
};

// Sets the account's unallocated payments (OPBAL, On A/c, On Account), in date order, against its
// outstanding bills, oldest first, in one transaction: a payment that fits what is left of a bill
// is tagged with it, a larger one is split. Bills are measured in the company currency; a payment
// without a rate counts at 1.
FifoReport FIFO_BILL_ADJUSTMENT(AppContext& ctx, const QString& account);

} // namespace accounting
