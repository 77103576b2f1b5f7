/*
 * Lists the leave types and edits the selected one in the fields below the list. In View mode a
 * change of row copies that row into the fields; Add and Edit unlock them, and Update gathers them
 * into a LeaveDefinition for the save routine. Saving and deleting go through run_tool, and the
 * list is read again once they succeed. edited_rowpos_ and seq_at_start_ are set when an entry
 * starts and used when it is saved, so both must be set before the mode changes.
 */
#include "attendance/windows/frm_leave_master.h"

#include "common/windows/button_strip.h"
#include "attendance/leave_types.h"
#include "common/app_context.h"
#include "common/entry_behaviour.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "common/windows/recordset_grid.h"
#include "employees/open_end.h"
#include "payroll/salary_columns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Leave Master");
// The reset period shown for a new type, and put in when an edited type shows none. It is also the
// first choice of CMB_LVRESET, so the two stay the same text.
const QString kNoReset = QStringLiteral("N/A");

} // namespace

// build() must run first, as lay_out() and everything after it use the widgets it makes. The
// fields are cleared after the list is loaded, so that no row shown by the load stays in them, and
// the defaults are set after the clearing. Without a valid work date, the start date falls back to
// today by the application's clock.
FRM_LEAVE_MASTER::FRM_LEAVE_MASTER(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_LEAVE_MASTER"), kCaption, kCaption, {0, 0, 10320, 20380}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] { refresh_list(); });
  CLEAR_FORM(FRAM_DATA);
  CMB_LVRESET->setCurrentText(kNoReset);
  DTP_WEF->setDate(ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date());
  DTP_WET->setDate(kOpenEndDate);
  switch_to(Mode::View);
}

void FRM_LEAVE_MASTER::build()
{
  DBG_LM = grid("DBG_LM", list_, kLeaveListShownColumns);
  list_part(DBG_LM);
  FRAM_DATA = new QGroupBox(this);
  FRAM_DATA->setObjectName(QStringLiteral("FRAM_DATA"));
  entry_part(FRAM_DATA);
  // In the order Enter moves through them.
  DTP_WEF = date_field("DTP_WEF");
  DTP_WET = date_field("DTP_WET");
  TXT_SEQ = text_field("TXT_SEQ", 2, Field::Number);
  TXT_DESCRIPTION = text_field("TXT_DESCRIPTION", 20);
  TXT_LCODE = text_field("TXT_LCODE", 5);
  CHK_ASK_TIME = check_field("CHK_ASK_TIME", QStringLiteral("Ask Time"));
  CHK_HALF = check_field("CHK_HALF", QStringLiteral("Allow Half Day Leave"));
  // The doubled ampersand shows as one; a single one would make the next character a shortcut.
  CHK_WDO = check_field("CHK_WDO", QStringLiteral("Include Holiday && Week Day Off"));
  CHK_DED_SAL = check_field("CHK_DED_SAL", QStringLiteral("Deduct Salary"));
  TXT_Ded_Sal_Days = text_field("TXT_Ded_Sal_Days", 2, Field::Number);
  CHK_STATUTORY = check_field("CHK_STATUTORY", QStringLiteral("Statutory Leave"));
  CHK_ACCUMULATE = check_field("CHK_ACCUMULATE", QStringLiteral("Accumulate Leave"));
  TXT_ACCUMULATE_DAY = text_field("TXT_ACCUMULATE_DAY", 3, Field::Number);
  TXT_ACCUMULATE_MAX = text_field("TXT_ACCUMULATE_MAX", 3, Field::Number);
  TXT_LVPRYR = text_field("TXT_LVPRYR", 2, Field::Number);
  CMB_LVRESET = list_field("CMB_LVRESET", {kNoReset, QStringLiteral("YEARLY"), QStringLiteral("NO")});

  BTN_Add = button("BTN_Add", QStringLiteral("&Add"), &FRM_LEAVE_MASTER::BTN_Add_Click, u'A');
  BTN_Edit = button("BTN_Edit", QStringLiteral("&Edit"), &FRM_LEAVE_MASTER::BTN_Edit_Click, u'E');
  BTN_Delete = button("BTN_Delete", QStringLiteral("&Delete"), &FRM_LEAVE_MASTER::BTN_Delete_Click, u'D');
  BTN_Update = button("BTN_Update", QStringLiteral("&Update"), &FRM_LEAVE_MASTER::BTN_Update_Click, u'U');
  BTN_Cancel = button("BTN_Cancel", QStringLiteral("&Cancel"), &FRM_LEAVE_MASTER::BTN_Cancel_Click);
  BTN_Exit = button("BTN_Exit", QStringLiteral("E&xit"), &EntryWindow::close_window);

  // Rows follow the list only in View mode; during an entry a change of row must not overwrite
  // what the user has typed.
  on(DBG_LM, &RecordsetGrid::row_changed, "DBG_LM_RowColChange", [this] {
    if (!editing())
      SHOW_LEAVE_ROW();
  });
  on(DBG_LM, &RecordsetGrid::activated, "DBG_LM_KeyPress", [this] { BTN_Edit_Click(); });
  // toggled also fires when code sets a box, so follow_flags() runs while SHOW_LEAVE_ROW() fills
  // the fields as well as on the user's click.
  for (QCheckBox* c : {CHK_DED_SAL, CHK_STATUTORY, CHK_ACCUMULATE})
    on(c, &QCheckBox::toggled, "CHK_Click", [this] { follow_flags(); });
}

