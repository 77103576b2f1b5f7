/*
 * Provides the statutory windows with a caption naming the work month, a frame of four class lists
 * and a choice of member order. The frame's lists are created without entries: fill() reads the
 * classes from the database and puts them in, so it has to run before a choice can be made. Layout
 * and event filters are set up once in the constructor, and later calls reach the lists through
 * lists(), whose order also fixes which heading each one gets.
 */
#include "statutory/windows/statutory_window_parts.h"

#include "common/app_context.h"
#include "common/windows/choice_lists.h"
#include "common/windows/list_widgets.h"
#include "statutory/statutory_period.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString working_on_caption(const QString& caption, const QDate& work_date)
{
  return caption + QStringLiteral(" YOU ARE WORKING ON  ") + english_date(work_date, QStringLiteral("MMMM-yyyy"));
}

PostingListsFrame::PostingListsFrame(AppContext& ctx, bool select_all_offer, QWidget* parent)
  : QWidget(parent), ctx_(ctx)
{
  setObjectName(QStringLiteral("FRAM_LISTS"));
  LST_DEPARTMENT = choice_list(this, QStringLiteral("LST_DEPARTMENT"));
  LST_CATEGORY = choice_list(this, QStringLiteral("LST_CATEGORY"));
  LST_GRADE = choice_list(this, QStringLiteral("LST_GRADE"));
  LST_LEVEL = choice_list(this, QStringLiteral("LST_LEVEL"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The headings are matched to lists() by position, so a change to the order of one needs the
  // same change in the other.
  const QStringList headings{QStringLiteral("Department"), QStringLiteral("Category"), QStringLiteral("Grade"),
                             QStringLiteral("Level")};
  const QList<QListWidget*> all = this->lists();
  for (int i = 0; i < all.size(); ++i) {
    auto* heading = new QLabel(headings[i], this);
    heading->setObjectName(QStringLiteral("LBL_") + all[i]->objectName());
    heading->setBuddy(all[i]);
    heading->setFrameShape(QFrame::Panel);
    heading->setAlignment(Qt::AlignCenter);
    // Integer division picks the pair of rows and the remainder the column: i = 2 puts the heading
    // at row 2, column 0 and its list at row 3 below it.
    layout->addWidget(heading, (i / 2) * 2, i % 2);
    layout->addWidget(all[i], (i / 2) * 2 + 1, i % 2);
    if (select_all_offer) {
      all[i]->installEventFilter(this);
      // A list's mouse events are delivered to its viewport while key events go to the list, so
      // watching just one would lose half of the offer.
      all[i]->viewport()->installEventFilter(this);
    }
  }
}

// Runs after a window's install step for each list, since a size policy set earlier could be
// replaced by that step.
void PostingListsFrame::expand(QListWidget* list)
{
  list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PostingListsFrame::fill(db::Connection& conn, ClassListOrder order)
{
  fill_class_lists(lists(), read_class_lists(conn, order, ClassListNulls::First));
}

bool PostingListsFrame::eventFilter(QObject* watched, QEvent* event)
{
  // The filter is installed on two objects per list, and either one leads back to the same list
  // here.
  for (QListWidget* list : lists()) {
    if (watched != list && watched != list->viewport())
      continue;
    const bool shift_up = event->type() == QEvent::KeyRelease &&
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift;
    const bool right_click = event->type() == QEvent::MouseButtonPress &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (shift_up || right_click) {
      offer_select_all(list);
      // Returning true for the right click stops the list from handling the press as a selection;
      // a released Shift is passed on, so the list still sees the key go up.
      return right_click;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PostingListsFrame::offer_select_all(QListWidget* list)
{
  // The offer is to clear only when every entry is selected: with 4 of 5 chosen it reads SELECT
  // ALL, with 5 of 5 UNSELECT ALL.
  const bool all = SELECTED_COUNT(list) == list->count();
  const QString prompt = all ? QStringLiteral("UNSELECT ALL") : QStringLiteral("SELECT ALL");
  if (ctx_.ui->message_box(prompt, msgbox::YesNo, QStringLiteral("WARNING")) == msgbox::Yes)
    SELECT_ALL(list, !all);
}

MemberOrderBox::MemberOrderBox(MemberOrder chosen, QWidget* parent, const QString& pf_caption) : QGroupBox(parent)
{
  setObjectName(QStringLiteral("FRAM_ORDER"));
  OPT_ORDER_0 = new QRadioButton(pf_caption, this);
  OPT_ORDER_1 = new QRadioButton(QStringLiteral("Name"), this);
  OPT_ORDER_2 = new QRadioButton(QStringLiteral("Department"), this);
  auto* layout = new QVBoxLayout(this);
  int i = 0;
  for (QRadioButton* o : options()) {
    o->setObjectName(QStringLiteral("OPT_ORDER_%1").arg(i++));
    layout->addWidget(o);
  }
  // Checks the button whose position equals the enum value; at() requires that value to be within
  // 0 to 2.
  options().at(static_cast<int>(chosen))->setChecked(true);
}

MemberOrder MemberOrderBox::order() const
{
  // Radio buttons in one group exclude each other, so two tests are enough and Department is what
  // remains.
  if (OPT_ORDER_0->isChecked())
    return MemberOrder::PfNumber;
  return OPT_ORDER_1->isChecked() ? MemberOrder::Name : MemberOrder::Department;
}
