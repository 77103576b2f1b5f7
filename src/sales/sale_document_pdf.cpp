/*
 * Writes one sale document from the first page's letterhead to the closed PDF. write() settles the
 * bill-to party and the column layout, prints a page header, then sends the grid's rows to the
 * table code and starts a new page whenever y_ has passed the limit. Totals, entry stamp and frame
 * close the last page. Labels and values are printed separately, in fixed-width text over the same
 * spot, so blanks and widths in the label methods must match those in the value methods.
 * line_positions_ belongs to the current page and must reach frame() before the next header clears
 * it.
 */
#include "sales/sale_document_pdf.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/texts.h"
#include "common/value_format.h"
#include "sales/company_rules.h"
#include "sales/sale_document_run.h"
#include "sales/sale_frame.h"
#include "sales/sales_context.h"

namespace sales {
namespace {

// On the GST form a party under this control account gets reference and remarks in place of its
// address and tax identity; see party_values.
const QString kCashParty = QStringLiteral("A030401");
// The column of the second party's "Code:" label on the state line, in both forms.
constexpr int kSecondCodeLabel = 89;

QString left(const QString& s, int width)
{
  return ALIGN_TEXT(QString(s), width, QStringLiteral("L"));
}

QString centred(const QString& s, int width)
{
  return ALIGN_TEXT(QString(s), width, QStringLiteral("CR"));
}

} // namespace

// The document and the options are held by reference and must outlive the run. The clock is read
// once, so all pages and the entry stamp show the same time. The bill-to party starts as the
// document's party and stays so on the VAT form. Totals are not reset anywhere here, so use a run
// for one write() only.
SaleDocumentRun::SaleDocumentRun(AppContext& ctx, const SaleDocument& doc, DocumentForm form,
                                 const SaleDocumentOptions& options)
  : ctx_(ctx), doc_(doc), form_(form), options_(options), bill_to_(doc.party), now_(ctx.clock->now())
{
}

Value SaleDocumentRun::company(const char* field) const
{
  return company_field(ctx_, QString::fromLatin1(field));
}

QString SaleDocumentRun::write()
{
  // Row 0 is the heading, so fewer than two rows means no lines; nothing has been created yet at
  // this point.
  if (!doc_.grid || doc_.grid->Rows() < 2)
    return {};
  const QString country = company("COMP_COUNTRY").toString();
  // A bill-to account that cannot be found leaves the party row in its place.
  if (is_gst())
    bill_to_ = read_bill_to_party(ctx_.CS_BRIMVALETTA, doc_.party, country).value_or(doc_.party);
  // A bill-to account asks for the second column by itself, even when the flag is off; a billto of
  // blanks counts as none.
  two_columns_ = control_flag(ctx_, QStringLiteral("POS_SALE_PRINT_SHIP_TO")) || !doc_.party.billto.trimmed().isEmpty();
  // The texts are compared exactly, so a home party must carry the country just as the company
  // record spells it.
  foreign_ = doc_.party.country != country;

  const QString path =
    install_path(QStringLiteral("REPORTS/") + document_file_name(form_, doc_.kind, doc_.number, doc_.party.acname));
  pdf_ = std::make_unique<DruvPDF>(ctx_, options_.fonts_folder);
  pdf_->PDFTitle(document_title(form_, doc_.kind, ctx_.mCOMPANY_NAME, doc_.number,
                                doc_.date.toString(QStringLiteral("dd-MMM-yy"))));
  pdf_->PDFFileName(path);
  pdf_->PDFLoadAfm(options_.fonts_folder.isEmpty() ? install_path(QStringLiteral("FONTS")) : options_.fonts_folder);
  pdf_->PDFView(options_.view);
  pdf_->PDFBeginDoc();
  pdf_->PDFSetLeftMargin(0.01);

  start_row_ = 1;
  page_header();
  // page_break records the next row in start_row_, but the loop counts on by itself, so no line is
  // skipped or repeated.
  for (int row = start_row_; row < doc_.grid->Rows(); ++row) {
    if (printed(row))
      write_line(row);
    // The check comes after the line, so a line may end below 23.5 but is not split here. It also
    // follows the last row: a table ending past the limit puts the totals on a new page without
    // lines, clear of the footer that starts at 24.75.
    if (y_ > 23.5)
      page_break(row + 1);
  }
  if (is_sale_kind(doc_.kind))
    sale_totals();
  else
    delivery_totals();
  entry_stamp();
  // Earlier pages are framed by page_break; this call covers the last one and has to come before
  // the document is closed.
  frame();
  pdf_->PDFEndDoc();
  return pdf_->written() ? path : QString();
}

// Prepares a fresh page and leaves y_ at 8.4, where the lines begin. Without that reset y_ would
// still be past the limit and the next row would break the page again.
void SaleDocumentRun::page_header()
{
  line_positions_.clear();
  pdf_->PDFSetTopMargin(0);
  pdf_->PDFImage(install_path(QStringLiteral("PICTURES/LetterHead") + QString::number(ctx_.mCOMPANY_NUMBER)
                              + QStringLiteral(".JPG")),
                 0.01, 0, 21, 3);
  font(7, 2);
  text(QStringLiteral("Page : ") + QString::number(pdf_->PDFPageNumber()), 19.5, 3.3);
  // This is the bottom line of the page, printed along with the header so that continued pages
  // have it too.
  text(options_.texts.credit_line + blanks(57) + options_.texts.suite_name + QStringLiteral(" - ")
         + now_.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + now_.toString(QStringLiteral("hh:mm:ss AP")),
       0.27, 29.6);
  font(20, 2);
  text(ALIGN_TEXT(page_title(form_, doc_.kind, foreign_), 46, QStringLiteral("C")), 0.2, 3.5);
  font(10, 2);
  text(number_label(form_, doc_.kind) + u':' + blanks(20) + QStringLiteral("Dated:") + blanks(20) + QStringLiteral("State:")
         + blanks(22) + QStringLiteral("Code:"),
       0.4, 4);
  party_labels();
  stamps();
  number_values();
  party_values();
  headings();
  y_ = 8.4;
}

// A production slip names its party centred across the page: the company block and the labels of
// the two party columns, which stand in that place on the other kinds, are left out.
void SaleDocumentRun::party_labels()
{
  // This test looks at the kind alone, while party_values asks is_production_slip, which takes the
  // form as well.
  const bool production = has_production_labels(doc_.kind);
  if (production) {
    font(12, 2);
    text(centred(doc_.kind.contains(QLatin1String("Return")) ? QStringLiteral("Returned From") : QStringLiteral("Issued To"), 80),
         0.5, 5);
    text(centred(QStringLiteral("Order No.:") + doc_.reference, 80), 0.5, 6.3);
    text(centred(QStringLiteral("Product: ") + doc_.product, 80), 0.5, 6.8);
  } else {
    font(10, 2);
    const bool transport = control_flag(ctx_, QStringLiteral("POS_SALE_PRINT_TRANSPORT"));
    const struct {
      double y;
      const char* label;
      const char* transport_label;
    } rows[] = {{4.5, "  Date of Supply : ", "     Transport Mode :"},
                {4.9, " Place of Supply : ", "     Vehicle Number :"},
                {5.3, " Driver/Carrier  : ", "Reverse Charge (Y/N):"}};
    for (const auto& r : rows)
      text(left(QString::fromLatin1(r.label), 49) + (transport ? QString::fromLatin1(r.transport_label) : QString()), 0.27,
           r.y);
  }
  // This block and the transport labels share the right half between 4.45 and 5.3, so the flag
  // that prints one leaves out the other.
  if (is_gst() && !production && !control_flag(ctx_, QStringLiteral("POS_SALE_PRINT_TRANSPORT"))) {
    const QString address = company("COMPANY_ADDRESS").toString();
    font(10, 2);
    text(ctx_.mCOMPANY_NAME, 10.8, 4.45);
    font(8, 2);
    text(WRAP_LINE(Value(address), 1, 60), 10.8, 4.7);
    text(WRAP_LINE(Value(address), 2, 60), 10.8, 5.0);
    text(QStringLiteral("GSTIN# : ") + control_field(ctx_, QStringLiteral("GST_NO")).toString(), 10.8, 5.3);
  }
  font(10, 2);
  if (is_gst()) {
    QString first = QStringLiteral("Ship to Party"), second = QStringLiteral("Bill to Party");
    // The shop's wording is tested first, so a retail shop's sale return also reads "Delivery
    // Location" and "Buyer".
    if (is_retail_shop(ctx_.mCOMPANY_NUMBER)) {
      first = QStringLiteral("Delivery Location");
      second = QStringLiteral("Buyer");
    } else if (doc_.kind == QLatin1String("Sale Return")) {
      first = QStringLiteral("Shipped To");
      second = QStringLiteral("Return From");
    }
    // With a single column the party has no bill-to account of its own and is billed itself, which
    // is why the second heading is the one that stays.
    if (!production)
      text(two_columns_ ? centred(first, 49) + centred(second, 49) : centred(second, 49), 0.27, 5.7);
    const QString gstin = left(QStringLiteral("GSTIN:"), 49);
    text(two_columns_ ? QStringLiteral(" ") + gstin + gstin : gstin, 0.3, 7.3);
    // With two columns the labels start at 0, 39, 49 and 89 on the GST form and at 0, 40, 50 and
    // 89 on the VAT form. identity_lines counts on these places, so change both together.
    const QString state = left(QStringLiteral("State:"), 39), code = left(QStringLiteral("Code:"), 10);
    text(two_columns_ ? state + code + state + u' ' + code : state + u' ' + code, 0.3, 7.6);
  } else {
    if (!production)
      text(centred(QStringLiteral("Bill to Party"), 49) + (two_columns_ ? centred(QStringLiteral("Ship to Party"), 49) : QString()),
           0.27, 5.7);
    const QString tpin = left(QStringLiteral("TPIN:"), 49);
    text(tpin + (two_columns_ ? QStringLiteral(" ") + tpin : QString()), 0.3, 7.3);
    const QString state = left(QStringLiteral("State:"), 39), code = left(QStringLiteral("Code:"), 10);
    text(state + u' ' + code + (two_columns_ ? state + code : QString()), 0.3, 7.6);
  }
}

// Kinds without a stamp return before the font is touched. The others get three words, each turned
// by 90 degrees at its own position.
void SaleDocumentRun::stamps()
{
  Stamp stamp;
  if (!stamp_of(doc_.kind, &stamp))
    return;
  font(36, 2);
  for (int i = 0; i < 3; ++i) {
    pdf_->PDFSetRotation(90);
    text(stamp.words[i], stamp.x[i], stamp.y[i]);
  }
}

QString SaleDocumentRun::date_text() const
{
  return SQL_DATE(ctx_, Value(doc_.date), false, false);
}

// Prints over the label row of page_header, at the same x and y and the same size, with blanks
// where the labels stand. The date starts at column 15 + 16 + 10 = 41.
void SaleDocumentRun::number_values()
{
  const QString printed = doc_.printed_number.isEmpty()
                            ? QString::number(ctx_.mCOMPANY_NUMBER) + u'/' + doc_.number
                            : doc_.printed_number;
  font(10, 0);
  QString line = blanks(15) + left(printed, 16) + blanks(10) + date_text();
  if (is_gst())
    line += blanks(15) + left(company("COMP_STATE").toString(), 20) + blanks(6) + doc_.seller_state_code;
  text(line, 0.4, 4);
}

// Fills in what party_labels left open. A production slip gets only the centred name here, but its
// address and identity rows follow as on the other kinds.
void SaleDocumentRun::party_values()
{
  const SaleParty& p = doc_.party;
  const QString country = company("COMP_COUNTRY").toString();
  if (is_production_slip(form_, doc_.kind)) {
    font(12, 0);
    text(centred(p.printed_name(), 80), 0.5, 5.5);
  } else {
    font(10, 0);
    // The GST form's transport values stand after their labels, where the company block stands
    // when the labels are not printed.
    const bool values = is_gst() ? control_flag(ctx_, QStringLiteral("POS_SALE_PRINT_TRANSPORT")) : two_columns_;
    // The reverse-charge mark follows the billed party: the looked-up bill-to on the GST form, the
    // party row on the VAT form.
    const bool foreign_bill_to = (is_gst() ? bill_to_.country : p.country) != country;
    const struct {
      double y;
      QString left, right;
    } rows[] = {
      {4.5, date_text(), QStringLiteral(" N/a")},
      {4.95, p.state + (foreign_ ? QStringLiteral(", ") + p.country : QString()), doc_.vehicle},
      {5.3, doc_.carrier, foreign_bill_to ? QStringLiteral(" Y") : QStringLiteral(" N")},
    };
    // The left labels are 19 characters long and the transport labels 21, so these blanks start
    // each value right behind its label.
    for (const auto& r : rows)
      text(left(blanks(19) + r.left, 49) + (values ? blanks(21) + r.right : QString()), 0.27, r.y);
    text(QStringLiteral("M/s ") + left(p.printed_name(), 49)
           + (two_columns_ ? QStringLiteral("M/s ") + left(bill_to_.printed_name(), 49) : QString()),
         0.3, 6);
  }
  font(9, 0);
  // Returning here also leaves out the second column's address, GSTIN and state values.
  if (is_gst() && p.control == kCashParty) {
    text(QStringLiteral("Refrence:") + left(doc_.reference, 54), 0.3, 6.6);
    text(QStringLiteral("Remarks :") + left(doc_.product, 54), 0.3, 6.9);
    return;
  }
  address_block();
  identity_lines();
}

// Relies on the size 9 font set by party_values. The second address starts at column 55, and 55
// Courier characters of size 9 are as wide as 49.5 of size 10, which brings it under the second
// column of the size 10 rows.
void SaleDocumentRun::address_block()
{
  const QString country = company("COMP_COUNTRY").toString();
  // A pin of 0 or below and the company's own country are left out: city, pin 411001 and a foreign
  // country give "City - 411001, Country".
  auto town = [&](const SaleParty& p) {
    return p.city + (p.pin > 0 ? QStringLiteral(" - ") + QString::number(p.pin, 'f', 0) : QString())
           + (p.country != country ? QStringLiteral(", ") + p.country : QString());
  };
  const struct {
    double y;
    QString party, bill_to;
  } rows[] = {{6.3, doc_.party.add1, bill_to_.add1}, {6.6, doc_.party.add2, bill_to_.add2},
              {6.9, town(doc_.party), town(bill_to_)}};
  for (const auto& r : rows)
    text(left(r.party, 54) + (two_columns_ ? QStringLiteral(" ") + left(r.bill_to, 53) : QString()), 0.3, r.y);
}

void SaleDocumentRun::identity_lines()
{
  const QString country = company("COMP_COUNTRY").toString();
  // The seven blanks pass over the "GSTIN:" or "TPIN:" label; the VAT form prints the pan field
  // there.
  auto identity = [&](const SaleParty& p) { return left(blanks(7) + (is_gst() ? p.gst_no : p.pan), 49); };
  auto state = [&](const SaleParty& p, int width) {
    return left(blanks(7) + p.state + (p.country != country ? QStringLiteral(" - ") + p.country : QString()), width);
  };
  // A party whose state is not in the list prints a blank code, while a listed state without a
  // code prints "0".
  auto code = [&](const SaleParty& p, int width) { return left(p.state_code.value_or(QString()), width); };
  font(10, 0);
  text(identity(doc_.party) + (two_columns_ ? QStringLiteral(" ") + identity(bill_to_) : QString()), 0.3, 7.3);
  // Each value under its own label: the second column's "State:" stands at 49 (GST) or 50 (VAT),
  // both columns' "Code:" labels end five columns before their codes.
  const int second = is_gst() ? 49 : 50;
  // GST with two columns: 39 + 1 + 5 + 4 = 49 starts the second state, 40 more reach its code
  // label at 89, and 5 blanks put the code at 94. On the VAT form the widths are 5 and 39, with
  // the second state at 50 and the code again at 94.
  QString states = state(doc_.party, 39) + u' ' + blanks(5) + code(doc_.party, two_columns_ ? second - 45 : 10);
  if (two_columns_)
    states += state(bill_to_, kSecondCodeLabel - second) + blanks(5) + code(bill_to_, 10);
  text(states, 0.3, 7.6);
}

// The order matters. The note names the page to come, so 1 is added while the old page is still
// current, and the frame is drawn before page_header clears the line positions it needs.
void SaleDocumentRun::page_break(int next_row)
{
  start_row_ = next_row;
  font(14, 2);
  text(GET_TEXT(ctx_, 5734, QStringLiteral("Continued Page ")) + QString::number(pdf_->PDFPageNumber() + 1), 4, 28);
  frame();
  pdf_->PDFEndPage();
  pdf_->PDFNewPage();
  page_header();
}

void SaleDocumentRun::frame()
{
  // The GST form is ruled for the columns its table prints, so a bill-to party without a state code
  // (an export) gets the IGST column lines. The VAT form frames by the party row, one without a
  // state code as one of the company's own state.
  const bool intra = is_gst() ? intra_state() : bill_to_.state_code.value_or(ctx_.STATE_CODE) == ctx_.STATE_CODE;
  draw_sale_frame(ctx_, *pdf_, form_, doc_.kind, line_positions_, intra);
}

// The run lives only for this call, as do the options that the two entry points build in place, so
// its references stay valid throughout.
QString print_sale_document(AppContext& ctx, const SaleDocument& doc, DocumentForm form, const SaleDocumentOptions& options)
{
  return SaleDocumentRun(ctx, doc, form, options).write();
}

} // namespace sales

QString PRINT_SALE_DOCUMENT_GST(AppContext& ctx, const SaleDocument& doc)
{
  return sales::print_sale_document(ctx, doc, sales::DocumentForm::Gst, {SaleDocumentTexts::load_default(), {}, true});
}

QString PRINT_SALE_DOCUMENT_VAT(AppContext& ctx, const SaleDocument& doc)
{
  return sales::print_sale_document(ctx, doc, sales::DocumentForm::Vat, {SaleDocumentTexts::load_default(), {}, true});
}
