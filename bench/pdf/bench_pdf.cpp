// Writes a 5,000-page document of dense Courier lines, like a month's salary slips, to disk with our
// PDF writer, the same pages with libharu (uncompressed, as ours writes them) and with Qt's
// QPdfWriter, and prints the pages per second of each and their ratios. The texts are formatted
// before the clocks start, so only the writers are measured. Our writer brings its file onto the
// disk before it takes the output's name, so that a crash never leaves half a document; the other
// two files are brought onto the disk inside their clocks as well, so that each clock times the
// same work: a whole document safely on the disk. The writers take turns in six rounds, each round
// in another of the six orders of the three, so that none always goes first or follows the same
// one; the ratio to libharu is taken within each round and judged on the median of the rounds.
// The document is large enough that each clock measures the writer, not the flush that ends it.
// The three documents are then read back as text (pdftotext) and compared with the slips, page by
// page and word by word, and the program ends with its aim. BENCH_BUSY=1 runs it on a busy machine.
// Usage: bench_pdf [fonts folder] [output folder]
#include "aims.h"
#include "busy_machine.h"
#include "load_average.h"
#include "common/services.h"
#include "pdf/druv_pdf.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <hpdf.h>

#include <cmath>
#include <cstdio>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

class ConsoleUserInterface final : public UserInterface {
public:
  int message_box(const QString& prompt, int, const QString& title) override
  {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(prompt));
    return msgbox::Ok;
  }
  std::optional<QString> ask_input(const QString&, const QString&, const QString& default_text) override
  {
    return default_text;
  }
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

constexpr int kPages = 5000;
constexpr int kLinesPerPage = 64;
const QString kWatermark = QStringLiteral("BRIMVALETTA PAYROLL");

// The texts of one slip, formatted once.
struct Slip {
  QString heading;
  QStringList lines;
};

QList<Slip> format_slips()
{
  QList<Slip> slips;
  for (int page = 1; page <= kPages; ++page) {
    Slip slip;
    slip.heading =
        QStringLiteral("SALARY SLIP FOR THE MONTH OF MARCH 2024 - EMPLOYEE %1").arg(page, 5, 10, QLatin1Char('0'));
    for (int line = 0; line < kLinesPerPage; ++line)
      slip.lines << QStringLiteral("%1 %2 %3 %4")
                        .arg(QStringLiteral("HEAD %1").arg(line, 2, 10, QLatin1Char('0')), -24)
                        .arg(12345.67 + line * 3.5, 12, 'f', 2)
                        .arg(QStringLiteral("DEDUCTION %1").arg(line), -24)
                        .arg(987.5 + line, 12, 'f', 2);
    slips << slip;
  }
  return slips;
}

// Line positions in centimetres from the top of the page.
double line_y(int line)
{
  return 3 + line * 0.38;
}

void draw_slip(DruvPDF& pdf, const Slip& slip)
{
  pdf.PDFSetTextColor(PdfColor(0, 0, 0)); // the watermark leaves its own colour behind
  pdf.PDFSetLineWidth(0.02);
  pdf.PDFDrawRectangle(1, 1, 19, 27.5);
  pdf.PDFSetFont(1, 12, 2);
  pdf.PDFTextOut(slip.heading, 1.5, 2);
  pdf.PDFDrawLine(1, 2.4, 20, 2.4);
  pdf.PDFSetFont(1, 8, 0);
  for (int line = 0; line < kLinesPerPage; ++line)
    pdf.PDFTextOut(slip.lines[line], 1.5, line_y(line));
}

// Our writer; false when the file could not be written.
bool write_druv(const QList<Slip>& slips, const QString& fonts, const QString& path)
{
  ConsoleUserInterface ui;
  NoDesktop desktop;
  SystemClock clock;
  QString reader;
  DruvPDF pdf(ui, desktop, clock, reader, fonts);
  pdf.PDFTitle(QStringLiteral("Salary slips"));
  pdf.PDFFileName(path);
  pdf.PDFWatermark(kWatermark);
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
  for (const Slip& slip : slips) {
    if (&slip != &slips.first())
      pdf.PDFNewPage();
    draw_slip(pdf, slip);
  }
  pdf.PDFEndDoc();
  return pdf.written();
}

