#pragma once

#include "bottling/bottle_line.h"
#include "bottling/bottle_posting.h"
#include "ledger/posting_plan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct AppContext;

// The posting of a route settlement sheet: for one salesman's route, party by party, what each
// bought (debited to the party or its bill-to account) and paid (credited), the salesman's own
// balance, the cheques in hand, and for the route the cash, empties, discount, samples and
// breakage; the sale and the tax payable come from the sheet's filled lines.

namespace bottling {

// A row of the sheet (BOTTLE_ROUTE), one per party served; the salesman's own row names him as
// the party.
struct RouteRow {
  int rowpos = 0;
  int company = 0;
  QString series;
  int sn = 0;
  QDate edt;
  QString saleman;
  QString party;
  QString acname; // the party's name
  double slcs = 0, slbs = 0;
  double sale = 0, lst = 0, cst = 0, empty = 0, freight = 0, discount = 0;
  double cash = 0;
  QString cashmemo;
  std::array<double, 9> chq{};
  std::array<QString, 9> chqno{};
  double expense = 0, sampling = 0, brklk = 0;
  QString grno;
  QString porno;
  QDate pordt;

  bool salesman_row() const { return party == saleman; }
  // What the party bought: sale, taxes, empties and freight less discount.
  double bought() const { return sale + lst + cst + empty + freight - discount; }
  // What the party paid: cash and every cheque.
  double paid() const;
};

// The accounts of the control row the sheet posts to.
struct RouteAccounts {
  QString route_expenses_ac; // group code of the route's expense accounts, whose lines stay
  QString sale_book_route_ac;
  QString cheques_in_hand_ac;
  QString cash_ac;
  QString empty_ac;
  QString trade_ac;
  QString route_sampling_ac;
  QString fg_sampling_ac;
  QString break_leak_ac;
};

// One sheet with everything its posting reads.
struct RouteSheet {
  int company = 0;
  QString series;
  int sn = 0;
  QString saleman_name;
  QList<RouteRow> rows;           // in entry order
  QList<BottleLine> lines;        // the sheet's BOTTLE lines of kind M, in entry order
  RouteAccounts accounts;
  QStringList creditors;          // the parties and bill-to accounts whose bills stand on the credit side
  QString currency;               // the company's
  QString version;                // the company row's version, stamped on the lines
  QDate today;
  QString now;                    // hours and minutes
  QString user;                   // stamps the lines when the sheet has no line of its own
  QString system;
};

// The ledger lines and bill-wise rows of the sheet, replacing its voucher SS (with the series'
// suffix) but for the route's expense lines. Throws UnpostableDocument, naming the head, for a
// sheet that would post an amount to a blank account (or with a blank route sale book).
PostingPlan route_settlement_plan(const RouteSheet& sheet);

// Posts the sheet again: its old voucher replaced by the new one in one transaction, under the
// sheet's lock, which its re-post takes too, so that two postings of one sheet take turns and the
// second posts what the first left. Throws UnbalancedPlan, writing nothing, when the sheet's
// figures do not balance.
void POST_ROUTE_SETTLEMENT(AppContext& ctx, const QString& series, int sn);

} // namespace bottling
