/*
 * Marks leave over a range of days, or books the in and out times of a day, for one employee in
 * the work month. Picking an employee fills the leave list and the day list, and a row chosen in
 * the leave list closes the window, changes the employee or opens one of two entry frames. Both
 * lists are disabled while a frame is open, and browse_lists() enables them again after Cancel or
 * a finished Apply. choices_ and time_codes_ run parallel to the leave-list rows, and chosen_
 * carries the row from the choice to Apply.
 */
#include "attendance/windows/frm_employee_attendence.h"

#include "attendance/attendance_log.h"
#include "attendance/attendance_marking.h"
#include "attendance/leave_balance.h"
#include "attendance/leave_types.h"
#include "attendance/windows/attendance_window_parts.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/user_rights.h"
#include "db/value.h"
#include "employees/employee.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matters: the commands are told apart by their position here, 0 for un-marking, 1 for
// another employee and 2 for closing.
const QStringList kCommands = {QStringLiteral("Un-Mark Leave"), QStringLiteral("Change Employee"), QStringLiteral("Exit")};
// Both enums follow the column order given to make_list_view() in build() and have to change with
// it. The last six leave columns have a width of 0 there.
enum LeaveColumn { Code, Description, Opening, Eligible, Availed, Balance, AskTime, Half, Statutory, Accumulate,
                   AccumulateMax, IncludeWdo };
enum DayColumn { Weekday, Date, FirstHalf, SecondHalf, InTime, OutTime };

QString figure(double value) { return number_text(value); }
QString flag(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

// Counts from midnight and drops the seconds, so 09:30:45 gives 570. An invalid time would give
// -61, which is why the callers test the clock reading first.
int minutes_of(const QTime& t) { return t.hour() * 60 + t.minute(); }

} // namespace

FRM_EMPLOYEE_ATTENDENCE::FRM_EMPLOYEE_ATTENDENCE(AppContext& ctx)
  : EmployeePickWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_ATTENDENCE"), QStringLiteral("Employee Attencence"),
                      QStringLiteral("Employee Attendance"), {0, 0, 9180, 15240}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] {
    list_employees(month_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, TimeSheets::OfUser,
                                   ctx_.DCMB_USERNAME));
  });
  // The entry frames are created as ordinary children and would appear together with the window;
  // this hides them and starts with no employee and no chosen row.
  CLEAR_ATTENDANCE_EMPLOYEE();
  TXT_ECODE->setFocus();
}

