/*
 * Sets the window out from fixed twip sizes, which a long caption may widen, then shares the lower
 * box out among the buttons. The widening has to come first, since the button width is taken from
 * the box's final width. The Alt letters are given in one call over all captions, as each must
 * differ from the others.
 */
#include "common/alert_layout.h"

#include "common/alt_letters.h"

namespace {
constexpr int kLongCaption = 20;
constexpr double kTwipsPerCharacter = 100;
} // namespace

AlertLayout alert_layout(const QStringList& captions)
{
  AlertLayout layout;
  layout.form = {0, 0, 6030, 1650};
  layout.upper_box = {0, 0, 6015, 1095};
  layout.label = {0, 60, 6015, 975};
  layout.lower_box = {0, 1080, 6015, 560};
  const Geometry first_button{0, 30, 1215, 495};

  const bool first_given = !captions.isEmpty() && !captions.first().isEmpty();
  if (first_given) {
    for (int i = 1; i < captions.size(); ++i) {
      const int n = captions.at(i).size();
      if (n <= kLongCaption)
        continue;
      const double wider = n * kTwipsPerCharacter;
      layout.form.width += wider;
      layout.label.width += wider;
      layout.upper_box.width += wider;
      layout.lower_box.width += wider;
      layout.label_font_points += n / 10;
      // Only the first long caption counts: 25 characters add 2500 twips and, by integer division,
      // 2 points.
      break;
    }
  }

  const int count = std::max<int>(1, captions.size());
  QStringList texts = captions;
  texts.resize(count);
  const QStringList marked = with_alt_letters(texts);
  const double width = layout.lower_box.width / count;
  for (int i = 0; i < count; ++i) {
    AlertButton b;
    b.index = i;
    b.caption = marked.at(i);
    b.visible = !texts.at(i).isEmpty();
    b.geometry = {i == 0 ? first_button.left : width * i, first_button.top, width, first_button.height};
    layout.buttons.append(b);
  }
  return layout;
}
