#pragma once

#include <QList>
#include <QString>

struct AppContext;
class DruvPDF;

namespace bottling_documents {

// How a bottling document's PDF begins: its title, whether the reader shows it once written, and
// its orientation.
struct DocumentPdfStart {
  QString title;
  bool view = true;
  bool landscape = false;
};

// Begins the writer as every bottling document begins it: titled, named by its path, its fonts from
// the given folder (empty: the install folder's), no left or top margin.
void begin_document_pdf(DruvPDF& pdf, const QString& path, const QString& fonts_folder, const DocumentPdfStart& start);

// Ends the document (which shows it when asked at the start) and prints it when `print`. Returns
// the path, or nothing when the file could not be written.
QString end_document_pdf(DruvPDF& pdf, const QString& path, bool print);

// Ends, in place of its pages, a document one of whose amounts (`figure`) does not fit its column
// even in the smallest type (ColumnPlan::unfit, column_plan.h): its one page says in words that
// the document, named so, cannot be printed, and why. Shown, never printed. Returns the path, or
// nothing when the file could not be written.
QString end_unprintable_pdf(DruvPDF& pdf, const QString& path, const QString& document, const QString& figure);

// How a document's lines run down its pages from below the heading: each next `step` lower, the
// last at `last` at most, clear of the band of the totals below. A document never prints a line
// there: what does not fit goes on with the heading on a further page.
struct LineBand {
  double step, last;

  // Whether `count` lines, kept together, fit from `position` down.
  bool fits(double position, qsizetype count) const { return position + step * (count - 1) <= last + 1e-6; }
};

// The note on a page whose lines go on: "Continued Page " and the next page's number.
QString continued_page_text(const AppContext& ctx, int next_page);

// Font number and styles of the documents' text.
inline constexpr int kCourier = 1;
inline constexpr int kRegular = 0;
inline constexpr int kBold = 2;

// The documents' text is Courier: each character is 0.6 of the size wide. In centimetres, one
// character of Courier of `size` points, and how far a line of it reaches above and below its
// baseline.
inline constexpr double kCentimetresAPoint = 2.54 / 72;
inline double courier_advance(double size) { return size * 0.6 * kCentimetresAPoint; }
inline double courier_ascent(double size) { return size * 0.629 * kCentimetresAPoint; }
inline double courier_descent(double size) { return size * 0.157 * kCentimetresAPoint; }

// A rule of a page, from (x1, y1) to (x2, y2) in centimetres.
struct Rule {
  double x1, y1, x2, y2;
};

void draw_rules(DruvPDF& pdf, const QList<Rule>& rules);

} // namespace bottling_documents
