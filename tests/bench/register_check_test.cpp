// The report export benchmark's read-back of the workbook, shown refusing workbooks that a wrong
// export could write: a register of the benchmark's own writer, exported as the benchmark exports
// it (on sheets of a few rows, so that the header block is written again), read back once by the
// spreadsheet reader, then altered before the check sees it.
#include "report_export/read_back.h"
#include "report_export/register_file.h"

#include "reports/excel_export.h"
#include "support/test_doubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows read back, handed over one by one.
class GivenRows final : public WorkbookRows {
public:
  explicit GivenRows(QList<ReadRow> rows) : rows_(std::move(rows)) {}
  std::optional<ReadRow> next() override
  {
    if (next_ >= rows_.size())
      return std::nullopt;
    return rows_[next_++];
  }

private:
  QList<ReadRow> rows_;
  qsizetype next_ = 0;
};

class RegisterCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { exported = std::make_unique<Exported>(); }
  static void TearDownTestSuite() { exported.reset(); }

  struct Exported {
    Exported()
    {
      const QString text = folder.filePath(QStringLiteral("PAYMENT_REGISTER.TXT"));
      kept = folder.filePath(QStringLiteral("PAYMENT_REGISTER_COPY.TXT"));
      const QString workbook = folder.filePath(QStringLiteral("register.xlsx"));
      figures = write_register(text, kLines);
      QFile::copy(text, kept);
      written = EXPORT_TO_EXCEL(t.ctx, text, QStringLiteral("|"), QStringLiteral("Salary Register"), workbook, {},
                                kSheetRows);
      SpreadsheetReader reader(workbook);
      while (const std::optional<ReadRow> row = reader.next())
        rows << *row;
      reader_error = reader.error();
    }
    // About 300 salary rows over forty departments, on sheets of 120 rows.
    static constexpr int kLines = 520;
    static constexpr int kSheetRows = 120;
    QTemporaryDir folder;
    TestContext t;
    RegisterFigures figures;
    QString kept; // the register's text, which the export deletes
    bool written = false;
    QList<ReadRow> rows;
    QString reader_error;
  };
  static inline std::unique_ptr<Exported> exported;

  static QStringList check(const QList<ReadRow>& rows)
  {
    GivenRows given(rows);
    return check_workbook(given, exported->kept, exported->figures);
  }
};

// The data rows' places in the rows read back: each has a code in column B.
QList<qsizetype> data_rows(const QList<ReadRow>& rows)
{
  QList<qsizetype> places;
  for (qsizetype i = 0; i < rows.size(); ++i)
    if (rows[i].cells.value(1).text.startsWith(u'E'))
      places << i;
  return places;
}

constexpr int kNameColumn = 2, kActualBasic = 14, kBasic = 16, kNet = 22;

QList<ReadRow> a_net_400_too_high(QList<ReadRow> rows)
{
  rows[data_rows(rows)[5]].cells[kNet].number += 400;
  return rows;
}

QList<ReadRow> every_name_blank(QList<ReadRow> rows)
{
  for (const qsizetype i : data_rows(rows))
    rows[i].cells[kNameColumn] = ReadCell{};
  return rows;
}

QList<ReadRow> every_basic_0(QList<ReadRow> rows)
{
  for (const qsizetype i : data_rows(rows))
    for (const int column : {kActualBasic, kBasic})
      rows[i].cells[column].number = 0;
  return rows;
}

QList<ReadRow> two_rows_swapped(QList<ReadRow> rows)
{
  const QList<qsizetype> data = data_rows(rows);
  rows.swapItemsAt(data[5], data[6]);
  return rows;
}

struct WrongWorkbook {
  const char* what;
  QList<ReadRow> (*alter)(QList<ReadRow>);
  const char* refusal; // the beginning of a problem the check must name
};

// The sixth salary row is E00200's, the seventh E00240's (department 0: employees 0, 40, 80, ...);
// E00200's net payable is 9753.00 + 3901.20 - (1170.36 + 200.00) = 12283.84.
const WrongWorkbook kWrongWorkbooks[] = {
  {"one row's net 400.00 too high", a_net_400_too_high,
   "sheet 1 row 12 (register line 12): column W holds 12683.84, the register 12283.84"},
  {"every name blank", every_name_blank,
   "sheet 1 row 7 (register line 7): column C holds nothing, the register \"Employee Name 0\""},
  {"every basic 0", every_basic_0, "sheet 1 row 7 (register line 7): column O holds 0, the register 9000"},
  {"two rows swapped", two_rows_swapped,
   "sheet 1 row 12 (register line 12): column B holds \"E00240\", the register \"E00200\""},
};

TEST_F(RegisterCheck, TheWorkbookAsExportedPasses)
{
  ASSERT_TRUE(exported->written);
  EXPECT_EQ(exported->reader_error, QString());
  qsizetype sheets = 0;
  for (const ReadRow& row : exported->rows)
    sheets += row.sheet ? 1 : 0;
  EXPECT_GT(sheets, 2) << "the header block is never written again";
  EXPECT_EQ(data_rows(exported->rows).size(), static_cast<qsizetype>(exported->figures.rows.size()));
  EXPECT_EQ(check(exported->rows), QStringList());
}

// Each wrong workbook is refused against the register's text and against the salary rows given.
TEST_F(RegisterCheck, WrongWorkbooksAreRefused)
{
  for (const WrongWorkbook& w : kWrongWorkbooks) {
    const QStringList problems = check(w.alter(exported->rows));
    EXPECT_TRUE(problems.contains(QString::fromUtf8(w.refusal)))
      << w.what << ": " << problems.join(QStringLiteral("; ")).left(800).toStdString();
    EXPECT_FALSE(problems.filter(QStringLiteral("the salary row's")).isEmpty())
      << w.what << " passed the salary rows: " << problems.join(QStringLiteral("; ")).left(800).toStdString();
  }
}

} // namespace
