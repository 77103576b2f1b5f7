/*
 * Lays out small reports given as lines of text and checks the workbook that comes back, cell by
 * cell. Each case hands its lines to lay_out, which calls lay_out_report_text, and then reads the
 * sheets by address: shown gives a cell's content as text, style its format and has_merge its
 * merged areas. Nothing is written to disk and the cases share only constants, so they can run in
 * any order. The expected addresses follow from the rows taken by the lines before, so adding or
 * removing an input line moves what is checked below it.
 */
#include "reports/report_layout.h"
#include "reports/report_row_styles.h"

#include "db/value.h"

#include <gtest/gtest.h>

namespace {

// The title names the first sheet unless a <NEW SHEET> line at the top does, so a case that passes
// no title gets a sheet called "Report".
Workbook lay_out(const QStringList& lines, const LayoutOptions& options = {}, const QString& title = QStringLiteral("Report"))
{
  return lay_out_report_text(lines, QStringLiteral("|"), title, options);
}

const SheetCell* at(const Sheet& sheet, const char* address)
{
  // The parse result is used unchecked, so the address must be a valid one such as "B2". A valid
  // address where no cell was written gives null.
  const auto a = parse_cell_address(QString::fromLatin1(address));
  return sheet.find(a->row, a->column);
}

// What a cell shows: numbers as numbers, formulas with "=" and "f:" before them.
QString shown(const Sheet& sheet, const char* address)
{
  const SheetCell* cell = at(sheet, address);
  if (!cell)
    return QStringLiteral("<none>");
  if (const auto* n = std::get_if<double>(&cell->content))
    return number_text(*n);
  if (const auto* t = std::get_if<QString>(&cell->content))
    return *t;
  if (const auto* f = std::get_if<Formula>(&cell->content))
    return QStringLiteral("f:") + f->text;
  return {};
}

const CellStyle& style(const Workbook& book, const Sheet& sheet, const char* address)
{
  // Static, so that the reference returned for a missing cell outlives the call. A missing cell
  // therefore compares equal to CellStyle{}, and a check for the default style does not prove that
  // the cell exists.
  static const CellStyle none;
  const SheetCell* cell = at(sheet, address);
  return cell ? book.styles.at(cell->style) : none;
}

// The text must be a valid range such as "A1..C4", as the result is dereferenced unchecked.
CellRange range(const char* text) { return *parse_cell_range(QString::fromLatin1(text)); }

bool has_merge(const Sheet& sheet, const char* text) { return sheet.merges().contains(range(text)); }

// The banners take rows 1 to 3, the header lines rows 4 and 5 and the data row 6. Both header
// lines come to nine columns: the first as 3 empty cells, two spans of 2 and 2 empty cells, the
// second as nine single cells. That is why the banners are expected to reach column I.
const QStringList kOverTime = {
  "<CS>Printed 15/03/2024",
  "<CH>Brimvaletta Works",
  "<RI>Over Time|ignored",
  "<RH>|||Normal Over Time^2|Double Over Time^2||",
  "<RH>Code!2|Name!2|Basic!2|Hours|Amount|Hours|Amount|Total!2|Sign!2",
  "E001|Asha|12000.00|4|500.00|0|0.00|500.00",
};

TEST(ReportLayout, BannersSpanTheWidestHeaderLineAndTheHeaderBlockFollows)
{
  const Workbook book = lay_out(kOverTime);
  ASSERT_EQ(book.sheets.size(), 1);
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(s.name, QStringLiteral("Report"));
  for (const char* banner : {"A1..I1", "A2..I2", "A3..I3"})
    EXPECT_TRUE(has_merge(s, banner)) << banner;
  // A banner's text ends at the first separator, so "ignored" is dropped.
  EXPECT_EQ(shown(s, "A3"), QStringLiteral("Over Time"));
  EXPECT_EQ(style(book, s, "A2"), banner_style(BannerKind::CompanyName));
  EXPECT_EQ(style(book, s, "I2").fill, kPaletteWhite); // the whole merged banner is formatted
  // Group captions span two columns; the captions below the empty cells are merged up into them.
  EXPECT_TRUE(has_merge(s, "D4..E4"));
  EXPECT_TRUE(has_merge(s, "F4..G4"));
  // A caption marked "!2" in row 5 moves up into the empty cell above and both become one merged
  // cell, so A4 shows "Code" although the line for row 4 is empty there. "Hours" has no mark and
  // stays in D5, under its group caption.
  for (const char* merged : {"A4..A5", "B4..B5", "C4..C5", "H4..H5", "I4..I5"})
    EXPECT_TRUE(has_merge(s, merged)) << merged;
  EXPECT_EQ(shown(s, "A4"), QStringLiteral("Code"));
  EXPECT_EQ(shown(s, "H4"), QStringLiteral("Total"));
  EXPECT_EQ(shown(s, "D5"), QStringLiteral("Hours"));
  EXPECT_EQ(style(book, s, "D4"), header_style());
  EXPECT_EQ(shown(s, "C6"), QStringLiteral("12000"));
  EXPECT_EQ(style(book, s, "C6").decimals, 2); // written with two decimals, shown with two
  // "4" is written without decimals, so no number of places is set, which is -1 and not 0.
  EXPECT_EQ(style(book, s, "D6").decimals, -1);
}

TEST(ReportLayout, SpannedHeaderCellMovesTheNextCellOn)
{
  // A, B and C take columns 1 to 3 and the span columns 4 to 6, so the next cell starts in column
  // 7, which is G.
  const Workbook book = lay_out({"<RH>A|B|C|Wide^3|Next", "1|2"});
  const Sheet& s = book.sheets[0];
  EXPECT_TRUE(has_merge(s, "D1..F1"));
  EXPECT_EQ(shown(s, "G1"), QStringLiteral("Next"));
  // The text stands in D1 alone, yet the header format has to cover the last column of the span
  // too.
  EXPECT_EQ(style(book, s, "F1"), header_style());
}

// A span past the sheet's 16,384 columns (a cell typed "^20240230") ends at the last column, and
// the workbook says so; what would start past it is left out.
TEST(ReportLayout, SpansEndAtTheSheetsLastColumnAndTheCutIsSaid)
{
  const QString cut = QStringLiteral("A cell spanning %1 columns from column %2 ends at the sheet's last column, 16384.");
  const QString left_out = QStringLiteral("Cells past the sheet's last column, 16384, are left out.");
  // "Wide" starts in column 2, so a span of 16383 ends exactly at 2 + 16383 - 1 = 16384 and gives
  // no note. A longer one is cut there, and a cell after it adds the second note. A span of
  // 99999999999 is first brought down to 2147483647, the largest int, which is the number the note
  // then shows. For the banner, 99999 asked for on the <NEW SHEET> line becomes 99999 + 1 = 100000
  // columns.
  struct Case {
    const char* label;
    QStringList lines;
    const char* merge;
    QStringList notes;
  } const cases[] = {
    {"a header cell", {"<RH>A|Wide^20240230|Next", "1|2"}, "B1..XFD1", {cut.arg(20240230).arg(2), left_out}},
    {"a span too long for a number", {"<RH>A", "1", "<RP>Note^99999999999"}, "A3..XFD3", {cut.arg(2147483647).arg(1)}},
    {"a banner as wide as the sheet asks", {"<RH>A", "1", "<NEW SHEET>99999,Wide", "<CH>Company", "2"}, "A1..XFD1",
     {cut.arg(100000).arg(1)}},
    {"a span that ends at the last column", {"<RH>A|Wide^16383", "1"}, "B1..XFD1", {}},
  };
  for (const Case& c : cases) {
    const Workbook book = lay_out(c.lines);
    // The banner case starts a second sheet, so the sheet of interest is the last one.
    const Sheet& s = book.sheets.last();
    EXPECT_TRUE(has_merge(s, c.merge)) << c.label;
    // A correct merge alone is not enough: no row may hold a cell in the first column past the
    // limit.
    for (int row = 1; row <= s.row_count(); ++row)
      EXPECT_EQ(s.find(row, kLastColumn + 1), nullptr) << c.label;
    EXPECT_EQ(book.notes.join(u'\n').toStdString(), c.notes.join(u'\n').toStdString()) << c.label;
  }
}

TEST(ReportLayout, RowsAreFormattedByKindAndNegativeAmountsStandOut)
{
  // Each of these lines takes one row, so the line at place n in the list is row n.
  const Workbook book = lay_out({"<RH>X|Y", "<ST>Sub|-5", "Data|-5", "<GT>Grand|-5", "<H2>Dept|-5", "<M2>Unit|5",
                                 "<MT>Main|5", "<H9>Deep|5", "<RP>Remark|x", "Data|5"});
  const Sheet& s = book.sheets[0];
  // Only the cell with the negative amount gets the white font; the caption beside it in A2 keeps
  // the plain total format.
  EXPECT_EQ(style(book, s, "B2"), with_white_font(total_style()));
  EXPECT_EQ(style(book, s, "A2"), total_style());
  EXPECT_EQ(style(book, s, "B3"), negative_data_style());
  EXPECT_EQ(style(book, s, "A3"), CellStyle{});
  EXPECT_EQ(style(book, s, "B4"), total_style()); // a grand total shows negatives as any amount
  EXPECT_EQ(style(book, s, "B5"), with_white_font(heading_style(HeadingFamily::Green, 2)));
  // The level times 30 gives one byte of the fill: level 2 gives 60, or 0x3C, in the lowest byte
  // for <H2> and in the highest of the three for <M2>. <MT> has no level and adds nothing.
  EXPECT_EQ(style(book, s, "A5").fill, 0x00FF3Cu);
  EXPECT_EQ(style(book, s, "A6").fill, 0x3CFF00u);
  EXPECT_EQ(style(book, s, "A7").fill, 0x00FF00u);
  EXPECT_EQ(style(book, s, "A8").fill, 0x00FFFFu); // 30 times the level, at most 255
  EXPECT_EQ(style(book, s, "A9"), remark_style());
  // A plain row after headings and a remark is back to the default format, so nothing carries over
  // from the rows above.
  EXPECT_EQ(style(book, s, "B10"), CellStyle{});
}

TEST(ReportLayout, FullSheetContinuesOnTheNextWithTheHeaderBlockAndNoBanners)
{
  QStringList lines = {"<CH>Co", "<RI>Register", "<RH>Code|Amount", "<RH>|Rs"};
  for (int i = 1; i <= 10; ++i)
    lines << QStringLiteral("E%1|%2").arg(i).arg(i * 100);
  LayoutOptions options;
  // Two banners and two header rows fill rows 1 to 4, so the first sheet has room for E1 in row 5
  // and E2 in row 6. Each further sheet starts with the two header rows and takes four data rows,
  // 3 to 6: E3 to E6, then E7 to E10.
  options.row_limit = 5;
  const Workbook book = lay_out(lines, options);
  ASSERT_EQ(book.sheets.size(), 3);
  EXPECT_EQ(book.sheets[0].name, QStringLiteral("Report"));
  EXPECT_EQ(book.sheets[1].name, QStringLiteral("Sheet2"));
  EXPECT_EQ(book.sheets[2].name, QStringLiteral("Sheet3"));
  EXPECT_EQ(book.sheets[0].row_count(), 6); // a sheet ends one row past the limit
  EXPECT_EQ(shown(book.sheets[0], "A6"), QStringLiteral("E2"));
  for (const Sheet* s : {&book.sheets[1], &book.sheets[2]}) {
    EXPECT_EQ(shown(*s, "A1"), QStringLiteral("Code"));
    EXPECT_EQ(shown(*s, "B2"), QStringLiteral("Rs"));
    EXPECT_EQ(style(book, *s, "A1"), header_style());
  }
  EXPECT_EQ(shown(book.sheets[1], "A3"), QStringLiteral("E3"));
  EXPECT_EQ(shown(book.sheets[2], "A3"), QStringLiteral("E7"));
  // E10 lands in the last row of the third sheet. No fourth sheet is started for it, as the sheet
  // count above shows.
  EXPECT_EQ(shown(book.sheets[2], "B6"), QStringLiteral("1000"));
}

TEST(ReportLayout, NewSheetLinesNameSheetsAndBringTheirOwnHeaderBlock)
{
  const Workbook book = lay_out({"<NEW SHEET>,First Sheet", "<RH>Code|Name", "A|Alpha", "<NEW SHEET>2,Second",
                                 "<RH>Month|Amount|Paid", "Jan|5|Y", "<CH>Co", "<NEW SHEET>,First Sheet"});
  // The first <NEW SHEET> line comes before any row, so it names the sheet that is already there
  // instead of adding one. Three such lines thus give three sheets.
  ASSERT_EQ(book.sheets.size(), 3);
  EXPECT_EQ(book.sheets[0].name, QStringLiteral("FirstSheet")); // the title handed in is not used
  EXPECT_EQ(book.sheets[1].name, QStringLiteral("Second"));
  EXPECT_EQ(book.sheets[2].name, QStringLiteral("Sheet3"));     // a name already taken
  // The second sheet begins with its own header line; the block of the first sheet is not repeated
  // there.
  EXPECT_EQ(shown(book.sheets[1], "A1"), QStringLiteral("Month"));
  EXPECT_TRUE(has_merge(book.sheets[1], "A3..C3"));             // banner width 2 + 1
  EXPECT_TRUE(book.sheets[0].column_widths.contains(2));        // fitted when the sheet ended
}

TEST(ReportLayout, HeaderBlockComesBackBeforeASecondTopRowAndInPlaceOfALaterRun)
{
  // The header block is known before its lines are reached: it already stands in rows 2 and 3,
  // above the "2" that comes before it in the list. When the run of <RH> lines is reached, the
  // block is written once more, in rows 5 and 6.
  const Workbook book = lay_out({"1|a", "2|b", "<RH>Code|Name", "<RH>Other|Texts", "3|c", "4|d"});
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(shown(s, "A1"), QStringLiteral("1"));
  EXPECT_EQ(shown(s, "A2"), QStringLiteral("Code"));
  EXPECT_EQ(shown(s, "A4"), QStringLiteral("2"));
  EXPECT_EQ(shown(s, "A5"), QStringLiteral("Code")); // the stored block, written in place of the run
  EXPECT_EQ(shown(s, "A6"), QStringLiteral("Other"));
  EXPECT_EQ(shown(s, "A7"), QStringLiteral("3"));
  EXPECT_EQ(shown(s, "A8"), QStringLiteral("4"));
}

TEST(ReportLayout, WithoutHeaderLinesTheFirstLineIsTheHeaderBlock)
{
  // The first line is taken into the header block as it stands, so its tag shows as text. The
  // block goes before the second row, which puts it in row 2 and moves "2" to row 3.
  const Workbook book = lay_out({"<DA>1|x", "2|y"});
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(shown(s, "A2"), QStringLiteral("<DA>1"));
  EXPECT_EQ(style(book, s, "A2"), header_style());
  EXPECT_EQ(shown(s, "A3"), QStringLiteral("2"));
}

TEST(ReportLayout, CommandRightAfterTheHeaderBlockHasNoEffect)
{
  const Workbook book = lay_out({"<RH>A|B", "<GRID>A1..B1", "x|y", "<GRID>A2..B2"});
  const Sheet& s = book.sheets[0];
  // The double line is the header's own. Had the grid been drawn, the border would be thin, as it
  // is for the second grid, which follows a data row.
  EXPECT_EQ(style(book, s, "A1").top.style, LineStyle::Double);
  EXPECT_EQ(style(book, s, "B2").top, (BorderLine{LineStyle::Thin, kPaletteBlack}));
}

TEST(ReportLayout, PicturesAndLocksNeverSendRowsBackOverWrittenOnes)
{
  // With nothing written yet, the next row goes below the picture with one row left free: the
  // picture ends in row 4 and "x" lands in row 6.
  const Workbook top = lay_out({"<IMAGE>/pics/logo.png>>A1..C4", "x"});
  EXPECT_EQ(shown(top.sheets[0], "A6"), QStringLiteral("x"));
  ASSERT_EQ(top.sheets[0].images.size(), 1);
  EXPECT_EQ(top.sheets[0].images[0].range, range("A1..C4"));

  QStringList lines;
  for (int i = 1; i <= 7; ++i)
    lines << QStringLiteral("<DA>%1").arg(i);
  // Seven rows are already written, so the same picture must not send the next row back to row 6.
  // The same holds for the lock commands, whose ranges lie at the top of the sheet while writing
  // goes on in rows 9 and 10.
  lines << "<IMAGE>/pics/logo.png>>A1..C4" << "<DA>after picture" << "<UNLOCK>A1..A2" << "<DA>after unlock"
        << "<LOCK>A1..A1" << "<DA>after lock";
  const Workbook book = lay_out(lines);
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(shown(s, "A1"), QStringLiteral("1"));
  EXPECT_EQ(shown(s, "A8"), QStringLiteral("after picture"));
  EXPECT_EQ(shown(s, "A9"), QStringLiteral("after unlock"));
  EXPECT_EQ(shown(s, "A10"), QStringLiteral("after lock"));
  // A1 was unlocked together with A2 and locked again by the later command, so the last command
  // for a cell decides.
  EXPECT_FALSE(style(book, s, "A2").locked);
  EXPECT_TRUE(style(book, s, "A1").locked);
}

TEST(ReportLayout, SheetNamesTheSpreadsheetRefusesFallBackToValidOnes)
{
  // Characters not allowed in a sheet name become "-", and a name is cut at 31 characters, which
  // is where "Month o" ends. Apostrophes at the ends are dropped; when nothing is left, the name
  // falls back to "Sheet1". Spaces in a title stay, unlike those in a name from a <NEW SHEET>
  // line.
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
    {"Bank/Cash List", "Bank-Cash List"},
    {"Salary Register for the Month of March", "Salary Register for the Month o"},
    {"[*]", "---"},
    {"''", "Sheet1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lay_out({"x"}, {}, QString::fromUtf8(c.title)).sheets[0].name, QString::fromUtf8(c.name)) << c.title;
}

TEST(ReportLayout, OnlyCellsMarkedByTheProgramBecomeFormulas)
{
  // Report cells can hold text typed by users, so a leading "=" alone stays text. Only the mark
  // "=FORMULA=" makes a formula, and the mark itself is taken off. A leading apostrophe is dropped
  // too and leaves "=1" as text.
  const Workbook book = lay_out({"=SUM(A1:A2)|=FORMULA=SUM(A1:A2)|'=1", "<GT>=HYPERLINK(\"x\")|=FORMULA=B1*2"});
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(shown(s, "A1"), QStringLiteral("=SUM(A1:A2)"));
  EXPECT_EQ(shown(s, "B1"), QStringLiteral("f:=SUM(A1:A2)"));
  EXPECT_EQ(shown(s, "C1"), QStringLiteral("=1"));
  EXPECT_EQ(shown(s, "A2"), QStringLiteral("=HYPERLINK(\"x\")"));
  EXPECT_EQ(shown(s, "B2"), QStringLiteral("f:=B1*2"));
}

TEST(ReportLayout, ProtectionUsesTheSettingAndUnlockWithoutItFails)
{
  LayoutOptions options;
  options.sheet_password = QStringLiteral("SECRETWORD");
  // The password comes from the options, not from the report's text, and cells unlocked before
  // <PROTECT> stay open for editing.
  const Workbook unlocked_first = lay_out({"a|b", "<UNLOCK>B1..B1", "<PROTECT>"}, options);
  EXPECT_TRUE(unlocked_first.sheets[0].is_protected);
  EXPECT_EQ(unlocked_first.sheets[0].password, QStringLiteral("SECRETWORD"));
  EXPECT_FALSE(style(unlocked_first, unlocked_first.sheets[0], "B1").locked);

  // Here the order is turned round: once the sheet is protected, <UNLOCK> leaves the cell locked.
  const Workbook protected_first = lay_out({"a|b", "<PROTECT>", "<UNLOCK>B1..B1"}, options);
  EXPECT_TRUE(protected_first.sheets[0].is_protected);
  EXPECT_TRUE(style(protected_first, protected_first.sheets[0], "B1").locked);
}

TEST(ReportLayout, LinesBordersMergesAndHiddenPartsByCommand)
{
  // The header takes row 1 and the two data lines rows 2 and 3. Commands without a row of their
  // own, such as <LINEH>, <MERGE>C,1 and the font, act on row 3, the last one written before them.
  const Workbook book = lay_out({"<RH>A|B|C|D", "1|2|3|4", "5|6|7|long text that wraps over the merged cells",
                                 "<LINEH>A..B", "<BORDER>A2..B3:BOX", "<BORDER>C2..C2:NONE", "<MERGE>C,1",
                                 "<LINEV>D", "<HIDECOL>F:G", "<HIDEROW>A9", "x[FN:Courier New;8]"});
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(style(book, s, "B3").bottom.style, LineStyle::Thin);
  EXPECT_EQ(style(book, s, "A2").top.style, LineStyle::Thin);
  EXPECT_EQ(style(book, s, "A2").left.style, LineStyle::Thin);
  EXPECT_EQ(style(book, s, "A2").right.style, LineStyle::None); // an outline only
  // NONE does not take the border away but draws it thin in white.
  EXPECT_EQ(style(book, s, "C2").top, (BorderLine{LineStyle::Thin, kPaletteWhite}));
  // The number after the column counts the columns added to it, so "C,1" covers C and D.
  EXPECT_TRUE(has_merge(s, "C3..D3"));
  EXPECT_EQ(shown(s, "C3"), QStringLiteral("7"));
  EXPECT_TRUE(style(book, s, "C3").wrap);
  EXPECT_EQ(style(book, s, "D3").right.style, LineStyle::Thin); // LINEV from the first data row + 1
  EXPECT_EQ(style(book, s, "D2").right.style, LineStyle::None);
  EXPECT_EQ(s.hidden_columns, (QList<std::pair<int, int>>{{6, 7}}));
  EXPECT_EQ(s.hide_rows_from, 9);
  EXPECT_EQ(style(book, s, "D3").font_name, QStringLiteral("Courier New")); // the row before the font command
  EXPECT_EQ(style(book, s, "D3").font_size, 8);
}

TEST(ReportLayout, ColumnRulesCompareEachRowWithAnotherColumnAndSheetCountAddsSheets)
{
  LayoutOptions options;
  // The first option is the number of sheets and the others are column rules. "Amount:5:Limit"
  // finds its columns by their header captions: Amount is B and Limit is C.
  options.options = QStringList{"2", "Amount:5:Limit", "B2:1:C1"};
  const Workbook book = lay_out({"<RH>Code|Amount|Limit", "A|5|3", "B|1|3", "C|9|3"}, options);
  ASSERT_EQ(book.sheets.size(), 2);
  EXPECT_EQ(book.sheets[1].name, QStringLiteral("Sheet2"));
  for (const Sheet& s : book.sheets) {
    ASSERT_EQ(s.rules.size(), 1); // "between" needs two limits and is left out
    EXPECT_EQ(s.rules[0].range, range("B2..B4"));
    EXPECT_EQ(s.rules[0].op, 5);
    // The column is fixed and the row is not, so the formula written for B2 compares B3 with C3
    // and B4 with C4.
    EXPECT_EQ(s.rules[0].formula, QStringLiteral("=$C2"));
  }
  EXPECT_TRUE(book.sheets[0].column_widths.contains(3)); // fitted up to the last header cell
}

TEST(ReportLayout, TheSheetCountMakesAtMostAsManySheetsAsAWorkbookStartsWith)
{
  LayoutOptions options;
  options.options = QStringList{"100000"};
  const Workbook book = lay_out({"<RH>Code", "A"}, options);
  // The count is cut to the limit and the cut is noted, so the reader of the report learns of it.
  EXPECT_EQ(book.sheets.size(), kMostStartingSheets);
  EXPECT_EQ(book.notes, QStringList{QStringLiteral("The report asks for 100000 sheets; the workbook starts with 255.")});
}

} // namespace
