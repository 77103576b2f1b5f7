/*
 * Shows and edits the days of each statutory leave type an employee is entitled to. The
 * constructor loads employees and leave types first, because build makes one box per type.
 * Choosing an employee by code or by name ends in show_employee, which reads the openings and
 * fills the boxes; Edit, Update and Cancel then move between viewing and editing. TXT, LBL and
 * types_ run in parallel by index, and both display and saving depend on that. Reading and saving
 * go through run_tool, and a failed read empties the form while a failed save leaves it as typed.
 */
#include "attendance/windows/frm_leave_eligiblity.h"

#include "common/windows/button_strip.h"
#include "attendance/entitlements.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "db/value.h"
#include "employees/employee.h"
#include "employees/pay_held.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Two label and box pairs fit on a row of the frame at its design size.
constexpr int kPairsPerRow = 2;

} // namespace

FRM_LEAVE_ELIGIBLITY::FRM_LEAVE_ELIGIBLITY(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_LEAVE_ELIGIBLITY"), QString(), QString(), {0, 0, 4530, 8220}})
{
  // This is written to the shared context, so the setting stays in force after the window is
  // closed.
  ctx_.DB_TYPE = QStringLiteral("SQL");
  // The work date may be unset; the clock's date then decides the title, the lists and the default
  // month.
  const QDate work = ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date();
  setWindowTitle(QStringLiteral("LEAVE ELIGIBLE YOU ARE WORKING ON   %1-%2")
                   .arg(QLocale(QLocale::English).monthName(work.month()))
                   .arg(work.year()));
  guarded("Form_Load", [&] {
    employees_ = entitlement_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, work);
    types_ = statutory_types(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, work);
  });
  build();
  lay_out();
  // Starts at the beginning of the leave year when the context has one, otherwise in January of
  // the work year.
  DTP_MTH->setDate(ctx_.YEAR_FROM.isValid() ? ctx_.YEAR_FROM : QDate(work.year(), 1, 1));
  lock(true);
  browse();
  TXT_CODE->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::build()
{
  TXT_CODE = text_field(QStringLiteral("TXT_CODE"), 10, Field::AnyText);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(30); // a full name
  // The item shows the name and carries the code as its data, which lets either field find the
  // other: the code through findData, the name through itemData.
  for (const auto& [code, name] : employees_)
    DC_NAME->addItem(name, code);
  // Adding items to an empty combo selects the first one, so the selection is removed to start
  // with no employee.
  DC_NAME->setCurrentIndex(-1);
  DTP_MTH = date_field(QStringLiteral("DTP_MTH"), QStringLiteral("MMM-yyyy"));
  FRAM_ELIGIBLE = new QGroupBox(QStringLiteral("STATUTORY LEAVE'S PROVIDED BY COMPANY TO EMPLOYEE"), this);
  FRAM_ELIGIBLE->setObjectName(QStringLiteral("FRAM_ELIGIBLE"));
  for (int i = 0; i < types_.size(); ++i) {
    TXT << text_field(QStringLiteral("TXT_%1").arg(i), 6, Field::Number);
    LBL << label(types_[i].description, TXT.last());
  }

  CMD_Edit = button(QStringLiteral("CMD_Edit"), QStringLiteral("&Edit"), &FRM_LEAVE_ELIGIBLITY::CMD_Edit_Click,
                    Shows::WhileBrowsing);
  CMD_UPDATE = button(QStringLiteral("CMD_UPDATE"), QStringLiteral("&Update"), &FRM_LEAVE_ELIGIBLITY::CMD_UPDATE_Click,
                      Shows::WhileEditing);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("Can&cel"), &FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click);
  // Shares the cancel handler: changing the employee and abandoning an edit both clear the form
  // and go back to the code field.
  CMD_GO_NEXT_EMP = button(QStringLiteral("CMD_GO_NEXT_EMP"), QStringLiteral("Cha&nge Emp"),
                           &FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click, Shows::WhileBrowsing);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);

  // The employee is chosen by code or by name as either field is left; the buttons that start
  // again or close may be clicked without.
  check_on_leave(TXT_CODE, "TXT_CODE_Validate", [this] { return TXT_CODE_Validate(); });
  on(DC_NAME, &QComboBox::activated, "DC_NAME_Click", [this] { DC_NAME_Validate(); });
  // show_employee disables the name once an employee is shown. A disabled field passes at once, so
  // leaving it does not read the openings again.
  check_on_leave(DC_NAME, "DC_NAME_Validate", [this] { return !DC_NAME->isEnabled() || DC_NAME_Validate(); });
  for (QPushButton* b : {CMD_CANCEL, CMD_GO_NEXT_EMP, CMD_EXIT})
    skips_checks(b);
  // Enter in the last box ends the entry.
  if (!TXT.isEmpty())
    on_enter(TXT.last(), "TXT_KeyPress", [this] {
      // Closing the boxes and both employee fields leaves the values fixed while the focus waits
      // on Update.
      FRAM_ELIGIBLE->setEnabled(false);
      TXT_CODE->setEnabled(false);
      DC_NAME->setEnabled(false);
      CMD_UPDATE->setFocus();
    });
}

