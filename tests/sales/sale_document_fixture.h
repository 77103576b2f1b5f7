#pragma once

// A company signed in for the sale documents, in an install folder of its own: the company and
// control rows, the states list, parties of the company's own state, of another state and of
// another country, a letterhead picture and the standard fonts.

#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"
#include "sales/sale_document_pdf.h"

#include "sales_company.h"
#include "support/connected_context.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>

namespace sales_test {

inline QString standard_fonts()
{
  return QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
}

// Columns of the test grids: item, code, HSN, quantity, price, rate, discount, the eight GST
// columns (or VAT rate and amount) from 8, the total at 16 and the serial numbers at 18.
enum Column { Item = 1, Code, Hsn, Quantity, Price, Rate, Discount, Tax, Total = 16, Serials = 18 };

struct Line {
  QString item;
  double quantity = 1, rate = 10, discount = 0;
  double sgst = 0, cgst = 0, igst = 0, cess = 0; // percentages (VAT: sgst is the VAT rate)
  QString code = {};
  QString hsn = QStringLiteral("2202");
  QString serials = {};
  bool hidden = false;
};

// A grid row of the line with its amounts worked out: taxable = quantity x rate - discount.
inline QStringList grid_row(const Line& l, bool vat)
{
  QStringList cells(19);
  const double taxable = l.quantity * l.rate - l.discount;
  auto n = [](double v) { return QString::number(v, 'f', 2); };
  cells[Item] = l.item;
  cells[Code] = l.code;
  cells[Hsn] = l.hsn;
  cells[Quantity] = QString::number(l.quantity);
  cells[Price] = n(l.rate * 1.2);
  cells[Rate] = n(l.rate);
  cells[Discount] = n(l.discount);
  double taxes = 0;
  const double rates[] = {l.sgst, l.cgst, l.igst, l.cess};
  for (int k = 0; k < (vat ? 1 : 4); ++k) {
    const double amount = taxable * rates[k] / 100;
    cells[Tax + 2 * k] = n(rates[k]);
    cells[Tax + 2 * k + 1] = n(amount);
    taxes += amount;
  }
  cells[Total] = n(taxable + taxes);
  cells[Serials] = l.serials;
  return cells;
}

class SaleDocumentTest : public ::testing::Test {
protected:
  SaleDocumentTest()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    for (const char* folder : {"REPORTS", "PICTURES", "FONTS", "DATA"})
      QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
    QImage letterhead(420, 60, QImage::Format_RGB32);
    letterhead.fill(QColor(40, 60, 140));
    letterhead.save(home.filePath(QStringLiteral("PICTURES/LetterHead8.JPG")), "JPG", 80);
    db::Connection& conn = t.ctx.CS_BRIMVALETTA;
    conn.exec(QStringLiteral("INSERT INTO parameter (type, description, line1) VALUES ('U', 'Rajasthan', '08'), "
                             "('U', 'Gujarat', '24')"));
    conn.exec(QStringLiteral(
      "INSERT INTO acname (mcode, acname, control, add1, add2, city, state, pin, country, gst_no, pan, billto) VALUES "
      "('P1', 'K. L. Stores {retail}', 'A030201', '12 Station Road', 'Near Clock Tower', 'Jaipur', 'Rajasthan', 302001, "
      "'India', '08KLSTR1234A1Z1', 'TPIN-KL-1', NULL), "
      "('P2', 'Gujarat Traders', 'A030201', '4 Ring Road', '', 'Surat', 'Gujarat', 395003, 'India', '24GUJTR5678B1Z2', "
      "'TPIN-GT-2', NULL), "
      "('P3', 'Kathmandu Imports', 'A030201', 'New Road', '', 'Kathmandu', 'Bagmati', 0, 'Nepal', NULL, 'TPIN-KI-3', NULL), "
      "('P4', 'Counter Cash', 'A030401', '', '', '', 'Rajasthan', 0, 'India', NULL, NULL, NULL), "
      "('P5', 'Site Office Ajmer', 'A030201', '7 Fort Lane', '', 'Ajmer', 'Rajasthan', 305001, 'India', '08SITE0001C1Z3', "
      "'', 'P2')"));
    sign_in(8);
    t.ctx.mCOMPANY_NAME = QStringLiteral("Brim Valetta Stores");
    t.ctx.STATE_CODE = QStringLiteral("08");
    options.fonts_folder = standard_fonts();
    options.view = false;
  }
  ~SaleDocumentTest() override { qunsetenv("BRIMVALETTA_HOME"); }

