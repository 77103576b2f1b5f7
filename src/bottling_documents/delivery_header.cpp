/*
 * Builds the texts at the top of a delivery document: the titles, the column headings and the
 * whole printer-text header as a list of lines. The two entry points at the end share one routine,
 * which goes by the output mode: it either calls the PDF header function handed to it or writes
 * those lines to the text file, and then sets the caller's line position. Kind, series, company
 * number and document date decide which title, headings and optional lines appear. The output
 * pointer that matches the mode must be set, as it is used without a check.
 */
#include "bottling_documents/delivery_header.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/ansi_text.h"

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

// Starts with a blank because it is appended straight to the kind's description.
const QString kAdvice = QStringLiteral(" CHALLAN CUM TRANSFER ADVICE");
const QString kTransferAdvice = QStringLiteral("EXCISEABLE STOCK TRANSFER ADVICE");

QString header_rule()
{
  return QString(132, u'-');
}

// Both conditions must hold: kind F alone, or a series ending in C with another kind, keeps its
// ordinary title. An empty series gives false.
bool stock_transfer(const DeliveryNoteRow& row)
{
  return row.series.endsWith(u'C') && row.kind == u"F";
}

// Line 5: a site text of the company's goods notes, or of its principal place of business.
QString site_line(const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const int company = s.company.number;
  // The excisable invoices are tested first, so for them the principal place is not considered
  // even if the company shows it.
  if (kind_in_set(row.kind, bottling::kinds::kExcisableInvoices))
    return s.texts.excise_division.value(company);
  if (notes_show_principal_place(company))
    return s.texts.principal_place.value(company);
  // The caller appends the result whatever it holds, so an empty text still takes up a line of the
  // header.
  return {};
}

// Empty outside pitch mode, so callers can append it to a line without testing the mode
// themselves.
QString pitch_off(const HeaderSetting& s)
{
  return s.mode == kPitchMode ? QString(escp::kCondensedOff) : QString();
}

QStringList transport_lines(const AppContext& ctx, const DeliveryNoteRow& row, bool inward)
{
  if (!inward)
    return {QStringLiteral("Transporter Name : ") + cell(ctx, row.transporter, 40) + blanks(8)
            + QStringLiteral("Vehicle No :") + cell(ctx, row.vehno, 15)};
  return {
    QStringLiteral("Gate Entry No.   : ") + cell(ctx, row.gefy + u' ' + row.geno, 40) + blanks(10)
      + QStringLiteral("Dated : ") + short_date(row.gedt),
    QStringLiteral("Party Challan No : ") + cell(ctx, row.chno, 40) + blanks(10) + QStringLiteral("Dated : ")
      + short_date(row.chdt),
    QStringLiteral("Transporter Name : ") + cell(ctx, row.transporter, 40) + blanks(5) + QStringLiteral("Vehicle No :")
      + cell(ctx, row.vehno, 15),
    QStringLiteral("Quantity as per Party Challan -> Cases :") + cell(ctx, row.fuc, 6) + QStringLiteral("  Bottles :")
      + cell(ctx, row.boc, 6) + QStringLiteral("  Shells :") + cell(ctx, row.cac, 5),
  };
}

} // namespace

QChar kind_direction(const QString& kind)
{
  return bottling::find_bottle_doc_type(kind).direction;
}

QString kind_description(const QString& kind)
{
  return bottling::find_bottle_doc_type(kind).description;
}