void FRM_EMPLOYEE_ATTENDENCE::build()
{
  LBL_HD = new QLabel(attendance_heading(ctx_.DTP_WRKDT), this);
  LBL_HD->setObjectName(QStringLiteral("LBL_HD"));
  LBL_HD->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  make_employee_fields({72, 84});
  LBL_Design = make_value_label(this, "LBL_Design");
  LBL_DEPT = make_value_label(this, "LBL_DEPT");

  LSV_LEAVE = make_list_view(this, QStringLiteral("LSV_LEAVE"),
                             {QStringLiteral("Leave Code"), QStringLiteral("Leave Description"), QStringLiteral("Opening"),
                              QStringLiteral("Elegible"), QStringLiteral("Availed"), QStringLiteral("Balance"),
                              QStringLiteral("ASK_TIME"), QStringLiteral("HALF"), QStringLiteral("STATUTORY"),
                              QStringLiteral("ACCUMULATE"), QStringLiteral("ACCUMULATE_MAX"), QStringLiteral("INCLUDE_WDO")},
                             {1700, 1500, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0, 0});
  LSV_DAY = make_list_view(this, QStringLiteral("LSV_DAY"),
                           {QStringLiteral("Day of Week"), QStringLiteral("Date"), QStringLiteral("First Half"),
                            QStringLiteral("Second Half"), QStringLiteral("In Time"), QStringLiteral("Out Time")},
                           {1300, 1300, 1100, 1100, 900, 900});

  FRAM_LEAVE = new QGroupBox(this);
  FRAM_LEAVE->setObjectName(QStringLiteral("FRAM_LEAVE"));
  DTP_LEAVE = date_field(QStringLiteral("DTP_LEAVE"));
  DTP_TO = date_field(QStringLiteral("DTP_TO"));
  FRAM_HALF = new QGroupBox(this);
  FRAM_HALF->setObjectName(QStringLiteral("FRAM_HALF"));
  // The captions stand in the order of DayPart: start_marking() turns a part into a button index
  // and BTN_LEAVE_Click() turns the index back into a part.
  const QStringList parts = {QStringLiteral("Full Day"), QStringLiteral("First Half"), QStringLiteral("Second Half")};
  for (int i = 0; i < parts.size(); ++i) {
    opt_Full << new QRadioButton(parts[i], FRAM_HALF);
    opt_Full.last()->setObjectName(QStringLiteral("opt_Full_%1").arg(i));
    install(opt_Full.last(), Field::Check);
  }
  BTN_LEAVE = button(QStringLiteral("BTN_LEAVE"), QStringLiteral("Apply"), &FRM_EMPLOYEE_ATTENDENCE::BTN_LEAVE_Click);
  BTN_CANCEL_LEAVE = button(QStringLiteral("BTN_CANCEL_LEAVE"), QStringLiteral("CANCEL"),
                            &FRM_EMPLOYEE_ATTENDENCE::BTN_CANCEL_LEAVE_Click);

  FRAM_TIME = new QGroupBox(this);
  FRAM_TIME->setObjectName(QStringLiteral("FRAM_TIME"));
  DTP_TIME = date_field(QStringLiteral("DTP_TIME"));
  MTXT_INTIME = time_field(QStringLiteral("MTXT_INTIME"));
  MTXT_OUTTIME = time_field(QStringLiteral("MTXT_OUTTIME"));
  BTN_TIME = button(QStringLiteral("BTN_TIME"), QStringLiteral("APPLY"), &FRM_EMPLOYEE_ATTENDENCE::BTN_TIME_Click);
  BTN_CANCEL_TIME = button(QStringLiteral("BTN_CANCEL_TIME"), QStringLiteral("CANCEL"),
                           &FRM_EMPLOYEE_ATTENDENCE::BTN_CANCEL_LEAVE_Click);

  pick_employee([this](const ListedEmployee& e) { show_employee(e); }, [this] { CLEAR_ATTENDANCE_EMPLOYEE(); });
  // Picking a name from the drop-down does not leave the field, so the check that normally waits
  // for that is run at once.
  on(DC_NAME, &QComboBox::activated, "DC_NAME_Click", [this] { DC_NAME_Validate(); });
  // A click on row 3 first raises currentCellChanged, which drops the earlier choice, and then
  // cellClicked, which sets chosen_ to 3. Moving down to row 4 with the keys sets it to -1, and
  // Enter falls back on the current row.
  on(LSV_LEAVE, &QTableWidget::cellClicked, "LSV_LEAVE_Click", [this](int row, int) { chosen_ = row; });
  // Moving to another row with the keys unchooses the clicked one: Enter acts on the row shown.
  on(LSV_LEAVE, &QTableWidget::currentCellChanged, "LSV_LEAVE_ItemClick", [this](int row, int, int, int) {
    if (row != chosen_)
      chosen_ = -1;
  });
  on(LSV_LEAVE, &QTableWidget::cellDoubleClicked, "LSV_LEAVE_DblClick", [this](int row, int) { choose_leave_row(row); });
  on_list_enter(LSV_LEAVE, [this] {
    guarded("LSV_LEAVE_KeyPress", [this] { choose_leave_row(chosen_ >= 0 ? chosen_ : LSV_LEAVE->currentRow()); });
  });
  // Keeps the range from turning round when its start moves: with an end on the 10th, a start set
  // to the 12th takes the end to the 12th. A start moved to an earlier day leaves the end alone.
  on(DTP_LEAVE, &QDateEdit::dateChanged, "DTP_LEAVE_Validate", [this](const QDate& from) {
    if (DTP_TO->date() < from)
      DTP_TO->setDate(from);
  });
  // Refills the times only for a day changed in the open frame by someone allowed to change it.
  // The date set by start_time_booking() arrives while the frame is still hidden and is ignored
  // here.
  on(DTP_TIME, &QDateEdit::dateChanged, "DTP_TIME_LostFocus", [this](const QDate& day) {
    if (FRAM_TIME->isVisible() && DTP_TIME->isEnabled())
      fill_times_of(day);
  });
  for (QPushButton* b : {BTN_CANCEL_LEAVE, BTN_CANCEL_TIME})
    skips_checks(b);
}

