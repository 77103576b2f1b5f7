/*
 * Lays out label and box pairs, one pair per salary head, wrapping them into lines. The places are
 * worked out first as plain rectangles, without touching a widget; the widgets are then added or
 * removed to match the heads and given those rectangles. The first label and box are the pattern
 * for the size, starting point and parent of the others, so the caller must supply both.
 */
#include "payroll/windows/head_controls.h"

#include <QLabel>
#include <QLineEdit>

QList<HeadControlPlace> arrange_head_places(int count, const QRect& label0, const QRect& box0, int first_tab,
                                            int width, const HeadControlGaps& gaps)
{
  QList<HeadControlPlace> places;
  if (count <= 0)
    return places;
  places << HeadControlPlace{label0, box0, first_tab, first_tab + 1};
  const int pair = box0.width() + gaps.label_box + label0.width() + gaps.pair_extra;
  int room = width - pair;
  for (int i = 1; i < count; ++i) {
    const HeadControlPlace& before = places.last();
    HeadControlPlace next;
    next.label_tab = before.label_tab + 2;
    next.box_tab = before.label_tab + 3;
    next.label.setSize(label0.size());
    next.box.setSize(box0.size());
    // The comparison is strict: a pair exactly as wide as the room left wraps. With labels of 100,
    // boxes of 60 and gaps of 3 and 4, a pair takes 167; a width of 700 leaves 533, 366, 199, then
    // 32, so the fifth pair starts a new line.
    if (pair < room) {
      next.label.moveTo(before.label.left() + before.label.width() + before.box.width() + gaps.label_box,
                        before.label.top());
      next.box.moveTo(next.label.left() + before.label.width() + gaps.label_box, before.box.top());
      room -= pair;
    } else {
      next.label.moveTo(label0.left(), before.label.top() + before.label.height() + gaps.line);
      next.box.moveTo(box0.left(), before.box.top() + before.box.height() + gaps.line);
      room = width - pair;
    }
    places << next;
  }
  return places;
}

void ARRANGE_HEAD_CONTROLS(const QList<SalaryHead>& heads, QList<QLabel*>& labels, QList<QLineEdit*>& boxes,
                           int width)
{
  if (labels.isEmpty() || boxes.isEmpty())
    return;
  // Element 0 stays even when there are no heads, because the next call takes its geometry and
  // parent from it.
  while (labels.size() > 1 && labels.size() > heads.size())
    delete labels.takeLast();
  while (boxes.size() > 1 && boxes.size() > heads.size())
    delete boxes.takeLast();
  // Gaps of 40, 60 and 80 twips at 15 twips a pixel.
  const HeadControlGaps gaps{3, 4, 5};
  const QList<HeadControlPlace> places =
    arrange_head_places(static_cast<int>(heads.size()), labels[0]->geometry(), boxes[0]->geometry(), 0, width, gaps);
  for (int i = 0; i < heads.size(); ++i) {
    if (i >= labels.size())
      labels << new QLabel(labels[0]->parentWidget());
    if (i >= boxes.size())
      boxes << new QLineEdit(boxes[0]->parentWidget());
    labels[i]->setText(heads[i].print_name());
    labels[i]->setObjectName(QStringLiteral("LBL_%1").arg(i));
    boxes[i]->setObjectName(heads[i].description.toLower());
    labels[i]->setGeometry(places[i].label);
    boxes[i]->setGeometry(places[i].box);
    // A child made after its parent is on screen stays hidden until shown.
    labels[i]->setVisible(true);
    boxes[i]->setVisible(true);
    if (i > 0)
      QWidget::setTabOrder(boxes[i - 1], boxes[i]);
  }
}
