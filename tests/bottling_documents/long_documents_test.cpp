// Documents longer than a page, read back from the file: every line and every money figure is
// printed once, on the paper and above the band of the totals; each page repeats the heading and
// the column titles; the totals and closing blocks follow the last line; nothing is drawn over
// another text or under the letterhead.
#include "delivery_note_fixture.h"

#include "bottling_documents/tax_invoice.h"
#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using namespace delivery_test;

const QString kLongDocumentFonts = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");

QMap<QString, Value> long_document(int company, const char* kind, const char* series, QDate day)
{
  return {{"company", company}, {"fill_empty", kind}, {"series", series}, {"sn", 1}, {"edt", day}, {"etm", "10:30"},
          {"party", "D1"}, {"billto", ""}, {"transport", "T1"}, {"driver", "Ram Lal"}, {"vehno", "RJ14GA1234"},
          {"mode", "ROAD"}, {"currency", "INR"}};
}

// Line n of a long document: 2 cases of 24 worth 1,000 + n with 0.50 of tax, so that each line's
// value (1,0nn.00) and its amount with the tax (1,0nn.50) are its own.
QMap<QString, Value> numbered_line(int n)
{
  return {{"id", "P01"},      {"qty", "Q01"},  {"prod", "COLA 300"}, {"pack", 24},   {"edpack", 24}, {"mrp", 10},
          {"complete", 2},    {"filledrate", 500}, {"filledamt", 1000 + n}, {"lst", 5}, {"lstamt", 0.5}};
}

QString value_of(int n)
{
  return QString::number(1000 + n) + QStringLiteral(".00");
}

QString amount_of(int n)
{
  return QString::number(1000 + n) + QStringLiteral(".50");
}

// The pre-GST page without what stands below its item table: the column rules that run on
// through the value lines are the page's own look.
PageLayout item_table(PageLayout page)
{
  page.words.removeIf([](const PlacedWord& w) { return w.box.bottom > 18.0; });
  return page;
}

class LongDocuments : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    for (int n = 1; n <= 55; ++n)
      add_line(long_document(101, "F", "LF", QDate(2024, 5, 10)), numbered_line(n));
    for (int n = 1; n <= 20; ++n) {
      QMap<QString, Value> empties = numbered_line(n);
      empties.insert(QStringLiteral("complete"), n);
      add_line(long_document(101, "D", "LD", QDate(2024, 5, 10)), empties);
    }
    for (int n = 1; n <= 35; ++n)
      add_line(long_document(101, "F", "LT", QDate(2016, 5, 10)), numbered_line(n));
    for (int n = 1; n <= 45; ++n) {
      add_line(long_document(8005, "F", "LW", QDate(2016, 11, 20)), numbered_line(n));
      QMap<QString, Value> remarked = numbered_line(n);
      remarked.insert(QStringLiteral("pty_name"), QStringLiteral("Received short, line %1 of 45 ok").arg(n, 2, 10, QLatin1Char('0')));
      add_line(long_document(101, "R", "LN", QDate(2016, 11, 20)), remarked);
    }
  }

  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  }

  // The file's pages, checked by qpdf and poppler and for words off the paper or drawn over
  // another word or the letterhead.
  static QList<PageLayout> pages_of(const QString& pdf)
  {
    EXPECT_EQ(external_check_errors(pdf), QStringList());
    const QList<PageLayout> pages = page_layouts(pdf);
    EXPECT_EQ(layout_faults(pages), QStringList());
    return pages;
  }

  // The text stands once in the document, on the page and above the band that starts at `band`.
  static void expect_once_above(const QList<PageLayout>& pages, const QString& text, double band)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), 1) << text.toStdString();
    EXPECT_LE(hits[0].box.bottom, band) << text.toStdString();
  }

  // Lines 1 to `count` of the document: each one's value and amount once above the band, the
  // first `per_page` on the first of the pages, the others on the next.
  static void expect_numbered_lines(const QList<PageLayout>& pages, int count, double band, int per_page)
  {
    for (int n = 1; n <= count; ++n) {
      expect_once_above(pages, value_of(n), band);
      expect_once_above(pages, amount_of(n), band);
    }
    EXPECT_EQ(find_phrase(pages, amount_of(per_page))[0].page, pages[0].number);
    EXPECT_EQ(find_phrase(pages, amount_of(per_page + 1))[0].page, pages[1].number);
  }

  // The text stands once, on that page.
  static void expect_on_page(const QList<PageLayout>& pages, const QString& text, qsizetype page)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), 1) << text.toStdString();
    EXPECT_EQ(hits[0].page, page) << text.toStdString();
  }

  // The text stands once on every page.
  static void expect_on_every_page(const QList<PageLayout>& pages, const QString& text)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), pages.size()) << text.toStdString();
    for (qsizetype p = 0; p < hits.size(); ++p)
      EXPECT_EQ(hits[p].page, pages[p].number) << text.toStdString();
  }
};

