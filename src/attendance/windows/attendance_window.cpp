/*
 * Arranges widgets that the derived windows have already made, and ties the pending list's signals
 * to handlers those windows supply. The layout methods keep no state, so the caller chooses the
 * starting row and must leave room for the rows each part takes.
 */
#include "attendance/windows/attendance_window.h"

#include "common/windows/button_strip.h"
#include "attendance/windows/attendance_window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

void AttendanceWindow::lay_out_post(QGridLayout* grid, int row, QLabel* designation, QLabel* department,
                                    QLabel* category)
{
  // Takes `row` and `row + 1`, so whatever follows in the grid starts at `row + 2`.
  add_captioned(grid, QStringLiteral("Designation"), designation, row, 0);
  add_captioned(grid, QStringLiteral("Department"), department, row, 2);
  add_captioned(grid, QStringLiteral("Category"), category, row + 1, 0);
}

void AttendanceWindow::lay_out_request(QGridLayout* grid, int row, QComboBox* type, const QList<QDateEdit*>& period,
                                       QLineEdit* reason)
{
  // `period` must hold two fields, the first day at 0 and the last at 1. The type and the reason
  // span three columns, the width of the from and to pair.
  grid->addWidget(label(QStringLiteral("Leave Required"), type), row, 0);
  grid->addWidget(type, row, 1, 1, 3, Qt::AlignLeft);
  add_captioned(grid, QStringLiteral("Leave Period"), period[0], row + 1, 0);
  grid->addWidget(label(QStringLiteral("To"), period[1]), row + 1, 2);
  grid->addWidget(period[1], row + 1, 3, Qt::AlignLeft);
  grid->addWidget(label(QStringLiteral("Reason"), reason), row + 2, 0);
  grid->addWidget(reason, row + 2, 1, 1, 3, Qt::AlignLeft);
}

void AttendanceWindow::lay_out_pending(QWidget* frame, QTableWidget* list, QWidget* decision,
                                       const QList<QPushButton*>& buttons)
{
  auto* row = button_strip(buttons);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(list, 1);
  column->addWidget(decision);
  column->addLayout(row);
}

void AttendanceWindow::on_pending_list(QTableWidget* list, const QWidget* decision, std::function<void(int)> load,
                                       std::function<void(int)> take_up)
{
  // The handler names are built from the list's object name, which must therefore be set before
  // this call.
  const QString name = list->objectName();
  on(list, &QTableWidget::currentCellChanged, name + QStringLiteral("_RowColChange"),
     [decision, load](int row, int, int, int) {
       // The signal also comes for a move between columns of one row, and with row -1 when no cell
       // is current, so `load` must cope with both.
       if (!decision->isVisible())
         load(row);
     });
  on(list, &QTableWidget::cellDoubleClicked, name + QStringLiteral("_DblClick"), [take_up](int row, int) { take_up(row); });
  on_list_enter(list, [this, list, name, take_up] {
    guarded(name + QStringLiteral("_KeyPress"), [list, take_up] { take_up(list->currentRow()); });
  });
}