void FRM_LEAVE_MASTER::lay_out()
{
  // Three columns below the list: the type, what marking it does, what it accrues.
  auto* fields = new QGridLayout(FRAM_DATA);
  const QList<QPair<QString, QWidget*>> type = {
    {QStringLiteral("Effective From"), DTP_WEF}, {QStringLiteral("Valid Upto"), DTP_WET},
    {QStringLiteral("Sl. No."), TXT_SEQ}, {QStringLiteral("Leave Description"), TXT_DESCRIPTION},
    {QStringLiteral("Abriviation"), TXT_LCODE},
  };
  for (int row = 0; row < type.size(); ++row) {
    add_captioned(fields, type[row].first, type[row].second, row, 0);
  }
  // Columns 2 and 5 hold nothing and only keep the three groups apart.
  fields->setColumnMinimumWidth(2, 40);
  // The counter stands at 3 after the three boxes, which puts the salary deduction on the fourth
  // row with its number of days beside it.
  int row = 0;
  for (QCheckBox* c : {CHK_ASK_TIME, CHK_HALF, CHK_WDO})
    fields->addWidget(c, row++, 3, 1, 2);
  fields->addWidget(CHK_DED_SAL, row, 3);
  fields->addWidget(TXT_Ded_Sal_Days, row, 4);
  fields->setColumnMinimumWidth(5, 40);
  fields->addWidget(CHK_STATUTORY, 0, 6, 1, 2);
  fields->addWidget(CHK_ACCUMULATE, 1, 6, 1, 2);
  const QList<QPair<QString, QWidget*>> accrual = {
    {QStringLiteral("Days"), TXT_ACCUMULATE_DAY}, {QStringLiteral("Max Days"), TXT_ACCUMULATE_MAX},
    {QStringLiteral("Days Per Year"), TXT_LVPRYR}, {QStringLiteral("Reset Period"), CMB_LVRESET},
  };
  // The two check boxes take rows 0 and 1 of this group, so the four accrual fields take rows 2 to
  // 5.
  for (int i = 0; i < accrual.size(); ++i) {
    add_captioned(fields, accrual[i].first, accrual[i].second, 2 + i, 6);
  }
  // Column 8 is empty and takes the spare width, so the fields keep together at the left when the
  // window is widened.
  fields->setColumnStretch(8, 1);

  auto* buttons = button_strip({BTN_Add, BTN_Edit, BTN_Delete, BTN_Update, BTN_Cancel, BTN_Exit});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBG_LM, 1);
  layout->addWidget(FRAM_DATA);
  layout->addLayout(buttons);
}