// The same pages through QPainter on a QPdfWriter, in points (72 dots per inch).
bool write_qt(const QList<Slip>& slips, const QString& path)
{
  constexpr double cm = 72 / 2.54;
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(72);
  writer.setTitle(QStringLiteral("Salary slips"));
  QPainter painter(&writer);
  if (!painter.isActive())
    return false;
  QFont heading(QStringLiteral("Courier"), 12, QFont::Bold);
  QFont body(QStringLiteral("Courier"), 8);
  QFont mark(QStringLiteral("Helvetica"), 70, QFont::Bold);
  for (const Slip& slip : slips) {
    if (&slip != &slips.first())
      writer.newPage();
    painter.save();
    painter.setFont(mark);
    painter.setPen(QColor(255, 192, 203));
    painter.translate(5 * cm, 25 * cm);
    painter.rotate(-60);
    painter.drawText(QPointF(0, 0), kWatermark);
    painter.restore();
    painter.setPen(QPen(Qt::black, 0.02 * cm));
    painter.drawRect(QRectF(1 * cm, 1 * cm, 19 * cm, 27.5 * cm));
    painter.setFont(heading);
    painter.drawText(QPointF(1.5 * cm, 2 * cm), slip.heading);
    painter.drawLine(QPointF(1 * cm, 2.4 * cm), QPointF(20 * cm, 2.4 * cm));
    painter.setFont(body);
    for (int line = 0; line < kLinesPerPage; ++line)
      painter.drawText(QPointF(1.5 * cm, line_y(line) * cm), slip.lines[line]);
  }
  return painter.end();
}

void haru_error(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
  std::fprintf(stderr, "libharu error %04X (%u)\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
}

// The slips' texts as the bytes libharu takes, made before its clock starts as ours are.
struct SlipBytes {
  QByteArray heading;
  QList<QByteArray> lines;
};

QList<SlipBytes> slip_bytes(const QList<Slip>& slips)
{
  QList<SlipBytes> bytes;
  for (const Slip& slip : slips) {
    SlipBytes b{slip.heading.toLatin1(), {}};
    for (const QString& line : slip.lines)
      b.lines << line.toLatin1();
    bytes << b;
  }
  return bytes;
}

// The same pages with libharu, uncompressed, in points from the bottom of the page.
bool write_haru(const QList<SlipBytes>& slips, const QString& path)
{
  constexpr float cm = 72 / 2.54f;
  HPDF_Doc doc = HPDF_New(haru_error, nullptr);
  if (!doc)
    return false;
  HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
  HPDF_SetInfoAttr(doc, HPDF_INFO_TITLE, "Salary slips");
  HPDF_Font courier = HPDF_GetFont(doc, "Courier", nullptr);
  HPDF_Font courier_bold = HPDF_GetFont(doc, "Courier-Bold", nullptr);
  HPDF_Font mark_font = HPDF_GetFont(doc, "Helvetica-Bold", nullptr);
  const QByteArray mark = kWatermark.toLatin1();
  const float angle = static_cast<float>(60 * M_PI / 180);
  for (const SlipBytes& slip : slips) {
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    const float height = HPDF_Page_GetHeight(page);
    auto y = [&](double from_top) { return height - static_cast<float>(from_top) * cm; };
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, mark_font, 70);
    HPDF_Page_SetRGBFill(page, 1, 0.75f, 0.8f);
    HPDF_Page_SetTextMatrix(page, std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 5 * cm, y(25));
    HPDF_Page_ShowText(page, mark.constData());
    HPDF_Page_EndText(page);
    HPDF_Page_SetRGBFill(page, 0, 0, 0);
    HPDF_Page_SetLineWidth(page, 0.02f * cm);
    HPDF_Page_Rectangle(page, 1 * cm, y(28.5), 19 * cm, 27.5f * cm);
    HPDF_Page_MoveTo(page, 1 * cm, y(2.4));
    HPDF_Page_LineTo(page, 20 * cm, y(2.4));
    HPDF_Page_Stroke(page);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, courier_bold, 12);
    HPDF_Page_TextOut(page, 1.5f * cm, y(2), slip.heading.constData());
    HPDF_Page_SetFontAndSize(page, courier, 8);
    for (int line = 0; line < kLinesPerPage; ++line)
      HPDF_Page_TextOut(page, 1.5f * cm, y(line_y(line)), slip.lines[line].constData());
    HPDF_Page_EndText(page);
  }
  const HPDF_STATUS saved = HPDF_SaveToFile(doc, path.toLocal8Bit().constData());
  HPDF_Free(doc);
  return saved == HPDF_OK;
}