void FRM_LEAVE_ELIGIBLITY::lay_out()
{
  auto* grid = new QGridLayout(FRAM_ELIGIBLE);
  for (int i = 0; i < TXT.size(); ++i) {
    // Each pair takes two grid columns: for i = 3 the row is 3 / 2 = 1, the label goes to column 2
    // and the box to column 3.
    grid->addWidget(LBL[i], i / kPairsPerRow, (i % kPairsPerRow) * 2);
    grid->addWidget(TXT[i], i / kPairsPerRow, (i % kPairsPerRow) * 2 + 1);
  }
  grid->setColumnStretch(kPairsPerRow * 2, 1);
  // Rounds up to the first row below the boxes, which takes the spare height: 5 boxes fill rows 0
  // to 2, and (5 + 1) / 2 = 3.
  grid->setRowStretch(int(TXT.size() + kPairsPerRow - 1) / kPairsPerRow, 1);

  auto* employee = new QHBoxLayout;
  add_captioned(employee, QStringLiteral("Code"), TXT_CODE);
  add_captioned(employee, QStringLiteral("Name"), DC_NAME);
  employee->addStretch();
  auto* month = new QHBoxLayout;
  add_captioned(month, QStringLiteral("Month"), DTP_MTH);
  month->addStretch();
  auto* buttons = button_strip({CMD_Edit, CMD_UPDATE, CMD_CANCEL, CMD_GO_NEXT_EMP, CMD_EXIT});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(employee);
  layout->addLayout(month);
  layout->addWidget(FRAM_ELIGIBLE, 1);
  layout->addLayout(buttons);
}

// Covers the month and the day boxes only; the code and name are opened by browse and closed where
// an employee is shown or the entry ends.
void FRM_LEAVE_ELIGIBLITY::lock(bool locked)
{
  DTP_MTH->setEnabled(!locked);
  FRAM_ELIGIBLE->setEnabled(!locked);
}

void FRM_LEAVE_ELIGIBLITY::browse()
{
  set_mode(Mode::View);
  TXT_CODE->setEnabled(true);
  DC_NAME->setEnabled(true);
}

// An empty code passes, so the user can move on and choose by name. A code that is not listed is
// cleared and the check fails.
bool FRM_LEAVE_ELIGIBLITY::TXT_CODE_Validate()
{
  const QString code = normal_code(TXT_CODE->text());
  if (code.isEmpty())
    return true;
  const int index = DC_NAME->findData(code);
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("EMP CODE DOESN'T EXIT"));
    TXT_CODE->clear();
    return false;
  }
  DC_NAME->setCurrentIndex(index);
  return show_employee(code);
}

