#pragma once

#include "common/company_numbers.h"

#include <QDate>

// The days the bottling side's rules change on; the company-number rules are in
// common/company_numbers.h.

namespace bottling {

// The first day of GST.
inline const QDate kGstStart{2017, 7, 1};
// The day GST before the discount starts: documents dated after it.
inline const QDate kGstBeforeDiscountAfter{2018, 4, 30};
// The education cess applies to documents dated after this day.
inline const QDate kEducationCessAfter{2004, 7, 8};
// Sales tax contained in the price is kept to 2 decimals (whole units before) after this day.
inline const QDate kTaxInPriceDecimalsAfter{2012, 12, 31};

// A bottling document of this company and day falls in the GST era.
inline bool gst_era(int company, const QDate& day) { return home_country(company) && day >= kGstStart; }

} // namespace bottling