// Brings a file that a library wrote by name onto the disk; false when that fails.
bool on_disk(const QString& path)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

struct Run {
  double seconds = 0;
  double megabytes = 0;
};

template <class Write>
Run timed(const QString& path, Write write)
{
  QElapsedTimer timer;
  timer.start();
  if (!write()) {
    std::fprintf(stderr, "%s could not be written\n", qPrintable(path));
    std::exit(1);
  }
  return Run{timer.nsecsElapsed() / 1e9, QFileInfo(path).size() / 1e6};
}

QStringList words(const QString& text)
{
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.split(blanks, Qt::SkipEmptyParts);
}

// The words of each page of a document as a PDF reader finds them.
QList<QStringList> page_words(const QString& path)
{
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  QList<QStringList> pages;
  if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0)
    return pages;
  for (const QString& page : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QChar(12)))
    pages << words(page);
  if (!pages.isEmpty() && pages.last().isEmpty())
    pages.removeLast(); // after the last page's form feed
  return pages;
}

// True when every letter of `rest` is one of the watermark's (each letter of it used once): a
// reader finds the slanting watermark in pieces, wherever they fall among the lines, and may lose
// a letter that runs off the page.
bool watermark_letters(const QString& rest)
{
  QString mark = QString(kWatermark).remove(u' ');
  for (const QChar c : rest) {
    const qsizetype at = mark.indexOf(c);
    if (at < 0)
      return false;
    mark.remove(at, 1);
  }
  return true;
}

// True when a page's words are the slip's in order, with nothing between them but the watermark.
bool reads_as(const QStringList& page, const QStringList& slip)
{
  qsizetype next = 0;
  QString rest;
  for (const QString& word : page) {
    if (next < slip.size() && word == slip[next])
      ++next;
    else
      rest += word;
  }
  return next == slip.size() && watermark_letters(rest);
}

