#include "bottling_documents/tax_invoice.h"

#include "bottling_documents/column_plan.h"
#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling_documents/document_pdf.h"
#include "bottling_documents/text_block.h"
#include "bottling/bottle_posting.h"
#include "common/company_numbers.h"
#include "common/app_context.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/texts.h"
#include "pdf/druv_pdf.h"

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

namespace bottling_documents {

namespace {

// The lines a page holds between its column headings and its totals.
constexpr int kLinesAPage = 30;
// The copy label stands at the right end of the title's line, clear of the title, ending at the
// frame's right side: 18 characters of Courier 12.
constexpr int kCopyLabelWidth = 18;
const double kCopyLabelX = 20.7 - kCopyLabelWidth * courier_advance(12);
// The body lines are in Courier 7 from x 0.8, the serial number first.
constexpr int kBodySize = 7;
constexpr double kBodyX = 0.8;
constexpr int kSerialWidth = 2;
// The body lines' grid: its columns run from the column headings to the grand total, between the
// rules of the page; a widened column takes room from the product names, which keep their heading.
TableGrid body_grid(double b)
{
  return {kBodyX, kBodySize, 5 + b, 19.3 + b, 33, 22};
}

// The printed lines' sums; the same on every copy.
struct InvoiceTotals {
  double cases = 0, goods = 0, freight_in = 0, discount = 0, tax = 0, line_totals = 0, freight = 0, empties = 0;
  double grand_total() const { return goods + freight_in - discount + freight + tax; }
};

// A line of neither cases nor loose bottles is neither printed nor counted.
bool printed_line(const InvoiceLine& l)
{
  return l.complete + l.bottle != 0;
}

InvoiceTotals invoice_totals(const QList<InvoiceLine>& lines)
{
  InvoiceTotals t;
  for (const InvoiceLine& l : lines) {
    if (!printed_line(l))
      continue;
    // Only the whole cases: loose bottles stay out of the quantity total. The amounts are added as
    // the lines print them.
    t.cases += l.complete;
    t.goods += printed_amount(l.filledamt.value_or(0));
    t.freight_in += printed_amount(l.frtinamt);
    t.discount += printed_amount(l.discountam.value_or(0));
    t.tax += printed_amount(l.taxes());
    t.line_totals += printed_amount(l.line_total());
    t.freight += printed_amount(l.frtamt);
    t.empties += printed_amount(l.emptyamt);
  }
  return t;
}

QString invoice_number(const InvoiceLine& l, const InvoiceSetting& s)
{
  const QString number = QString::number(l.sn);
  if (other_country(s.company))
    return s.kind + u'/' + l.series + u'/' + number;
  return QString::number(s.company) + u'/' + s.kind + u'/' + l.series.right(l.series.size() > 9 ? 3 : 2) + u'/'
         + number.rightJustified(6, u'0');
}

QString number_label(const AppContext& ctx, const InvoiceSetting& s)
{
  if (s.kind == u"U")
    return GET_TEXT(ctx, 1512, QStringLiteral("Challan No.:"));
  if (s.amount < 0 || s.kind == u"V" || s.kind == u"R")
    return QStringLiteral("Credit Note");
  return QStringLiteral("Tax Invoice No.:");
}

QString copy_label(int copy)
{
  if (copy == 0)
    return QStringLiteral("(Original)");
  return copy == 1 ? QStringLiteral("(Transporter Copy)") : QStringLiteral("(Shipping Copy)");
}

QString city_line(const AppContext& ctx, const InvoiceParty& p)
{
  return p.city + u',' + p.state + QStringLiteral(" - ") + p.pin + blanks(10)
         + GET_TEXT(ctx, 1517, QStringLiteral("Telephone : ")) + p.telephone;
}

// The body line of a document line; its serial number is `serial_width` wide.
FigureLine body_line(const AppContext& ctx, const InvoiceLine& l, int serial, int serial_width, bool sampling)
{
  const bool combination = l.pack && l.edpack && *l.pack != *l.edpack;
  const double quantity = l.quantity();
  const QList<FigureLine> columns = {
    cell(ctx, serial, serial_width),
    cell(ctx, combination ? QStringLiteral("COMBI-") + l.product : l.product, 30),
    optional_cell(ctx, l.pack, 4),
    optional_money(ctx, l.mrp, 7),
    cell(ctx, quantity, 8, 2),
    sampling ? money(ctx, 0, 10, 3) : optional_money(ctx, l.filledrate, 10, 3),
    optional_money(ctx, l.filledamt, 10),
    optional_money(ctx, l.discount, 8),
    optional_money(ctx, l.discountam, 8),
    cell(ctx, sampling ? 0 : l.tax_pcnt, 5, 2),
    money(ctx, l.taxes(), 8),
    money(ctx, quantity != 0 ? l.line_total() / quantity : 0, 8),
    money(ctx, l.line_total(), 10),
  };
  FigureLine line = columns.first();
  for (qsizetype i = 1; i < columns.size(); ++i)
    line = line + u' ' + columns[i];
  return line;
}

// The party's lines in its column of the address block, from x 0.4 + `column` characters.
QList<InvoiceText> party_texts(const AppContext& ctx, const InvoiceParty& p, int column, bool other, double b)
{
  const auto x = [&](int size) { return 0.4 + column * courier_advance(size); };
  const QString lead = column > 0 ? QStringLiteral(" ") : QString();
  QList<InvoiceText> texts = {
    {9, kBold, 0.4 + (column > 0 ? 54 * courier_advance(9) : 0), 3.2 + b, p.name},
    {8, kRegular, x(8), 3.5 + b, p.add1},
    {8, kRegular, x(8), 3.8 + b, p.add2},
    {8, kRegular, x(8), 4.1 + b, city_line(ctx, p)},
  };
  if (other)
    return texts << InvoiceText{8, kRegular, x(8), 4.4 + b, QStringLiteral("TPIN : ") + p.tpin};
  return texts << InvoiceText{8, kRegular, x(8), 4.4 + b, QStringLiteral("TIN : ") + p.tin}
               << InvoiceText{8, kRegular, x(8), 4.7 + b, QStringLiteral("CST : ") + p.cst};
}

// The two parties side by side, each in its column between the rules: a longer name or address
// wraps within its column. Drawn row by row, the customer first.
QList<InvoiceText> parties_block(const AppContext& ctx, const InvoiceParty& billed, const InvoiceParty& shipped_to,
                                 bool other, double b)
{
  return in_reading_order(fit_block(party_texts(ctx, billed, 0, other, b), {10.4, 4.98 + b})
                          + fit_block(party_texts(ctx, shipped_to, 61, other, b), {20.6, 4.98 + b}));
}

QList<InvoiceText> header_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s, int copy,
                                const ColumnPlan& plan)
{
  const double b = invoice_offset(s.company);
  const InvoiceLine& l = doc.lines.first();
  const bool other = other_country(s.company);
  QList<InvoiceText> texts;
  texts << InvoiceText{18, kBold, 0.01, 0.45,
                       ALIGN_TEXT(s.kind == u"U" ? GET_TEXT(ctx, 1511, QStringLiteral("F.O.C GATE PASS SAMPLING CHALLAN"))
                                                  : QStringLiteral("TAX INVOICE"),
                                  52, QStringLiteral("C"))};
  if (s.print)
    texts << InvoiceText{12, kBold, kCopyLabelX, 0.45, ALIGN_TEXT(copy_label(copy), kCopyLabelWidth, QStringLiteral("R"))};
  texts << InvoiceText{12, kBold, 0.8, 2.3 + b, number_label(ctx, s)};
  if (other && !s.print)
    texts << InvoiceText{12, kBold, 9.4, 2.3 + b, QStringLiteral("(Duplicate)")};
  texts << InvoiceText{12, kBold, 15, 2.3 + b, GET_TEXT(ctx, 1514, QStringLiteral("Dated :"))}
        << InvoiceText{12, kRegular, 5, 2.3 + b, invoice_number(l, s)}
        << InvoiceText{12, kRegular, 16.9, 2.3 + b, short_date(l.edt)}
        << InvoiceText{11, kBold, 0.5, 2.9 + b,
                       ALIGN_TEXT(QStringLiteral("Customer"), 27, QStringLiteral("CR")) + blanks(30)
                         + GET_TEXT(ctx, 1516, QStringLiteral("Ship To"))}
        << parties_block(ctx, doc.billed, doc.shipped_to, other, b);
  // The other country's documents show VAT alone and the retail price.
  const QString heading1 =
    other
      ? QStringLiteral("Sl                                Pack                          Basic              Discount "
                       "         VAT         Gross     Total  ")
      : QStringLiteral("Sl                                Pack                          Basic              Discount "
                       "       VAT /CST      Gross     Total  ");
  QString heading2 = QStringLiteral("No        Product Name            Size  M.R.P  Quantity    Rate       Value     "
                                    "Rate    Value     %    Value     Rate      Value  ");
  if (other)
    heading2.replace(QStringLiteral("M.R.P"), QStringLiteral("R.R.P"));
  texts << InvoiceText{7, kBold, 0.8, 5.4 + b, plan.text(GET_TEXT(ctx, 1518, heading1))}
        << InvoiceText{7, kBold, 0.8, 5.7 + b, plan.text(GET_TEXT(ctx, 1519, heading2))};
  return texts;
}

// The printed lines of the document: those of cases or loose bottles.
QList<InvoiceLine> printed_lines(const InvoiceDocument& doc)
{
  QList<InvoiceLine> lines;
  for (const InvoiceLine& l : doc.lines)
    if (printed_line(l))
      lines << l;
  return lines;
}

// Every line keeps its number: a document of a hundred lines and more widens the serial numbers'
// column to the left, into the margin before the frame's first rule. The column of the grid its
// first character then stands in.
int serial_width(const QList<InvoiceLine>& lines)
{
  return std::max<int>(kSerialWidth, QString::number(lines.size()).size());
}

// The body line of the document's printed line `serial` (from 1) at its place on its page.
InvoiceText body_text(const AppContext& ctx, const QList<InvoiceLine>& lines, int serial, const InvoiceSetting& s,
                      const ColumnPlan& plan)
{
  const int width = serial_width(lines);
  const int row = (serial - 1) % kLinesAPage + 1;
  const FigureLine line = body_line(ctx, lines[serial - 1], serial, width, s.kind == u"U");
  return {kBodySize, kRegular, kBodyX - (width - kSerialWidth) * courier_advance(kBodySize),
          5.7 + 0.4 * row + invoice_offset(s.company), plan.line(line, kSerialWidth - width)};
}

// The page's share of the printed lines, each with its serial number over the whole document.
QList<InvoiceText> line_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s, int page,
                              const ColumnPlan& plan)
{
  const QList<InvoiceLine> lines = printed_lines(doc);
  QList<InvoiceText> texts;
  for (int serial = page * kLinesAPage + 1; serial <= std::min<qsizetype>(lines.size(), (page + 1) * kLinesAPage);
       ++serial)
    texts << body_text(ctx, lines, serial, s, plan);
  return texts;
}