void FRM_EMPLOYEE_ATTENDENCE::lay_out()
{
  auto* employee = new QGridLayout(FRAM_EMP);
  add_captioned(employee, QStringLiteral("Code"), TXT_ECODE, 0, 0);
  add_captioned(employee, QStringLiteral("Name"), DC_NAME, 0, 2);
  add_captioned(employee, QStringLiteral("Designation"), LBL_Design, 1, 0);
  add_captioned(employee, QStringLiteral("Department"), LBL_DEPT, 1, 2);
  employee->addWidget(IMG_EMP, 0, 4, 2, 1);
  employee->setColumnStretch(5, 1);

  auto* half = new QHBoxLayout(FRAM_HALF);
  for (QRadioButton* option : opt_Full)
    half->addWidget(option);
  auto* leave = new QHBoxLayout(FRAM_LEAVE);
  add_captioned(leave, QStringLiteral("From"), DTP_LEAVE);
  add_captioned(leave, QStringLiteral("To"), DTP_TO);
  leave->addWidget(FRAM_HALF);
  leave->addWidget(BTN_LEAVE);
  leave->addWidget(BTN_CANCEL_LEAVE);
  leave->addStretch();
  lay_out_times(FRAM_TIME, DTP_TIME, MTXT_INTIME, MTXT_OUTTIME, BTN_TIME, BTN_CANCEL_TIME);

  auto* lists = new QHBoxLayout;
  // Both lists show their columns whole on the screen of the design and above.
  lists->addWidget(LSV_LEAVE, 21);
  lists->addWidget(LSV_DAY, 20);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_HD);
  layout->addWidget(FRAM_EMP);
  layout->addLayout(lists, 1);
  layout->addWidget(FRAM_LEAVE);
  layout->addWidget(FRAM_TIME);
}

// The day the leave frame, and a supervisor's time frame, open on, settled by starting_day() from
// the work date and the current date. Without a valid clock reading the work date is passed for
// both.
QDate FRM_EMPLOYEE_ATTENDENCE::today()
{
  const QDateTime now = attendance_now(ctx_);
  return starting_day(ctx_.DTP_WRKDT, now.isValid() ? now.date() : ctx_.DTP_WRKDT);
}

// SHOW_EMPLOYEE_ATTENDANCE() takes no argument and works from shown_, so it comes after the pick
// has been shown.
void FRM_EMPLOYEE_ATTENDENCE::show_employee(const ListedEmployee& e)
{
  show_picked(e);
  show_employee_photo(ctx_, IMG_EMP, e.ecode);
  SHOW_EMPLOYEE_ATTENDANCE();
}

// Rebuilds both lists for the shown employee, after a pick and again after each successful Apply,
// so that the balances and days come from what is now stored. The employee fields stay disabled
// until "Change Employee" is chosen.
void FRM_EMPLOYEE_ATTENDENCE::SHOW_EMPLOYEE_ATTENDANCE()
{
  if (!shown_)
    return;
  TXT_ECODE->setText(shown_->ecode);
  LBL_Design->setText(shown_->designation);
  LBL_DEPT->setText(shown_->department);
  FRAM_EMP->setEnabled(false);
  TXT_ECODE->setEnabled(false);
  DC_NAME->setEnabled(false);
  // Runs before any balance or day is read; when it returns false, neither list is rebuilt.
  if (!complete_month_days(ctx_, shown_->ecode, ctx_.DTP_WRKDT, shown_->wdoff))
    return;
  // The rows and the two parallel lists are emptied together and then grow by one entry each per
  // leave type and per command. With five leave types, rows 0 to 4 are the types and rows 5 to 7
  // the commands.
  LSV_LEAVE->setRowCount(0);
  choices_.clear();
  time_codes_.clear();
  for (const LeaveDefinition& type : company_leave_types(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER))
    SHOW_LEAVE_BALANCE(type);
  for (const QString& command : kCommands) {
    const int row = LSV_LEAVE->rowCount();
    set_list_row(LSV_LEAVE, row, {command, QString(), {}, {}, {}, {}, flag(false), flag(false), flag(false), flag(false),
                                  flag(false), flag(false)});
    LeaveChoice choice;
    // Only the first command goes on to start_marking() and needs its choice; the other two
    // entries just keep the indexes in step.
    choice.unmark = command == kCommands[0];
    choices_ << choice;
    time_codes_ << false;
  }
  FILL_DAY_LIST();
  LSV_LEAVE->setFocus();
}

