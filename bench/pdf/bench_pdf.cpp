// Writes a 500-page document of dense Courier lines, like a month's salary slips, to disk and
// prints the pages per second. Usage: bench_pdf [fonts folder] [output file]
#include "common/services.h"
#include "pdf/druv_pdf.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class ConsoleUserInterface final : public UserInterface {
public:
  int message_box(const QString& prompt, int, const QString& title) override
  {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(prompt));
    return msgbox::Ok;
  }
  QString input_box(const QString&, const QString&, const QString& default_text) override { return default_text; }
  void timed_notice(const QString&, int, const QString&) override {}
  int choose(const QStringList&, const QString&) override { return 0; }
  void show_progress(const QString&, int) override {}
};

class NoDesktop final : public Desktop {
public:
  bool open_file(const QString&, const QString&) override { return true; }
  bool print_pdf(const QString&, const QString&) override { return true; }
  bool open_url(const QString&) override { return true; }
};

class SystemClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

constexpr int kPages = 500;
constexpr int kLinesPerPage = 64;

void draw_slip(DruvPDF& pdf, int page)
{
  pdf.PDFSetTextColor(PdfColor(0, 0, 0)); // the watermark leaves its own colour behind
  pdf.PDFSetLineWidth(0.02);
  pdf.PDFDrawRectangle(1, 1, 19, 27.5);
  pdf.PDFSetFont(1, 12, 2);
  pdf.PDFTextOut(QStringLiteral("SALARY SLIP FOR THE MONTH OF MARCH 2024 - EMPLOYEE %1").arg(page, 5, 10, QLatin1Char('0')),
                 1.5, 2);
  pdf.PDFDrawLine(1, 2.4, 20, 2.4);
  pdf.PDFSetFont(1, 8, 0);
  for (int line = 0; line < kLinesPerPage; ++line) {
    const double y = 3 + line * 0.38;
    pdf.PDFTextOut(QStringLiteral("%1 %2 %3 %4")
                       .arg(QStringLiteral("HEAD %1").arg(line, 2, 10, QLatin1Char('0')), -24)
                       .arg(12345.67 + line * 3.5, 12, 'f', 2)
                       .arg(QStringLiteral("DEDUCTION %1").arg(line), -24)
                       .arg(987.5 + line, 12, 'f', 2),
                   1.5, y);
  }
}

} // namespace

int main(int argc, char** argv)
{
  const QString fonts = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
  QTemporaryDir dir;
  const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("slips.pdf"));

  ConsoleUserInterface ui;
  NoDesktop desktop;
  SystemClock clock;
  QString reader;
  QElapsedTimer timer;
  timer.start();
  DruvPDF pdf(ui, desktop, clock, reader, fonts);
  pdf.PDFTitle(QStringLiteral("Salary slips"));
  pdf.PDFFileName(path);
  pdf.PDFWatermark(QStringLiteral("BRIMVALETTA PAYROLL"));
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
  for (int page = 1; page <= kPages; ++page) {
    if (page > 1)
      pdf.PDFNewPage();
    draw_slip(pdf, page);
  }
  pdf.PDFEndDoc();
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (!pdf.written()) {
    std::fprintf(stderr, "the file could not be written\n");
    return 1;
  }
  std::printf("%d pages, %d text lines each, %.1f MB in %.3f s: %.0f pages per second\n", kPages, kLinesPerPage + 1,
              QFileInfo(path).size() / 1e6, seconds, kPages / seconds);
  return 0;
}