// The figures of the totals band: the totals of the lines, the freight and the grand total.
QList<FigureLine> total_lines(const AppContext& ctx, const InvoiceTotals& t)
{
  return {blanks(47) + cell(ctx, t.cases, 8, 2) + u' ' + money(ctx, t.goods, 21) + u' ' + money(ctx, t.discount, 17)
            + u' ' + money(ctx, t.tax, 14) + u' ' + blanks(8) + u' ' + money(ctx, t.line_totals, 10),
          blanks(120) + money(ctx, t.freight + t.freight_in, 10), blanks(120) + grand_money(ctx, t.grand_total(), 10)};
}
constexpr double kTotalLines[] = {18.35, 18.8, 19.2};

// The columns of the document's body: the same on each of its pages.
ColumnPlan body_plan(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s)
{
  const double b = invoice_offset(s.company);
  const QList<InvoiceLine> lines = printed_lines(doc);
  QList<TableLine> table;
  for (int serial = 1; serial <= lines.size(); ++serial) {
    const InvoiceText t = body_text(ctx, lines, serial, s, {});
    table << TableLine{t.line(), t.y, kSerialWidth - serial_width(lines)};
  }
  const QList<FigureLine> totals = total_lines(ctx, invoice_totals(doc.lines));
  for (qsizetype i = 0; i < totals.size(); ++i)
    table << TableLine{totals[i], kTotalLines[i] + b};
  return ColumnPlan::widen(body_grid(b), table, invoice_rules(s.company));
}

