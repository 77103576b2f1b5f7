/*
 * Checks the PAYE return from its parts up to the finished workbook: the companies that share a
 * registration number, the month's head counts, then the filled file. The fixture puts a template
 * under the home folder; write() gathers the companies of GST111 and makes the workbook, which is
 * read back cell by cell and compared with the template part by part. The remaining tests change
 * the data, the settings or the output folder before calling write(), to pin what is replaced and
 * what is refused.
 */
#include "statutory/paye_return.h"

#include "common/settings_files.h"
#include "paye_template.h"
#include "reports/workbook_reader.h"
#include "reports/xlsx_package.h"
#include "reports/xlsx_writer.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PayeReturn : public StatutoryTest {
protected:
  // Made before a test body runs, because write() refuses to work without a template, as the last
  // test shows.
  PayeReturn() { make_paye_template(home.filePath(QStringLiteral("DATA/PAYE_Form.xlsm"))); }
  PayeOutcome write(const QDate& month)
  {
    return write_paye_workbook(c.ctx, QStringLiteral("GST111"), registration_companies(conn(), 1, QStringLiteral("GST111")),
                               month);
  }
  // The cells of a sheet of a workbook read with read_workbook (once per file: each reading starts
  // the reader program).
  static QJsonObject cells(const QJsonObject& book, const char* sheet)
  {
    return sheet_named(book, QString::fromLatin1(sheet)).value(QStringLiteral("cells")).toObject();
  }
  static QJsonValue value(const QJsonObject& cells, const char* at)
  {
    return cells.value(QString::fromLatin1(at)).toObject().value(QStringLiteral("value"));
  }
};

TEST_F(PayeReturn, RegistrationNumbersAndTheCompaniesSharingThem)
{
  EXPECT_EQ(own_registration(conn(), 1), QStringLiteral("GST111"));
  EXPECT_EQ(registration_numbers(conn(), 1), QStringList{QStringLiteral("GST111")});
  EXPECT_EQ(registration_companies(conn(), 1, QStringLiteral("GST111")), (QList<int>{1, 2}));
  EXPECT_EQ(registration_companies(conn(), 1, QStringLiteral("gst111 ")), (QList<int>{1, 2})) << "as typed";
  EXPECT_EQ(registration_companies(conn(), 1, QStringLiteral("GST111' OR '1'='1")), QList<int>{}) << "a typed number is data";
  // Above 8000 the tax identity number is the registration number.
  conn().exec(QStringLiteral("UPDATE bottle_control SET company = 8001 WHERE company = 3"));
  EXPECT_EQ(own_registration(conn(), 8001), QStringLiteral("TIN333"));
}

TEST_F(PayeReturn, CountsOfTheMonth)
{
  struct Case {
    const char* label;
    QDate month;
    int opening, joining, left, closing;
  };
  // Someone who leaves on the first still belongs to the opening figure and counts as left in that
  // month: October opens with 4, loses 1 and closes with 3, which is November's opening. A joiner
  // is kept out of the opening figure: January 2023 opens with 3, gains 1 and closes with 4.
  const Case cases[] = {
    {"September: both companies' employees with a TPIN", QDate(2024, 9, 1), 4, 0, 0, 4},
    {"October: one leaves on the first", QDate(2024, 10, 1), 4, 0, 1, 3},
    {"November: the leaver no longer counted", QDate(2024, 11, 1), 3, 0, 0, 3},
    {"December 2022, before the casual worker joined", QDate(2022, 12, 1), 3, 0, 0, 3},
    {"January 2023: he joins", QDate(2023, 1, 1), 3, 1, 0, 4},
  };
  for (const Case& k : cases) {
    const PayeCounts n = paye_counts(conn(), {1, 2}, k.month);
    EXPECT_EQ(n.opening, k.opening) << k.label;
    EXPECT_EQ(n.joining, k.joining) << k.label;
    EXPECT_EQ(n.left, k.left) << k.label;
    EXPECT_EQ(n.closing(), k.closing) << k.label;
  }
}