// Reads the list afresh, then moves to the row with the given rowpos. The grid must be reloaded
// before the row is looked for, or a type just added would not be found. The default 0 is for
// callers with no particular row to return to.
void FRM_LEAVE_MASTER::refresh_list(int select_rowpos)
{
  list_ = leave_type_list(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  DBG_LM->reload();
  DBG_LM->select_row_of(QStringLiteral("rowpos"), QString::number(select_rowpos));
}

// A column of the current row by its name in the list, or an empty Value when no row is current.
// The callers take an empty code as the sign that there is nothing to show or edit.
Value FRM_LEAVE_MASTER::current(const char* field) const
{
  const int row = DBG_LM->current_row();
  return row < 0 ? Value() : DBG_LM->value(row, QString::fromLatin1(field));
}

// Copies the current row into the fields. Without a code it returns and leaves the fields as they
// are, so a caller that wants them empty must clear them first.
void FRM_LEAVE_MASTER::SHOW_LEAVE_ROW()
{
  const QString code = current("Abriviation").toString();
  if (code.isEmpty())
    return;
  DTP_WEF->setDate(current("Effective From").toDate());
  DTP_WET->setDate(current("Valid Upto").toDate());
  TXT_SEQ->setText(QString::number(current("Sequence").toInt()));
  TXT_DESCRIPTION->setText(current("Leave Description").toString());
  TXT_LCODE->setText(code);
  // Statutory must come before accumulate. Each change runs follow_flags(), which unticks
  // accumulate while statutory is off: coming from a non-statutory type to one with both flags,
  // the reverse order would lose the accumulate tick.
  const QList<QPair<QCheckBox*, const char*>> flags = {
    {CHK_ASK_TIME, "ask_time"}, {CHK_HALF, "half"},           {CHK_WDO, "include_wdo"},
    {CHK_DED_SAL, "ded_sal"},   {CHK_STATUTORY, "statutory"}, {CHK_ACCUMULATE, "accumulate"},
  };
  for (const auto& [check, field] : flags)
    check->setChecked(current(field).toBool());
  const QList<QPair<QLineEdit*, const char*>> numbers = {
    {TXT_Ded_Sal_Days, "ded_sal_days"}, {TXT_ACCUMULATE_DAY, "accumulate_days"},
    {TXT_ACCUMULATE_MAX, "accumulate_max"}, {TXT_LVPRYR, "lvperyr"},
  };
  for (const auto& [box, field] : numbers)
    box->setText(number_text(current(field).toDouble()));
  CMB_LVRESET->setCurrentText(current("lvreset").toString());
}

// Gathers the fields as they stand, without checking them. A disabled box keeps its text and is
// read like the others.
LeaveDefinition FRM_LEAVE_MASTER::read_fields() const
{
  LeaveDefinition d;
  // A rowpos of 0 marks a type that has no row yet.
  d.rowpos = adding() ? 0 : edited_rowpos_;
  d.wef = DTP_WEF->date();
  d.wet = DTP_WET->date();
  d.seq = static_cast<int>(leading_number(TXT_SEQ->text()));
  d.description = TXT_DESCRIPTION->text();
  d.lcode = TXT_LCODE->text();
  d.ask_time = CHK_ASK_TIME->isChecked();
  d.half = CHK_HALF->isChecked();
  d.include_wdo = CHK_WDO->isChecked();
  d.ded_sal = CHK_DED_SAL->isChecked();
  d.ded_sal_days = leading_number(TXT_Ded_Sal_Days->text());
  d.statutory = CHK_STATUTORY->isChecked();
  d.accumulate = CHK_ACCUMULATE->isChecked();
  d.accumulate_days = leading_number(TXT_ACCUMULATE_DAY->text());
  d.accumulate_max = leading_number(TXT_ACCUMULATE_MAX->text());
  d.lvperyr = leading_number(TXT_LVPRYR->text());
  d.lvreset = CMB_LVRESET->currentText();
  return d;
}

// The window's own locks come after set_mode(), so that they have the last word on these fields.
// The flags are followed only for an entry, when the fields they govern are open to the user.
void FRM_LEAVE_MASTER::switch_to(Mode mode)
{
  set_mode(mode);
  CHK_ASK_TIME->setEnabled(false);
  // A code is never changed once saved.
  TXT_LCODE->setReadOnly(mode != Mode::Add);
  if (mode != Mode::View)
    follow_flags();
}

// Opens the fields that the ticked flags give a meaning. Accumulation needs a statutory type, so
// unticking statutory unticks accumulate too. That fires toggled and enters this method again, but
// the inner call finds accumulate already off and goes no deeper.
void FRM_LEAVE_MASTER::follow_flags()
{
  TXT_Ded_Sal_Days->setEnabled(CHK_DED_SAL->isChecked());
  const bool statutory = CHK_STATUTORY->isChecked();
  if (!statutory)
    CHK_ACCUMULATE->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{CHK_ACCUMULATE, TXT_LVPRYR, CMB_LVRESET})
    w->setEnabled(statutory);
  TXT_ACCUMULATE_DAY->setEnabled(statutory && CHK_ACCUMULATE->isChecked());
  TXT_ACCUMULATE_MAX->setEnabled(statutory && CHK_ACCUMULATE->isChecked());
}