QList<InvoiceText> totals_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s,
                                const ColumnPlan& plan)
{
  const double b = invoice_offset(s.company);
  const InvoiceTotals t = invoice_totals(doc.lines);
  const InvoiceLine& l = doc.lines.first();
  const QString carrier = l.transporter_name.isEmpty() ? l.transport : l.transporter_name;
  // The transport mode and the vehicle number follow the driver and the transporter after 18
  // blanks, each on its line left of the rule at x 14.95.
  const double codes_x = 1 + (19 + 40 + 18) * courier_advance(7);
  const double codes_right = plan.x(14.9);
  const QList<InvoiceText> transport = in_reading_order(
    QList<InvoiceText>{{7, kRegular, 1, 18.8 + b, blanks(19) + cell(ctx, l.driver, 40)},
                       {7, kRegular, 1, 19.2 + b, blanks(19) + cell(ctx, carrier, 40)}}
    + fit_block({{7, kRegular, codes_x, 18.8 + b, l.mode}}, {codes_right, 19.2 + b - courier_ascent(7)})
    + fit_block({{7, kRegular, codes_x, 19.2 + b, l.vehno}}, {codes_right, 19.28 + b}));
  QList<InvoiceText> texts;
  const QList<FigureLine> totals = total_lines(ctx, t);
  for (qsizetype i = 0; i < totals.size(); ++i)
    texts << InvoiceText{kBodySize, kRegular, kBodyX, kTotalLines[i] + b, plan.line(totals[i])};
  return texts + transport + QList<InvoiceText>{{7, kRegular, 3, 19.6 + b, l.ftype}, {7, kRegular, 3, 19.9 + b, l.form}};
}

