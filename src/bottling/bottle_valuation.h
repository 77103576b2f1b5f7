#pragma once

#include "bottling/bottle_line.h"

#include <QDate>
#include <QString>

// The valuation of one bottling line: copying its rates from a rate row, the per-case figures of
// price, freight, duties, discount and taxes, the amount columns and the line's total, under the
// tax regime before GST and in the GST era.
//
// Figures are worked in double precision and rounded half to even on their decimal digits (as
// fifteen significant digits), so that an amount is the decimal a clerk would work out: a half
// cent stays a half cent instead of the nearest single-precision number below or above it.

namespace bottling {

// What the caller asks for. The options text holds "R" (copy the rates from `rates` first) and/or
// "V" (write the amount columns). The caller names FRM_BOTTLE_ENTRY and RBO_RateSummary change
// the rules; an empty caller values at today's rates.
struct ValuationCall {
  QString kind; // empty: one case of the line or of a rate chart row
  QString options;
  BottleLine rates; // another line, or a rate chart row
  double extra_discount_percent = 0;  // of the filled rate (kinds F, V, O, R)
  double extra_discount_per_case = 0; // used when the percent is 0
  double freight_waiver = 0;          // not 0: no freight copied
  bool no_freight = false;            // no freight copied nor counted
  bool sale_account_from_slcode = false;
  bool tax_as_amounts = false;        // goods inwards: tax entered as amounts
  QString caller;
  // Read by the GST valuation only.
  BottleProduct product;
  BottleParty party;
};

// What the valuation reads of the sign-in: the company, today, and the control row's choice of the
// GST cess base (the basic value when true, the GST amount when false).
struct ValuationSetting {
  int company = 0;
  QDate today;
  bool gst_cess_on_basic_value = false;
};

inline const QString kBottleEntryCaller = QStringLiteral("FRM_BOTTLE_ENTRY");
inline const QString kRateSummaryCaller = QStringLiteral("RBO_RateSummary");

// Values the line before GST; writes the rates ("R") and the amounts ("V") into the line, which
// the caller saves or discards. Returns the line total rounded to 2.
double CALC_BOTTLE_ROW(BottleLine& line, const ValuationCall& call, const ValuationSetting& setting);

// The same in the GST era: no excise, SGST, CGST, IGST and cess, GST on returnable empties, GST
// before discount for some purchases. Returns the total plus the tax collected at source.
double CALC_BOTTLE_ROW_GST(BottleLine& line, const ValuationCall& call, const ValuationSetting& setting);

} // namespace bottling
