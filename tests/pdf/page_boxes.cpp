/*
 * Rebuilds the layout of a PDF's pages and searches it for phrases, overlaps and rules that cut
 * words. page_layouts takes the words from pdftotext, then adds pictures and rules from the
 * content streams; the searches work on that result and never open the file. Words have to be read
 * first, because the drawing's y axis is flipped with the page height that comes with them.
 */
#include "page_boxes.h"

#include "pdf_checks.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerCm = 72 / 2.54;
// Boxes that touch by less than this do not meet: poppler's boxes are exact to the hundredth.
constexpr double kTolerance = 0.02;

// Without output from the tool the result is empty, and read_words then returns no pages.
QString bbox_html(const QString& path)
{
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The ampersand comes last. The text \"&lt;\" is stored as \"&amp;lt;\", and undoing &amp; first
// would leave &lt; to be turned into a bracket.
QString unescaped(QString text)
{
  return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
    .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// There are 72 points to the inch, so \"72\" gives 2.54.
double cm(const QString& points)
{
  return points.toDouble() / kPointsPerCm;
}

QList<PageLayout> read_words(const QString& path)
{
  // A page's words run over many lines, so the dot has to match line ends. The lazy group stops at
  // the first closing tag; a greedy one would swallow all pages as one.
  static const QRegularExpression page_re(
    QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">(.*?)</page>"),
    QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression word_re(QStringLiteral(
    "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
  QList<PageLayout> pages;
  const QString html = bbox_html(path);
  for (auto page = page_re.globalMatch(html); page.hasNext();) {
    const auto p = page.next();
    PageLayout layout;
    // The size before appending is the count of earlier pages, so the first page gets number 1.
    layout.number = static_cast<int>(pages.size()) + 1;
    layout.width = cm(p.captured(1));
    layout.height = cm(p.captured(2));
    for (auto word = word_re.globalMatch(p.captured(3)); word.hasNext();) {
      const auto w = word.next();
      layout.words << PlacedWord{unescaped(w.captured(5)),
                                 {cm(w.captured(1)), cm(w.captured(2)), cm(w.captured(3)), cm(w.captured(4))}};
    }
    pages << layout;
  }
  return pages;
}

// The pictures ("w 0 0 h x y cm /ImgJPEGn Do") and the rules ("x1 y1 m", "x2 y2 l") of a content
// stream, turned from the PDF's bottom-left points into the page's top-left centimetres.
void read_drawing(const QByteArray& content, PageLayout& page)
{
  static const QRegularExpression picture_re(
    QStringLiteral("([\\d.\\-]+) 0 0 ([\\d.\\-]+) ([\\d.\\-]+) ([\\d.\\-]+) cm /ImgJPEG\\d+ Do"));
  static const QRegularExpression move_re(QStringLiteral("^([\\d.\\-]+) ([\\d.\\-]+) m$"));
  static const QRegularExpression line_re(QStringLiteral("^([\\d.\\-]+) ([\\d.\\-]+) l$"));
  // PDF measures y upwards from the bottom edge, the layout downwards from the top.
  const auto y_of = [&](const QString& points) { return page.height - cm(points); };
  const QList<QByteArray> lines = content_lines(content);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromLatin1(lines[i]);
    if (const auto m = picture_re.match(line); m.hasMatch()) {
      // The matrix gives width, height, x and y in that order, with x and y at the bottom left
      // corner. On a page 29.7 high, \"72 0 0 72 72 720 cm\" has its left at 2.54, its bottom at
      // 29.7 - 25.4 = 4.3 and its top at 4.3 - 2.54 = 1.76.
      const double left = cm(m.captured(3));
      const double bottom = y_of(m.captured(4));
      page.pictures << PageBox{left, bottom - cm(m.captured(2)), left + cm(m.captured(1)), bottom};
      continue;
    }
    // A rule needs the move and the line on consecutive lines. The index is not advanced past the
    // second one, as a line operator matches neither pattern when its turn comes. Of a path with
    // several segments only the first is kept.
    const auto from = move_re.match(line);
    if (!from.hasMatch() || i + 1 >= lines.size())
      continue;
    const auto to = line_re.match(QString::fromLatin1(lines[i + 1]));
    if (to.hasMatch())
      page.rules << PageRule{cm(from.captured(1)), y_of(from.captured(2)), cm(to.captured(1)), y_of(to.captured(2))};
  }
}

// The overlap is measured on both axes and is negative when the boxes stand apart. A right edge at
// 5.00 and a left edge at 4.99 overlap by 0.01, which is within the tolerance and does not count.
bool meet(const PageBox& a, const PageBox& b)
{
  return std::min(a.right, b.right) - std::max(a.left, b.left) > kTolerance
         && std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kTolerance;
}

QString described(const PageBox& b)
{
  return QStringLiteral("(%1, %2)-(%3, %4)")
    .arg(b.left, 0, 'f', 2)
    .arg(b.top, 0, 'f', 2)
    .arg(b.right, 0, 'f', 2)
    .arg(b.bottom, 0, 'f', 2);
}

// Top and bottom must both agree, so words of different sizes on one baseline count as different
// lines.
bool same_line(const PageBox& a, const PageBox& b)
{
  return std::abs(a.top - b.top) < kTolerance && std::abs(a.bottom - b.bottom) < kTolerance;
}

// The words of a page by the line they stand on, each line from left to right: poppler lists them
// by blocks, which may run down a column before they go across.
QList<QList<PlacedWord>> text_lines(const PageLayout& page)
{
  QList<QList<PlacedWord>> lines;
  for (const PlacedWord& w : page.words) {
    // The first word's box stands for its line. A line is created with a word in it, so first()
    // never meets an empty list.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QList<PlacedWord>& l) { return same_line(l.first().box, w.box); });
    if (line == lines.end())
      lines << QList<PlacedWord>{w};
    else
      *line << w;
  }
  for (QList<PlacedWord>& line : lines)
    std::sort(line.begin(), line.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.box.left < b.box.left; });
  return lines;
}

} // namespace

QList<PageLayout> page_layouts(const QString& pdf_path)
{
  QList<PageLayout> pages = read_words(pdf_path);
  QFile file(pdf_path);
  // If the file cannot be opened, the words are returned without pictures and rules.
  if (!file.open(QIODevice::ReadOnly))
    return pages;
  const ParsedPdf parsed = parse_pdf(file.readAll());
  // The content stream of page n is expected in object 2n, so page 3 is read from object 6. This
  // ties the reader to the writer's object numbering.
  for (PageLayout& page : pages)
    read_drawing(parsed.stream(2 * page.number), page);
  return pages;
}

QList<PhraseHit> find_phrase(const QList<PageLayout>& pages, const QString& phrase)
{
  // Runs of white space collapse to one blank first, so the split gives no empty words between the
  // wanted ones.
  const QStringList wanted = phrase.simplified().split(u' ');
  QList<PhraseHit> hits;
  for (const PageLayout& page : pages)
    for (const QList<PlacedWord>& line : text_lines(page))
      for (qsizetype i = 0; i + wanted.size() <= line.size(); ++i) {
        // Words have to match whole and stand next to each other. The loop's bound on i keeps i +
        // k inside the line.
        qsizetype k = 0;
        while (k < wanted.size() && line[i + k].text == wanted[k])
          ++k;
        // The box runs from the first word to the last, which is at i + k - 1. Top and bottom come
        // from the first word, since all words of a line share them within the tolerance.
        if (k == wanted.size())
          hits << PhraseHit{page.number, {line[i].box.left, line[i].box.top, line[i + k - 1].box.right,
                                          line[i].box.bottom}};
      }
  return hits;
}

QStringList layout_faults(const QList<PageLayout>& pages)
{
  QStringList faults;
  for (const PageLayout& page : pages) {
    const QString where = QStringLiteral("page %1: ").arg(page.number);
    const QList<PlacedWord>& words = page.words;
    for (qsizetype i = 0; i < words.size(); ++i) {
      const PageBox& b = words[i].box;
      // The right edge is tested 0.01 inside the paper, because a word cut by poppler ends on the
      // edge and would not be seen beyond it. On a page 21 wide, a word ending at 20.995 is
      // reported.
      if (b.left < 0 || b.top < 0 || b.right > page.width - kTolerance / 2 || b.bottom > page.height)
        faults << where + QStringLiteral("\"%1\" %2 runs off the paper").arg(words[i].text, described(b));
      // Starting at i + 1 reports each pair once and never compares a word with itself.
      for (qsizetype j = i + 1; j < words.size(); ++j)
        if (meet(b, words[j].box))
          faults << where + QStringLiteral("\"%1\" %2 and \"%3\" %4 are drawn over each other")
                              .arg(words[i].text, described(b), words[j].text, described(words[j].box));
      for (const PageBox& picture : page.pictures)
        if (meet(b, picture))
          faults << where + QStringLiteral("\"%1\" %2 lies under the picture %3").arg(words[i].text, described(b),
                                                                                      described(picture));
    }
  }
  return faults;
}

QStringList words_cut_by_rules(const PageLayout& page)
{
  QStringList cuts;
  for (const PageRule& r : page.rules) {
    // Only vertical rules count; the two x values may differ by a thousandth of a centimetre.
    if (std::abs(r.x1 - r.x2) > 1e-3)
      continue;
    // A rule may be drawn upwards or downwards, so its ends are put in order first.
    const double top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    for (const PlacedWord& w : page.words) {
      const PageBox& b = w.box;
      // The rule has to pass inside the word and share some of its height, by more than the
      // tolerance. One that touches an edge is no cut.
      if (r.x1 <= b.left + kTolerance || r.x1 >= b.right - kTolerance || top >= b.bottom - kTolerance
          || bottom <= b.top + kTolerance)
        continue;
      // The character under the rule is estimated from the average width. For five characters from
      // 2.0 to 3.0 the advance is 0.2, and a rule at 2.5 falls on index 2. The estimate fits
      // fixed-pitch text best; the clamp keeps rounding at the ends within the word.
      const double advance = (b.right - b.left) / w.text.size();
      const QChar at = w.text.at(std::clamp<qsizetype>(static_cast<qsizetype>((r.x1 - b.left) / advance), 0,
                                                       w.text.size() - 1));
      if (at != u'.' && at != u'|')
        cuts << QStringLiteral("page %1: the rule at x %2 cuts \"%3\" %4")
                  .arg(page.number)
                  .arg(r.x1, 0, 'f', 2)
                  .arg(w.text, described(b));
    }
  }
  return cuts;
}