TEST_F(PayeReturn, TheTemplateIsFilledAndItsOtherPartsKept)
{
  const PayeOutcome o = write(QDate(2024, 9, 1));
  ASSERT_TRUE(o.written) << o.message.toStdString();
  EXPECT_EQ(o.path, home.filePath(QStringLiteral("TAX RETURN/PAYE_Form_Sep_2024.xlsm")));
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, o.path) << "the workbook is shown";

  const QJsonObject book = read_workbook(o.path);
  const QJsonObject basic = cells(book, "A_BasicInfo");
  EXPECT_EQ(value(basic, "A4").toString(), QStringLiteral("Registration Number")) << "the template's own text stays";
  EXPECT_EQ(value(basic, "B4").toString(), QStringLiteral("GST111"));
  EXPECT_EQ(value(basic, "B5").toString(), QStringLiteral("Original"));
  EXPECT_EQ(value(basic, "B7").toString(), QStringLiteral("01/09/2024"));
  EXPECT_EQ(value(basic, "B8").toString(), QStringLiteral("30/09/2024"));
  const QJsonObject part_i = cells(book, "Part_I");
  EXPECT_EQ(value(part_i, "B9").toDouble(), 4);
  EXPECT_EQ(value(part_i, "B10").toDouble(), 0);
  EXPECT_EQ(value(part_i, "B11").toDouble(), 0);
  EXPECT_EQ(value(part_i, "B12").toDouble(), 4);
  // One row per employee with a TPIN of both companies; company 2's rows of its own E1 do not mix
  // into company 1's E1.
  const QJsonObject part_ii = cells(book, "Part_II");
  const QList<QStringList> expected{
    {"NRC", "T100", "Anil Kumar", "Permanent", "20000", "1000"},
    {"NRC", "T200", "Bina R Shah", "Permanent", "10000", "1000"},
    {"NRC", "T400", "Dev Patel", "Temporary", "8000", "100"},
    {"NRC", "T900", "Other Person", "Permanent", "50000", "1000"},
  };
  for (int r = 0; r < expected.size(); ++r)
    for (int col = 0; col < 6; ++col) {
      // The lines start in row 4, under the template's headings in row 3: r = 1 and col = 2 make
      // C5, where Bina R Shah is expected.
      const QString at = QStringLiteral("%1%2").arg(QChar(u'A' + col)).arg(r + 4);
      // Amounts come back as numbers and names as text, so both are brought to text for the table.
      // The default number format writes plain digits only below a million, then 1e+06.
      const QJsonValue v = part_ii.value(at).toObject().value(QStringLiteral("value"));
      EXPECT_EQ(v.isDouble() ? QString::number(v.toDouble()) : v.toString(), expected[r][col]) << at.toStdString();
    }
  // Four lines fill rows 4 to 7, so row 8 must hold nothing. An empty cell may be missing from the
  // reading or be there with a null value; both are accepted.
  const QJsonValue after_last = value(part_ii, "A8");
  EXPECT_TRUE(after_last.isUndefined() || after_last.isNull());

  XlsxPackage before;
  XlsxPackage after;
  ASSERT_TRUE(before.open(paye_template_path(c.ctx)));
  ASSERT_TRUE(after.open(o.path));
  // The macro project and the shared parts must come through unchanged; the sheets' own parts are
  // not compared, since filling alters them.
  EXPECT_EQ(after.part(QStringLiteral("xl/vbaProject.bin")), paye_macro_bytes());
  for (const char* part : {"xl/workbook.xml", "xl/styles.xml", "[Content_Types].xml"})
    EXPECT_EQ(after.part(QString::fromLatin1(part)), before.part(QString::fromLatin1(part))) << part;
}

TEST_F(PayeReturn, AnEarlierWorkbookOfTheMonthIsMadeAgainFromTheTemplate)
{
  // Text that is no workbook stands at the month's path: if it were opened and updated instead of
  // replaced, the write or the reading below would fail.
  QFile old(paye_workbook_path(QDate(2024, 9, 1)));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an earlier, broken file");
  old.close();
  ASSERT_TRUE(write(QDate(2024, 9, 1)).written);
  EXPECT_EQ(value(cells(read_workbook(paye_workbook_path(QDate(2024, 9, 1))), "Part_II"), "B4").toString(), QStringLiteral("T100"));
}

TEST_F(PayeReturn, TheTaxHeadIsThatOfTheChosenMonth)
{
  // The head ends in November 2024: the work month (March 2025) has none, September has one.
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET wet = '20241130' WHERE description = 'TDS'"));
  // September lies before the head's end and is written; January 2025 lies after it and is
  // refused. The month asked for decides, not the work month.
  EXPECT_TRUE(write(QDate(2024, 9, 1)).written);
  const PayeOutcome o = write(QDate(2025, 1, 1));
  EXPECT_FALSE(o.written);
  EXPECT_EQ(o.message, QStringLiteral("PAYEE Salary Head not Defined for the Month"));
}

TEST_F(PayeReturn, AMissingTemplateIsSaidPlainly)
{
  // The template named in the workstation's settings, which is not there.
  QFile conf(home.filePath(QStringLiteral("DATA/settings.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("sheet_password = X\npaye_template = " + home.filePath(QStringLiteral("DATA/elsewhere.xlsm")).toUtf8() + "\n");
  conf.close();
  // Loaded only after close() has put the text on disk; without this step the context would keep
  // the settings it had before.
  c.ctx.settings = ProgramSettings::load_default();
  const PayeOutcome o = write(QDate(2024, 9, 1));
  EXPECT_FALSE(o.written);
  EXPECT_EQ(o.message, QStringLiteral("PAYE Template not found : ") + home.filePath(QStringLiteral("DATA/elsewhere.xlsm")));
  EXPECT_FALSE(QFile::exists(paye_workbook_path(QDate(2024, 9, 1))));
}

} // namespace
