#include "bottling_documents/text_block.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace bottling_documents {

namespace {

constexpr double kSmallestScale = 0.6;
constexpr int kSmallestSize = 5;
constexpr double kScaleStep = 0.05;
// A wrapped text's lines are a little more than their size apart, or closer when the texts of
// the block stand closer.
constexpr double kLineSpacing = 1.1;

const QString kBreaks = QStringLiteral(" .,;-");

int scaled_size(int size, double scale)
{
  return std::max(kSmallestSize, static_cast<int>(std::lround(size * scale)));
}

// The text's lines, line k (from 0) at most width_of(k) characters.
QStringList wrap(const QString& text, const std::function<int(qsizetype)>& width_of)
{
  QStringList lines;
  QString rest = text;
  while (rest.size() > width_of(lines.size())) {
    const qsizetype width = width_of(lines.size());
    qsizetype cut = width;
    if (rest[width] != u' ') {
      for (qsizetype pos = width; pos >= 1; --pos)
        if (kBreaks.contains(rest[pos - 1])) {
          cut = pos;
          break;
        }
    }
    QString line = rest.left(cut);
    while (line.endsWith(u' '))
      line.chop(1);
    // A break at the blanks that lead the text would leave an empty line.
    if (!line.isEmpty())
      lines << line;
    rest = rest.mid(cut);
    while (rest.startsWith(u' '))
      rest.remove(0, 1);
  }
  if (lines.isEmpty() || !rest.isEmpty())
    lines << rest;
  return lines;
}

// The block's lines at a scale, and how many lines each text took; `caps` (when given) limits each
// text's lines, its last one cut at the block's edge.
struct Flow {
  QList<PageText> lines;
  QList<qsizetype> counts;
};

Flow flow(const QList<PageText>& texts, double scale, const BlockEdges& edges, const QList<qsizetype>* caps)
{
  Flow out;
  const double top = texts.first().y;
  double next_y = -std::numeric_limits<double>::infinity();
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const PageText& t = texts[i];
    const int size = scaled_size(t.size, scale);
    const double advance = courier_advance(size);
    const double gap = i + 1 < texts.size() ? (texts[i + 1].y - t.y) * scale : std::numeric_limits<double>::infinity();
    const double step = std::min(gap, kLineSpacing * size * kCentimetresAPoint);
    const double first_y = std::max(top + (t.y - top) * scale, next_y);
    const auto x_of = [&](qsizetype k) { return t.x + (k > 0 ? t.hang * advance : 0); };
    const auto width_of = [&](qsizetype k) {
      const bool in_corner =
        edges.corner_top > 0 && first_y + k * step + courier_descent(size) > edges.corner_top - 1e-6;
      const double right = in_corner ? edges.corner_left : edges.right;
      return std::max(1, static_cast<int>(std::floor((right - x_of(k)) / advance + 1e-6)));
    };
    QStringList pieces = wrap(t.text, width_of);
    out.counts << pieces.size();
    if (caps && pieces.size() > (*caps)[i]) {
      const qsizetype kept = (*caps)[i];
      const QString last = pieces.mid(kept - 1).join(u' ').left(width_of(kept - 1));
      pieces.resize(kept);
      pieces.last() = last;
    }
    for (qsizetype k = 0; k < pieces.size(); ++k)
      out.lines << PageText{size, t.style, x_of(k), first_y + k * step, pieces[k]};
    next_y = first_y + pieces.size() * step;
  }
  return out;
}

bool within(const QList<PageText>& lines, double bottom)
{
  return std::all_of(lines.begin(), lines.end(),
                     [&](const PageText& l) { return l.y + courier_descent(l.size) <= bottom + 1e-6; });
}

} // namespace

QStringList wrapped_lines(const QString& text, int width, int hang)
{
  return wrap(text, [&](qsizetype k) { return k == 0 ? width : std::max(1, width - hang); });
}

QList<PageText> fit_block(QList<PageText> texts, const BlockEdges& edges)
{
  if (texts.isEmpty())
    return texts;
  std::stable_sort(texts.begin(), texts.end(), [](const PageText& a, const PageText& b) { return a.y < b.y; });
  for (double scale = 1; scale >= kSmallestScale - 1e-9; scale -= kScaleStep) {
    const Flow f = flow(texts, scale, edges, nullptr);
    if (within(f.lines, edges.bottom))
      return f.lines;
  }
  // The texts with the most lines give up their last ones, the lowest first, until the block holds them.
  QList<qsizetype> caps = flow(texts, kSmallestScale, edges, nullptr).counts;
  while (true) {
    const Flow f = flow(texts, kSmallestScale, edges, &caps);
    const auto most = std::max_element(caps.rbegin(), caps.rend());
    if (within(f.lines, edges.bottom) || *most <= 1)
      return f.lines;
    --*most;
  }
}

QList<PageText> in_reading_order(QList<PageText> texts)
{
  std::stable_sort(texts.begin(), texts.end(), [](const PageText& a, const PageText& b) { return a.y < b.y - 1e-6; });
  return texts;
}

} // namespace bottling_documents
