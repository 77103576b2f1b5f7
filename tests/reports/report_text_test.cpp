/*
 * Checks the text form of a report in both directions: parse_report_line turns a line into its
 * kind, cells, font or sheet command, and format_report_line and ReportTextWriter turn such parts
 * back into lines. Several cases write and read back, so that both sides have to agree on tags,
 * mark-ups and the characters that must not pass as they are. The code page conversion and the
 * line ends below that are checked on raw bytes, and a complete report is compared with a stored
 * file.
 */
#include "common/ansi_text.h"
#include "reports/report_text.h"
#include "reports/report_text_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

const QString kBar = QStringLiteral("|");

ReportLine parse(const char* line) { return parse_report_line(QString::fromUtf8(line), kBar); }

// Keeps the texts alone, so a comparison through it says nothing about spans, merges or formula
// marks.
QStringList texts(const QList<ReportCell>& cells)
{
  QStringList list;
  for (const ReportCell& c : cells)
    list << c.text;
  return list;
}

TEST(ReportText, LineKindsByTag)
{
  // Tags are read in either case of letters, and spaces around a cell are dropped. A banner keeps
  // its first cell only. A formula loses its "=FORMULA=" mark but keeps the "=" that follows from
  // it, while a heading tag needs a number or the T of <MT>, so <HX> is ordinary text.
  struct Case {
    const char* line;
    ReportLineKind kind;
    QStringList cells;
  } cases[] = {
    {"<CH>Brimvaletta Traders|ignored", ReportLineKind::Banner, {"Brimvaletta Traders"}},
    {"<RH>Code|Name", ReportLineKind::Header, {"Code", "Name"}},
    {"<GT>Total||=FORMULA=SUM(C3:C9)", ReportLineKind::GrandTotal, {"Total", "", "=SUM(C3:C9)"}},
    {"<ST>Sub|-5", ReportLineKind::SubTotal, {"Sub", "-5"}},
    {"<RP>Note^2|x", ReportLineKind::Remark, {"Note", "x"}},
    {"<DA>A|B", ReportLineKind::Data, {"A", "B"}},
    {"A | B ", ReportLineKind::Data, {"A", "B"}},
    {"<H1>Dept|Sales", ReportLineKind::Heading, {"Dept", "Sales"}},
    {"<m12>x", ReportLineKind::Heading, {"x"}},
    {"<MT>Main", ReportLineKind::Heading, {"Main"}},
    // Angle brackets that are no tag of the format: a data row, not a line dropped silently.
    {"<b>bold</b>|1", ReportLineKind::Data, {"<b>bold</b>", "1"}},
    {"12>3|x", ReportLineKind::Data, {"12>3", "x"}},
    {"<HX>x", ReportLineKind::Data, {"<HX>x"}},
    {"<GRID>A1..B2", ReportLineKind::Command, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ReportLine line = parse(c.line);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(texts(line.cells), c.cells);
  }
  EXPECT_EQ(parse("<CA>x").banner, BannerKind::CompanyAddress);
  // Both lines are data rows; the flag keeps apart the one that said so with a tag.
  EXPECT_TRUE(parse("<DA>x").tagged);
  EXPECT_FALSE(parse("x").tagged);
  const ReportLine m12 = parse("<m12>x");
  EXPECT_EQ(m12.family, HeadingFamily::YellowGreen);
  // Both digits of the tag count for the level, while last_cell_level has a value of its own.
  EXPECT_EQ(m12.level, 12);
  EXPECT_EQ(m12.last_cell_level, 1);
  EXPECT_EQ(parse("<MT>x").family, HeadingFamily::MainTitle);
}

TEST(ReportText, TrailingSeparatorEndsTheLastCellButCountsInTheWidth)
{
  // The separator at the end adds no third cell, yet the width of a header line counts one: "A|B|"
  // has two cells and a width of 3.
  EXPECT_EQ(texts(parse("A|B|").cells), texts(parse("A|B").cells));
  EXPECT_EQ(parse("<RH>A|B|").width, 3);
  EXPECT_EQ(parse("<RH>A|B").width, 2);
  EXPECT_EQ(texts(parse("A||C").cells), (QStringList{"A", "", "C"}));
}

TEST(ReportText, HeaderMarkupsMergeUpAndSpan)
{
  const ReportLine line = parse("<RH>Code!2|Out^1|Group^3|Hi!|Last!");
  ASSERT_EQ(line.cells.size(), 5);
  // The values are, in order, the text, the number of columns spanned, whether the cell merges
  // with the one above and whether it is a formula.
  EXPECT_EQ(line.cells[0], (ReportCell{"Code", 1, true, false}));
  EXPECT_EQ(line.cells[1], (ReportCell{"Out", 1, false, false}));
  EXPECT_EQ(line.cells[2], (ReportCell{"Group", 3, false, false}));
  EXPECT_EQ(line.cells[3], (ReportCell{"Hi", 1, true, false}));      // inner cell: any "!" marks it
  EXPECT_EQ(line.cells[4], (ReportCell{"Last!", 1, false, false}));  // last cell: only "!" and a digit
  EXPECT_EQ(parse("<RH>A|Code!2").cells[1], (ReportCell{"Code", 1, true, false}));
  // In a header, =HYPERLINK is a formula without the "=FORMULA=" mark. The "!" inside the link
  // target belongs to the text and must not be read as a merge mark.
  const ReportLine link = parse("<RH>A|=HYPERLINK(\"#Sheet2!A1\",\"Go\")");
  EXPECT_TRUE(link.cells[1].formula);
  EXPECT_EQ(link.cells[1].text, QStringLiteral("=HYPERLINK(\"#Sheet2!A1\",\"Go\")"));
}

TEST(ReportText, MarkupsOnlyWhereTheFormatReadsThem)
{
  // In a data row "^1" and "!2" are part of the text, as a user may have typed them.
  EXPECT_EQ(parse("Out^1").cells[0].text, QStringLiteral("Out^1"));
  EXPECT_EQ(parse("Code!2").cells[0], (ReportCell{"Code!2"}));
  const ReportLine remark = parse("<RP>Note!2|Wide^2|=FORMULA=A1*2");
  // A remark drops the "!2" but does not merge upwards; it does read spans and marked formulas. A
  // heading, below, reads no formula even with the mark.
  EXPECT_EQ(remark.cells[0], (ReportCell{"Note", 1, false, false}));
  EXPECT_EQ(remark.cells[1], (ReportCell{"Wide", 2, false, false}));
  EXPECT_EQ(remark.cells[2], (ReportCell{"=A1*2", 1, false, true}));
  EXPECT_EQ(parse("<H1>=FORMULA=1").cells[0].formula, false);
}

TEST(ReportText, TypedTextReadsNumbersWithPointOnlyAndNeverFormulasOfItsOwn)
{
  // A comma makes a text of any number, whether it groups thousands or stands for the decimal
  // point. A sign, a point at the end and an exponent are accepted. The leading apostrophe is how
  // "00123" keeps its zeros: it forces text and is dropped.
  struct Case {
    const char* text;
    CellValue::Type type;
    double number;
    int decimals;
    const char* shown;
  } cases[] = {
    {"1234.50", CellValue::Type::Number, 1234.5, 2, ""},
    {"-12", CellValue::Type::Number, -12, 0, ""},
    {"+3.", CellValue::Type::Number, 3, 0, ""},
    {"1E3", CellValue::Type::Number, 1000, 0, ""},
    {"1,234.50", CellValue::Type::Text, 0, 0, "1,234.50"},
    {"12,5", CellValue::Type::Text, 0, 0, "12,5"},
    {"=1+2", CellValue::Type::Text, 0, 0, "=1+2"},
    {"'00123", CellValue::Type::Text, 0, 0, "00123"},
    {"", CellValue::Type::Empty, 0, 0, ""},
    {"abc", CellValue::Type::Text, 0, 0, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CellValue v = cell_value(ReportCell{QString::fromUtf8(c.text)});
    EXPECT_EQ(v.type, c.type);
    // The last column of the table is filled for texts only, so a number is compared by value and
    // decimals.
    if (c.type == CellValue::Type::Number) {
      EXPECT_DOUBLE_EQ(v.number, c.number);
      EXPECT_EQ(v.decimals, c.decimals);
    } else {
      EXPECT_EQ(v.text, QString::fromUtf8(c.shown));
    }
  }
  // Spaces around the number do not matter, but a minus sign without digits is no number.
  EXPECT_TRUE(is_negative_number(u" -0.5 "));
  EXPECT_FALSE(is_negative_number(u"-"));
}

TEST(ReportText, FontSpecIsTakenOutOfTheLine)
{
  const ReportLine line = parse("A|B[FN:Courier New;8]");
  ASSERT_TRUE(line.font);
  EXPECT_EQ(*line.font, (FontSpec{"Courier New", 8}));
  EXPECT_EQ(texts(line.cells), (QStringList{"A", "B"}));
  // A size of 0 cannot be used and becomes 10.
  EXPECT_EQ(parse("x[FN:Arial;0]").font->size, 10);
  EXPECT_FALSE(parse("x[FN:Arial]").font); // without a size nothing changes
  // The specification leaves the cell's text even when it is incomplete and sets no font.
  EXPECT_EQ(parse("x[FN:Arial]").cells[0].text, QStringLiteral("x"));
}

TEST(ReportText, SheetCommandsAreRead)
{
  const SheetCommand named = parse("<NEW SHEET>,Bank List").command;
  // Spaces are taken out of the name. With nothing before the comma, the banner width stays unset,
  // which is not the same as 0.
  EXPECT_EQ(named.name, QStringLiteral("BankList"));
  EXPECT_FALSE(named.banner_columns);
  const SheetCommand wide = parse("<NEW SHEET>5,March").command;
  EXPECT_EQ(wide.banner_columns, 5);
  EXPECT_EQ(wide.name, QStringLiteral("March"));
  // Without a comma the whole line becomes the name, tag included, again without its spaces.
  EXPECT_EQ(parse("<NEW SHEET>March 2024").command.name, QStringLiteral("<NEWSHEET>March2024"));

  const SheetCommand grid = parse("<GRID>B4..D9:FALSE").command;
  // An address holds the row first and then the column, so B4 is {4, 2}.
  EXPECT_EQ(grid.range, (CellRange{{4, 2}, {9, 4}}));
  EXPECT_TRUE(grid.white);
  EXPECT_EQ(parse("<BORDER>A1..C3:BOX").command.border, BorderMode::Box);
  EXPECT_EQ(parse("<BORDER>A1..C3:NONE").command.border, BorderMode::None);
  // A border mode that is not known draws all the lines.
  EXPECT_EQ(parse("<BORDER>A1..C3:THICK").command.border, BorderMode::All);
  const SheetCommand image = parse("<IMAGE>/pics/logo.png>>A1..C4").command;
  EXPECT_EQ(image.file, QStringLiteral("/pics/logo.png"));
  EXPECT_EQ(image.range, (CellRange{{1, 1}, {4, 3}}));
  const SheetCommand cols = parse("<HIDECOL>F:H").command;
  EXPECT_EQ(std::pair(cols.first_column, cols.last_column), std::pair(6, 8));
  // A single column without ":" is no range, and a last column of 0 shows that.
  EXPECT_EQ(parse("<HIDECOL>AA").command.last_column, 0);
  EXPECT_EQ(parse("<HIDEROW>A40").command.first_row, 40);
  // Columns count from 1, so AA comes right after Z as 27.
  EXPECT_EQ(parse("<LINEV>B,D,AA").command.columns, (QList<int>{2, 4, 27}));
  const SheetCommand lineh = parse("<LINEH>B..F").command;
  EXPECT_EQ(std::pair(lineh.first_column, lineh.last_column), std::pair(2, 6));
  const SheetCommand merge = parse("<MERGE>B,3").command;
  EXPECT_EQ(std::pair(merge.first_column, merge.merge_columns), std::pair(2, 3));
  EXPECT_EQ(parse("<MERGE>A1..C2").command.range, (CellRange{{1, 1}, {2, 3}}));
  EXPECT_EQ(parse("<PROTECT>").command.kind, SheetCommandKind::Protect);
  // Half a range is not completed by a guess; the command is read but marked as not valid.
  EXPECT_FALSE(parse("<GRID>B4..").command.valid);
  EXPECT_FALSE(parse("<LOCK>nonsense").command.valid);
}

TEST(ReportText, ColumnNamesAndAddresses)
{
  // The letters count like digits from 1 to 26 with no zero: AZ is 1 * 26 + 26 = 52 and BA is 2 *
  // 26 + 1 = 53.
  EXPECT_EQ(column_name(1), QStringLiteral("A"));
  EXPECT_EQ(column_name(27), QStringLiteral("AA"));
  EXPECT_EQ(column_name(52), QStringLiteral("AZ"));
  EXPECT_EQ(column_name(53), QStringLiteral("BA"));
  EXPECT_EQ(column_number(u"AZ"), 52);
  // 0 stands for no column, as real ones start at 1. Text with anything but letters gives it.
  EXPECT_EQ(column_number(u"A1"), 0);
  // The dollar signs are skipped. Rows start at 1, so D0 is refused, and the letters have to come
  // before the digits.
  EXPECT_EQ(parse_cell_address(u"$D$3"), (CellAddress{3, 4}));
  EXPECT_FALSE(parse_cell_address(u"D0"));
  EXPECT_FALSE(parse_cell_address(u"3D"));
}

// A user's text written through the writer comes back as that text: never a formula, a tag, a
// mark-up of the line or a number it did not say.
TEST(ReportText, WrittenCellsReadBackAsWritten)
{
  const QStringList user_texts = {"=HYPERLINK(\"http://x\")", "=FORMULA=1+1", "'quoted'", "<CH>Name",
                                  "a|b", "two\r\nlines", "[FN:Arial;20]", "00123", "Code!2", "12.50"};
  QList<ReportCell> cells;
  // text_of marks each value as a user's text, so format_report_line has to keep it from being
  // read as anything else.
  for (const QString& t : user_texts)
    cells << ReportCell::text_of(t);
  const QString line = format_report_line(report_line::data(cells), kBar);
  const ReportLine back = parse_report_line(line, kBar);
  ASSERT_EQ(back.kind, ReportLineKind::Data);
  ASSERT_FALSE(back.font);
  ASSERT_EQ(back.cells.size(), user_texts.size());
  // Three texts do not come back unchanged. A bar would end the cell and becomes a broken bar, a
  // line break would end the line and becomes one space, and "[FN:" would be taken for a font and
  // gets a round bracket.
  const QStringList shown = {"=HYPERLINK(\"http://x\")", "=FORMULA=1+1", "'quoted'", "<CH>Name",
                             QStringLiteral("a\u00A6b"), "two lines", "(FN:Arial;20]", "00123", "Code!2", "12.50"};
  for (int i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(user_texts[i].toStdString());
    const CellValue v = cell_value(back.cells[i]);
    // "00123" and "12.50" look like numbers but have to stay text, or the zeros would be lost.
    EXPECT_EQ(v.type, CellValue::Type::Text);
    EXPECT_EQ(v.text, shown[i]);
  }
  // A first cell that begins like a tag stays a data row.
  const ReportLine tagged_text = parse_report_line(format_report_line(report_line::data({ReportCell{"<CH>x"}}), kBar), kBar);
  EXPECT_EQ(tagged_text.kind, ReportLineKind::Data);
  EXPECT_EQ(cell_value(tagged_text.cells[0]).text, QStringLiteral("<CH>x"));
}

TEST(ReportText, ProgramCellsAndCommandsReadBackTheSame)
{
  const QList<ReportLine> lines = {
    report_line::header({ReportCell{"Code"}.merged_up(), ReportCell{"Over Time"}.spanning(2),
                         ReportCell::formula_of("=HYPERLINK(\"#B2\",\"B\")")}),
    report_line::remark({ReportCell{"Note"}.spanning(3), ReportCell::formula_of("=A1")}),
    report_line::grand_total({ReportCell{"Total"}, ReportCell::formula_of("=SUM(B2:B9)"), ReportCell::number(-1.5, 2)}),
    report_line::heading(HeadingFamily::Green, 3, {ReportCell{"Dept"}}),
    report_line::heading(HeadingFamily::YellowGreen, 2, {ReportCell{"Unit"}}),
  };
  for (const ReportLine& line : lines) {
    const QString text = format_report_line(line, kBar);
    SCOPED_TRACE(text.toStdString());
    const ReportLine back = parse_report_line(text, kBar);
    EXPECT_EQ(back.kind, line.kind);
    // The cells are compared with their span, merge and formula marks, not by text alone.
    EXPECT_EQ(back.cells, line.cells);
    EXPECT_EQ(back.level, line.level);
    EXPECT_EQ(back.family, line.family);
  }
  SheetCommand commands[5];
  // The name has no space in it, because reading would take the space out and the commands would
  // differ.
  commands[0].kind = SheetCommandKind::NewSheet, commands[0].name = "March", commands[0].banner_columns = 4;
  commands[1].kind = SheetCommandKind::Grid, commands[1].range = {{2, 1}, {9, 5}}, commands[1].white = true;
  commands[2].kind = SheetCommandKind::Merge, commands[2].first_column = 2, commands[2].merge_columns = 3;
  commands[3].kind = SheetCommandKind::HideColumns, commands[3].first_column = 6, commands[3].last_column = 8;
  commands[4].kind = SheetCommandKind::Image, commands[4].file = "/p/logo.png", commands[4].range = {{1, 1}, {4, 3}};
  for (const SheetCommand& c : commands) {
    const QString text = format_report_line(report_line::command(c), kBar);
    SCOPED_TRACE(text.toStdString());
    // The whole command is compared, so a field that its kind does not use has to keep its default
    // when read.
    EXPECT_EQ(parse_report_line(text, kBar).command, c);
  }
}

TEST(AnsiText, WindowsCodePageBothWays)
{
  const QString text = QStringLiteral("Caf\u00E9 \u20AC5 \u2013 \u0160 \u4E2D");
  const QByteArray bytes = to_ansi(text);
  // The last character is not in the code page and becomes "?". The literal is split after \x80
  // because the compiler would read the following 5 as one more hex digit.
  EXPECT_EQ(bytes, QByteArray("Caf\xE9 \x80" "5 \x96 \x8A ?"));
  // The replaced character is left out here, as nothing in the bytes tells what it was.
  EXPECT_EQ(from_ansi(QByteArray("Caf\xE9 \x80" "5 \x96 \x8A")), QStringLiteral("Caf\u00E9 \u20AC5 \u2013 \u0160"));
}

TEST(AnsiText, LinesEndWithCrLfAndReadBackWithoutThem)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.TXT"));
  AnsiTextWriter writer(path);
  ASSERT_TRUE(writer.open());
  writer.write_line(u"a\u00E9");
  writer.write_line(u"");
  writer.write(u"last");
  // Closed before the file is read, so that all the bytes are on disk and a failed write is
  // noticed.
  ASSERT_TRUE(writer.close());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Opened without text mode, so the line ends are seen as they are stored. write_line adds one
  // after each line, even an empty one, and write adds none.
  EXPECT_EQ(file.readAll(), QByteArray("a\xE9\r\n\r\nlast"));
  AnsiLineReader reader(path);
  ASSERT_TRUE(reader.open());
  QStringList lines;
  // An empty line is still a value, so it does not end the loop; only the end of the file does.
  while (const auto line = reader.next())
    lines << *line;
  EXPECT_EQ(lines, (QStringList{QStringLiteral("a\u00E9"), "", "last"}));
}

// The bytes of a report as the writer makes it: tags, mark-ups, the code page and line ends.
TEST(ReportTextWriter, WritesTheGoldenReport)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("OverTimeCheckList.TXT"));
  ReportTextWriter w(path);
  ASSERT_TRUE(w.open());
  w.banner(BannerKind::Stamp, QStringLiteral("Printed 15/03/2024 10:30"));
  w.banner(BannerKind::CompanyName, QStringLiteral("Brimvaletta Caf\u00E9 Works"));
  w.banner(BannerKind::ReportInfo, QStringLiteral("Over Time Check List for March 2024"));
  const ReportCell blank{};
  // Three blank cells, two spans of 2 and two blank cells give nine columns, the same as the
  // captions of the next line, so each group stands over its Hours and Amount.
  w.header({blank, blank, blank, ReportCell{"Normal Over Time"}.spanning(2), ReportCell{"Double Over Time"}.spanning(2),
            blank, blank});
  w.header({ReportCell{"Code"}.merged_up(), ReportCell{"Employee Name"}.merged_up(), ReportCell{"Basic Salary"}.merged_up(),
            ReportCell{"Hours"}, ReportCell{"Amount"}, ReportCell{"Hours"}, ReportCell{"Amount"},
            ReportCell{"Total Amount Payable"}.merged_up(), ReportCell{"Signature"}.merged_up()});
  w.heading(1, {ReportCell::text_of("Department: Stores")});
  // The name is a text that begins with "=", as a user could type it, and has to be written so
  // that it reads back as text. The two zeros differ in their decimals: none for hours, two for an
  // amount.
  w.data({ReportCell::text_of("E001"), ReportCell::text_of("=cmd|' /C calc'!A0"), ReportCell::number(12000, 2),
          ReportCell::number(4, 0), ReportCell::number(500, 2), ReportCell::number(0, 0), ReportCell::number(0, 2),
          ReportCell::number(500, 2), blank});
  w.data({ReportCell::text_of("00017"), ReportCell::text_of("O'Neil & Sons"), ReportCell::number(9000, 2),
          ReportCell::number(-2, 0), ReportCell::number(-250, 2), ReportCell::number(0, 0), ReportCell::number(0, 2),
          ReportCell::number(-250, 2), blank});
  // The banners take rows 1 to 3, the headers 4 and 5 and the heading 6, so the two data rows are
  // 7 and 8 and the sum covers their basic salaries.
  w.sub_total({ReportCell::text_of("Stores"), blank, ReportCell::formula_of("=SUM(C7:C8)")});
  w.grand_total({ReportCell::text_of("Total"), blank, ReportCell::formula_of("=SUM(C7:C8)")});
  w.new_sheet(QStringLiteral("Summary Sheet"), 3);
  w.remark({ReportCell::text_of("Checked by").spanning(2), ReportCell::text_of("")});
  ASSERT_TRUE(w.close());

  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QFile golden(source_path(QStringLiteral("tests/golden/OverTimeCheckList.TXT")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // Compared as raw bytes, so a change in the code page, the line ends or a single space shows. A
  // wanted change of the format needs the stored file changed with it.
  EXPECT_EQ(written.readAll(), golden.readAll());
}

} // namespace
