// The PDF slips: where each slip stands, what every page carries once, and the file itself.
#include "salary_documents/slip_pdf.h"

#include "pdf/pdf_fixture.h"
#include "slip_samples.h"

#include <QImage>
#include <QRegularExpression>

#include <list>

#include "support/test_paths.h"

namespace {

// Writes slips to a real PDF in a temporary folder and reads the page contents back to check where
// things stand. slip() builds a SalarySlip from sample rows, and write() places and draws each
// one, finishes the file, checks it with two parsers and returns the parsed form. The tests then
// look up texts with places(), in centimetres from the top left, and count drawing operators with
// count(). The layout is taken from the settings when write() runs, so a test switches to the
// vertical form before that.
constexpr double kPoints = 72 / 2.54;
// The height of an A4 page in points. PDF measures y from the bottom, so places() subtracts from
// this to get the distance from the top.
constexpr double kPageHeight = 841.89;

class SlipPdfLayout : public ::testing::Test {
protected:
  SlipPdfLayout()
  {
    samples::company_12(t.ctx);
    t.ctx.APP_NAME = QStringLiteral("PAYROLL");
    path = dir.filePath(QStringLiteral("12SALARY_SLIP.PDF"));
    letterhead = dir.filePath(QStringLiteral("LetterHead12.JPG"));
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // EXPECT, since the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(image.save(letterhead, "JPG", 80));
  }

  SalarySlip slip(const char* code, const char* name, const QList<RowValues>& rows = {samples::regular_row()},
                  SlipHeads heads = samples::heads())
  {
    QList<const RowValues*> pointers;
    for (const RowValues& r : rows)
      pointers << &kept.emplace_back(r);
    SlipBuilder builder(t.ctx, settings, std::move(heads), samples::leaves(), QDate(2024, 3, 1));
    return builder.build(samples::employee(code, name), pointers, true, false);
  }

  // Writes the slips as a full run (or one chosen slip) and checks the file.
  ParsedPdf write(const QList<SalarySlip>& slips, bool chosen = false, const QString& head = {})
  {
    // A null head means the fixture's letterhead; an empty but non-null string is passed on and
    // means none.
    SlipPdf pdf(t.ctx, settings, {path, standard_fonts_folder(), head.isNull() ? letterhead : head}, false);
    for (const SalarySlip& s : slips) {
      // A place must be taken before each draw. The chosen run uses the first place of the page, a
      // full run moves on to the next free one.
      chosen ? pdf.place_first() : pdf.place_next();
      pdf.draw(s);
    }
    // The file is read back below, so it has to be finished first.
    EXPECT_TRUE(pdf.finish());
    pages = pdf.pages();
    keep_for_review();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    ParsedPdf parsed = parse_pdf(f.readAll());
    EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(u'\n').toStdString();
    const QStringList external = external_check_errors(path);
    EXPECT_TRUE(external.isEmpty()) << external.join(u'\n').toStdString();
    return parsed;
  }

  // A copy in the build folder, named after the test, to look at.
  void keep_for_review() const
  {
    const QString folder = build_path(QStringLiteral("review/salary_slips"));
    QDir().mkpath(folder);
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // QFile::copy does not overwrite, so the copy of an earlier run is removed first. A test that
    // writes several times leaves its last file.
    QFile::remove(folder + u'/' + name + QStringLiteral(".pdf"));
    QFile::copy(path, folder + u'/' + name + QStringLiteral(".pdf"));
  }

  static QList<QByteArray> page(const ParsedPdf& parsed, int number)
  {
    // The writer's object order is relied on here: the content of page 1 is stream 2, that of page
    // 2 is stream 4.
    return content_lines(parsed.stream(2 * number));
  }