QString short_date(const QDate& day)
{
  return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The first matching case wins. Stock transfers and sale returns are settled before the era is
// looked at, so their titles do not depend on the date; they are also centred to 60 characters,
// the others to 82.
QString gst_pdf_title(const DeliveryNoteRow& row, int company)
{
  const QString description = kind_description(row.kind);
  if (stock_transfer(row))
    return centred(kTransferAdvice, 60);
  if (kind_in_set(row.kind, bottling::kinds::kSaleReturns))
    return centred(QStringLiteral("SALE RETURN"), 60);
  if (!bottling::gst_era(company, row.edt))
    return centred(description + kAdvice, 82);
  // A missing IGST rate counts as zero, so such a note goes on to the challan titles below.
  if (company == 1000 && row.kind == u"D" && row.igst_pcnt.value_or(0) > 0)
    return centred(QStringLiteral("TAX INVOICE"), 82);
  if (row.series.endsWith(u'R') && row.kind == u"U")
    return centred(QStringLiteral("DELIVERY CHALLAN (RETURNABLE)"), 82);
  // Trimmed so that the brackets close directly round the text: a description " X " gives
  // "DELIVERY CHALLAN (X)".
  return centred(QStringLiteral("DELIVERY CHALLAN (") + description.trimmed() + u')', 82);
}

QString printer_text_title(const DeliveryNoteRow& row, int company)
{
  const QString description = kind_description(row.kind);
  if (stock_transfer(row))
    return centred(kTransferAdvice, 132);
  // The word is taken out of a copy, wherever it occurs in the description; blanks that stood
  // beside it remain.
  if (portuguese_variant(company))
    return centred(QString(description).remove(QStringLiteral("EXCISABLE")) + kAdvice, 132);
  return centred(description + kAdvice, 132);
}

bool wide_printer_text(const QString& kind, int company)
{
  return other_country(company) && kind_in_set(kind, bottling::kinds::kPricedSalesAndReturns);
}

// The two lines print one above the other, so their bars must stay in the same character columns
// when a text changes. Both layouts agree for the first 87 characters, up to the bar after
// SHT/EXC, and differ only beyond it.
QStringList printer_text_headings(bool wide)
{
  if (wide)
    return {
      QStringLiteral("                          |--------GOOD-------|LEAK|BRST|--BROKEN-|---REJECT--|SHT/EXC|OPEN|  "
                     "Net   |     | Total | Return   |Glass "),
      QStringLiteral("PRODUCT         PACK SIZE |  C/S    B/S   S/S |B/S |B/S | B/S. S/S| B/S . S/S |B/S.S/S| B/s| "
                     "Value  |IVA %|  IVA  |  Value   |Value "),
    };
  return {
    QStringLiteral("                          |--------GOOD-------|LEAK|BRST|--BROKEN-|---REJECT--|SHT/EXC|EXPIRY|OPEN|")
      + blanks(40),
    QStringLiteral("PRODUCT         PACK SIZE |  C/S    B/S   S/S |B/S |B/S | B/S. S/S| B/S . S/S |B/S.S/S|  B/S | "
                   "B/s|  SHORTAGE REMARKS"),
  };
}

// The number of lines varies: the telephone, the site text, the tax block and the longer transport
// block appear only for some companies, directions or data. Control codes are embedded in the
// lines themselves, so the order of the lines is also the order in which the printer changes its
// type.
QStringList delivery_header_text_lines(const AppContext& ctx, const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const DeliveryNoteCompany& c = s.company;
  const QChar direction = kind_direction(row.kind);
  QStringList lines;
  // The codes are put in front after the name is aligned; inside the aligned text they would count
  // towards the 132 characters and shift the name.
  lines << QString(escp::kEsc) + u'G' + escp::kCondensedOn + ALIGN_TEXT(QString(c.name), 132, QStringLiteral("C"), 1);
  lines << centred(c.address, 132);
  if (!c.telephone.isEmpty())
    lines << centred(QStringLiteral("Tel. :") + c.telephone, 132);
  lines << printer_text_title(row, c.number);
  if (home_country(c.number))
    lines << site_line(row, s);
  if (direction == u'O') {
    lines << QString(escp::kCondensedOn) + QStringLiteral("C.S.T No.:") + c.cst_no;
    lines << c.lst_name + u':' + c.lst_no;
    const bool tin = notes_show_tin(c.number);
    // Appended even when the company shows no T.I.N., because in pitch mode this line also ends
    // the condensed type begun two lines above.
    lines << (tin ? QStringLiteral("T.I.N : ") + c.tinno : QString()) + pitch_off(s);
  }
  // Double width lasts to the end of the line, so the date line below has to switch it on again.
  // The 66 blanks come before the code and keep their normal width.
  lines << blanks(66) + escp::kDoubleWidth + QStringLiteral(" Sno :") + row.series + u'\\' + QString::number(row.sn);
  QString date_line = blanks(66) + escp::kDoubleWidth + QStringLiteral("Date :") + short_date(row.edt);
  if (c.number == 101)
    date_line += blanks(5) + QStringLiteral("Time :") + row.etm + QStringLiteral("Hrs.");
  lines << date_line;
  lines << (direction == u'I' ? QStringLiteral("Received From") : QStringLiteral("Despatched To"));
  lines << QStringLiteral("M/s.") + row.party_name;
  lines << QString(escp::kCondensedOn) + row.add1 + blanks(2) + row.add2 + row.city + blanks(2) + row.state;
  lines << QStringLiteral(" C.S.T : ") + cell(ctx, row.party_cst, 30) + QStringLiteral("    T.I.N : ")
             + cell(ctx, row.party_tin, 30) + pitch_off(s);
  lines << header_rule();
  lines << QStringLiteral("Form(s) Used     : ") + row.ftype + blanks(10) + QStringLiteral("Form Number(s)   : ") + row.form;
  // Appending a list adds its elements one by one, so this yields one header line or four.
  lines << transport_lines(ctx, row, direction == u'I');
  // The pitch code precedes the rule, so that the rule, the headings and the last rule print in
  // the same type.
  lines << (s.mode == kPitchMode ? QString(escp::kEsc) + u'M' : QString()) + header_rule();
  lines << printer_text_headings(wide_printer_text(row.kind, c.number));
  lines << header_rule();
  return lines;
}

namespace {

using PdfHeader = void (*)(const AppContext&, DruvPDF&, const DeliveryNoteRow&, const HeaderSetting&);

// The PDF header of the note's own layout, or the printer-text header both notes share.
void print_header(const AppContext& ctx, double& position, const DeliveryNoteRow& row, const HeaderSetting& setting,
                  const DeliveryOutput& output, PdfHeader pdf_header)
{
  if (setting.mode == kPdfMode) {
    pdf_header(ctx, *output.pdf, row, setting);
    // Both PDF headers put their second heading line at y 5.7, so the first item line comes 0.4
    // below it.
    position = 6.1;
    return;
  }
  for (const QString& line : delivery_header_text_lines(ctx, row, setting))
    output.text->write_line(line);
  position = 15;
}

} // namespace

// The PDF layout follows from which of the two entry points is called, not from the document's
// date.
void PRINT_DELIVERY_HEADER_GST(const AppContext& ctx, double& position, const DeliveryNoteRow& row,
                               const HeaderSetting& setting, const DeliveryOutput& output)
{
  print_header(ctx, position, row, setting, output, delivery_header_gst_pdf);
}

void PRINT_DELIVERY_HEADER(const AppContext& ctx, double& position, const DeliveryNoteRow& row,
                           const HeaderSetting& setting, const DeliveryOutput& output)
{
  print_header(ctx, position, row, setting, output, delivery_header_pdf);
}

} // namespace bottling_documents