// Adds one leave type to the list and its entry to both parallel lists. Without a balance the four
// figures stay blank and the choice carries none, which start_marking() counts as zero. The
// opening figure shows 0 unless the balance is carried.
void FRM_EMPLOYEE_ATTENDENCE::SHOW_LEAVE_BALANCE(const LeaveDefinition& type)
{
  const std::optional<LeaveBalance> b = leave_balance(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, shown_->ecode, type,
                                                      ctx_.DTP_WRKDT, ctx_.YEAR_FROM.isValid() ? ctx_.YEAR_FROM
                                                                                                : ctx_.DTP_WRKDT);
  QStringList row{type.lcode.trimmed(), type.description};
  if (b)
    row << (b->carried ? figure(b->opening) : QStringLiteral("0")) << figure(b->entitled) << figure(b->availed)
        << figure(b->balance);
  else
    row << QString() << QString() << QString() << QString();
  row << flag(type.ask_time) << flag(type.half) << flag(type.statutory) << flag(type.accumulate)
      << figure(type.accumulate_max) << flag(type.include_wdo);
  set_list_row(LSV_LEAVE, LSV_LEAVE->rowCount(), row);
  LeaveChoice choice{type.lcode.trimmed(), false, type.half, type.include_wdo, type.statutory, std::nullopt};
  if (b)
    choice.balance = b->balance;
  choices_ << choice;
  time_codes_ << type.ask_time;
}

// Gives every day of the month a row, so that the row number is the day less one: the 17th is row
// 16. start_marking() and start_time_booking() find a day's cells that way, so days without a
// record must keep their row, with only the weekday and date filled.
void FRM_EMPLOYEE_ATTENDENCE::FILL_DAY_LIST()
{
  LSV_DAY->setRowCount(0);
  const QDate first = MONTH_FIRST_DATE(ctx_.DTP_WRKDT);
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  const QMap<QDate, DayRecord> days = load_days(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, shown_->ecode, first, last);
  // The C locale keeps the weekday names in English whatever the system's language is.
  const QLocale english = QLocale::c();
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    QStringList row{english.dayName(d.dayOfWeek()), d.toString(QStringLiteral("dd/MM/yyyy"))};
    const auto found = days.constFind(d);
    if (found != days.cend()) {
      const QString code = found->lcode;
      const QString wrk = QStringLiteral("WRK");
      // A half day shows the code in its own half and WRK in the other: code CL on the first half
      // gives CL and WRK, on the second half WRK and CL. A whole day shows CL twice.
      row << (found->half == DayPart::SecondHalf ? wrk : code) << (found->half == DayPart::FirstHalf ? wrk : code)
          << found->intime << found->outtime;
    }
    set_list_row(LSV_DAY, first.daysTo(d), row);
  }
}

// Empties everything that belongs to an employee and hides both entry frames. It does not enable
// the employee fields; choose_leave_row() does that when another employee is to be picked.
void FRM_EMPLOYEE_ATTENDENCE::CLEAR_ATTENDANCE_EMPLOYEE()
{
  chosen_ = -1;
  clear_picked();
  LBL_Design->clear();
  LBL_DEPT->clear();
  LSV_LEAVE->setRowCount(0);
  LSV_DAY->setRowCount(0);
  choices_.clear();
  time_codes_.clear();
  FRAM_LEAVE->hide();
  FRAM_TIME->hide();
}

// Case is ignored but spaces in the argument are not: the list holds trimmed codes, so "cl" finds
// CL and "CL " does not. The first match wins.
int FRM_EMPLOYEE_ATTENDENCE::leave_row(const QString& code) const
{
  for (int row = 0; row < LSV_LEAVE->rowCount(); ++row)
    if (list_text(LSV_LEAVE, row, Code).compare(code, Qt::CaseInsensitive) == 0)
      return row;
  return -1;
}

