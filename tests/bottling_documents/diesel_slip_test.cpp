// The two-up diesel issue slip, byte for byte against a slip worked out by hand, and the blanks
// of a missing column.
#include "bottling_documents/diesel_slip.h"

#include "delivery_note_fixture.h"

#include "db/recordset.h"
#include "support/test_paths.h"

namespace {

using namespace delivery_test;

class DieselSlip : public DeliveryNoteDatabase {
protected:
  // This override replaces the base setup, which therefore has to be called first; signing in and
  // setting the user name build on what it prepares.
  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
    ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  }

  static Recordset issue(const QString& select)
  {
    Recordset rs;
    rs.Open(db(), select);
    return rs;
  }
};

TEST_F(DieselSlip, TwoCopiesSideBySide)
{
  // A SELECT without a table stands in for a stored issue. The aliases are the column names the
  // slip reads, so they must stay as they are.
  const Recordset rs = issue(QStringLiteral(
    "SELECT DATE '2024-05-10' AS chdate, 77 AS slno, 'RJ14GA1234' AS vehno, 45210 AS kmreading, 'F' AS fill_empty, "
    "'DN' AS series, 57 AS sn, 'Ajmer' AS dcity, 135 AS distance, 40 AS qtyi"));
  const QString path = home_path(QStringLiteral("REPORTS/DieselSlip.TXT"));
  ASSERT_TRUE(bottling_documents::PRINT_DIESEL_SLIP(ctx(), rs, path, QStringLiteral("Return via Kishangarh")));
  const QByteArray expected = file_bytes(source_path(QStringLiteral("tests/golden/bottling_documents/diesel_slip.TXT")));
  // Without this check an empty golden file would match an empty slip.
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(file_bytes(path), expected);
}

TEST_F(DieselSlip, MissingColumnsPrintAsBlanksAndTheReferenceAsItsSlashes)
{
  // Only the quantity has a value; the casts keep the date and number columns in their types
  // although they are NULL.
  const Recordset rs = issue(QStringLiteral(
    "SELECT NULL::date AS chdate, NULL::integer AS slno, NULL AS vehno, NULL::integer AS kmreading, NULL AS fill_empty, "
    "NULL AS series, NULL::integer AS sn, NULL AS dcity, NULL::integer AS distance, 40 AS qtyi"));
  const QStringList lines = bottling_documents::diesel_slip_lines(ctx(), bottling_documents::diesel_issue(rs), {});
  // The left copy fills 80 characters, 19 + 31 + 11 + 19, and the right one starts after it. Its
  // number field is 7 wide, so the 19 blanks on the left are that field and a gap of 12.
  EXPECT_EQ(lines[5], QStringLiteral("Dated            : ") + QString(31, u' ') + QStringLiteral("Number   : ")
                        + QString(19, u' ') + QStringLiteral("Dated            : ") + QString(31, u' ')
                        + QStringLiteral("Number   : ") + QString(7, u' '));
  EXPECT_TRUE(lines[9].startsWith(QStringLiteral("Against Document : //") + QString(18, u' ')));
}

} // namespace
