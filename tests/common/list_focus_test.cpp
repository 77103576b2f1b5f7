// A list field shows its selection in the desktop's selection colour only while it has the focus.
#include "common/windows/choice_lists.h"
#include "common/windows/list_widgets.h"
#include "support/selection_colour.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Ticked lists show their value by check marks, the other two by which entries are selected.
enum class Kind { Ticked, ChosenFrom, Choices };

// The background of the entry's line, past its text, as the list paints it now.
QColor colour_of_entry(QListWidget* list, int row)
{
  const QRect line = list->visualItemRect(list->item(row));
  // A few pixels in from the right end of the line, where short entries leave the plain
  // background.
  const QPoint past_text(line.right() - 4, line.center().y());
  // The item's rectangle is in viewport coordinates while the picture is of the whole list, frame
  // included, so the point is mapped first.
  return list->grab().toImage().pixelColor(list->viewport()->mapTo(list, past_text));
}

// Three entries; the first is chosen (the selection), the last is not.
QListWidget* make_list(Kind kind, QWidget* parent)
{
  const QStringList entries{QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday")};
  if (kind == Kind::Choices) {
    QListWidget* list = choice_list(parent, QStringLiteral("LST_CHOICES"));
    fill_choice_list(list, entries);
    // Takes the last entry out of the selection so that rows 0 and 2 can be compared; row 0 must
    // stay selected.
    list->item(2)->setSelected(false);
    // NoUpdate moves the current row without changing which entries are selected.
    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return list;
  }
  QListWidget* list = list_box(parent, QStringLiteral("LST_ENTRIES"));
  list->addItems(entries);
  if (kind == Kind::Ticked)
    for (int row = 0; row < list->count(); ++row) {
      list->item(row)->setFlags(list->item(row)->flags() | Qt::ItemIsUserCheckable);
      // The tick goes to the middle row, which is not compared, so that rows 0 and 2 have the same
      // check mark.
      list->item(row)->setCheckState(row == 1 ? Qt::Checked : Qt::Unchecked);
    }
  list->setCurrentRow(0);
  return list;
}

struct ListCase {
  const char* what;
  Kind kind;
  bool chosen_shows_without_focus; // the entry chosen still looks unlike one that is not
};

// GoogleTest finds this by the argument's type and prints the case by its words in place of its
// bytes; it must stay in the namespace of ListCase.
void PrintTo(const ListCase& k, std::ostream* os)
{
  *os << k.what;
}

class ListFocus : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFocus, TheSelectionColourShowsOnlyWhileTheListHasTheFocus)
{
  const ListCase& k = GetParam();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QListWidget* list = make_list(k.kind, &window);
  auto* next = new QLineEdit(&window);
  layout->addWidget(list);
  layout->addWidget(next);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // The window is active by now, without which the list would not really hold the focus and
  // hasFocus() would be false.
  list->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->hasFocus());
  EXPECT_GT(share_in_selection_colour(list), 0.0) << k.what << ": the focus is seen in the list";

  next->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(next->hasFocus());
  // Exactly zero: not one pixel may keep the selection colour once the focus has gone to the line
  // edit.
  EXPECT_EQ(share_in_selection_colour(list), 0.0) << k.what << ": the list looks like no field with the focus";
  // Compares whether rows 0 and 2 differ with whether they should. In a ticked list they must look
  // alike, as its selection means nothing to the user; in the others the chosen entry must still
  // stand out.
  EXPECT_EQ(colour_of_entry(list, 0) != colour_of_entry(list, 2), k.chosen_shows_without_focus) << k.what;
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFocus,
                         ::testing::Values(ListCase{"a ticked list, whose ticks are its value", Kind::Ticked, false},
                                           ListCase{"a list an entry is chosen from", Kind::ChosenFrom, true},
                                           ListCase{"a report's choices", Kind::Choices, true}));

} // namespace
