/*
 * Marks or unmarks days for all employees in two steps. The first choice acts at once on the whole
 * work month; the other two open a date range, and marking waits for the range's own Apply button.
 * mode_ carries the choice from the first step to the second, so it must be set before
 * mark_for_all() runs. While the range is open the choices are disabled, which keeps mode_ and the
 * ticked option in agreement.
 */
#include "attendance/windows/frm_mark_monthly_holiday.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/windows/busy_wait.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FRM_MARK_MONTHLY_HOLIDAY::FRM_MARK_MONTHLY_HOLIDAY(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_MARK_MONTHLY_HOLIDAY"), QString(), QStringLiteral("Mark Monthly Holiday"),
                      {0, 0, 3420, 8160}})
{
  ctx_.DB_TYPE = QStringLiteral("SQL");
  setWindowTitle(QStringLiteral("MARK MONTHLY HOLIDAY Working Month  ")
                 + QLocale::c().toString(ctx_.DTP_WRKDT, QStringLiteral("MMMM-yyyy")));
  FRM_MMH = new QGroupBox(QStringLiteral("MARK MONTHLY HOLIDAY"), this);
  FRM_MMH->setObjectName(QStringLiteral("FRM_MMH"));
  const QList<QPair<QString, QString>> options = {
    {QStringLiteral("     WEEK DAY OFF"), QStringLiteral("Mark the week day off of employees for a month")},
    {QStringLiteral("     UN-MARK LEAVE"), QStringLiteral("Unmark the week day off of employees for a month")},
    {QStringLiteral("     FESTIVAL LEAVE"), QStringLiteral("Mark the Festival Leave of employees for a month")},
  };
  auto* choices = new QVBoxLayout(FRM_MMH);
  // The position in this list is the meaning of each button: the click handlers ask for OPT_WDO[0]
  // and OPT_WDO[1] by number, so a new order here needs the same change there.
  for (int i = 0; i < options.size(); ++i) {
    OPT_WDO << new QRadioButton(options[i].first, FRM_MMH);
    OPT_WDO.last()->setObjectName(QStringLiteral("OPT_WDO_%1").arg(i));
    OPT_WDO.last()->setToolTip(options[i].second);
    install(OPT_WDO.last(), Field::Check);
    choices->addWidget(OPT_WDO.last());
  }
  cmd_APPLY = button(QStringLiteral("cmd_APPLY"), QStringLiteral("&APPLY"), &FRM_MARK_MONTHLY_HOLIDAY::cmd_APPLY_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&XIT"), &EntryWindow::close_window);

  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  DTP_FRM = date_field(QStringLiteral("DTP_FRM"), QStringLiteral("dd-MMMM-yyyy"));
  DTP_TO = date_field(QStringLiteral("DTP_TO"), QStringLiteral("dd-MMMM-yyyy"));
  DTP_FRM->setDate(ctx_.DTP_WRKDT);
  DTP_TO->setDate(ctx_.DTP_WRKDT);
  CMD_APPLY1 = button(QStringLiteral("CMD_APPLY1"), QStringLiteral("&Apply"), &FRM_MARK_MONTHLY_HOLIDAY::CMD_APPLY1_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("&Cancel"), &FRM_MARK_MONTHLY_HOLIDAY::CMD_CANCEL_Click);
  CMD_EXIT1 = button(QStringLiteral("CMD_EXIT1"), QStringLiteral("E&xit"), &FRM_MARK_MONTHLY_HOLIDAY::CMD_EXIT1_Click);

  auto* range = new QHBoxLayout(Picture1);
  add_captioned(range, QStringLiteral("WEF"), DTP_FRM);
  add_captioned(range, QStringLiteral("WET"), DTP_TO);
  for (QPushButton* b : {CMD_APPLY1, CMD_CANCEL, CMD_EXIT1})
    range->addWidget(b);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmd_APPLY);
  buttons->addWidget(CMD_EXIT);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FRM_MMH);
  layout->addLayout(buttons);
  layout->addWidget(Picture1);
  layout->addStretch();
  // Comes after all the widgets are made, as show_range() uses the range panel, the choices and
  // the first Apply button.
  show_range(false);
  OPT_WDO[0]->setChecked(true);
  OPT_WDO[0]->setFocus();
}

// Switches between the two steps: either the range is visible or the choices can be used, not
// both.
void FRM_MARK_MONTHLY_HOLIDAY::show_range(bool shown)
{
  Picture1->setVisible(shown);
  FRM_MMH->setEnabled(!shown);
  cmd_APPLY->setEnabled(!shown);
}

void FRM_MARK_MONTHLY_HOLIDAY::cmd_APPLY_Click()
{
  if (OPT_WDO[0]->isChecked()) {
    mode_ = BulkMode::WeekOff;
    const QDate first = MONTH_FIRST_DATE(ctx_.DTP_WRKDT);
    // The last day is counted from the first, which is itself one of the days: for a month of 30
    // days, 29 are added to the 1st to reach the 30th.
    mark_for_all(first, first.addDays(DAYS_IN_MONTH(first) - 1));
    return;
  }
  mode_ = OPT_WDO[1]->isChecked() ? BulkMode::Unmark : BulkMode::Festival;
  // A festival starts from the work date each time, while an unmarking keeps the dates last
  // entered.
  if (mode_ == BulkMode::Festival) {
    DTP_FRM->setDate(ctx_.DTP_WRKDT);
    DTP_TO->setDate(ctx_.DTP_WRKDT);
  }
  show_range(true);
  focus_later(DTP_FRM);
}

// Each employee's month is marked under its lock, which another workstation's salary run or
// attendance entry may hold: on a connection of its own.
void FRM_MARK_MONTHLY_HOLIDAY::mark_for_all(const QDate& from, const QDate& to)
{
  run_tool(ctx_, QStringLiteral("Marking every employee"),
           another_workstation_message(
             QStringLiteral("the month of one of these employees (marking its attendance, or a salary run)")),
           &MARK_HOLIDAYS_FOR_ALL, mode_, from, to);
}

// Uses the mode stored when the range was opened. The range closes whatever came of the marking,
// as the result of run_tool is not looked at.
void FRM_MARK_MONTHLY_HOLIDAY::CMD_APPLY1_Click()
{
  mark_for_all(DTP_FRM->date(), DTP_TO->date());
  show_range(false);
  focus_later(OPT_WDO[1]);
}

// Stays in the range step with its dates and only returns to the first date; CMD_EXIT1_Click() is
// the way back to the choices.
void FRM_MARK_MONTHLY_HOLIDAY::CMD_CANCEL_Click()
{
  focus_later(DTP_FRM);
}

void FRM_MARK_MONTHLY_HOLIDAY::CMD_EXIT1_Click()
{
  show_range(false);
  OPT_WDO[0]->setChecked(true);
  focus_later(OPT_WDO[0]);
}
