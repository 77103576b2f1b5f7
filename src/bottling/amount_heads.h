#pragma once

#include "bottling/bottle_line.h"
#include "bottling/bottle_valuation.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The totals a bottling document is posted from: one total per amount column of its lines, the
// value of the expired bottles that come back, the sale value per sale account and the sales
// taxes per sale-tax account.

namespace bottling {

// An account or book left empty: nothing but blanks.
inline bool blank(const QString& text)
{
  return text.trimmed().isEmpty();
}

struct AccountAmount {
  QString account; // blank for the lines that name no account
  double amount = 0;
};

struct AmountHeads {
  double filledamt = 0, frtinamt = 0, insuranceamt = 0, emptyamt = 0;
  double bedamt = 0, sedamt = 0, edcessamt = 0, shedcessamt = 0;
  double frtamt = 0, rocamt = 0, discountam = 0;
  double cstamt = 0, lstamt = 0, schgamt = 0, taxcessamt = 0, othertaxamt = 0;
  double clearancefeeamt = 0, permitfeeamt = 0, agentcommamt = 0;
  double expired = 0; // expired bottles at their case value without the local tax share
  QList<AccountAmount> sales;      // in the order the accounts first appear
  QList<AccountAmount> sale_taxes; // likewise
  QString other_tax_type;          // of the last line, "Other" when it has none
  QStringList warnings;            // one per line that lacks an account it should name
};

// Totals the document's lines. Lines without an account gather in an entry of their own with a
// blank account: they are never posted to another line's account. Removing the document's earlier
// postings is the posting's business, in the same transaction as its new lines.
AmountHeads SUM_BOTTLE_AMOUNT_HEADS(const QList<BottleLine>& lines, const ValuationSetting& setting);

// The same, telling the user of every line that lacks an account.
AmountHeads sum_bottle_amount_heads(AppContext& ctx, const QList<BottleLine>& lines, const ValuationSetting& setting);

} // namespace bottling
