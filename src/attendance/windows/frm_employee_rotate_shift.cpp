/*
 * Lists the employees on rotating shifts, each ticked at first, and passes the ticked ones on to
 * have their shifts rotated. The rows are loaded once in the constructor into listed_, and each
 * tick item keeps the index of its record there. Sorting may therefore reorder the table freely,
 * while the rotate step still finds the right record behind each tick. The duty sheet is printed
 * apart from the list and its ticks.
 */
#include "attendance/windows/frm_employee_rotate_shift.h"

#include "common/windows/button_strip.h"
#include "attendance/attendance_log.h"
#include "attendance/windows/attendance_window_parts.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The tick box leads each row of the list.
constexpr int kTickColumn = 0;

} // namespace

FRM_EMPLOYEE_ROTATE_SHIFT::FRM_EMPLOYEE_ROTATE_SHIFT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_ROTATE_SHIFT"), QStringLiteral("Rotate Shift"),
                      QStringLiteral("Rotate Shift"), {0, 0, 9990, 12285}})
{
  LSV_SHIFT = make_list_view(this, QStringLiteral("LSV_SHIFT"),
                             {QStringLiteral("Rotate Shift"), QStringLiteral("Employee Code"),
                              QStringLiteral("Employee Name"), QStringLiteral("Designation"),
                              QStringLiteral("Department"), QStringLiteral("Current Shift")},
                             {1300, 1500, 3000, 1800, 1800, 1800});
  BTN_ROTATE = button(QStringLiteral("BTN_ROTATE"), QStringLiteral("Rotate Shift"),
                      &FRM_EMPLOYEE_ROTATE_SHIFT::BTN_ROTATE_Click);
  BTN_PRINT = button(QStringLiteral("BTN_PRINT"), QStringLiteral("Print Duty Sheet"),
                     &FRM_EMPLOYEE_ROTATE_SHIFT::BTN_PRINT_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  // The first character of the rights string must be '1' for rotating. BTN_ROTATE_Click tests it
  // again, so the rule does not rest on the button state alone.
  BTN_ROTATE->setEnabled(rights().startsWith(u'1'));
  auto* buttons = button_strip({BTN_ROTATE, BTN_PRINT, BTN_EXIT});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LSV_SHIFT, 1);
  layout->addLayout(buttons);

  // A click on a heading sorts by its column, a further click the other way round.
  LSV_SHIFT->horizontalHeader()->setSectionsClickable(true);
  on(LSV_SHIFT->horizontalHeader(), &QHeaderView::sectionClicked, "LSV_SHIFT_ColumnClick", [this](int column) {
    // One direction is shared by all columns and flips after each sort: a first click on the code
    // column sorts ascending, and a click on the name column after it sorts descending.
    LSV_SHIFT->sortItems(column, order_);
    order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  });
  guarded("Form_Load", [this] {
    listed_ = rotating_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, today(), Rotating::Regular);
    for (int row = 0; row < listed_.size(); ++row) {
      const RotatingEmployee& e = listed_[row];
      set_list_row(LSV_SHIFT, row, {QString(), e.ecode, e.name, e.designation, e.department, e.shift});
      QTableWidgetItem* tick = LSV_SHIFT->item(row, kTickColumn);
      tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
      tick->setCheckState(Qt::Checked);
      // The load position travels with the item when the table is sorted. A record loaded at index
      // 4 and sorted to row 0 still leads back to listed_[4].
      tick->setData(Qt::UserRole, row);
    }
  });
}

// Falls back to the work date when the clock gives no valid reading, so callers get a date to work
// with.
QDate FRM_EMPLOYEE_ROTATE_SHIFT::today()
{
  const QDateTime now = attendance_now(ctx_);
  return now.isValid() ? now.date() : ctx_.DTP_WRKDT;
}

void FRM_EMPLOYEE_ROTATE_SHIFT::BTN_ROTATE_Click()
{
  if (!rights().startsWith(u'1'))
    return;
  // Collected in the order now on screen. With nothing ticked the list is empty and is passed on
  // all the same.
  QList<RotatingEmployee> ticked;
  for (int row = 0; row < LSV_SHIFT->rowCount(); ++row) {
    const QTableWidgetItem* tick = LSV_SHIFT->item(row, kTickColumn);
    if (tick->checkState() == Qt::Checked)
      ticked << listed_.value(tick->data(Qt::UserRole).toInt());
  }
  // Without a result the window stays open with its ticks, so the rotation can be tried again;
  // after success it closes, since the shifts listed would be out of date.
  if (!run_tool(ctx_, QStringLiteral("Rotating the shifts"),
                another_workstation_message(QStringLiteral("the shifts of the employees ticked")), &rotate_shifts,
                ticked))
    return;
  ctx_.ui->message_box(QStringLiteral("Shift Rotation Complete"), msgbox::OkOnly, {});
  close_window();
}

void FRM_EMPLOYEE_ROTATE_SHIFT::BTN_PRINT_Click()
{
  print_duty_sheet(ctx_, today());
}
