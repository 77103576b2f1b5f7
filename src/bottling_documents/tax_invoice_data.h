#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a tax invoice, credit note or sampling challan prints: the lines of one bottling document
// of the signed-in company with its transport particulars, and its two parties.

namespace bottling_documents {

// One line of the document. Numbers a column prints as they stand are optional (a Null prints as
// blanks); the others read a Null as 0.
struct InvoiceLine {
  QString series;
  int sn = 0;
  QDate edt;
  QString etm;
  QString party, billto, transport, transporter_name;
  QString product;
  std::optional<double> pack, edpack, mrp;
  double complete = 0, bottle = 0;
  std::optional<double> filledrate, filledamt, discount, discountam;
  // The taxes: the two sales taxes before GST; SGST, CGST, IGST and cess in its era.
  double frtinamt = 0, frtamt = 0, lstamt = 0, cstamt = 0, othertaxamt = 0, taxcessamt = 0, emptyamt = 0;
  double tax_pcnt = 0; // the line's tax rates added
  QString driver, mode, vehno, ftype, form, currency;

  // Bottles a case; a missing or zero pack counts as one bottle a case.
  double bottles_a_case() const { return pack.value_or(0) > 0 ? *pack : 1; }
  // Whole cases and loose bottles as cases.
  double quantity() const { return complete + bottle / bottles_a_case(); }
  // Every tax of the line.
  double taxes() const { return lstamt + cstamt + othertaxamt + taxcessamt; }
  // Goods and freight in the line, the discount off and the taxes on.
  double line_total() const { return filledamt.value_or(0) + frtinamt - discountam.value_or(0) + taxes(); }
};

// The line's own columns; the transporter's name and the added tax rates are worked out by the
// query that reads them.
const db::RecordMap<InvoiceLine>& invoice_line_map();

// A party as the invoice prints it: name, address and its tax numbers.
struct InvoiceParty {
  QString name, add1, add2, city, state, pin, telephone;
  QString tin, cst, tpin; // the account's LST, CST and PAN
};

const db::RecordMap<InvoiceParty>& invoice_party_map();

struct InvoiceDocument {
  QList<InvoiceLine> lines;
  InvoiceParty shipped_to; // the line's party
  InvoiceParty billed;     // the bill-to party, or the party itself when there is none
  // The company's currency: the returnable empties are a deposit held in it, whatever currency
  // the document is billed in.
  QString company_currency;
};

// The document's lines in entry order, with its parties and the company's currency (from its
// company row); no lines when there is no such document.
// Every value goes to the server as a bound parameter.
InvoiceDocument read_invoice_document(db::Connection& conn, int company, const QString& kind, const QString& series,
                                      int number);

} // namespace bottling_documents
