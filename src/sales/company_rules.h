#pragma once

#include <QDate>

// The company-number rules of the sales routines, one predicate per rule, so that each boundary is
// written (and tested) once.
namespace sales {

// Companies from 8001 took the GST of a line on its amount before discount until the end of 2018;
// every company takes it on the taxable value from 01/01/2019 on.
bool gst_before_discount(int company, const QDate& document_date);

} // namespace sales