QList<InvoiceText> footer_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s,
                                const ColumnPlan& plan)
{
  const double b = invoice_offset(s.company);
  const InvoiceLine& l = doc.lines.first();
  const InvoiceTotals t = invoice_totals(doc.lines);
  QList<InvoiceText> texts;
  texts << InvoiceText{7, kBold, 0.8, 18.35 + b,
                       GET_TEXT(ctx, 1520, QStringLiteral("                Total                          "))}
        << InvoiceText{7, kBold, 0.8, 18.8 + b,
                       plan.text(blanks(103) + GET_TEXT(ctx, 1521, QStringLiteral("Freight Charges  ")))}
        << InvoiceText{7, kBold, 0.8, 19.2 + b, plan.text(blanks(103) + QStringLiteral("Grand Total ") + l.currency)}
        << InvoiceText{7, kBold, 1, 18.8 + b, GET_TEXT(ctx, 1523, QStringLiteral("     Driver Name : "))}
        << InvoiceText{7, kBold, 9.75, 18.8 + b, GET_TEXT(ctx, 1581, QStringLiteral(" Transport Mode : "))}
        << InvoiceText{7, kBold, 1, 19.2 + b, GET_TEXT(ctx, 1582, QStringLiteral("Transporter Name : "))}
        << InvoiceText{7, kBold, 9.75, 19.2 + b, GET_TEXT(ctx, 1583, QStringLiteral(" Vehicle Number : "))}
        << InvoiceText{7, kBold, 1, 19.6 + b, GET_TEXT(ctx, 1584, QStringLiteral("Forms Used :"))}
        << InvoiceText{7, kBold, 1, 19.9 + b, GET_TEXT(ctx, 1585, QStringLiteral("   Numbers :"))}
        << InvoiceText{14, kBold, 0.01, 20.6 + b,
                       ALIGN_TEXT(QString(QStringLiteral("For ") + ctx.mCOMPANY_NAME), 60, QStringLiteral("R"))};
  if (t.empties != 0) {
    texts << InvoiceText{8, kBold, 0.5, 21.7 + b,
                         QStringLiteral("Security Deposit for Returnable Empty Glass Bottles & Shells")}
          << InvoiceText{8, kBold, 0.5, 22 + b,
                         ALIGN_TEXT(QString(doc.company_currency + u' ' + number_text(ctx, t.empties, 2)
                                            + QStringLiteral("/-")),
                                    60, QStringLiteral("C"))};
  }
  texts << InvoiceText{12, kBold, 0.01, 23 + b,
                       ALIGN_TEXT(GET_TEXT(ctx, 1586, QStringLiteral("Authorised Signatory")), 75, QStringLiteral("R"))}
        << InvoiceText{14, kBold, 0.01, 23.6 + b,
                       ALIGN_TEXT(GET_TEXT(ctx, 1722, QStringLiteral("Customer Remarks / Return Details")), 66,
                                  QStringLiteral("C"))}
        << InvoiceText{14, kBold, 0.01, 28.5, ALIGN_TEXT(QStringLiteral("Customer Signature"), 66, QStringLiteral("R"))}
        << InvoiceText{6, kRegular, 0.01, 29.1,
                       blanks(3) + s.user + u' ' + SQL_DATE(ctx, l.edt, false, false) + u' ' + l.etm}
        << InvoiceText{8, kBold, 0.01, 29.5,
                       ALIGN_TEXT(QStringLiteral("Brim Valetta business suite - Brim Valetta Software"), 120,
                                  QStringLiteral("C"))};
  return texts;
}

