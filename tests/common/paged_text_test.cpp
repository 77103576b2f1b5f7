#include "common/paged_text.h"

#include "support/ansi_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The lines a report wrote, joined by "/" (the CR LF line ends taken off).
QString paged_lines(const std::function<void(AnsiTextWriter&)>& write)
{
  QTemporaryDir dir;
  QString text = QString::fromLatin1(ansi_file_bytes(dir.filePath(QStringLiteral("PAGED.TXT")), write));
  text.chop(2);
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
}

// A report of blocks of amounts: a one-line header "H<page>", a footer "F<page total>", and one
// line "L<amount>" per amount; after the blocks, "end P<page total> R<running total>".
struct PagedCase {
  const char* name;
  int break_after;
  std::vector<std::vector<int>> blocks;
  const char* expected;
};

class PagedTextTable : public ::testing::TestWithParam<PagedCase> {};

TEST_P(PagedTextTable, BreaksBeforeABlockOnceThePageIsOverFull)
{
  const PagedCase& c = GetParam();
  const QString written = paged_lines([&](AnsiTextWriter& file) {
    PagedText<int>* pages = nullptr;
    PagedText<int> report(
      file, c.break_after, [&] { pages->write_line(QStringLiteral("H%1").arg(pages->page())); },
      [&](const int& page_total) { pages->write_line(QStringLiteral("F%1").arg(page_total)); });
    pages = &report;
    report.start();
    for (const std::vector<int>& block : c.blocks) {
      report.break_if_full();
      for (const int amount : block) {
        report.add(amount);
        report.write_line(QStringLiteral("L%1").arg(amount));
      }
    }
    report.write_line(QStringLiteral("end P%1 R%2").arg(report.page_totals()).arg(report.running_totals()));
  });
  EXPECT_EQ(written, QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
  Cases, PagedTextTable,
  ::testing::Values(
    PagedCase{"EmptyReport", 3, {}, "H1/end P0 R0"},
    // Header and two lines make three: the page is full but not over-full, so the third line stays.
    PagedCase{"LastLineOfAPageStaysOnIt", 3, {{1}, {2}, {3}}, "H1/L1/L2/L3/end P6 R6"},
    PagedCase{"LineAfterTheLastStartsTheNextPage", 3, {{1}, {2}, {3}, {4}}, "H1/L1/L2/L3/F6/H2/L4/end P4 R10"},
    PagedCase{"TotalsCarriedOverThreePages", 2, {{1, 2}, {3, 4}, {5}, {6}},
              "H1/L1/L2/F3/H2/L3/L4/F7/H3/L5/L6/end P11 R21"},
    PagedCase{"ABlockIsNeverSplit", 2, {{1, 2, 3, 4}, {5}}, "H1/L1/L2/L3/L4/F10/H2/L5/end P5 R15"}),
  [](const ::testing::TestParamInfo<PagedCase>& info) { return std::string(info.param.name); });

TEST(PagedTextPages, WithoutAFooterAFullPageSimplyEnds)
{
  const QString written = paged_lines([](AnsiTextWriter& file) {
    PagedText<>* pages = nullptr;
    PagedText<> report(file, 2, [&] { pages->write_line(QStringLiteral("H%1").arg(pages->page())); });
    pages = &report;
    report.start();
    for (const char* line : {"a", "b", "c"}) {
      report.break_if_full();
      report.write_line(QString::fromLatin1(line));
    }
  });
  EXPECT_EQ(written, QStringLiteral("H1/a/b/H2/c"));
}

// A page begun on purpose (a group on a new sheet) has no footer: its page totals go on to the
// next footer, and uncounted lines do not bring a break forward.
TEST(PagedTextPages, NewPageAndUncountedLinesKeepThePageTotals)
{
  const QString written = paged_lines([](AnsiTextWriter& file) {
    PagedText<int>* pages = nullptr;
    PagedText<int> report(
      file, 2, [&] { pages->write_line(QStringLiteral("H%1").arg(pages->page())); },
      [&](const int& page_total) { pages->write_line(QStringLiteral("F%1").arg(page_total)); });
    pages = &report;
    report.start();
    report.add(5);
    report.write_line(QStringLiteral("L5"));
    report.new_page();
    report.write_uncounted_line(QStringLiteral("sub"));
    report.write_uncounted_line(QStringLiteral("sub"));
    report.break_if_full();
    report.add(7);
    report.write_line(QStringLiteral("L7"));
    report.break_if_full();
    report.write_line(QStringLiteral("L0"));
    report.break_if_full();
    EXPECT_EQ(report.page(), 3);
  });
  EXPECT_EQ(written, QStringLiteral("H1/L5/H2/sub/sub/L7/L0/F12/H3"));
}

} // namespace
