#pragma once

#include "bottling/bottle_valuation.h"

// The frame the two line valuations share: the day, the quantity, the per-case figures, the rates
// both copy alike and the amounts both write alike.

namespace bottling::valuation {

// The per-case figures of a line and its quantity in cases.
struct Figures {
  double q = 0;
  double rate = 0, fin = 0, ins = 0;
  double bed = 0, sed = 0, edc = 0, shec = 0;
  double disc = 0, frt = 0, roc = 0;
  double cst = 0, lst = 0, schg = 0, tcess = 0, oth = 0;
  double clr = 0, prm = 0, agc = 0;

  // The line total: the sum per case times the quantity, rounded to 2.
  double total() const;
};

bool copies_rates(const ValuationCall& call);
bool writes_amounts(const ValuationCall& call);
bool is_goods_inward(const QString& kind);

// The day that decides the cut-over of 31 December 2012: a rate chart row's first valid day, else
// the document's day, or today when no entry screen names itself.
QDate valuation_day(const BottleLine& line, const ValuationCall& call, const QDate& today);

// The rates both regimes copy alike: freight inward, shell type, freight, ROC, discount with the
// extra discount, the two sales taxes, pack sizes and the accounts.
void copy_shared_rates(BottleLine& line, const ValuationCall& call, int company);

// The quantity in cases: 1 for an empty kind; else cases and loose bottles, with expired bottles
// for loads in and returns, and breakage that the entry screen takes back on sale returns.
double quantity(const BottleLine& line, const ValuationCall& call, int company);

// The quantity and the price figures: filled rate (to `rate_decimals`), freight inward, and
// insurance for a document line (not for one case).
Figures price_figures(const BottleLine& line, const ValuationCall& call, int company, int rate_decimals);

// Discount, freight (none when the call says so) and ROC per case; the fees of goods inwards.
void charge_figures(Figures& f, const BottleLine& line, const ValuationCall& call);

// Lines whose goods value and charges are worked out: the valued kinds, and goods inwards for
// sampling whose series ends with a full stop.
bool valued_line(const QString& kind, const QString& series);

// The amounts both regimes write alike on a valued line: goods, freight inward, freight, ROC,
// discount, cess and other tax, and the fees of goods inwards.
void write_valued_amounts(BottleLine& line, const Figures& f, const QString& kind);

// The deposit value of the empties: shells and cases at the shell rate, bottles with the leaking
// and expired ones at the bottle rate (a Null pack as 0), rounded to 2.
double plain_empties_amount(const BottleLine& line);

// Tax entered as amounts on goods inwards: the local tax per case.
void entered_tax_per_case(Figures& f, const ValuationCall& call);

} // namespace bottling::valuation