  // The (x, y) in centimetres at which each text containing `needle` is placed on a page.
  static QList<QPointF> places(const QList<QByteArray>& lines, const QByteArray& needle)
  {
    QList<QPointF> found;
    // A text's position is set by the Td line two above its Tj line, so the search starts at the
    // third line.
    for (qsizetype i = 2; i < lines.size(); ++i)
      if (lines[i].contains(needle) && lines[i].endsWith(") Tj") && lines[i - 2].endsWith(" Td")) {
        const QList<QByteArray> parts = lines[i - 2].split(' ');
        // Rounding to a hundredth of a centimetre lets tests compare with plain literals: 8.5
        // points are 0.2999 cm and become 0.3.
        found << QPointF(std::round(parts[0].toDouble() / kPoints * 100) / 100,
                         std::round((kPageHeight - parts[1].toDouble()) / kPoints * 100) / 100);
      }
    return found;
  }

  static int count(const QList<QByteArray>& lines, const QByteArray& ending)
  {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.endsWith(ending); }));
  }

  TestContext t;
  SlipSettings settings = samples::settings();
  std::list<RowValues> kept;
  QTemporaryDir dir;
  QString path;
  QString letterhead;
  int pages = 0;
};

TEST_F(SlipPdfLayout, HorizontalSlipsFillThreeBandsAPage)
{
  const ParsedPdf pdf = write({slip("E1", "One"), slip("E2", "Two"), slip("E3", "Three"), slip("E4", "Four")});
  ASSERT_EQ(pages, 2);
  // The bands are 9.7 cm apart; the fourth slip opens page 2 at the first band.
  EXPECT_EQ(places(page(pdf, 1), "Salary For the Month"),
            (QList<QPointF>{{0.3, 2.6}, {0.3, 12.3}, {0.3, 22.0}}));
  EXPECT_EQ(places(page(pdf, 2), "Salary For the Month"), (QList<QPointF>{{0.3, 2.6}}));
  // Every page carries the letterheads of all three bands and its frame, once.
  for (int p = 1; p <= 2; ++p) {
    const QList<QByteArray> lines = page(pdf, p);
    // Page 2 has one slip but still the pictures of all three bands.
    EXPECT_EQ(count(lines, " Do Q"), 3) << p;
    EXPECT_EQ(places(lines, "Computer generated salary slip").size(), 1) << p;
    EXPECT_EQ(count(lines, "%DEBUT_RECT/%"), 1) << p;
  }
}

TEST_F(SlipPdfLayout, LongHorizontalSlipPushesTheNextToTheLastBand)
{
  // Ten allowances make the first slip run below 10 cm.
  QList<SalaryHead> allowances;
  for (int i = 1; i <= 10; ++i)
    allowances << samples::head("B", QStringLiteral("B%1").arg(i).toLatin1().constData(), false);
  const SlipHeads heads = SlipHeads::padded({samples::head("A", "BASIC", true)}, allowances, {}, {});
  const ParsedPdf pdf = write({slip("E1", "One", {samples::regular_row()}, heads), slip("E2", "Two", {samples::regular_row()}, heads),
                               slip("E3", "Three", {samples::regular_row()}, heads)});
  // The first slip reaches into the second band, so the second slip goes to 22.0 instead of 12.3
  // and the third to a new page.
  EXPECT_EQ(places(page(pdf, 1), "Salary For the Month"), (QList<QPointF>{{0.3, 2.6}, {0.3, 22.0}}));
  EXPECT_EQ(places(page(pdf, 2), "Salary For the Month"), (QList<QPointF>{{0.3, 2.6}}));
  EXPECT_EQ(pages, 2);
}

TEST_F(SlipPdfLayout, VerticalSlipsAlternateColumnsAndLeaveNoEmptyPageAtTheEnd)
{
  settings.slip_type = QStringLiteral("Vertical x 2");
  const struct {
    int slips;
    // Two slips share a page. With 2 or 4 slips the last page is exactly full, and no further page
    // may be begun.
    int pages;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}};
  for (const auto& c : cases) {
    QList<SalarySlip> slips;
    for (int i = 1; i <= c.slips; ++i)
      slips << slip("E1", "One");
    const ParsedPdf pdf = write(slips);
    EXPECT_EQ(pages, c.pages) << c.slips << " slips";
    const QList<QByteArray> first = page(pdf, 1);
    EXPECT_EQ(places(first, "Employee Details").first(), QPointF(0.3, 2.7));
    // With one slip the first and last place are the same, so the right-hand column is checked
    // from two slips on.
    if (c.slips > 1) {
      EXPECT_EQ(places(first, "Employee Details").last(), QPointF(10.73, 2.7));
    }
    // Both columns get their letterhead, even when a single slip leaves the right one free.
    EXPECT_EQ(count(first, " Do Q"), 2);
    EXPECT_EQ(count(page(pdf, pages), "%DEBUT_RECT/%"), 1);
  }
}

