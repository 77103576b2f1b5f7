#pragma once

// The rules the suite reads off a company's number, one named predicate each, written here once so
// that a boundary means the same wherever it applies. tests/common/company_numbers_test.cpp holds
// them all in one table.

// The country variants. Below 8001 the home country's: GST, provident fund and insurance returns,
// digits grouped in lakhs and crores. From 8001 the others, with identity numbers, funds and returns
// of their own.
constexpr bool home_country(int company) { return company <= 8000; }
constexpr bool other_country(int company) { return company > 8000; }
// 8001 to 8009: the Portuguese-language variant (NUIT and INSS, Portuguese amounts in words, English
// month names in SQL dates, a balance-sheet group per account and year).
constexpr bool portuguese_variant(int company) { return company >= 8001 && company <= 8009; }
// From 8010: the variant of NAPSA, NRC and TPIN numbers on the employee master.
constexpr bool napsa_variant(int company) { return company >= 8010; }

// Provident fund numbers are typed in digits only below 8000 (company 8000 itself takes any text).
constexpr bool digits_only_pf_number(int company) { return company < 8000; }
// The pay settings label the funds of the variant for 8002 to 8009 and from 8011; 8001 and 8010
// keep the home labels.
constexpr bool portuguese_fund_labels(int company) { return company >= 8002 && company <= 8009; }
constexpr bool napsa_fund_labels(int company) { return company >= 8011; }
// 8001 to 8010 take income tax from a slab routine of their own company (PAY_TDS_SLAB_SP_ + company
// + year) over the basic pay, commission, other income and overtime.
constexpr bool company_tax_slabs(int company) { return company >= 8001 && company <= 8010; }
// Salary slips label the identity number " NRC Number" from 9001.
constexpr bool nrc_identity_label(int company) { return company > 9000; }
// Companies below 100, 501 and those above 9000 sign in from the cloud, a local and an office
// server; the others from one.
constexpr bool several_login_sites(int company) { return company < 100 || company == 501 || company > 9000; }
// Items may be counted in fractions from company 1000 on, except 9017.
constexpr bool item_fractions_allowed(int company) { return company > 999 && company != 9017; }

// The bottling side.
// 8010 to 8019 take excise in every excisable document, whatever the series.
constexpr bool excise_group(int company) { return company >= 8010 && company <= 8019; }
// 8050 to 8059 sell on routes: their extra discount and sales tax include the freight.
constexpr bool route_group(int company) { return company >= 8050 && company <= 8059; }
// 8001 to 8019: sale returns count their breakage in the quantities of bottles and shells.
constexpr bool breakage_counted_group(int company) { return company >= 8001 && company <= 8019; }
// The valuation of a line: the sales tax is the part of the price that contains it (9000 on and
// the excise group) ...
constexpr bool sales_tax_in_price(int company) { return company > 8999 || excise_group(company); }
// ... a line that is not valued keeps its sales tax (9001 on and the excise group) ...
constexpr bool unvalued_line_keeps_sales_tax(int company) { return company > 9000 || excise_group(company); }
// ... an extra discount in percent is kept to whole units (9001 on and the excise group) ...
constexpr bool whole_unit_extra_discount(int company) { return company > 9000 || excise_group(company); }
// ... a sale return entered on the bottling entry counts its breakage in the quantity (9000 on and
// 8001 to 8019) and in the value of its empties (9001 on and 8001 to 8019).
constexpr bool return_breakage_in_quantity(int company) { return company > 8999 || breakage_counted_group(company); }
constexpr bool return_breakage_in_empties(int company) { return company > 9000 || breakage_counted_group(company); }
// Maximum retail prices are kept to 2 decimals below 8002, to 4 from there on.
constexpr bool mrp_two_decimals(int company) { return company < 8002; }
// 1000 to 1099 may compute GST on purchases before the discount; 1011 on every kind of document.
constexpr bool gst_before_discount_group(int company) { return company >= 1000 && company <= 1099; }
constexpr bool gst_before_discount_every_kind(int company) { return company == 1011; }

// Goods notes print the principal place of business for 101 to 299 but 110, and the TIN on outward
// notes below 299 but 110.
constexpr bool notes_show_principal_place(int company) { return company >= 101 && company <= 299 && company != 110; }
constexpr bool notes_show_tin(int company) { return company < 299 && company != 110; }
// A tax invoice opens in the reader after it is printed below 8000 and for 8011 and 9017; elsewhere
// only when it is not printed.
constexpr bool invoice_shown_when_printed(int company) { return company < 8000 || company == 8011 || company == 9017; }
// 9017's invoices stand under a letterhead 1.5 cm taller.
constexpr bool tall_invoice_letterhead(int company) { return company == 9017; }

// The sales side.
// 201 to 209: the retail shops, with column labels and terms of their own on sale documents.
constexpr bool is_retail_shop(int company) { return company >= 201 && company <= 209; }
// 101 and 102: exporters, whose foreign invoices carry an export reference.
constexpr bool is_exporter(int company) { return company == 101 || company == 102; }
// 9002 prints VAT documents on ruled stationery of its own: the frame is only the outer box and the
// header rulings.
constexpr bool has_preruled_vat_stationery(int company) { return company == 9002; }
