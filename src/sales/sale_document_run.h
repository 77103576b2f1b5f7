#pragma once

// The state of one sale document while it is written; shared by the page-and-header half
// (sale_document_pdf.cpp) and the table-and-totals half (sale_document_table.cpp).

#include "pdf/druv_pdf.h"
#include "sales/sale_document_pdf.h"
#include "common/value_format.h"

#include <QDateTime>

struct AppContext;

namespace sales {

// The cells of a document's text lines: blanks, and a text aligned in its width by the alignment
// code ("L", "R", "C").
inline QString blanks(int n)
{
  return QString(n, u' ');
}
inline QString aligned(const QString& s, int width, const char* code)
{
  return ALIGN_TEXT(QString(s), width, QString::fromLatin1(code));
}

// One text row of a printed line: how far below the row before it stands, its size of Courier
// (regular), its x and its text.
struct LineRow {
  double advance;
  int size;
  double x;
  QString text;
};

struct RunningTotals {
  double quantity = 0, discount = 0, taxable = 0, sgst = 0, cgst = 0, igst = 0, cess = 0, vat = 0, grand = 0;
};

class SaleDocumentRun {
public:
  SaleDocumentRun(AppContext& ctx, const SaleDocument& doc, DocumentForm form, const SaleDocumentOptions& options);
  QString write();

private:
  // Pages (sale_document_pdf.cpp).
  void page_header();
  void party_labels();
  void stamps();
  void number_values();
  void party_values();
  void address_block();
  void identity_lines();
  void page_break(int next_row);
  void frame();

  // Table, totals and footer (sale_document_table.cpp).
  void headings();
  bool printed(int row) const;
  void add_to_totals(int row);
  void write_line(int row);
  double lowest_line_row() const;
  QList<LineRow> line_rows(int row) const;
  QList<LineRow> sale_line_gst(int row, bool intra) const;
  QList<LineRow> sale_line_vat(int row) const;
  QList<LineRow> serial_number_rows(int row, int width, int last_line) const;
  double quantity_total() const;
  void delivery_totals();
  void production_receiver();
  void delivery_terms();
  void sale_totals();
  void adjustments();
  void invoice_amount();
  void bank_block();
  void amount_in_words();
  void sale_terms();
  void entry_stamp();

  // Text helpers.
  void font(int size, int style) { pdf_->PDFSetFont(1, size, style); }
  void text(const QString& s, double x, double y) { pdf_->PDFTextOut(s, x, y); }
  QString num(double value, int width, int decimals, const QString& zero) const;
  double cell_number(int row, int column) const;
  QString cell(int row, int column) const;
  QString description(int row) const;
  QString date_text() const; // DD-MMM-YYYY
  bool is_gst() const { return form_ == DocumentForm::Gst; }
  bool intra_state() const;
  bool currency_shown() const; // a foreign party, or a document currency other than the company's
  Value company(const char* field) const;

  AppContext& ctx_;
  const SaleDocument& doc_;
  const DocumentForm form_;
  const SaleDocumentOptions& options_;
  std::unique_ptr<DruvPDF> pdf_;
  SaleParty bill_to_;       // the GST form's bill-to party; the VAT form's party row
  bool two_columns_ = false; // W: ship-to and bill-to columns
  bool foreign_ = false;     // the party row's country is not the company's
  QDateTime now_;
  int start_row_ = 1;
  double y_ = 0;
  QList<double> line_positions_;
  RunningTotals totals_;
};

} // namespace sales
