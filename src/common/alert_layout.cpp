#include "common/alert_layout.h"

namespace {
constexpr int kLongCaption = 20;
constexpr double kTwipsPerCharacter = 100;

// The caption with its access key: its first letter, or, when an earlier button has that letter
// already ("N/A" before "Night Shift"), its first letter or digit that no earlier button has. Two
// buttons under one Alt key would only take the focus in turn, and neither would be pressed.
QString with_access_key(const QString& text, QString& taken)
{
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i).toUpper();
    if (!c.isLetterOrNumber() || taken.contains(c))
      continue;
    taken += c;
    return text.left(i) + QLatin1Char('&') + text.mid(i);
  }
  return QLatin1Char('&') + text;
}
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
      break;
    }
  }

  const int count = std::max<int>(1, captions.size());
  QString taken;
  const double width = layout.lower_box.width / count;
  for (int i = 0; i < count; ++i) {
    const QString text = i < captions.size() ? captions.at(i) : QString();
    AlertButton b;
    b.index = i;
    b.caption = with_access_key(text, taken);
    b.visible = !text.isEmpty();
    b.geometry = {i == 0 ? first_button.left : width * i, first_button.top, width, first_button.height};
    layout.buttons.append(b);
  }
  return layout;
}