  void sign_in(int company)
  {
    sign_in_sales_company(t.ctx, company);
    t.ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("UPDATE brimvaletta SET comp_country='India', comp_state='Rajasthan', currency='INR', "
                     "company_address='Plot 4, Industrial Area, Jaipur 302013', jurisdiction='Jaipur', "
                     "curr_bank_name='State Bank', curr_bank_add1='MI Road, Jaipur', curr_bank_ifsc='SBIN0000001', "
                     "curr_bank_ac_name='Brim Valetta Stores', curr_bank_acc='1234567890' WHERE company=$1"),
      {Value(company)});
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE bottle_control SET gst_no='08AAACB1234C1Z5', pos_sale_print_transport=0, "
                                             "pos_sale_print_ship_to=0, pos_sale_print_bank=1 WHERE company=$1"),
                              {Value(company)});
    t.ctx.RS_BRIMVALETTA.Requery();
    t.ctx.RS_BOTCNT.Requery();
  }

  void set_flags(int transport, int ship_to, int bank)
  {
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE bottle_control SET pos_sale_print_transport=$1, pos_sale_print_ship_to=$2, "
                                             "pos_sale_print_bank=$3 WHERE company=$4"),
                              {Value(transport), Value(ship_to), Value(bank), Value(t.ctx.mCOMPANY_NUMBER)});
    t.ctx.RS_BOTCNT.Requery();
  }

  // A party row as the screens hold it: the account with its state's code and its bill-to account.
  SaleParty party(const char* code)
  {
    SaleParty key;
    key.mcode = QString::fromLatin1(code);
    SaleParty p = read_bill_to_party(t.ctx.CS_BRIMVALETTA, key, QStringLiteral("India")).value();
    p.billto = t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT COALESCE(billto,'') FROM acname WHERE mcode=$1"),
                                         {Value(key.mcode)}).text(0, 0);
    return p;
  }

  // A document of the kind for the party, with the lines in its grid.
  SaleDocument document(const QString& kind, const char* party_code, const QList<Line>& lines, bool vat = false)
  {
    grids.emplace_back();
    TableLinesGrid& grid = grids.back();
    for (const Line& l : lines)
      grid.add_row(grid_row(l, vat), l.hidden);
    SaleDocument d;
    d.kind = kind;
    d.grid = &grid;
    d.item_column = Item;
    d.quantity_column = Quantity;
    d.rate_column = Rate;
    d.discount_column = Discount;
    d.tax_column = Tax;
    d.total_column = Total;
    d.hsn_column = Hsn;
    d.code_column = Code;
    d.price_column = Price;
    d.number = QStringLiteral("12/A");
    d.date = QDate(2024, 3, 14);
    d.reference = QStringLiteral("SO-77");
    d.product = QStringLiteral("Orange Soda 300ml");
    d.seller_state_code = QStringLiteral("08");
    d.party = party(party_code);
    d.vehicle = QStringLiteral("RJ14GA1234");
    d.carrier = QStringLiteral("Ramesh");
    d.currency = QStringLiteral("INR");
    return d;
  }

  // Writes the document and checks the file with qpdf and poppler, and that no word of it runs off
  // the paper or is drawn over another word or a picture; returns its path.
  QString print(const SaleDocument& d, sales::DocumentForm form = sales::DocumentForm::Gst)
  {
    const QString path = sales::print_sale_document(t.ctx, d, form, options);
    EXPECT_FALSE(path.isEmpty());
    if (path.isEmpty())
      return path;
    const QStringList errors = external_check_errors(path) + layout_faults(page_layouts(path));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    keep_for_review(path);
    return path;
  }

  // A copy in the build folder, named after the test, to look at.
  static void keep_for_review(const QString& path)
  {
    const QString folder = build_path(QStringLiteral("review/sale_documents"));
    QDir().mkpath(folder);
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QString copy = folder + u'/' + name + u'_' + QFileInfo(path).fileName();
    QFile::remove(copy);
    QFile::copy(path, copy);
  }

  static int page_count(const QString& path)
  {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
      if (line.startsWith(QLatin1String("Pages:")))
        return line.mid(6).trimmed().toInt();
    return 0;
  }

  QTemporaryDir home;
  ConnectedContext t;
  sales::SaleDocumentOptions options;
  std::list<TableLinesGrid> grids;
};

// True when the texts stand in the drawn text in this order.
inline ::testing::AssertionResult in_order(const QString& drawn, const QStringList& texts)
{
  qsizetype at = 0;
  for (const QString& s : texts) {
    const qsizetype found = drawn.indexOf(s.simplified(), at);
    if (found < 0)
      return ::testing::AssertionFailure() << "\"" << s.toStdString() << "\" not found after position " << at
                                           << " in: " << drawn.toStdString();
    at = found + s.simplified().size();
  }
  return ::testing::AssertionSuccess();
}

} // namespace sales_test
