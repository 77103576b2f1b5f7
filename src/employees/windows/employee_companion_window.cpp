/*
 * Runs the shared part of windows that edit one employee's rows. A code or a name is looked up in
 * employees_ and ends in show(), which keeps the index in shown_, lets refresh() read the employee
 * and the rows again, and returns to view mode through browse(). Add and Edit set adding_ and the
 * mode and hand over to start_entry(); Update and Delete call the window's own save_entry() or
 * delete_entry() and end in finish_change(). A window first calls build_shared(), then
 * employee_frame(), and only then choose(), since each uses controls made before.
 */
#include "employees/windows/employee_companion_window.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/recordset_grid.h"
#include "employees/company_settings.h"
#include "employees/employee_codes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The employee master, when it is open: a companion disables it while it is open itself.
QWidget* open_master()
{
  // allWidgets() is searched rather than the top-level windows because the master wanted here is
  // embedded in another widget; one of that name standing as a window of its own is passed over.
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String("FRM_EMPLOYEE_MASTER") && !w->isWindow())
      return w;
  return nullptr;
}

} // namespace

EmployeeCompanionWindow::EmployeeCompanionWindow(AppContext& ctx, const Design& design) : EntryWindow(ctx, design)
{
  master_ = open_master();
  if (master_)
    master_->setEnabled(false);
}

EmployeeCompanionWindow::~EmployeeCompanionWindow()
{
  // master_ is a QPointer: it turns null when the master is destroyed first, so the test keeps
  // this from touching a deleted widget.
  if (master_)
    master_->setEnabled(true);
}

void EmployeeCompanionWindow::build_shared(int shown_columns)
{
  // Codes of digits alone where the company numbers its employees itself; the read is the window's
  // first, and its failure is told as the window opens.
  bool numeric = false;
  guarded(QStringLiteral("Form_Load"),
          [&] { numeric = company_settings(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER).numeric_codes; });
  txt_Ecode = text_field(QStringLiteral("txt_Ecode"), kCasualCodeWidth, numeric ? Field::Number : Field::Text);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(30);
  const std::pair<QLabel**, const char*> shown[] = {
    {&LBL_CATEGORY, "LBL_CATEGORY"}, {&LBL_LOCATION, "LBL_LOCATION"}, {&LBL_DESIG, "LBL_DESIG"}};
  for (const auto& [l, name] : shown) {
    *l = new QLabel(this);
    (*l)->setObjectName(QString::fromLatin1(name));
    (*l)->setMinimumWidth(140);
    (*l)->setFrameShape(QFrame::StyledPanel);
  }
  DBG_DETAIL = grid(QStringLiteral("DBG_DETAIL"), rows_, shown_columns);
  list_part(DBG_DETAIL);
  BTN_Add = button(QStringLiteral("BTN_Add"), QStringLiteral("&Add"), &EmployeeCompanionWindow::BTN_Add_Click, u'A');
  BTN_Edit = button(QStringLiteral("BTN_Edit"), QStringLiteral("&Edit"), &EmployeeCompanionWindow::BTN_Edit_Click, u'E');
  BTN_Delete =
    button(QStringLiteral("BTN_Delete"), QStringLiteral("&Delete"), &EmployeeCompanionWindow::BTN_Delete_Click, u'D');
  BTN_Update =
    button(QStringLiteral("BTN_Update"), QStringLiteral("&Update"), &EmployeeCompanionWindow::BTN_Update_Click, u'U');
  BTN_Cancel = button(QStringLiteral("BTN_Cancel"), QStringLiteral("&Cancel"), &EmployeeCompanionWindow::BTN_Cancel_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window, u'X');
  skips_checks(BTN_Cancel);
  skips_checks(BTN_EXIT);
  check_on_leave(txt_Ecode, QStringLiteral("txt_Ecode_Validate"), [this] { return code_left(); });
  check_on_leave(DC_NAME, QStringLiteral("DC_NAME_Validate"), [this] { return name_left(); });
  // A pick from the list acts at once; when the box is left afterwards, name_left() finds the name
  // already shown and does nothing more.
  on(DC_NAME, &QComboBox::activated, QStringLiteral("DC_NAME_Click"), [this] { name_left(); });
  // While an entry is open, a move in the list must not refill the fields, or what was typed would
  // be lost.
  on(DBG_DETAIL, &RecordsetGrid::row_changed, QStringLiteral("DBG_DETAIL_RowColChange"), [this](int row) {
    if (mode() == Mode::View)
      show_row(row);
  });
}

