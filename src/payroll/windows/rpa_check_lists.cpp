/*
 * Two windows that ask for a month, have a check list written to a text file and then hand that
 * file to the workbook export. The constructors build the fields and buttons and check the user's
 * right to the option last; the Excel buttons do the work. The export depends on the file, so it
 * runs only after the writer has reported success, and a failure ends in a message instead.
 */
#include "payroll/windows/rpa_check_lists.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "reports/excel_export.h"
#include "common/messages.h"
#include "common/user_rights.h"
#include "payroll/check_lists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A user who may not use the option is told so and the window closes.
void refuse_unless_allowed(AppContext& ctx, EntryWindow* window, const QString& menu_caption)
{
  if (may_use(ctx, menu_caption))
    return;
  SHOW_MESSAGE(ctx, 1, QStringLiteral("You are not allowed to use %1").arg(menu_caption));
  // The close is queued for the event loop, because this runs inside the window's constructor and
  // the object must be complete before it closes. Passing the window as context drops the call if
  // the window is destroyed first.
  QTimer::singleShot(0, window, &EntryWindow::close_window);
}

} // namespace

RPA_MONTHLY_ENTRY_CHECK_LIST::RPA_MONTHLY_ENTRY_CHECK_LIST(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_MONTHLY_ENTRY_CHECK_LIST"), QStringLiteral("Monthly Entry Check List"),
                      QStringLiteral("Monthly Entry Check List"), {0, 0, 3600, 6000}})
{
  const QList<QPair<const char*, const char*>> selections{
    {"DEPARTMENT", "D"}, {"CATEGORY", "N"}, {"GRADE", "G"}, {"LEVEL", "J"}};
  auto* fields = new QGridLayout;
  for (int i = 0; i < selections.size(); ++i) {
    QComboBox* list = list_field(QStringLiteral("CMB_SELECTION_%1").arg(i));
    // The lambda holds the loop's locals by reference, so it is valid only while this pass of the
    // loop runs.
    guarded("Form_Load", [&] { list->addItems(lookup_descriptions(ctx_, QString::fromLatin1(selections[i].second))); });
    // Qt makes the first item current when an empty list is filled; -1 undoes that, so the window
    // opens with nothing selected.
    list->setCurrentIndex(-1);
    CMB_SELECTION << list;
    add_captioned(fields, QString::fromLatin1(selections[i].first), list, i, 0);
  }
  // The working date decides the year of all twelve entries and the month preselected; the clock
  // stands in when no valid working date is set.
  const QDate work = ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date();
  QStringList months;
  for (int m = 1; m <= 12; ++m)
    months << QStringLiteral("%1-%2").arg(MONTH_NAME(Value(m)).toString()).arg(work.year());
  CMB_MON_YR = list_field("CMB_MON_YR", months);
  // Entries run from month 1 to 12 while indexes start at 0, so a working date in March selects
  // index 2.
  CMB_MON_YR->setCurrentIndex(work.month() - 1);
  // Row 4 follows the four selection rows, 0 to 3; a further selection would need this row moved
  // down.
  add_captioned(fields, QStringLiteral("MONTH/YEAR"), CMB_MON_YR, 4, 0);
  fields->setColumnStretch(2, 1);
  BTN_EXCEL = button("BTN_EXCEL", QStringLiteral("Excel"), &RPA_MONTHLY_ENTRY_CHECK_LIST::BTN_EXCEL_Click);
  CMD_CANCEL = button("CMD_CANCEL", QStringLiteral("Cancel"), &RPA_MONTHLY_ENTRY_CHECK_LIST::CMD_CANCEL_Click);
  CMD_EXIT = button("CMD_EXIT", QStringLiteral("Exit"), &EntryWindow::close_window);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addLayout(button_strip({BTN_EXCEL, CMD_CANCEL, CMD_EXIT}));
  refuse_unless_allowed(ctx_, this, QStringLiteral("Monthly Entry Check List"));
}

void RPA_MONTHLY_ENTRY_CHECK_LIST::BTN_EXCEL_Click()
{
  // Takes apart the text built in the constructor: the part before the first hyphen goes back
  // through MONTH_NAME to a number, the rest is the year. The entry for March 2024 gives 3 and
  // 2024.
  const QString chosen = CMB_MON_YR->currentText();
  const int month = static_cast<int>(MONTH_NAME(Value(chosen.section(u'-', 0, 0))).toInt());
  const int year = chosen.section(u'-', 1).toInt();
  // An empty text gives year 0, so without a month chosen the button does nothing.
  if (month < 1 || year < 1)
    return;
  // The indexes follow the order in which the constructor filled CMB_SELECTION; reordering the
  // selections there means reordering them here.
  const CheckListSelection selection{CMB_SELECTION[0]->currentText(), CMB_SELECTION[1]->currentText(),
                                     CMB_SELECTION[2]->currentText(), CMB_SELECTION[3]->currentText()};
  const QString path = monthly_entry_check_list_path();
  if (!write_monthly_entry_check_list(ctx_, QDate(year, month, 1), selection, path)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("%1 could not be written").arg(path));
    return;
  }
  EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("Monthly Entry Check List"));
}

void RPA_MONTHLY_ENTRY_CHECK_LIST::CMD_CANCEL_Click()
{
  // Only the four selections are cleared; the chosen month stays.
  for (QComboBox* list : CMB_SELECTION)
    list->setCurrentIndex(-1);
  focus_later(CMB_SELECTION.first());
}

RPA_OVER_TIME_CHECK_LIST::RPA_OVER_TIME_CHECK_LIST(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_OVER_TIME_CHECK_LIST"), QStringLiteral("Over Time Check List"),
                      QStringLiteral("Over Time Chek List"), {0, 0, 1950, 5400}})
{
  DTP_DT = date_field("DTP_DT", QStringLiteral("MMM-yyyy"));
  // Starts from the clock's date, not from the working date that the monthly window prefers.
  DTP_DT->setDate(ctx_.clock->now().date());
  BTN_EXCEL = button("BTN_EXCEL", QStringLiteral("Excel"), &RPA_OVER_TIME_CHECK_LIST::BTN_EXCEL_Click);
  BTN_EXIT = button("BTN_EXIT", QStringLiteral("Exit"), &EntryWindow::close_window);
  auto* month = new QHBoxLayout;
  add_captioned(month, QStringLiteral("Over Time for the Month of"), DTP_DT);
  month->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(month);
  layout->addLayout(button_strip({BTN_EXCEL, BTN_EXIT}));
  refuse_unless_allowed(ctx_, this, QStringLiteral("Over Time Chek List"));
}

void RPA_OVER_TIME_CHECK_LIST::BTN_EXCEL_Click()
{
  const QString path = overtime_check_list_path();
  QString nobody;
  // The field shows month and year only, but date() returns a full date, so the day passed on is
  // not fixed at 1 as it is in the monthly window.
  if (write_overtime_check_list(ctx_, DTP_DT->date(), path, &nobody)) {
    EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("Over Time Check List"));
    return;
  }
  // A false result has two causes: text in nobody is shown as it stands, and an empty nobody means
  // that the file could not be written.
  ctx_.ui->message_box(nobody.isEmpty() ? QStringLiteral("%1 could not be written").arg(path) : nobody, 0, QString());
}
