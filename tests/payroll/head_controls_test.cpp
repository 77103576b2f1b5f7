/*
 * Checks how label and box pairs for the salary heads are laid out, first as plain rectangles and
 * then on real widgets. The first pair gives the sizes and the starting point, and the others
 * follow from it, line by line, within the width given.
 */
#include "payroll/windows/head_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(HeadControls, PairsFillALineThenStartTheNext)
{
  const QRect label0(120, 360, 1000, 285);
  const QRect box0(1160, 360, 1200, 285);
  const int pair = 1200 + 40 + 1000 + 60;
  // The width is 2 * 2300 + 100 = 4700. The second pair ends at 3400 + 1200 = 4600 and fits; a
  // third would not, so five heads fill lines of two, two and one.
  const QList<HeadControlPlace> places = arrange_head_places(5, label0, box0, 10, 2 * pair + 100);
  ASSERT_EQ(places.size(), 5);
  EXPECT_EQ(places[1].label.topLeft(), QPoint(120 + 1000 + 1200 + 40, 360));
  EXPECT_EQ(places[1].box.topLeft(), QPoint(places[1].label.left() + 1000 + 40, 360));
  EXPECT_EQ(places[2].label.topLeft(), QPoint(120, 360 + 285 + 80));
  EXPECT_EQ(places[2].box.topLeft(), QPoint(1160, 360 + 285 + 80));
  EXPECT_EQ(places[3].label.top(), places[2].label.top());
  EXPECT_EQ(places[4].label.left(), 120);
  EXPECT_EQ(places[4].label.top(), 360 + 2 * (285 + 80));
  // Tab numbers run label, box, label, box from 10, so the third pair gets 14 and 15.
  EXPECT_EQ(places[2].label_tab, 14);
  EXPECT_EQ(places[2].box_tab, 15);
  // A width that holds one pair puts every pair on a line of its own.
  for (const HeadControlPlace& p : arrange_head_places(3, label0, box0, 0, pair))
    EXPECT_EQ(p.label.left(), 120);
  EXPECT_TRUE(arrange_head_places(0, label0, box0, 0, pair).isEmpty());
}

TEST(HeadControls, WindowGetsOneLabelAndBoxPerHead)
{
  QWidget window;
  QList<QLabel*> labels{new QLabel(&window)};
  QList<QLineEdit*> boxes{new QLineEdit(&window)};
  labels[0]->setGeometry(8, 24, 66, 19);
  boxes[0]->setGeometry(77, 24, 80, 19);
  QList<SalaryHead> heads;
  for (const char* name : {"BASIC", "HRA", "DA"}) {
    SalaryHead h;
    h.description = QString::fromLatin1(name);
    h.col_name = h.description + QStringLiteral(" PAY");
    heads << h;
  }
  ARRANGE_HEAD_CONTROLS(heads, labels, boxes, 400);
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(labels[2]->text(), QStringLiteral("DA PAY"));
  // A box is named after the head's description in lower case, while its label shows col_name.
  EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("hra")), boxes[1]);
  EXPECT_EQ(boxes[1]->y(), 24);
  EXPECT_GT(boxes[2]->y(), 24);
  heads.removeLast();
  ARRANGE_HEAD_CONTROLS(heads, labels, boxes, 400);
  EXPECT_EQ(boxes.size(), 2);
}

} // namespace
