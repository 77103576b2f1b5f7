/*
 * Checks that a report streamed to a file gives the same package as one laid out whole and then
 * written. Each case goes through both ways with the same options: lay_out_report_text with
 * write_xlsx, and stream_report with an XlsxStream behind a CountingSink. The sink counts the
 * steps in which rows arrive, which shows that rows really are handed on early and not kept until
 * the end. The two packages are then compared part by part, byte for byte.
 */
#include "reports/report_layout.h"
#include "reports/xlsx_package.h"
#include "reports/xlsx_writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands the rows on to the workbook and counts the steps in which each sheet's rows came.
class CountingSink final : public WorkbookSink {
public:
  // Keeps only a reference, so the target has to outlive this sink.
  explicit CountingSink(WorkbookSink& target) : target_(target) {}
  void rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
            const QList<MergedArea>& merges) override
  {
    // A sheet may be seen for the first time here; the counts added for it start at zero.
    if (steps.size() <= index)
      steps.resize(index + 1);
    // A call without rows is no step, though it is still passed on, as it may bring merges. The
    // check has to come before the rows are moved away.
    if (!rows.empty())
      ++steps[index];
    target_.rows(book, index, first_row, std::move(rows), merges);
  }
  bool finish(const Workbook& book) override { return target_.finish(book); }

  QList<int> steps;

private:
  WorkbookSink& target_;
};

// Every part of the package but the one that holds the time it was written.
QMap<QString, QByteArray> package_parts(const QString& path)
{
  // A failed open is reported with EXPECT, as ASSERT cannot be used in a function that returns a
  // value.
  XlsxPackage package;
  EXPECT_TRUE(package.open(path));
  // The map sorts the names, so the order of the parts inside the package plays no role in the
  // comparison.
  QMap<QString, QByteArray> parts;
  for (const QString& name : package.part_names())
    if (name != QLatin1String("docProps/core.xml"))
      parts.insert(name, package.part(name).value_or(QByteArray("<unreadable>")));
  return parts;
}

QStringList register_lines(int rows, bool summary_sheet = true)
{
  // Rows of several kinds are mixed at intervals of 9, 13 and 17, so that headings, sub-totals
  // with a font change and spanning remarks fall at different places in the steps. Forty employees
  // give 40 + 5 headings + 3 sub-totals + 2 remarks = 50 rows below the 5 banner and header rows.
  QStringList lines = {"<CS>Printed 15/03/2024", "<CH>Brimvaletta Works", "<RI>Salary Register|ignored",
                       "<RH>||Pay^2|Deduction^2|", "<RH>Code!2|Name!2|Basic|HRA|PF|PTAX|Net!2"};
  for (int i = 1; i <= rows; ++i) {
    if (i % 9 == 1)
      lines << QStringLiteral("<H1>||Department : D%1").arg(i / 9);
    lines << QStringLiteral("E%1|Employee %1 with a longer name|%2.50|%3|-%4.25|200|%5").arg(i).arg(i * 100).arg(i * 40).arg(i).arg(i * 3);
    if (i % 13 == 0)
      lines << QStringLiteral("<ST>||Sub Total|=FORMULA=SUM(C6:C9)|-12.5[FN:Courier New;8]");
    if (i % 17 == 0)
      lines << QStringLiteral("<RP>Remark spanning three^3|and one more");
  }
  if (summary_sheet)
    lines << QStringLiteral("<NEW SHEET>6,Department Summary") << QStringLiteral("<RH>Department|Net^2")
          << QStringLiteral("<M2>D1|100|200") << QStringLiteral("<GT>|Grand Total|300");
  return lines;
}

struct Case {
  const char* label;
  QStringList lines;
  int row_limit;
  int window;
  QStringList options;
  // The steps in which each sheet's rows come: a step when the rows held reach twice the window
  // (the window's rows stay held), and the rest when the sheet is complete.
  QList<int> steps;
};

TEST(ReportStream, StreamsTheSameWorkbookAsOneLaidOutWhole)
{
  // The grid names rows from 4 on but comes long after them. Rows already handed on could not be
  // given borders any more, so they have to be held.
  QStringList reaching = register_lines(40);
  reaching.insert(40, QStringLiteral("<GRID>A4..D10"));
  QStringList merged_later = register_lines(30);
  merged_later << QStringLiteral("<MERGE>A1..B3") << QStringLiteral("<HIDEROW>A20");
  // In the third case, 55 rows with a limit of 20 make sheets of 21, 21 and 17 rows, the later
  // ones with 2 repeated header rows. With a window of 3, the last sheet gives a step at 6, 9, 12
  // and 15 rows and one for the rest, which makes five.
  const Case cases[] = {
    {"rows handed on two at a time, header merges across each step", register_lines(40), 65000, 2, {}, {26, 1}},
    {"rows handed on in steps of five, overflowing onto further sheets", register_lines(60), 20, 5, {}, {4, 4, 4, 4, 1, 1}},
    {"no sheet break ahead: the sheets are never fitted", register_lines(40, false), 20, 3, {}, {6, 6, 5}},
    {"column rules over every sheet, and a sheet count", register_lines(40), 25, 4, {"4", "Basic:5:HRA"}, {6, 6, 1, 1}},
    {"a grid over rows written earlier holds each sheet whole", reaching, 25, 2, {}, {1, 1, 1, 1}},
    {"a merge and hidden rows on the last sheet hold it whole", merged_later, 65000, 2, {}, {1, 1}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LayoutOptions options;
    options.row_limit = c.row_limit;
    options.stream_window = c.window;
    options.options = c.options;
    const QString whole_path = dir.filePath(QStringLiteral("whole.xlsx"));
    ASSERT_TRUE(write_xlsx(lay_out_report_text(c.lines, QStringLiteral("|"), QStringLiteral("Register"), options), whole_path));

    const QString streamed_path = dir.filePath(QStringLiteral("streamed.xlsx"));
    XlsxStream stream(streamed_path, false);
    CountingSink counting(stream);
    // The report is read twice, so each pass gets a source of its own over the same lines.
    ReportTextSource prescan(c.lines, QStringLiteral("|"));
    ReportTextSource lines(c.lines, QStringLiteral("|"));
    const Workbook rest = stream_report(prescan, lines, QStringLiteral("Register"), options, counting);
    ASSERT_TRUE(counting.finish(rest));
    EXPECT_EQ(counting.steps, c.steps);
    const QMap<QString, QByteArray> whole = package_parts(whole_path);
    const QMap<QString, QByteArray> streamed = package_parts(streamed_path);
    // Compared first because the loop below goes through the whole package only and would not
    // notice an extra part in the streamed one.
    EXPECT_EQ(streamed.keys(), whole.keys());
    for (auto it = whole.cbegin(); it != whole.cend(); ++it)
      EXPECT_EQ(streamed.value(it.key()), it.value()) << qPrintable(it.key());
    // Rows leave from the top down, so when the last row is gone the ones above it are too.
    for (const Sheet& sheet : rest.sheets)
      EXPECT_EQ(sheet.find_row(sheet.row_count()), nullptr) << "no row is left held";
  }
}

} // namespace
