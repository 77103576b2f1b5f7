// The salary slip benchmark's check of the slips it reads back, shown refusing slips that a wrong
// writer could make: the slips of a month of the benchmark's own generated company, read back as
// the benchmark reads them, then altered before the check sees them.
#include "generated_month.h"
#include "slip_check.h"

#include "salary_documents/install_folder.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_writer.h"
#include "support/connected_context.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Pages given as texts, in the form a document's reader hands them over.
class GivenPages final : public PageStream {
public:
  explicit GivenPages(const QStringList& pages)
  {
    for (const QString& page : pages)
      text_ += (page + QChar(12)).toUtf8();
  }

protected:
  QByteArray read_more() override { return std::exchange(text_, QByteArray()); }
  QString decode(const QByteArray& bytes) override { return QString::fromUtf8(bytes); }

private:
  QByteArray text_;
};

class NoSlipProgress final : public SlipRunProgress {
public:
  void start(const QString&, int) override {}
  void step() override {}
  void end() override {}
};

// The slips of the generated company's month, written once for all the cases, a page a text.
class SlipCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { month = std::make_unique<Month>(); }
  static void TearDownTestSuite() { month.reset(); }

  struct Month {
    Month()
    {
      AppContext& ctx = c.ctx;
      ctx.APP_NAME = QStringLiteral("PAYROLL");
      run_generated_month(ctx, kEmployees);
      const QStringList codes = slip_run_codes(ctx.CS_BRIMVALETTA, 1, bench::kMonth, false);
      for (const SlipText kind : {SlipText::Pdf, SlipText::Printer}) {
        SlipRunRequest request;
        request.output = kind == SlipText::Pdf ? SlipRunRequest::Output::Pdf : SlipRunRequest::Output::PrinterText;
        request.view = false;
        SlipWriter writer(ctx, bench::kMonth, request);
        NoSlipProgress progress;
        SlipRunReport report;
        writer.write(codes, progress, report);
        const std::unique_ptr<PageStream> read = slip_pages(kind, kind == SlipText::Pdf ? slip_pdf_path(1)
                                                                                        : slip_text_path(1));
        QStringList& texts = kind == SlipText::Pdf ? pdf : printer;
        while (const std::optional<QString> page = read->next())
          texts << *page;
      }
    }
    static constexpr int kEmployees = 40;
    InstallFolder folder;
    ConnectedContext c;
    QStringList pdf, printer;
  };
  static inline std::unique_ptr<Month> month;

  static QStringList check(SlipText kind, const QStringList& pages)
  {
    GivenPages given(pages);
    return check_slips(month->c.ctx.CS_BRIMVALETTA, 1, bench::kMonth, kind, given);
  }
  static const QStringList& pages(SlipText kind) { return kind == SlipText::Pdf ? month->pdf : month->printer; }
};

// The first page that holds a slip: the printer text's first page is the printer's set-up.
qsizetype first_slip_page(SlipText kind)
{
  return kind == SlipText::Printer ? 1 : 0;
}

// Every amount on every page, the nets among them, with a digit put before it: "912345.67" holds
// "12345.67".
QStringList digit_before_every_amount(SlipText, QStringList pages)
{
  static const QRegularExpression amount(QStringLiteral("(?<![\\d.])(\\d+\\.\\d\\d)(?!\\d)"));
  for (QString& page : pages)
    page.replace(amount, QStringLiteral("9\\1"));
  return pages;
}

QStringList first_slips_twice(SlipText kind, QStringList pages)
{
  pages.insert(first_slip_page(kind) + 1, pages[first_slip_page(kind)]);
  return pages;
}

QStringList last_page_missing(SlipText, QStringList pages)
{
  pages.removeLast();
  return pages;
}

QStringList two_pages_swapped(SlipText kind, QStringList pages)
{
  pages.swapItemsAt(first_slip_page(kind), first_slip_page(kind) + 1);
  return pages;
}

// The first slip's code changed to that of nobody in the month.
QStringList a_slip_for_nobody(SlipText kind, QStringList pages)
{
  QString& page = pages[first_slip_page(kind)];
  page.replace(page.indexOf(QStringLiteral("E0000")), 7, QStringLiteral("E999999"));
  return pages;
}

// The net payable and the deductions trade places on every slip: each net still stands on its slip,
// under another label.
QStringList net_under_another_label(SlipText kind, QStringList pages)
{
  static const QRegularExpression pdf_lines(
    QStringLiteral("(Deductions \\| \\| )(\\S+)(\\n[^\\n]*?)(Net Payable \\| \\| )(\\S+)"));
  static const QRegularExpression printer_totals(QStringLiteral("(\\|TOTALS:[^\\n]*\\|)( *)(\\S+)\\|( *)(\\S+)\\|"));
  for (QString& page : pages) {
    if (kind == SlipText::Pdf) {
      page.replace(pdf_lines, QStringLiteral("\\1\\5\\3\\4\\2"));
    } else {
      // The two last cells of the totals line, each figure kept to the right of its cell.
      const QRegularExpressionMatch m = printer_totals.match(page);
      if (m.hasMatch()) {
        const qsizetype deduction_width = m.capturedLength(2) + m.capturedLength(3);
        const qsizetype net_width = m.capturedLength(4) + m.capturedLength(5);
        page.replace(m.capturedStart(), m.capturedLength(),
                     m.captured(1) + m.captured(5).rightJustified(deduction_width) + u'|'
                       + m.captured(3).rightJustified(net_width) + u'|');
      }
    }
  }
  return pages;
}

struct Wrong {
  const char* what;
  QStringList (*alter)(SlipText, QStringList);
  const char* refusal; // a problem the check must name
};

const Wrong kWrong[] = {
  {"a digit before every amount", digit_before_every_amount, "the net payable \"9"},
  {"the first page's slips twice", first_slips_twice, "a second slip for E0000"},
  {"the last page missing", last_page_missing, ": no slip"},
  {"two pages in each other's place", two_pages_swapped, "out of the run's order"},
  {"a slip of nobody in the month", a_slip_for_nobody, "E999999 is no employee of the month"},
  {"the net under another label", net_under_another_label, "the net payable \""},
};

TEST_F(SlipCheck, TheSlipsAsWrittenPass)
{
  EXPECT_EQ(check(SlipText::Pdf, pages(SlipText::Pdf)), QStringList());
  EXPECT_EQ(check(SlipText::Printer, pages(SlipText::Printer)), QStringList());
}

TEST_F(SlipCheck, WrongSlipsAreRefused)
{
  for (const Wrong& w : kWrong)
    for (const SlipText kind : {SlipText::Pdf, SlipText::Printer}) {
      const char* document = kind == SlipText::Pdf ? "PDF" : "printer text";
      const QStringList altered = w.alter(kind, pages(kind));
      ASSERT_NE(altered, pages(kind)) << w.what << " in the " << document << " changed nothing";
      const QStringList problems = check(kind, altered);
      EXPECT_FALSE(problems.filter(QString::fromUtf8(w.refusal)).isEmpty())
        << w.what << " in the " << document << ": " << problems.join(QStringLiteral("; ")).left(600).toStdString();
    }
}

} // namespace
