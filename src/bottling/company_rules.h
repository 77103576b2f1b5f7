#pragma once

#include <QDate>

// The company-number rules of the bottling side, one named test each, so that a rule is read the
// same way wherever it applies.

namespace bottling {

// Companies that take excise in every excisable document, whatever the series: 8010 to 8019.
constexpr bool excise_group(int company) { return company >= 8010 && company <= 8019; }
// Route-sale companies, whose extra discount and sales tax include the freight: 8050 to 8059.
constexpr bool route_group(int company) { return company >= 8050 && company <= 8059; }
// The first group of the other country variant: 8001 to 8009.
constexpr bool first_country_group(int company) { return company >= 8001 && company <= 8009; }
// Companies whose sale returns count breakage in the quantity and in the empties: 8001 to 8019.
constexpr bool breakage_counted_group(int company) { return company >= 8001 && company <= 8019; }
constexpr bool above_8999(int company) { return company > 8999; }
constexpr bool above_9000(int company) { return company > 9000; }
// Companies of the home country, the only ones that tax bottling documents under GST.
constexpr bool gst_country(int company) { return company < 8001; }
// Maximum retail prices kept to 2 decimals below 8002, to 4 from there on.
constexpr bool mrp_two_decimals(int company) { return company < 8002; }
// Companies that may compute GST on purchases before the discount: 1000 to 1099, and among
// them 1011 for every kind of document.
constexpr bool gst_before_discount_group(int company) { return company >= 1000 && company <= 1099; }
constexpr bool gst_before_discount_every_kind(int company) { return company == 1011; }

// The first day of GST.
inline const QDate kGstStart{2017, 7, 1};
// The day GST before the discount starts: documents dated after it.
inline const QDate kGstBeforeDiscountAfter{2018, 4, 30};
// The education cess applies to documents dated after this day.
inline const QDate kEducationCessAfter{2004, 7, 8};
// Sales tax contained in the price is kept to 2 decimals (whole units before) after this day.
inline const QDate kTaxInPriceDecimalsAfter{2012, 12, 31};

// A bottling document of this company and day falls in the GST era.
inline bool gst_era(int company, const QDate& day) { return gst_country(company) && day >= kGstStart; }

} // namespace bottling
