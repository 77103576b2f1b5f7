#pragma once

#include "bottling_documents/figure_line.h"
#include "bottling_documents/tax_invoice_data.h"

#include <QList>
#include <QString>

struct AppContext;

// The tax invoice of a bottling document (its number label reading "Credit Note" for a sale
// return or a negative amount) and the sampling challan of free samples: a portrait PDF, one set
// of pages per copy.

namespace bottling_documents {

// What a page is drawn for besides the document.
struct InvoiceSetting {
  QString kind;
  bool print = false; // printed copies are labelled; an unprinted page is a duplicate
  double amount = 0;
  int company = 0;    // the signed-in company
  QString user;       // the signed-in user, in the entry stamp
};

// A text of the page: Courier in a size and style (0 regular, 2 bold) at (x, y) in centimetres.
using InvoiceText = PageText;

// One company's letterhead is taller: everything from the number line down moves by this much.
double invoice_offset(int company);

// The pages of one copy: 30 lines a page, each page with the heading and the column titles; the
// last carries the totals and the closing blocks, the others a note that the copy goes on.
int invoice_pages(const InvoiceDocument& doc);

// The texts of page `page` (0 first) of copy `copy` (0 first) in drawing order; the letterhead
// goes after the first.
QList<InvoiceText> invoice_page_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& setting,
                                      int copy, int page = 0);

// The rules of the page, in drawing order (each from x1, y1 to x2, y2), and the frame.
using InvoiceRule = Rule;
QList<InvoiceRule> invoice_rules(int company);

// Prints the document of the signed-in company: one set of pages per copy (a single unlabelled
// set when print is False, which sets copies to 1), shown in the PDF reader and, for the other
// country's companies when printed, sent to the printer. A letterhead that is not there is left out.
// Returns the PDF's path; empty when there is no such document or the file was not written.
QString PRINT_TAX_INVOICE(AppContext& ctx, const QString& kind, const QString& series, int number, bool& print,
                          int& copies, double amount, const QString& fonts_folder = {});

} // namespace bottling_documents
