#pragma once

#include "common/windows/entry_window.h"

#include <QList>

#include <functional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

// The base of the attendance windows, with the parts several of them lay out alike: the
// employee's post, the leave asked for and the list of pending applications.
class AttendanceWindow : public EntryWindow {
  Q_OBJECT
protected:
  using EntryWindow::EntryWindow;

  // Designation and department side by side in `row` of the grid, the category below.
  void lay_out_post(QGridLayout* grid, int row, QLabel* designation, QLabel* department, QLabel* category);
  // The leave type, the period (from, to) and the reason in three rows of the grid from `row` on.
  void lay_out_request(QGridLayout* grid, int row, QComboBox* type, const QList<QDateEdit*>& period,
                       QLineEdit* reason);
  // The pending list in its frame, the decision frame under it and the buttons in a row below.
  void lay_out_pending(QWidget* frame, QTableWidget* list, QWidget* decision, const QList<QPushButton*>& buttons);
  // A pending application the list moves to is loaded while the `decision` frame is hidden; a
  // double click or Enter takes it up.
  void on_pending_list(QTableWidget* list, const QWidget* decision, std::function<void(int)> load,
                       std::function<void(int)> take_up);
};