bool FRM_LEAVE_ELIGIBLITY::DC_NAME_Validate()
{
  // MatchFixedString compares the whole text without regard to case, so a name typed in small
  // letters is found but a part of it is not.
  const int index = DC_NAME->findText(DC_NAME->currentText(), Qt::MatchFixedString);
  if (index < 0) {
    clear_employee();
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Plz Select A Name From The List"));
    return false;
  }
  DC_NAME->setCurrentIndex(index);
  TXT_CODE->setText(DC_NAME->itemData(index).toString());
  return show_employee(TXT_CODE->text());
}

bool FRM_LEAVE_ELIGIBLITY::show_employee(const QString& code)
{
  // The openings the employee lacks are written as the months accrue to them, waiting for a month
  // being worked out: on a connection of its own, which gives back the rows and their month.
  const std::optional<std::pair<QList<EntitlementRow>, QDate>> shown = run_tool(
    ctx_, QStringLiteral("Reading the leave openings of %1").arg(code), employee_pay_held_message(code),
    [](AppContext& own, const QString& ecode, const QList<LeaveDefinition>& types, const QDate& asked) {
      // The requested month goes in through a local variable that show_openings may change, and
      // that variable, not the requested month, is returned with the rows.
      QDate month = asked;
      const QList<EntitlementRow> rows = show_openings(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, ecode, types, month);
      return std::pair{rows, month};
    },
    code, types_, DTP_MTH->date());
  if (!shown) {
    // Kept out: nothing stays to be edited, neither this employee's code and name nor the days of
    // the one shown before, which an update would save as nothing.
    clear_employee();
    lock(true);
    browse();
    return false;
  }
  const auto& [rows, month] = *shown;
  lock(false);
  // Bounded by both lists, as the number of rows returned need not equal the number of boxes.
  for (int i = 0; i < rows.size() && i < TXT.size(); ++i)
    TXT[i]->setText(number_text(rows[i].edays));
  DTP_MTH->setDate(month);
  // Locks the name to the employee whose days are shown; browse opens it again on cancel, on
  // Change Emp or after an update.
  DC_NAME->setEnabled(false);
  focus_later(CMD_Edit);
  return true;
}

// Does nothing until both code and name are filled, so the boxes cannot be edited without an
// employee to save them to.
void FRM_LEAVE_ELIGIBLITY::CMD_Edit_Click()
{
  if (TXT_CODE->text().trimmed().isEmpty() || DC_NAME->currentText().trimmed().isEmpty())
    return;
  lock(false);
  set_mode(Mode::Edit);
  DTP_MTH->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::CMD_UPDATE_Click()
{
  // Keyed by leave code and read by position: box i belongs to types_[i], the pairing set up in
  // build.
  QMap<QString, double> days;
  for (int i = 0; i < types_.size() && i < TXT.size(); ++i)
    days.insert(types_[i].lcode, leading_number(TXT[i]->text()));
  // The openings wait for a month of the employee being worked out, on a connection of their own;
  // kept past the wait, what was typed stays to be saved again.
  const QString code = normal_code(TXT_CODE->text());
  if (!run_tool(
        ctx_, QStringLiteral("Saving the leave openings of %1").arg(code), employee_pay_held_message(code),
        [](AppContext& own, const QString& ecode, const QList<LeaveDefinition>& types, const QDate& month,
           const QMap<QString, double>& entered) {
          update_openings(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, ecode, types, month, entered);
          return true;
        },
        code, types_, DTP_MTH->date(), days))
    return;
  // After a successful save the boxes are locked but keep their values, and the focus returns to
  // the code for the next employee.
  FRAM_ELIGIBLE->setEnabled(false);
  browse();
  TXT_CODE->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::clear_employee()
{
  TXT_CODE->clear();
  DC_NAME->setCurrentIndex(-1);
  // Also empties text that was typed into the name without matching an item, which is the case
  // when DC_NAME_Validate refuses it.
  DC_NAME->setEditText(QString());
  for (QLineEdit* box : TXT)
    box->clear();
}

// Drops what was typed without writing anything. The code and name are opened by browse before the
// focus is set, since a disabled field cannot take it.
void FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click()
{
  FRAM_ELIGIBLE->setEnabled(false);
  browse();
  clear_employee();
  TXT_CODE->setFocus();
}