QGroupBox* EmployeeCompanionWindow::employee_frame()
{
  FRAM_ID = new QGroupBox(QStringLiteral("Employee"), this);
  FRAM_ID->setObjectName(QStringLiteral("FRAM_ID"));
  auto* g = new QGridLayout(FRAM_ID);
  add_captioned(g, QStringLiteral("Employee Code"), txt_Ecode, 0, 0);
  g->addWidget(label(QStringLiteral("Name"), DC_NAME), 0, 2);
  g->addWidget(DC_NAME, 0, 3, 1, 3);
  add_captioned(g, QStringLiteral("Category"), LBL_CATEGORY, 1, 0);
  add_captioned(g, QStringLiteral("Location"), LBL_LOCATION, 1, 2);
  add_captioned(g, QStringLiteral("Designation"), LBL_DESIG, 1, 4);
  g->setColumnStretch(6, 1);
  return FRAM_ID;
}

QLayout* EmployeeCompanionWindow::button_row()
{
  return button_strip({BTN_Add, BTN_Edit, BTN_Delete, BTN_Update, BTN_Cancel, BTN_EXIT}, FreeRoom::Before);
}

void EmployeeCompanionWindow::lay_out_beside_list(QWidget* entry)
{
  auto* middle = new QHBoxLayout;
  middle->addWidget(DBG_DETAIL, 1);
  middle->addWidget(entry, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(employee_frame());
  layout->addLayout(middle, 1);
  layout->addLayout(button_row());
}

// Items are added in the order of employees_, so one index serves both the box and the list;
// show() relies on it. shown_ still counts in the previous list here, so the caller must go
// through show() next.
void EmployeeCompanionWindow::load_employees()
{
  employees_ = company_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  const QSignalBlocker block(DC_NAME);
  DC_NAME->clear();
  for (const Employee& e : std::as_const(employees_))
    DC_NAME->addItem(e.display_name(), e.ecode);
  DC_NAME->setCurrentIndex(-1);
}

void EmployeeCompanionWindow::choose(const QString& code, QWidget* master)
{
  if (master) {
    master_ = master;
    master_->setEnabled(false);
  }
  load_employees();
  txt_Ecode->setText(normal_code(code));
  if (txt_Ecode->text().isEmpty())
    show(-1);
  else
    code_left();
}

// Both sides pass through normal_code(), so differences it evens out do not matter, and the first
// match wins. An empty code passes, which lets the user go on to the name.
bool EmployeeCompanionWindow::code_left()
{
  const QString code = normal_code(txt_Ecode->text());
  txt_Ecode->setText(code);
  if (code.isEmpty())
    return true;
  for (int i = 0; i < employees_.size(); ++i)
    if (normal_code(employees_[i].ecode) == code) {
      show(i);
      return true;
    }
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee Code"));
  txt_Ecode->clear();
  show(-1);
  return false;
}

bool EmployeeCompanionWindow::name_left()
{
  // An unchanged name is settled without a new search. This matters when names repeat: if entries
  // 3 and 7 have the same display name and 7 was chosen by code, leaving the box keeps 7, while
  // the loop below would move to 3.
  if (employee() && DC_NAME->currentText() == employee()->display_name())
    return true;
  const QString name = DC_NAME->currentText();
  if (name.trimmed().isEmpty())
    return employee() != nullptr;
  for (int i = 0; i < employees_.size(); ++i)
    if (employees_[i].display_name() == name) {
      txt_Ecode->setText(normal_code(employees_[i].ecode));
      show(i);
      return true;
    }
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("No matching data found for NAME='") + name + u'\'');
  txt_Ecode->clear();
  show(-1);
  return false;
}

