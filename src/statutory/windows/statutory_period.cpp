/*
 * Builds the employee choice as four multi-selection lists in a two by two grid, and a group of
 * three radio buttons for the order of the members. The lists are filled in the constructor with
 * every entry chosen, so an untouched frame narrows nothing. A window reads the result through
 * filter() and order(), which look at the widgets afresh on each call. When the select-all offer
 * is on, the frame filters its own lists' events and asks through the context's message box, so
 * the context must outlive it.
 */
#include "statutory/windows/statutory_period.h"

#include "common/app_context.h"
#include "common/windows/list_widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QListWidget* make_list(QWidget* parent, const char* name, const QStringList& items)
{
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->addItems(items);
  SELECT_ALL(list, true);
  return list;
}

// Gives an empty list both when every entry is selected and when none is, so clearing a list does
// not mean "nobody". With three entries, selecting two returns those two texts; selecting three or
// zero returns nothing.
QStringList narrowing(const QListWidget* list)
{
  QStringList chosen;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected())
      chosen << list->item(i)->text();
  return chosen.size() == list->count() ? QStringList() : chosen;
}

} // namespace

PostingListsFrame::PostingListsFrame(AppContext& ctx, const PostingLists& lists, bool select_all_offer, QWidget* parent)
  : QWidget(parent), ctx_(ctx)
{
  LST_DEPARTMENT = make_list(this, "LST_DEPARTMENT", lists.departments);
  LST_CATEGORY = make_list(this, "LST_CATEGORY", lists.categories);
  LST_GRADE = make_list(this, "LST_GRADE", lists.grades);
  LST_LEVEL = make_list(this, "LST_LEVEL", lists.levels);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QStringList headings{QStringLiteral("Department"), QStringLiteral("Category"), QStringLiteral("Grade"),
                             QStringLiteral("Level")};
  const QList<QListWidget*> all = this->lists();
  // Each list sits right below its heading, two pairs across: for i = 3 the heading goes to row 2,
  // column 1 and the list to row 3, column 1.
  for (int i = 0; i < all.size(); ++i) {
    auto* heading = new QLabel(headings[i], this);
    heading->setObjectName(QStringLiteral("LBL_") + all[i]->objectName());
    layout->addWidget(heading, (i / 2) * 2, i % 2);
    layout->addWidget(all[i], (i / 2) * 2 + 1, i % 2);
    if (select_all_offer) {
      all[i]->installEventFilter(this);
      // Mouse presses arrive at the viewport and keys at the list itself, so both need the filter.
      all[i]->viewport()->installEventFilter(this);
    }
  }
}

PostingFilter PostingListsFrame::filter() const
{
  return {narrowing(LST_DEPARTMENT), narrowing(LST_CATEGORY), narrowing(LST_GRADE), narrowing(LST_LEVEL)};
}

bool PostingListsFrame::eventFilter(QObject* watched, QEvent* event)
{
  for (QListWidget* list : lists()) {
    if (watched != list && watched != list->viewport())
      continue;
    const bool shift_up = event->type() == QEvent::KeyRelease &&
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift;
    const bool right_click = event->type() == QEvent::MouseButtonPress &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (shift_up || right_click) {
      offer_select_all(list);
      // The right click is consumed, so it does not also change the selection of the entry under
      // it; the Shift release still reaches the list.
      return right_click;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PostingListsFrame::offer_select_all(QListWidget* list)
{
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
  // The enum value is the index into options(), so the enumerators must keep the order of the
  // buttons.
  options().at(static_cast<int>(chosen))->setChecked(true);
}

MemberOrder MemberOrderBox::order() const
{
  if (OPT_ORDER_0->isChecked())
    return MemberOrder::PfNumber;
  return OPT_ORDER_1->isChecked() ? MemberOrder::Name : MemberOrder::Department;
}