// The pages of a document whose words are not the slip's, the first few named; empty when every
// page reads as its slip.
QStringList text_differences(const QString& name, const QString& path, const QList<Slip>& slips)
{
  const QList<QStringList> pages = page_words(path);
  QStringList problems;
  if (pages.size() != slips.size())
    problems << QStringLiteral("%1: %2 pages for %3 slips").arg(name).arg(pages.size()).arg(slips.size());
  for (qsizetype i = 0; i < std::min(pages.size(), slips.size()) && problems.size() < 5; ++i) {
    QStringList expected = words(slips[i].heading);
    for (const QString& line : slips[i].lines)
      expected << words(line);
    if (!reads_as(pages[i], expected))
      problems << QStringLiteral("%1: page %2 reads \"%3 ...\"").arg(name).arg(i + 1).arg(pages[i].mid(0, 8).join(u' '));
  }
  return problems;
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv); // QPdfWriter needs the font database
  const QString fonts = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
  QTemporaryDir temporary;
  const QDir out(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
  const QString ours = out.filePath(QStringLiteral("slips.pdf"));
  const QString theirs = out.filePath(QStringLiteral("slips-qpdfwriter.pdf"));
  const QString haru_path = out.filePath(QStringLiteral("slips-libharu.pdf"));

  const QList<Slip> slips = format_slips();
  const QList<SlipBytes> bytes = slip_bytes(slips);
  const bench::BusyMachine machine;
  machine.print_state();
  // The writers in the six orders of the three, one a round; the least time of each gives its rate.
  enum Writer { Ours, Haru, QtPdf };
  const Writer orders[][3] = {{Ours, Haru, QtPdf}, {Haru, QtPdf, Ours}, {QtPdf, Ours, Haru},
                              {Ours, QtPdf, Haru}, {QtPdf, Haru, Ours}, {Haru, Ours, QtPdf}};
  const char* const names[] = {"DruvPDF", "libharu", "QPdfWriter"};
  Run druv, haru, qt;
  bench::RoundRatios to_haru(QStringLiteral("DruvPDF against libharu, pages per second"), 1.5, bench::AimSide::AtLeast);
  for (int round = 0; round < static_cast<int>(std::size(orders)); ++round) {
    Run r[3];
    QStringList order;
    for (const Writer w : orders[round]) {
      order << QString::fromLatin1(names[w]);
      if (w == Ours)
        r[w] = timed(ours, [&] { return write_druv(slips, fonts, ours); });
      else if (w == Haru)
        r[w] = timed(haru_path, [&] { return write_haru(bytes, haru_path) && on_disk(haru_path); });
      else
        r[w] = timed(theirs, [&] { return write_qt(slips, theirs) && on_disk(theirs); });
    }
    std::printf("round %d (%s): DruvPDF %.3f s, libharu %.3f s, QPdfWriter %.3f s (load %s)\n", round + 1,
                qPrintable(order.join(QStringLiteral(", "))), r[Ours].seconds, r[Haru].seconds, r[QtPdf].seconds,
                qPrintable(bench::load_average()));
    to_haru.add(r[Haru].seconds / r[Ours].seconds);
    if (round == 0 || r[Ours].seconds < druv.seconds)
      druv = r[Ours];
    if (round == 0 || r[Haru].seconds < haru.seconds)
      haru = r[Haru];
    if (round == 0 || r[QtPdf].seconds < qt.seconds)
      qt = r[QtPdf];
  }
  constexpr int kTextLines = kPages * (kLinesPerPage + 1);
  std::printf("%d pages, %d text lines each\n", kPages, kLinesPerPage + 1);
  // The bytes a text line takes in the file, its characters included: each of ours is drawn in a
  // block of its own (its colour kept and restored, marked at its start and end, placed, its font
  // named), where libharu draws a page's lines in one block, each placed from the last.
  for (const auto& [name, run] :
       {std::pair{"DruvPDF:   ", druv}, std::pair{"libharu:   ", haru}, std::pair{"QPdfWriter:", qt}})
    std::printf("%s %8.0f pages per second (%.3f s, %.1f MB, %.0f bytes a text line)\n", name, kPages / run.seconds,
                run.seconds, run.megabytes, run.megabytes * 1e6 / kTextLines);
  to_haru.print();
  std::printf("DruvPDF / QPdfWriter, pages per second: %.2f\n", qt.seconds / druv.seconds);
  QStringList problems = text_differences(QStringLiteral("DruvPDF"), ours, slips);
  problems << text_differences(QStringLiteral("libharu"), haru_path, slips)
           << text_differences(QStringLiteral("QPdfWriter"), theirs, slips);
  for (const QString& problem : problems)
    std::fprintf(stderr, "CHECK FAILED: %s\n", qPrintable(problem));
  if (problems.isEmpty())
    std::printf("the three documents read back: every page's words as its slip's\n");
  to_haru.print_aim();
  return problems.isEmpty() ? 0 : 1;
}