// 55 lines: 33 on the landscape page above the total line, the rest on a second page.
TEST_F(LongDocuments, GstDeliveryNoteContinuesOnAFurtherPage)
{
  const QList<PageLayout> pages = pages_of(print(QStringLiteral("F"), QStringLiteral("LF"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  expect_numbered_lines(pages, 55, 16.0, 33);
  expect_on_every_page(pages, QStringLiteral("Delivery Note No.:101/FLF/000001"));
  expect_on_every_page(pages, QStringLiteral("PRODUCT PACK SIZE .HSN Code."));
  expect_on_page(pages, QStringLiteral("Continued Page 2"), 1);
  // 110 cases; 55,000 + 1,540 taxable and 27.50 of SGST.
  expect_on_page(pages, QStringLiteral("Total INR 110 - - 56540.00 27.50"), 2);
  expect_on_page(pages, QStringLiteral("Amount In Words :"), 2);
  expect_on_page(pages, QStringLiteral("Prepared by Checked By Shipping Incharge Dealer/Driver"), 2);
}

// An empties line prints its bottles and its shells: the two stay together on one page.
TEST_F(LongDocuments, EmptiesLinesKeepTheirBottlesAndShellsTogether)
{
  const QList<PageLayout> pages = pages_of(print(QStringLiteral("D"), QStringLiteral("LD"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  int lines = 0;
  for (const PageLayout& page : pages) {
    int bottles = 0, shells = 0;
    for (const PlacedWord& w : page.words) {
      if (w.text != u"Bottles" && w.text != u"Shells")
        continue;
      (w.text == u"Bottles" ? bottles : shells) += 1;
      EXPECT_LE(w.box.bottom, 16.0);
    }
    EXPECT_EQ(bottles, shells) << "page " << page.number;
    lines += bottles;
  }
  EXPECT_EQ(lines, 20);
  expect_on_page(pages, QStringLiteral("Amount In Words :"), 2);
}

// 45 lines of the other country's goods note before GST, in its wide layout: every column on the
// portrait page, 40 rows a page above the totals.
TEST_F(LongDocuments, PreGstWideNoteFitsThePageAndContinues)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QList<PageLayout> pages = pages_of(print_pre_gst(QStringLiteral("F"), QStringLiteral("LW"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  expect_numbered_lines(pages, 45, 18.0, 40);
  expect_on_every_page(pages, QStringLiteral(".IVA %. IVA . Value .Value"));
  expect_on_page(pages, QStringLiteral("Continued Page 2"), 1);
  // 90 cases; 45,000 + 1,035 of value, 22.50 of tax, 46,057.50 in all.
  expect_on_page(pages, QStringLiteral("Total .MZN 90"), 2);
  expect_on_page(pages, QStringLiteral(".46035.00. . 22.50. 46057.50."), 2);
  expect_on_page(pages, QStringLiteral("Prepared by Checked By Shipping Incharge Dealer/Driver"), 2);
  // The column lines of the wide layout part its columns.
  for (const PageLayout& page : pages)
    EXPECT_EQ(words_cut_by_rules(item_table(page)), QStringList());
}

// The narrow layout's last column, the line's remark, lies on the page too.
TEST_F(LongDocuments, PreGstNarrowNoteKeepsItsRemarksOnThePage)
{
  const QList<PageLayout> pages = pages_of(print_pre_gst(QStringLiteral("R"), QStringLiteral("LN"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  for (int n = 1; n <= 45; ++n)
    expect_once_above(pages, QStringLiteral("line %1 of 45 ok").arg(n, 2, 10, QLatin1Char('0')), 18.0);
  expect_on_page(pages, QStringLiteral("Total Liquid Value 46057.50"), 2);
  expect_on_page(pages, QStringLiteral("Good/Leak/Open -->"), 2);
  for (const PageLayout& page : pages)
    EXPECT_EQ(words_cut_by_rules(item_table(page)), QStringList());
}

// 35 lines: 30 on the first page of the invoice, 5 on the second, which carries the totals; each
// copy is a set of its own.
TEST_F(LongDocuments, TaxInvoiceContinuesOnAFurtherPage)
{
  bool print = true;
  int copies = 2;
  const QString pdf = bottling_documents::PRINT_TAX_INVOICE(ctx(), QStringLiteral("F"), QStringLiteral("LT"), 1, print,
                                                            copies, 100, kLongDocumentFonts);
  const QList<PageLayout> pages = pages_of(pdf);
  ASSERT_EQ(pages.size(), 4);
  const QList<PageLayout> copy[] = {pages.mid(0, 2), pages.mid(2, 2)};
  for (const QList<PageLayout>& set : copy) {
    expect_numbered_lines(set, 35, 18.0, 30);
    expect_on_every_page(set, QStringLiteral("No Product Name Size M.R.P Quantity"));
    expect_on_page(set, QStringLiteral("Continued Page 2"), set[0].number);
    // 70 cases; 35,000 + 630 of goods and 17.50 of tax.
    expect_on_page(set, QStringLiteral("70.00 35630.00 - 17.50 35647.50"), set[1].number);
    expect_on_page(set, QStringLiteral("Customer Signature"), set[1].number);
  }
  EXPECT_EQ(find_phrase(copy[0], QStringLiteral("(Original)")).size(), 2);
  EXPECT_EQ(find_phrase(copy[1], QStringLiteral("(Transporter Copy)")).size(), 2);
}

} // namespace

namespace {

using namespace delivery_test;

// Words repeated up to exactly `length` characters, ending in a letter: a name or an address as
// long as its column allows.
QString words_of_length(const QString& words, int length)
{
  QString text;
  while (text.size() < length)
    text += words + u' ';
  text.truncate(length);
  if (text.endsWith(u' '))
    text.back() = u'X';
  return text;
}

// A state of the longest name the column takes, with its GST code.
const QString kLongState = words_of_length(QStringLiteral("Dadra and Nagar Haveli and Daman and Diu"), 50);

// The documents a bottler prints, one row each.
enum class Form { GstNote, PreGstNote, TaxInvoice };

struct PaperCase {
  const char* name;
  const char* tag; // begins the series of its documents
  Form form;
  const char* kind;
  int company;
  QDate day;
  int lines;
  int sign;     // the amounts' sign: a negative document is a credit of the same lines
  int per_page; // document lines a page holds, worked out from the page's bands (0: no item lines)
  double band;  // where the band below the item lines begins

  bool is(const char* other) const { return QString::fromLatin1(tag) == QString::fromLatin1(other); }
};

const QDate kGstDay(2024, 5, 10);
const QDate kPreGstDay(2016, 11, 20);

// Every document at 1, 99, 100 and 130 lines, positive and negative; a line's value is a lakh and
// more, so that the totals of the longer documents run into crores.
QList<PaperCase> paper_cases()
{
  struct Kind {
    const char* name;
    const char* tag;
    Form form;
    const char* kind;
    int company;
    QDate day;
    int per_page;
    double band;
  };
  const Kind kinds[] = {
    {"GST sale", "GS", Form::GstNote, "F", 101, kGstDay, 33, 16.0},
    // Two item lines a document line: 16 pairs above the total line.
    {"GST empties", "GE", Form::GstNote, "D", 101, kGstDay, 16, 16.0},
    {"GST purchase", "GP", Form::GstNote, "I", 101, kGstDay, 33, 16.0},
    {"GST layout before GST", "GB", Form::GstNote, "R", 101, kPreGstDay, 0, 16.0},
    {"pre-GST wide", "PW", Form::PreGstNote, "F", 8005, kPreGstDay, 40, 18.0},
    {"pre-GST narrow", "PN", Form::PreGstNote, "R", 101, kPreGstDay, 40, 18.0},
    {"tax invoice", "TI", Form::TaxInvoice, "F", 101, kPreGstDay, 30, 18.0},
  };
  QList<PaperCase> cases;
  for (const Kind& k : kinds)
    for (int lines : {1, 99, 100, 130})
      for (int sign : {1, -1})
        cases << PaperCase{k.name, k.tag, k.form, k.kind, k.company, k.day, lines, sign, k.per_page, k.band};
  return cases;
}

QString series_of(const PaperCase& c)
{
  return QStringLiteral("%1%2%3").arg(QString::fromLatin1(c.tag)).arg(c.lines).arg(c.sign > 0 ? u'P' : u'N');
}

QString case_name(const PaperCase& c)
{
  return QStringLiteral("%1, %2 lines, %3")
    .arg(QString::fromLatin1(c.name))
    .arg(c.lines)
    .arg(c.sign > 0 ? "positive" : "negative");
}

// The line's own value: a lakh and its number, with the document's sign.
double line_value(const PaperCase& c, int n)
{
  return c.sign * (100000.0 + n);
}

// An amount of whole paise as the documents print it.
QString paise(long long amount)
{
  const long long whole = std::llabs(amount);
  return QStringLiteral("%1%2.%3").arg(amount < 0 ? "-" : "").arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// What only line n of the case prints: its goods value, its bottles' deposit value, or (where the
// line shows no value) its remark.
QString line_mark(const PaperCase& c, int n)
{
  if (c.is("GE"))
    return paise(c.sign * 42005LL * (240 + n * n));
  if (c.is("PN"))
    return QStringLiteral("Remark-%1-of-%2").arg(n).arg(c.lines);
  return paise(std::llround(line_value(c, n) * 100));
}

// The document's total, worked out from its lines: the goods value of the goods notes and the
// invoice (a lakh and n for line n), the value of an inward note (with 0.50 of tax a line), the
// deposits of the empties (the bottles', and 100,000 a line for its 10 shells).
QString document_total(const PaperCase& c)
{
  const long long n = c.lines, counted = n * (n + 1) / 2;
  const long long goods = c.sign * (100000 * n + counted) * 100;
  if (c.is("GE"))
    return paise(c.sign * (42005 * (240 * n + n * (n + 1) * (2 * n + 1) / 6) + 10000000 * n));
  if (c.is("GB") || c.is("PN"))
    return paise(goods + c.sign * 50 * n);
  return paise(goods);
}

QMap<QString, Value> paper_header(const PaperCase& c, const char* party, const char* transporter)
{
  return {{"company", c.company}, {"fill_empty", c.kind}, {"series", series_of(c)}, {"sn", 1}, {"edt", c.day},
          {"etm", "10:30"}, {"party", party}, {"billto", party}, {"transport", transporter},
          {"driver", words_of_length(QStringLiteral("Ramesh Kumar Singh"), 50)}, {"vehno", "RJ14GA1234RJ14GA1234"},
          {"mode", "ROAD"}, {"ftype", words_of_length(QStringLiteral("FORM C"), 100)},
          {"form", words_of_length(QStringLiteral("C/2024/000123"), 100)}, {"currency", "INR"}, {"gefy", "2016-2017"},
          {"geno", 123456}, {"gedt", c.day}, {"chno", words_of_length(QStringLiteral("INV/2016"), 50)}, {"chdt", c.day},
          {"fuc", 9000}, {"boc", 23}, {"cac", 8000}};
}

// Line n of the case. Goods lines: 2 cases worth the line's value with 0.25 each of SGST and CGST
// (or of the two sales taxes before GST) and 0.10 of tax at source; the sale return counts n cases,
// 7 bottles and n shells, so that its counts in words run long. Empties: 10 cases and n x n loose
// bottles of a product whose deposits are 420.05 a bottle and 10,000 a shell, so that the line's
// bottles are worth (240 + n x n) x 420.05, which no other line's value or amount with its 18 % of
// tax equals.
QMap<QString, Value> paper_line(const PaperCase& c, int n)
{
  if (c.is("GE"))
    return {{"id", "P09"}, {"qty", "Q01"}, {"complete", c.sign * 10}, {"bottle", c.sign * n * n}, {"pack", 24}};
  const double tax = c.sign * 0.25;
  const bool counted = c.is("PN");
  return {{"id", "P01"}, {"qty", "Q01"}, {"prod", "COLA 300"}, {"pack", 24}, {"edpack", 24}, {"mrp", 10},
          {"complete", counted ? n : 2}, {"bottle", counted ? 7 : 0}, {"shell", counted ? n : 0}, {"leak", 1},
          {"filledrate", c.sign * 50000.0}, {"filledamt", line_value(c, n)}, {"lst", 14}, {"cst", 14}, {"lstamt", tax},
          {"cstamt", tax}, {"tcspcnt", 0.1}, {"tcsamt", c.sign * 0.1}, {"emptyamt", c.sign * 1000},
          {"pty_name", QStringLiteral("Remark-%1-of-%2").arg(n).arg(c.lines)}};
}

// A money figure as the documents print it: a number with two or three decimals.
bool money_figure(const QString& word)
{
  static const QRegularExpression figure(QStringLiteral("^-?[0-9]+\\.[0-9]{2,3}$"));
  return figure.match(word).hasMatch();
}

// Where a word stands in the document, each time it stands there.
QList<PhraseHit> word_hits(const QList<PageLayout>& pages, const QString& word)
{
  QList<PhraseHit> hits;
  for (const PageLayout& page : pages)
    for (const PlacedWord& w : page.words)
      if (w.text == word)
        hits << PhraseHit{page.number, w.box};
  return hits;
}

// The realistic long particulars of a party, its transporter and its driver: each wraps within its
// block whole.
const QString kLongName = QStringLiteral("Shree Ganesh Beverages Distributors and Cold Drinks Agencies Private Limited.");
const QString kLongAddress1 =
  QStringLiteral("Plot No. 123, Sector 45, Industrial Area Phase II, Near Railway Crossing, Sitapura, Jaipur");
const QString kLongAddress2 =
  QStringLiteral("Behind Old Bus Stand, Opposite Shiv Mandir, Main Market Road, Tonk Phatak, Jaipur West");
const QString kLongTransporter = QStringLiteral("Shri Balaji Roadways Transport and Logistics Carriers Pvt Ltd");
const QString kLongDriver = QStringLiteral("Ramesh Kumar Singh Chauhan son of Late Shri Mahesh");

class PaperFit : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    db().exec(QStringLiteral("INSERT INTO parameter (type, description, line1) VALUES ('U', $1, '26')"),
              {Value(kLongState)});
    db().exec(QStringLiteral("INSERT INTO acname (mcode, acname, add1, add2, city, state, pin, tele, gst_no, lst, cst, pan) "
                             "VALUES ('DX', $1, $2, $3, $4, $5, 382481, $6, '24AAACG1234K1Z5XXXXX', $7, $8, $9)"),
              {Value(words_of_length(QStringLiteral("Shree Ganesh Beverages Distributors and Cold Drinks Agencies"), 250)),
               Value(words_of_length(QStringLiteral("Plot No. 123, Sector 45, Industrial Area Phase II, Near Railway Crossing"), 250)),
               Value(words_of_length(QStringLiteral("Behind Old Bus Stand, Opposite Shiv Mandir, Main Market Road"), 250)),
               Value(words_of_length(QStringLiteral("Ahmedabad Cantonment"), 50)), Value(kLongState),
               Value(words_of_length(QStringLiteral("079-23456789 98250-12345"), 50)),
               Value(words_of_length(QStringLiteral("TIN-24-0001112223"), 20)),
               Value(words_of_length(QStringLiteral("CST-24-0004445556"), 20)),
               Value(words_of_length(QStringLiteral("AAACG1234K"), 20))});
    db().exec(QStringLiteral("INSERT INTO bottle_master (company, id, qty, idnm, qtynm, pack, tarrif, bottlerate, shellrate, "
                             "emptytaxpcnt) VALUES (101, 'P09', 'Q01', 'COLA', '300 ML', 24, '22021010', 420.05, 10000, 18)"));
    db().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TX', $1)"),
              {Value(words_of_length(QStringLiteral("Shri Balaji Roadways Transport Carriers"), 250))});
    db().exec(QStringLiteral("INSERT INTO acname (mcode, acname, add1, add2, city, state, pin, tele) VALUES "
                             "('DW', $1, $2, $3, 'Jaipur', 'Rajasthan', 302022, '0141-2771234'), ('TW', $4, '', '', "
                             "'Jaipur', 'Rajasthan', NULL, NULL)"),
              {Value(kLongName), Value(kLongAddress1), Value(kLongAddress2), Value(kLongTransporter)});
    for (const PaperCase& c : paper_cases()) {
      for (int n = 1; n <= c.lines; ++n)
        add_line(paper_header(c, "DX", "TX"), paper_line(c, n));
      if (c.lines == 1 && c.sign > 0) {
        QMap<QString, Value> realistic = paper_header(c, "DW", "TW");
        realistic.insert(QStringLiteral("sn"), 2);
        realistic.insert(QStringLiteral("driver"), kLongDriver);
        add_line(realistic, paper_line(c, 1));
      }
    }
  }

  // Document `number` of the case: 1 with the longest particulars, 2 with realistic long ones.
  QString print_case(const PaperCase& c, int number = 1)
  {
    sign_in(c.company, c.company == 8005 ? QStringLiteral("Brim Valetta Mocambique") : QStringLiteral("Brim Valetta Bottlers"));
    const QString series = series_of(c);
    switch (c.form) {
    case Form::GstNote:
      return print(QString::fromLatin1(c.kind), series, number, 1);
    case Form::PreGstNote:
      return print_pre_gst(QString::fromLatin1(c.kind), series, number, 1);
    case Form::TaxInvoice:
      break;
    }
    bool printed = true;
    int copies = 1;
    return bottling_documents::PRINT_TAX_INVOICE(ctx(), QString::fromLatin1(c.kind), series, number, printed, copies,
                                                 c.sign * 100, kLongDocumentFonts);
  }

  // The file's pages pass the PDF checks and the layout checks: no word off the paper, over another
  // or under the letterhead, none cut by a rule, no figure as asterisks, no money figure below 6 pt.
  // The file is kept for review.
  static QList<PageLayout> checked_pages(const QString& pdf, const QString& name)
  {
    const QString kept = build_path(QStringLiteral("review/paper/%1.pdf").arg(QString(name).replace(u' ', u'_').remove(u',')));
    QDir().mkpath(QFileInfo(kept).path());
    QFile::remove(kept);
    QFile::copy(pdf, kept);
    const QList<PageLayout> pages = page_layouts(pdf);
    EXPECT_EQ(external_check_errors(pdf), QStringList());
    EXPECT_EQ(layout_faults(pages), QStringList());
    for (const PageLayout& page : pages) {
      EXPECT_EQ(words_cut_by_rules(page), QStringList());
      for (const PlacedWord& w : page.words) {
        EXPECT_FALSE(w.text.contains(QStringLiteral("**"))) << "page " << page.number << ": " << w.text.toStdString();
        if (money_figure(w.text)) {
          EXPECT_GE(courier_size(w), 5.95) << "page " << page.number << ": " << w.text.toStdString();
        }
      }
    }
    return pages;
  }
};

// Every document kind, short and long, positive and negative, with its parties' names and
// addresses as long as their columns allow: the layout checks pass, the lines take the pages they
// need, each line is printed once above the totals band, and the document's total (a lakh and more,
// into crores) once on the last page below the last line.
TEST_F(PaperFit, EveryDocumentFitsItsPaper)
{
  // Each case is checked whole, whatever the one before it showed.
  const auto check = [this](const PaperCase& c) {
    const QString name = case_name(c);
    SCOPED_TRACE(name.toStdString());
    const QString pdf = print_case(c);
    ASSERT_FALSE(pdf.isEmpty());
    const QList<PageLayout> pages = checked_pages(pdf, name);
    const int expected_pages = c.per_page == 0 ? 1 : (c.lines + c.per_page - 1) / c.per_page;
    ASSERT_EQ(pages.size(), expected_pages);
    // A line's figure may stand again in the totals below a document of one line.
    PhraseHit last{1, {}};
    for (int n = 1; n <= c.lines && c.per_page > 0; ++n) {
      QList<PhraseHit> hits = word_hits(pages, line_mark(c, n));
      hits.removeIf([&](const PhraseHit& h) { return h.box.bottom > c.band; });
      ASSERT_EQ(hits.size(), 1) << "line " << n << ": " << line_mark(c, n).toStdString();
      EXPECT_EQ(hits[0].page, (n - 1) / c.per_page + 1) << "line " << n;
      last = hits[0];
    }
    QList<PhraseHit> total = word_hits(pages, document_total(c));
    total.removeIf([&](const PhraseHit& h) { return h.page != pages.size() || h.box.top <= last.box.bottom; });
    EXPECT_EQ(total.size(), 1) << document_total(c).toStdString();
  };
  for (const PaperCase& c : paper_cases())
    check(c);
}

// Every line keeps its serial number on the invoice, the hundredth and later ones too.
TEST_F(PaperFit, InvoiceLinesKeepTheirSerialNumbers)
{
  for (const PaperCase& c : paper_cases()) {
    if (c.form != Form::TaxInvoice || c.lines < 100)
      continue;
    SCOPED_TRACE(case_name(c).toStdString());
    const QList<PageLayout> pages = page_layouts(print_case(c));
    for (int n : {1, 99, 100, c.lines})
      EXPECT_EQ(find_phrase(pages, QStringLiteral("%1 COLA 300").arg(n)).size(), 1) << n;
  }
}

// A name of 77 characters, addresses of 86 and 90, a transporter of 61 and a driver of 50 wrap
// within their blocks and are printed whole on every kind of document.
TEST_F(PaperFit, LongNamesAndAddressesWrapWhole)
{
  for (const PaperCase& c : paper_cases()) {
    if (c.lines != 1 || c.sign < 0)
      continue;
    const QString name = case_name(c) + QStringLiteral(", realistic particulars");
    SCOPED_TRACE(name.toStdString());
    const QString pdf = print_case(c, 2);
    ASSERT_FALSE(pdf.isEmpty());
    checked_pages(pdf, name);
    const QString text = drawn_text(pdf).remove(u' ');
    QStringList whole = {kLongName, kLongAddress1, kLongAddress2};
    // The pre-GST note and the invoice give the transporter and the driver columns of their own
    // (40 and 20 characters, 40 and 40), which cut them.
    if (c.form == Form::GstNote)
      whole << kLongTransporter << kLongDriver;
    for (const QString& particular : whole)
      EXPECT_TRUE(text.contains(QString(particular).remove(u' '))) << particular.toStdString();
  }
}

} // namespace
