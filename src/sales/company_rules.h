#pragma once

#include <QDate>

// The company-number rules of the sales routines, one predicate per rule, so that each boundary is
// written (and tested) once.
namespace sales {

// Companies from 8001 took the GST of a line on its amount before discount until the end of 2018;
// every company takes it on the taxable value from 01/01/2019 on.
bool gst_before_discount(int company, const QDate& document_date);

// Companies 201 to 209: the retail shops, with their own column labels and terms on sale documents.
bool is_retail_shop(int company);

// Companies 101 and 102: exporters, whose foreign invoices carry an export reference.
bool is_exporter(int company);

// Company 9002 prints VAT documents on ruled stationery of its own: the frame is only the outer box
// and the header rulings.
bool has_preruled_vat_stationery(int company);

} // namespace sales