// Does nothing while an entry frame is open, so a second choice cannot replace the row that Apply
// is going to use.
void FRM_EMPLOYEE_ATTENDENCE::choose_leave_row(int row)
{
  if (row < 0 || row >= LSV_LEAVE->rowCount() || FRAM_LEAVE->isVisible() || FRAM_TIME->isVisible())
    return;
  chosen_ = row;
  const QString text = list_text(LSV_LEAVE, row, Code);
  const QDate first = MONTH_FIRST_DATE(ctx_.DTP_WRKDT);
  // Limits both dates to the work month, the 1st to the 30th in June. This comes before
  // start_marking() sets them, since a date edit keeps its date inside its range.
  DTP_LEAVE->setDateRange(first, first.addDays(DAYS_IN_MONTH(first) - 1));
  DTP_TO->setDateRange(first, first.addDays(DAYS_IN_MONTH(first) - 1));
  // The closing and employee commands are recognised by caption first. "Un-Mark Leave" has no time
  // code and falls through to start_marking(), where its `unmark` flag makes the difference.
  if (text == kCommands[2]) {
    close_window();
  } else if (text == kCommands[1]) {
    CLEAR_ATTENDANCE_EMPLOYEE();
    FRAM_EMP->setEnabled(true);
    TXT_ECODE->setEnabled(true);
    DC_NAME->setEnabled(true);
    focus_later(TXT_ECODE);
  } else if (time_codes_.value(row)) {
    start_time_booking();
  } else {
    start_marking(choices_.value(row));
  }
}

void FRM_EMPLOYEE_ATTENDENCE::start_marking(const LeaveChoice& choice)
{
  // Holds only for a statutory type with nothing left: a balance of 0, below 0 or missing sets it,
  // a balance of 0.5 does not. BTN_LEAVE_Click() passes it on with the range.
  extra_allowed_ = choice.statutory && choice.balance.value_or(0) <= 0;
  if (!leave_may_be_chosen(ctx_, choice)) {
    chosen_ = -1;
    return;
  }
  LSV_LEAVE->setEnabled(false);
  LSV_DAY->setEnabled(false);
  const QDate start = today();
  DTP_LEAVE->setDate(start);
  DTP_TO->setDate(start);
  FRAM_TIME->hide();
  FRAM_LEAVE->show();
  // Halves are offered only by types that allow them, and un-marking takes whole days. The part
  // selected at first depends on what the day list shows in the two halves of the starting day.
  const bool halves = choice.half && !choice.unmark;
  FRAM_HALF->setVisible(halves);
  DayPart part = DayPart::Whole;
  if (halves) {
    const int day = MONTH_FIRST_DATE(start).daysTo(start);
    part = preselected_part(list_text(LSV_DAY, day, FirstHalf), list_text(LSV_DAY, day, SecondHalf));
  }
  opt_Full[static_cast<int>(part)]->setChecked(true);
  focus_later(DTP_LEAVE);
}

// A supervisor may choose the day and edit both times. Anyone else gets the work date, with the
// fields that user_time_fields() leaves open for the times already booked and the current minute.
void FRM_EMPLOYEE_ATTENDENCE::start_time_booking()
{
  const bool supervises = has_right(ctx_, kSuperviseAttendance);
  DTP_TIME->setEnabled(supervises);
  MTXT_INTIME->setEnabled(true);
  MTXT_OUTTIME->setEnabled(true);
  if (supervises) {
    DTP_TIME->setDate(today());
    // Called directly because the date handler ignores changes while the frame is hidden.
    fill_times_of(DTP_TIME->date());
  } else {
    DTP_TIME->setDate(ctx_.DTP_WRKDT);
    const int day = MONTH_FIRST_DATE(ctx_.DTP_WRKDT).daysTo(ctx_.DTP_WRKDT);
    const QDateTime now = attendance_now(ctx_);
    // Without a valid clock reading the user's fields cannot be worked out, so the frame is not
    // opened and the lists stay enabled.
    if (!now.isValid())
      return;
    const TimeFields f = user_time_fields(list_text(LSV_DAY, day, InTime), list_text(LSV_DAY, day, OutTime),
                                          minutes_of(now.time()));
    if (f.all_locked()) {
      ctx_.ui->message_box(kTimeBooked, msgbox::OkOnly, {});
      return;
    }
    set_time(MTXT_INTIME, f.intime);
    set_time(MTXT_OUTTIME, f.outtime);
    MTXT_INTIME->setEnabled(f.in_open);
    MTXT_OUTTIME->setEnabled(f.out_open);
  }
  LSV_LEAVE->setEnabled(false);
  LSV_DAY->setEnabled(false);
  FRAM_LEAVE->hide();
  FRAM_TIME->show();
  // Focus goes to the first field that can be edited: the day for a supervisor, otherwise the in
  // time, or the out time when the in time is locked.
  focus_later(supervises ? static_cast<QWidget*>(DTP_TIME) : MTXT_INTIME->isEnabled() ? MTXT_INTIME : MTXT_OUTTIME);
}