void draw_invoice_page(DruvPDF& pdf, const QList<InvoiceText>& texts, const QString& letterhead, int company,
                       const QList<InvoiceRule>& rules)
{
  put_page_texts(pdf, texts.first(1), rules);
  // The letterhead fills the band between the title's line and the frame.
  if (!letterhead.isEmpty())
    pdf.PDFImage(letterhead, 0.01, 0.6, 21, 1.2 + invoice_offset(company));
  put_page_texts(pdf, texts.mid(1), rules);
  pdf.PDFSetLineWidth(0.04);
  draw_rules(pdf, rules);
  const double b = invoice_offset(company);
  pdf.PDFDrawRectangle(0.3, 1.9 + b, 20.4, 27.35 - b);
}

// The reader shows the file at once for the own companies and two others; the rest see it only
// when it is not printed.
bool shown_after_writing(int company, bool print)
{
  return invoice_shown_when_printed(company) || !print;
}

} // namespace

double invoice_offset(int company)
{
  return tall_invoice_letterhead(company) ? 1.5 : 0;
}

int invoice_pages(const InvoiceDocument& doc)
{
  const qsizetype lines = printed_lines(doc).size();
  return std::max(1, static_cast<int>((lines + kLinesAPage - 1) / kLinesAPage));
}

QList<InvoiceText> invoice_page_texts(const AppContext& ctx, const InvoiceDocument& doc, const InvoiceSetting& s,
                                      int copy, int page)
{
  const ColumnPlan plan = body_plan(ctx, doc, s);
  QList<InvoiceText> texts = header_texts(ctx, doc, s, copy, plan) + line_texts(ctx, doc, s, page, plan);
  if (page + 1 < invoice_pages(doc))
    return texts << InvoiceText{8, kBold, 0.8, 18.35 + invoice_offset(s.company), continued_page_text(ctx, page + 2)};
  return texts + totals_texts(ctx, doc, s, plan) + footer_texts(ctx, doc, s, plan);
}