void FRM_LEAVE_MASTER::BTN_Add_Click()
{
  edited_rowpos_ = 0;
  CLEAR_FORM(FRAM_DATA);
  CMB_LVRESET->setCurrentText(kNoReset);
  // The proposed number is kept as well as shown: the user may type another, and the save is given
  // both.
  seq_at_start_ = next_leave_sequence(ctx_.CS_BRIMVALETTA);
  TXT_SEQ->setText(QString::number(seq_at_start_));
  DTP_WET->setDate(kOpenEndDate);
  switch_to(Mode::Add);
  DTP_WEF->setFocus();
}

// Nothing changes until the row is known to have a code, not to be system defined, and the user's
// right is granted. The fields are then filled from the row again, so that text left from an
// abandoned entry cannot get into this one.
void FRM_LEAVE_MASTER::BTN_Edit_Click()
{
  if (current("Abriviation").toString().isEmpty())
    return;
  if (current("system_defined").toBool()) {
    ctx_.ui->message_box(QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered"),
                         msgbox::Information, kCaption);
    return;
  }
  if (!right_granted(rights(), 1))
    return;
  SHOW_LEAVE_ROW();
  edited_rowpos_ = static_cast<int>(current("rowpos").toInt());
  seq_at_start_ = static_cast<int>(current("Sequence").toInt());
  if (CMB_LVRESET->currentText().isEmpty())
    CMB_LVRESET->setCurrentText(kNoReset);
  switch_to(Mode::Edit);
  TXT_SEQ->setFocus();
}

void FRM_LEAVE_MASTER::BTN_Update_Click()
{
  if (TXT_LCODE->text().trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Abriviation can not be blank"));
    return;
  }
  const LeaveDefinition d = read_fields();
  // Only a warning: the save goes on after it.
  if (lacks_days_per_year(d))
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("!! Warning !!\nLeave Per Year Can not be ZERO for Statutory Leave"));
  // A new code is a new column of the salary rows, which waits for every workstation reading them:
  // on a connection of its own. Kept past the wait, the user has been told and the entry stays.
  const std::optional<std::pair<Outcome, LeaveDefinition>> saved = run_tool(
    ctx_, QStringLiteral("Saving the leave type %1").arg(d.lcode.trimmed().toUpper()), layout_held_message(),
    [](AppContext& own, LeaveDefinition type, int seq_at_start) {
      const Outcome o = save_leave_type(own, type, seq_at_start);
      return std::pair{o, type};
    },
    d, seq_at_start_);
  if (!saved)
    return;
  const auto& [o, type] = *saved;
  // A refused save leaves the entry open with its text for correction. The one exception is
  // recognised by the wording of the message, so that text must stay the same here and in the save
  // routine.
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    // A code that exists already ends an addition.
    if (adding() && o.message == QLatin1String("Leave Already Defined"))
      BTN_Cancel_Click();
    return;
  }
  // View mode comes before the refresh: the row handler ignores changes of row during an entry,
  // and the saved row would not be shown.
  switch_to(Mode::View);
  refresh_list(type.rowpos);
  DBG_LM->setFocus();
}

void FRM_LEAVE_MASTER::BTN_Delete_Click()
{
  const int rowpos = static_cast<int>(current("rowpos").toInt());
  if (DBG_LM->current_row() < 0)
    return;
  // Deleting a code's own column waits for every workstation reading the salary rows, as a save
  // does: on a connection of its own.
  const std::optional<Outcome> deleted = run_tool(ctx_, QStringLiteral("Deleting the leave type"),
                                                  layout_held_message(), &delete_leave_type, rowpos);
  if (!deleted)
    return;
  const Outcome& o = *deleted;
  if (!o.ok) {
    // These two refusals are told apart by how their message begins and shown as information under
    // the window's caption; a change of their wording would send them to the other branch.
    const bool info = o.message.startsWith(QLatin1String("ABRIVIATION")) || o.message.startsWith(QLatin1String("This is a System"));
    if (info)
      ctx_.ui->message_box(o.message, msgbox::Information, kCaption);
    else
      SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  refresh_list();
  // Cleared before the new current row is shown: when the last type has gone, SHOW_LEAVE_ROW()
  // returns early and the deleted type's values would otherwise remain.
  CLEAR_FORM(FRAM_DATA);
  SHOW_LEAVE_ROW();
}

// Ends the entry without saving. BTN_Update_Click() also calls it when the code to be added exists
// already.
void FRM_LEAVE_MASTER::BTN_Cancel_Click()
{
  switch_to(Mode::View);
  DBG_LM->setFocus();
}