// Fills both times for a supervisor from the stored day, passing kNoTime for each when there is no
// record. An invalid clock counts as minute 0 here and does not stop the entry.
void FRM_EMPLOYEE_ATTENDENCE::fill_times_of(const QDate& day)
{
  const std::optional<DayRecord> record = load_day(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, shown_->ecode, day);
  const QDateTime now = attendance_now(ctx_);
  const TimeFields f = supervisor_time_fields(record ? record->intime : kNoTime, record ? record->outtime : kNoTime,
                                              now.isValid() ? minutes_of(now.time()) : 0);
  set_time(MTXT_INTIME, f.intime);
  set_time(MTXT_OUTTIME, f.outtime);
}

void FRM_EMPLOYEE_ATTENDENCE::BTN_LEAVE_Click()
{
  if (!shown_ || chosen_ < 0)
    return;
  DayPart part = DayPart::Whole;
  // The buttons count only while their frame is visible; for a type without halves the part stays
  // Whole.
  for (int i = 0; i < opt_Full.size(); ++i)
    if (FRAM_HALF->isVisible() && opt_Full[i]->isChecked())
      part = static_cast<DayPart>(i);
  const RangeMarking marking{shown_->ecode,   shown_->wdoff,  choices_.value(chosen_),
                             part,            DTP_LEAVE->date(), DTP_TO->date(),
                             extra_allowed_, {shown_->joined, shown_->left}};
  // Two steps: range_marks() works out the marks for the range, and they are written only if it
  // returned some value. `marked` is true only when both succeeded.
  const std::optional<QList<DayMark>> marks = range_marks(ctx_, marking);
  const bool marked = marks && write_marked_range(ctx_, marking, *marks);
  // Days in the wrong order are put right in the frame, which stays open for them.
  if (!marked && marking.from > marking.to) {
    // For a range from the 12th to the 10th, returning here keeps chosen_ and extra_allowed_, so
    // the next Apply works on the same leave row.
    refuse(DTP_TO);
    return;
  }
  // The lists are rebuilt only after a successful write. The closing step below runs either way,
  // so an Apply that failed for another reason also ends in browsing.
  if (marked)
    SHOW_EMPLOYEE_ATTENDANCE();
  BTN_CANCEL_LEAVE_Click();
}

// A time that fails its check returns before the closing step, so the frame stays open with what
// was typed. The code is read from the chosen row before the lists are rebuilt.
void FRM_EMPLOYEE_ATTENDENCE::BTN_TIME_Click()
{
  if (!shown_ || chosen_ < 0 || !check_time_field(ctx_, MTXT_INTIME) || !check_time_field(ctx_, MTXT_OUTTIME))
    return;
  const TimeBooking booking{shown_->ecode,
                            DTP_TIME->date(),
                            list_text(LSV_LEAVE, chosen_, Code),
                            MTXT_INTIME->displayText(),
                            MTXT_OUTTIME->displayText(),
                            {shown_->joined, shown_->left}};
  if (write_booked_times(ctx_, kAttendanceWindow, booking, ctx_.DTP_WRKDT))
    SHOW_EMPLOYEE_ATTENDANCE();
  BTN_CANCEL_LEAVE_Click();
}

// Serves both Cancel buttons and is also the last step of both Apply handlers. It writes nothing;
// it only forgets the chosen row and its allowance.
void FRM_EMPLOYEE_ATTENDENCE::BTN_CANCEL_LEAVE_Click()
{
  chosen_ = -1;
  extra_allowed_ = false;
  browse_lists();
}

// The list is enabled before it is given the focus, because a disabled widget cannot take it.
void FRM_EMPLOYEE_ATTENDENCE::browse_lists()
{
  FRAM_LEAVE->hide();
  FRAM_TIME->hide();
  LSV_LEAVE->setEnabled(true);
  LSV_DAY->setEnabled(true);
  focus_later(LSV_LEAVE);
}