TEST_F(SlipPdfLayout, ChosenEmployeeTakesTheFirstPlaceOfOnePage)
{
  const ParsedPdf pdf = write({slip("E7", "Asha K Menon")}, true);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(places(page(pdf, 1), "Salary For the Month"), (QList<QPointF>{{0.3, 2.6}}));
}

TEST_F(SlipPdfLayout, VerticalArrearHeadingStandsAboveItsBlock)
{
  settings.slip_type = QStringLiteral("Vertical x 2");
  const ParsedPdf pdf = write({slip("E7", "Asha", {samples::regular_row(), samples::salary_arrear()})});
  const QList<QByteArray> lines = page(pdf, 1);
  const QList<QPointF> heading = places(lines, "Salary Arrear paid For Feb- 2024");
  const QList<QPointF> blocks = places(lines, "Salary Details");
  ASSERT_EQ(heading.size(), 1);
  ASSERT_EQ(blocks.size(), 2);
  // The heading stands 0.3 cm above the arrear's own block. The tolerance is for the
  // floating-point subtraction of two rounded places.
  EXPECT_NEAR(blocks[1].y() - heading[0].y(), 0.3, 1e-9);
}

TEST_F(SlipPdfLayout, HorizontalArrearBlockBeginsBelowTheSignatures)
{
  const ParsedPdf pdf = write({slip("E7", "Asha", {samples::regular_row(), samples::salary_arrear()})});
  const QList<QByteArray> lines = page(pdf, 1);
  const QList<QPointF> signatures = places(lines, "Employee Signature");
  const QList<QPointF> blocks = places(lines, "Salary Details");
  // The regular block and the arrear block each end in signatures; the first pair's place is what
  // the second block is measured from.
  ASSERT_EQ(signatures.size(), 2);
  ASSERT_EQ(blocks.size(), 2);
  EXPECT_NEAR(blocks[1].y() - signatures[0].y(), 0.5, 1e-9);
}

TEST_F(SlipPdfLayout, TextOfTheSlips)
{
  // Parentheses delimit strings in PDF, so the name with brackets shows that they are escaped and
  // come back whole.
  write({slip("E7", "Asha K Menon"), slip("E12", "Ravi (Senior) Das")});
  const QString text = extracted_text(path);
  for (const char* expected : {"Asha K Menon", "Ravi (Senior) Das", "KR/KCH/00417", "BASIC SALARY", "HOUSE RENT",
                               "OVERTIME", "1250.50", "Net Payable : 34250.50", "Thirty Four Thousand Two Hundred Fifty",
                               "EMPLOYER PF", "1950.00", "Bank A/c : 0012004500", "PRESENT", "15/03/2024 - 10:30:00"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
}

TEST_F(SlipPdfLayout, WithoutALetterheadNoPictureAndNoMessage)
{
  // QString("") is empty but not null, which write() passes on as no letterhead instead of using
  // the fixture's.
  const ParsedPdf pdf = write({slip("E7", "Asha")}, false, QString(""));
  EXPECT_EQ(count(page(pdf, 1), " Do Q"), 0);
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(SlipPdfLayout, SameRunGivesTheSameBytes)
{
  write({slip("E7", "Asha"), slip("E9", "Bala")});
  QFile first(path);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  // Both runs write to the same path, so the first file is read into memory and closed before the
  // second replaces it.
  const QByteArray once = first.readAll();
  first.close();
  write({slip("E7", "Asha"), slip("E9", "Bala")});
  QFile second(path);
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), once);
}

} // namespace
