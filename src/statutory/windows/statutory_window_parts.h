#pragma once

#include "common/windows/choice_lists.h"
#include "common/windows/button_strip.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QHBoxLayout;
class QListWidget;
class QPushButton;
class QRadioButton;
struct AppContext;

// What the statutory report windows share: the choice of employees (the department, category,
// grade and level lists under their label strips, every entry chosen when filled, and the order of
// the provident fund members) and the caption with the work month. Their buttons stand in a
// button_strip() with the free room before them.

// The caption, " YOU ARE WORKING ON  " and the work date's month ("March-2025").
QString working_on_caption(const QString& caption, const QDate& work_date);

class PostingListsFrame final : public QWidget {
  Q_OBJECT
public:
  // With `select_all_offer` a Shift released or a right click in a list offers to choose or clear
  // every entry of that list.
  PostingListsFrame(AppContext& ctx, bool select_all_offer, QWidget* parent = nullptr);

  QListWidget* LST_DEPARTMENT;
  QListWidget* LST_CATEGORY;
  QListWidget* LST_GRADE;
  QListWidget* LST_LEVEL;
  QList<QListWidget*> lists() const { return {LST_DEPARTMENT, LST_CATEGORY, LST_GRADE, LST_LEVEL}; }

  // Gives each list the window's entry behaviour (`install(list)`); the lists then fill their
  // columns, which installing would have fixed at their first size.
  template <typename Install>
  void install_lists(Install&& install)
  {
    for (QListWidget* list : lists()) {
      install(list);
      expand(list);
    }
  }
  // Puts the classes into the lists in the order asked, each chosen, an entry without a code or
  // description first.
  void fill(db::Connection& conn, ClassListOrder order);
  // The entries chosen in each list that narrows the choice (some but not all chosen).
  ClassFilter filter() const { return chosen_classes(lists()); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static void expand(QListWidget* list);
  void offer_select_all(QListWidget* list);

  AppContext& ctx_;
};

class MemberOrderBox final : public QGroupBox {
  Q_OBJECT
public:
  // OPT_ORDER_0 "P.F Code" (or the caption given), OPT_ORDER_1 "Name", OPT_ORDER_2 "Department".
  MemberOrderBox(MemberOrder chosen, QWidget* parent = nullptr, const QString& pf_caption = QStringLiteral("P.F Code"));
  QList<QRadioButton*> options() const { return {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2}; }
  MemberOrder order() const;

  QRadioButton* OPT_ORDER_0;
  QRadioButton* OPT_ORDER_1;
  QRadioButton* OPT_ORDER_2;
};