QList<InvoiceRule> invoice_rules(int company)
{
  const double b = invoice_offset(company);
  QList<InvoiceRule> rules;
  const auto across = [&](double y) { rules << InvoiceRule{0.3, y + b, 20.7, y + b}; };
  const auto down = [&](double y1, double y2, std::initializer_list<double> xs) {
    for (double x : xs)
      rules << InvoiceRule{x, y1 + b, x, y2 + b};
  };
  across(1.9);
  across(2.5);
  down(2.5, 5, {10.5});
  across(5);
  across(5.8);
  down(5, 18, {1.15, 5.75, 6.5});
  down(5, 18.5, {7.7, 9});
  rules << InvoiceRule{9, 5.45 + b, 17.2, 5.45 + b};
  down(5.45, 18, {10.65});
  down(5, 18.5, {12.3});
  down(5.45, 18, {13.6});
  down(5, 19.3, {14.95});
  down(5.45, 18, {15.85});
  down(5, 18.5, {17.2});
  down(5, 19.3, {18.5});
  across(18);
  across(18.5);
  rules << InvoiceRule{14.95, 18.9 + b, 20.7, 18.9 + b};
  across(19.3);
  across(20.1);
  across(23.2);
  return rules;
}

QString PRINT_TAX_INVOICE(AppContext& ctx, const QString& kind, const QString& series, int number, bool& print,
                          int& copies, double amount, const QString& fonts_folder)
{
  const int company = ctx.mCOMPANY_NUMBER;
  const InvoiceDocument doc = read_invoice_document(ctx.CS_BRIMVALETTA, company, kind, series, number);
  if (doc.lines.isEmpty())
    return {};
  if (!print)
    copies = 1;
  const InvoiceSetting setting{kind, print, amount, company, ctx.DCMB_USERNAME};
  const QString path =
    install_path(QStringLiteral("REPORTS/") + file_name_part(kind + series + QString::number(number)) + QStringLiteral(".PDF"));
  const QString picture = letterhead_picture(company);
  DruvPDF pdf(ctx, fonts_folder);
  const QString title = (kind == u"U" ? GET_TEXT(ctx, 1509, QStringLiteral("Sampling ")) : QString())
                        + GET_TEXT(ctx, 1510, QStringLiteral("Invoice - ")) + series + QStringLiteral(" - ")
                        + QString::number(number);
  begin_document_pdf(pdf, path, fonts_folder, {title, shown_after_writing(company, print), false});
  const ColumnPlan plan = body_plan(ctx, doc, setting);
  if (const std::optional<QString>& unfit = plan.unfit())
    return end_unprintable_pdf(pdf, path, bottling::bottle_document_name(kind, series, number), *unfit);
  const QList<InvoiceRule> rules = plan.rules(invoice_rules(company));
  for (int copy = 0; copy < std::max(copies, 1); ++copy)
    for (int page = 0; page < invoice_pages(doc); ++page) {
      if (copy > 0 || page > 0) {
        pdf.PDFEndPage();
        reset_pen(pdf);
        pdf.PDFNewPage();
      }
      draw_invoice_page(pdf, invoice_page_texts(ctx, doc, setting, copy, page),
                        QFileInfo::exists(picture) ? picture : QString(), company, rules);
    }
  return end_document_pdf(pdf, path, other_country(company) && print);
}

} // namespace bottling_documents
