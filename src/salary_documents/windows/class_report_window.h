#pragma once

#include "common/windows/entry_window.h"
#include "salary_documents/employee_history.h"
#include "salary_documents/windows/report_choices.h"

#include <memory>

class QGroupBox;
class QLayout;
class QRadioButton;

// The base of the salary workbooks chosen by the department, category, grade and level lists and
// ordered by code, name or department: the lists, the order, "View Report" and "Exit" below the
// window's own fields.
class ClassReportWindow : public EntryWindow {
  Q_OBJECT
public:
  std::unique_ptr<ClassCheckLists> lists;
  QRadioButton* OPT_ORDER_0 = nullptr; // Code
  QRadioButton* OPT_ORDER_1 = nullptr; // Name
  QRadioButton* OPT_ORDER_2 = nullptr; // Department
  QPushButton* CMD_VIEWREPORT = nullptr;
  QPushButton* CMD_EXIT = nullptr;

public slots:
  virtual void CMD_VIEWREPORT_Click() = 0;

protected:
  using EntryWindow::EntryWindow;

  // The lists under the given captions, the order and the buttons, made after the window's own
  // fields so that Enter reaches them in this order.
  void make_report_controls(const QStringList& list_captions);
  // The window's fields on top, then the lists, the order and the buttons.
  void lay_out_report(QLayout* fields);
  // Name, unless Code or Department is chosen.
  HistoryOrder chosen_order() const;

private:
  QGroupBox* order_ = nullptr;
};