void EmployeeCompanionWindow::show(int index)
{
  shown_ = index;
  const Employee* e = employee();
  {
    const QSignalBlocker block(DC_NAME);
    DC_NAME->setCurrentIndex(index);
    if (index < 0)
      DC_NAME->setEditText(QString());
  }
  LBL_CATEGORY->setText(e ? e->ecategory : QString());
  LBL_LOCATION->setText(e ? e->elocation : QString());
  LBL_DESIG->setText(e ? e->edesignation : QString());
  // Once an employee is shown the frame is locked; the user gets back to it through Cancel, whose
  // show(-1) enables it again.
  FRAM_ID->setEnabled(!e);
  refresh();
  browse();
  if (e)
    focus_later(BTN_Add->isVisible() ? static_cast<QWidget*>(BTN_Add) : DBG_DETAIL);
}

void EmployeeCompanionWindow::refresh()
{
  // The employee as it stands now: a revision saved here changes the posting.
  if (shown_ >= 0)
    if (std::optional<Employee> now = load_employee(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, employees_[shown_].ecode))
      employees_[shown_] = *now;
  const Employee* e = employee();
  if (e)
    rows_.Open(ctx_.CS_BRIMVALETTA, list_sql(), ado::LockReadOnly, {Value(ctx_.mCOMPANY_NUMBER), Value(normal_code(e->ecode))});
  else
    rows_.Close();
  // The recordset is open or closed by now, but the grid still shows the old rows; current_row()
  // is asked only after reload(), so that it fits the new ones.
  rows_loaded();
  DBG_DETAIL->reload();
  show_row(DBG_DETAIL->current_row());
}

void EmployeeCompanionWindow::browse()
{
  adding_ = false;
  set_mode(Mode::View);
  // Without an employee there is nothing to add to, change or delete.
  if (!employee())
    for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete})
      b->hide();
}

int EmployeeCompanionWindow::current_rowpos() const
{
  const int row = DBG_DETAIL->current_row();
  return row < 0 ? 0 : static_cast<int>(DBG_DETAIL->value(row, QStringLiteral("ROWPOS")).toInt());
}

AuditStamp EmployeeCompanionWindow::stamp() const
{
  return audit_stamp(ctx_);
}

QString EmployeeCompanionWindow::row_locked(int, bool) const
{
  return {};
}

void EmployeeCompanionWindow::BTN_Add_Click()
{
  if (!employee())
    return;
  adding_ = true;
  set_mode(Mode::Add);
  start_entry(true);
}

void EmployeeCompanionWindow::BTN_Edit_Click()
{
  const int row = DBG_DETAIL->current_row();
  if (!employee() || row < 0)
    return;
  // Asked before the mode changes, so a refused edit leaves the window in view mode.
  if (const QString locked = row_locked(row, false); !locked.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, locked);
    return;
  }
  adding_ = false;
  set_mode(Mode::Edit);
  start_entry(false);
}

void EmployeeCompanionWindow::BTN_Update_Click()
{
  finish_change(save_entry(adding_));
}

void EmployeeCompanionWindow::finish_change(const Outcome& o)
{
  // A failed save leaves adding_ and the mode alone, so the user can correct the entry and press
  // Update again.
  if (!o.ok) {
    // A refusal without a message is the user's own answer: nothing more to say.
    if (!o.message.isEmpty())
      SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  // The fields show the row as it was saved, not as it was typed.
  adding_ = false;
  // show_row() may ignore calls while adding_ is set, as the details window does, so the flag is
  // cleared before this.
  refresh();
  browse();
}

void EmployeeCompanionWindow::BTN_Delete_Click()
{
  const int row = DBG_DETAIL->current_row();
  if (!employee() || row < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Inavlid Employee"));
    return;
  }
  if (const QString locked = row_locked(row, true); !locked.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, locked);
    return;
  }
  finish_change(delete_entry(row));
}

// Without a master, Cancel drops the open entry and the employee together, since show(-1) ends in
// browse().
void EmployeeCompanionWindow::BTN_Cancel_Click()
{
  if (master_) {
    close_window();
    return;
  }
  txt_Ecode->clear();
  show(-1);
  // The field sits in FRAM_ID and cannot take the focus until show(-1) has enabled that frame.
  txt_Ecode->setFocus();
}
