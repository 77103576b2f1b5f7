// The day collection summary over sale documents and approved sale orders, one company per case
// in one database.
#include "sales/day_collection.h"
#include "sales/list_target.h"

#include "sales_company.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// A sale document: direction, type, day, bill amount, cash, card type, card amount.
const char* const kDocument =
  "INSERT INTO scheader (company, inout, tp, chdate, bamt, cashamount, cardtype, cardamount) "
  "VALUES ($1, $2, $3, $4, $5, $6, NULLIF($7, ''), $8)";
// An item row of an approved sale order: number, approval day, cash, card type, card amount.
const char* const kOrderRow =
  "INSERT INTO purchase (company, type, pofy, poseries, ponumber, approved, approveddate, approvedby, cash_amount, "
  "card_type, cheque_amount) VALUES ($1, 'SALE', '2019-2020', 'SO', $2, 1, $3, 'CLERK', $4, NULLIF($5, ''), $6)";

// The fields follow the order of the parameters $2 to $8 in kDocument; the company comes from the
// loop.
struct Doc {
  // "O" adds to the day's collection and "I" takes away from it: 250 out and 100 in leave 150.
  const char* inout;
  const char* tp;
  QDate day;
  double bamt, cash;
  // An empty string is stored as NULL, which stands for a document without a card.
  const char* card;
  double card_amount;
};
// Rows with the same number belong to one order and each repeat its cash: three rows of 200 under
// number 7 count as 200, not 600.
struct OrderRow {
  int number;
  QDate day;
  double cash;
  const char* card;
  double card_amount;
};
// One run of the summary: "D" takes the single day, "M" the whole month around it.
struct Case {
  const char* label;
  const char* mode;
  QList<Doc> docs;
  QList<OrderRow> orders;
  // The complete list in order: for each payment kind a total and its source line, then a blank
  // line and the grand total. It is empty when nothing falls in the period.
  QStringList expected;
};

// The day handed to every run. In month mode it selects 1 to 30 June, so the cash of 40 and 2
// gives 42, and with the 70 by card the total is 112.
const QDate kDay(2019, 6, 14);

// Amounts in 15 characters with 2 places.
const QList<Case> kCases = {
  {"cash and a card", "D",
   {{"O", "SALE", kDay, 500, 500, "", 0}, {"O", "SALE", kDay, 300, 0, "VISA", 300}}, {},
   {"Total CASH  -         500.00", "        CASH-         500.00", "Total VISA  -         300.00",
    "        VISA-         300.00", "", "Total Sale  -         800.00"}},
  {"a sale on credit counts its whole bill", "D", {{"O", "SALE", kDay, 1000, 0, "CREDIT", 0}}, {},
   {"Total CREDIT-        1000.00", "      CREDIT-        1000.00", "", "Total Sale  -        1000.00"}},
  {"a sale order's three rows count its cash once", "D", {},
   {{7, kDay, 200, "", 0}, {7, kDay, 200, "", 0}, {7, kDay, 200, "", 0}},
   {"Total CASH  -         200.00", "     SO-CASH-         200.00", "", "Total Sale  -         200.00"}},
  {"a return counts negative, other types not at all", "D",
   {{"O", "SALE", kDay, 250, 250, "", 0}, {"I", "SALE", kDay, 100, 100, "", 0}, {"O", "QUOTE", kDay, 900, 900, "", 0}},
   {},
   {"Total CASH  -         150.00", "        CASH-         150.00", "", "Total Sale  -         150.00"}},
  {"a payment kind that cancels out is left out", "D",
   {{"O", "SALE", kDay, 300, 0, "VISA", 300}, {"I", "SALE", kDay, 300, 0, "VISA", 300}, {"O", "CSALE", kDay, 50, 50, "", 0}},
   {}, {"Total CASH  -          50.00", "        CASH-          50.00", "", "Total Sale  -          50.00"}},
  {"the month's last day counts, the next month's first does not", "M",
   {{"O", "SALE", QDate(2019, 6, 30), 40, 40, "", 0}, {"O", "SALE", QDate(2019, 7, 1), 1, 1, "", 0},
    {"O", "SALE", QDate(2019, 6, 1), 2, 2, "", 0}},
   {{9, QDate(2019, 6, 30), 0, "AMEX", 70}, {10, QDate(2019, 7, 1), 0, "AMEX", 5}},
   {"Total AMEX  -          70.00", "     SO-AMEX-          70.00", "Total CASH  -          42.00",
    "        CASH-          42.00", "", "Total Sale  -         112.00"}},
  {"the day alone in day mode", "D",
   {{"O", "SALE", kDay.addDays(1), 40, 40, "", 0}}, {{11, kDay.addDays(-1), 9, "", 0}}, {}},
};

TEST(FillDayCollection, CollectionsOfADayAndAMonth)
{
  ConnectedContext t;
  // Incremented before each use, so the first case signs in as company 301.
  int company = 300;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // A fresh company keeps the rows of earlier cases out of this one's sums, since all cases
    // share one database.
    sign_in_sales_company(t.ctx, ++company);
    for (const Doc& d : c.docs)
      t.ctx.CS_BRIMVALETTA.exec(QString::fromLatin1(kDocument),
                                {Value(company), Value(d.inout), Value(d.tp), Value(d.day), Value(d.bamt), Value(d.cash),
                                 Value(d.card), Value(d.card_amount)});
    for (const OrderRow& o : c.orders)
      t.ctx.CS_BRIMVALETTA.exec(QString::fromLatin1(kOrderRow), {Value(company), Value(o.number), Value(o.day),
                                                                 Value(o.cash), Value(o.card), Value(o.card_amount)});
    TextListTarget list;
    // A stale item shows that the routine clears the list first, even in the case that expects no
    // lines at all.
    list.items << QStringLiteral("left from before");
    FILL_DAY_COLLECTION(t.ctx, list, QString::fromLatin1(c.mode), kDay);
    EXPECT_EQ(list.items, c.expected);
  }
}

} // namespace

namespace {

// A screen's list view shows what the routines add, after what they cleared.
TEST(ListTargets, ModelListShowsTheItemsInOrder)
{
  // The old item must be gone at the end, which proves that clear() reaches the model.
  QStringListModel model(QStringList{QStringLiteral("old")});
  ModelListTarget list(model);
  list.clear();
  list.add_item(QStringLiteral("first"));
  // An empty text must stay a row of its own, as the summary uses one to set off its grand total.
  list.add_item(QString());
  list.add_item(QStringLiteral("last"));
  // Reads the model and not the target, because the model is what a view displays.
  EXPECT_EQ(model.stringList(), (QStringList{QStringLiteral("first"), QString(), QStringLiteral("last")}));
}

} // namespace
