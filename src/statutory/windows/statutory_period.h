#pragma once

#include "statutory/statutory_rows.h"

#include <QGroupBox>
#include <QList>
#include <QWidget>

class QListWidget;
class QRadioButton;
struct AppContext;

// The choice of employees the provident fund windows share: the department, category, grade and
// level lists (every entry chosen at first) and the order of the members.

class PostingListsFrame final : public QWidget {
  Q_OBJECT
public:
  // With `select_all_offer` a Shift released or a right click in a list offers to choose or clear
  // every entry of that list.
  PostingListsFrame(AppContext& ctx, const PostingLists& lists, bool select_all_offer, QWidget* parent = nullptr);

  QListWidget* LST_DEPARTMENT;
  QListWidget* LST_CATEGORY;
  QListWidget* LST_GRADE;
  QListWidget* LST_LEVEL;
  QList<QListWidget*> lists() const { return {LST_DEPARTMENT, LST_CATEGORY, LST_GRADE, LST_LEVEL}; }

  // The entries chosen in each list that narrows the choice (some but not all chosen).
  PostingFilter filter() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
