/*
 * Lets the user look through an employee's arrears, work out a new one, transfer it for payment or
 * delete one. Choosing an employee sets employee_ and lists the arrears, and the current row
 * decides what the two salary grids show. New Arrear switches from browsing to entry, leaving the
 * end date works the arrear out, and the result waits as JSON text in work_rows_ until the
 * transfer writes it. Loading an employee, starting a calculation and cancelling all empty
 * work_rows_, so no rows are left over from another employee.
 */
#include "payroll/windows/frm_employee_arrear_payable.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/windows/recordset_grid.h"
#include "payroll/arrear_lists.h"
#include "payroll/arrear_transfer.h"
#include "payroll/arrear_work.h"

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

const QString kCaption = QStringLiteral("Arrear Payable");

QDate month_first(const QDate& d) { return MONTH_FIRST_DATE(d); }
// Counts on from the first day: for 10 April, the 1st plus 29 days gives the 30th.
QDate month_last(const QDate& d) { return MONTH_FIRST_DATE(d).addDays(DAYS_IN_MONTH(d) - 1); }

} // namespace

// The lists are read before build(), which fills the name list from employees_ and counts the
// salary columns from heads_. The closing cancel sets the starting state and needs the widgets, so
// it comes last.
FRM_EMPLOYEE_ARREAR_PAYABLE::FRM_EMPLOYEE_ARREAR_PAYABLE(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE"), kCaption, kCaption, {0, 0, 8805, 17100}})
{
  guarded("Form_Load", [this] {
    employees_ = arrear_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
    heads_ = arrear_grid_heads(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  });
  build();
  lay_out();
  BTN_CANCEL_Click();
}

FRM_EMPLOYEE_ARREAR_PAYABLE::~FRM_EMPLOYEE_ARREAR_PAYABLE() = default;

void FRM_EMPLOYEE_ARREAR_PAYABLE::build()
{
  FRAM_ID = new QGroupBox(this);
  FRAM_ID->setObjectName(QStringLiteral("FRAM_ID"));
  TXT_ECODE = text_field("TXT_ECODE", 10);
  DC_NAME = list_field("DC_NAME", {}, Field::DataList);
  // The items must keep the order of employees_, since the choice handler uses the item's index in
  // that list. The code stored with each item lets load_employee() find it again.
  for (const Employee& e : employees_)
    DC_NAME->addItem(e.display_name(), e.ecode);
  for (QLabel** l : {&LBL_DESIGNATION, &LBL_CATEGORY, &LBL_DEPARTMENT})
    *l = new QLabel(this);
  LBL_DESIGNATION->setObjectName(QStringLiteral("LBL_DESIGNATION"));
  LBL_CATEGORY->setObjectName(QStringLiteral("LBL_CATEGORY"));
  LBL_DEPARTMENT->setObjectName(QStringLiteral("LBL_DEPARTMENT"));
  DBG_ARREAR = grid("DBG_ARREAR", arrears_, kArrearListShownColumns);

  FRAM_DATA = new QGroupBox(QStringLiteral("Arrear Details"), this);
  FRAM_DATA->setObjectName(QStringLiteral("FRAM_DATA"));
  entry_part(FRAM_DATA); // enabled while a new arrear is entered
  CMB_ARREARTYPE = list_field("CMB_ARREARTYPE", {QStringLiteral("Salary Arrear"), QStringLiteral("Leave Arrear")});
  DTP_MTH = date_field("DTP_MTH", QStringLiteral("MMM-yyyy"));
  DTP_FRM = date_field("DTP_FRM");
  DTP_TO = date_field("DTP_TO");
  // Four columns are shown besides one for each head, so 12 heads give 16.
  int shown = 4 + static_cast<int>(heads_.size());
  DBG_SALARY_PAID = grid("DBG_SALARY_PAID", paid_, shown);
  DBG_REVISED_SALARY = grid("DBG_REVISED_SALARY", revised_, shown);

  BTN_ADD = button("BTN_ADD", QStringLiteral("New Arrear"), &FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_ADD_Click);
  BTN_DELETE = button("BTN_DELETE", QStringLiteral("Delete Arrear"), &FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_DELETE_Click);
  BTN_TRANSFER = button("BTN_TRANSFER", QStringLiteral("Transfer Arrear for Payment"),
                        &FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_TRANSFER_Click);
  BTN_CANCEL = button("BTN_CANCEL", QStringLiteral("&Cancel"), &FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_CANCEL_Click);
  BTN_EXIT = button("BTN_EXIT", QStringLiteral("E&xit"), &EntryWindow::close_window);
  // Cancel and Exit have to work while a field holds a wrong code or a reversed period, so they
  // are set apart from the checks on leaving a field.
  for (QPushButton* b : {BTN_CANCEL, BTN_EXIT})
    skips_checks(b);
  // The window's own rights: adding makes and pays arrears, deleting takes one back.
  BTN_ADD->setEnabled(rights().at(0) == u'1');
  BTN_TRANSFER->setEnabled(rights().at(0) == u'1');
  BTN_DELETE->setEnabled(rights().at(2) == u'1');

  // The payable month is at most the work month; the arrear lies before it.
  const QDate work = month_first(ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date());
  // The limit is the last day, so that any day of the work month is accepted. For a work date of
  // 15 June, the payable month starts as 1 June and the arrear as 1 to 31 May.
  DTP_MTH->setMaximumDate(month_last(work));
  DTP_MTH->setDate(work);
  DTP_FRM->setDate(work.addMonths(-1));
  DTP_TO->setDate(work.addDays(-1));
  for (QDateEdit* d : {DTP_FRM, DTP_TO})
    d->setMaximumDate(work.addDays(-1));
  CMB_ARREARTYPE->setCurrentText(QStringLiteral("Leave Arrear"));

  check_on_leave(TXT_ECODE, "TXT_ECODE_Validate", [this] { return choose_by_code(); });
  // choose_by_code() is also true for an empty code, so employee_ is tested before the focus moves
  // on.
  on_enter(TXT_ECODE, "TXT_ECODE_KeyPress", [this] {
    if (choose_by_code() && employee_)
      focus_later(DBG_ARREAR->row_count() > 0 ? static_cast<QWidget*>(DBG_ARREAR) : BTN_ADD);
  });
  // This signal comes from the user's choice and not from setCurrentIndex(), so load_employee()
  // can set the list without being called again.
  on(DC_NAME, &QComboBox::activated, "DC_NAME_LostFocus", [this](int index) {
    if (index >= 0 && index < employees_.size())
      load_employee(employees_[index]);
  });
  on(DBG_ARREAR, &RecordsetGrid::row_changed, "DBG_ARREAR_Click", [this] { SHOW_ARREAR(); });
  on(CMB_ARREARTYPE, &QComboBox::currentTextChanged, "CMB_ARREARTYPE_Click", [this] { type_changed(); });
  // The arrear must end before the month it is paid in: with April as the payable month both dates
  // are limited to 31 March, and a later date already entered is pulled back to it.
  check_on_leave(DTP_MTH, "DTP_MTH_LostFocus", [this] {
    for (QDateEdit* d : {DTP_FRM, DTP_TO})
      d->setMaximumDate(month_first(DTP_MTH->date()).addDays(-1));
    return true;
  });
  check_on_leave(DTP_TO, "DTP_TO_LostFocus", [this] { return CALCULATE_ARREAR(); });
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::lay_out()
{
  auto* id = new QGridLayout(FRAM_ID);
  add_captioned(id, QStringLiteral("Code"), TXT_ECODE, 0, 0);
  add_captioned(id, QStringLiteral("Name"), DC_NAME, 0, 2);
  id->addWidget(LBL_DESIGNATION, 1, 1);
  id->addWidget(LBL_CATEGORY, 1, 2);
  id->addWidget(LBL_DEPARTMENT, 1, 3);
  id->setColumnStretch(4, 1);
  auto* period = new QGroupBox(QStringLiteral("Previous Arrears"), this);
  period->setObjectName(QStringLiteral("FRAM_ARREAR_PERIOD"));
  (new QVBoxLayout(period))->addWidget(DBG_ARREAR);
  auto* data = new QGridLayout(FRAM_DATA);
  add_captioned(data, QStringLiteral(" Type of Arrear"), CMB_ARREARTYPE, 0, 0);
  add_captioned(data, QStringLiteral("Payable in the Month of"), DTP_MTH, 1, 0);
  add_captioned(data, QStringLiteral("Starting From"), DTP_FRM, 2, 0);
  add_captioned(data, QStringLiteral("Upto"), DTP_TO, 3, 0);
  data->setRowStretch(4, 1);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(FRAM_ID);
  left->addWidget(period, 1);
  top->addLayout(left, 3);
  top->addWidget(FRAM_DATA, 1);
  auto* buttons = button_strip({BTN_ADD, BTN_DELETE, BTN_TRANSFER, BTN_CANCEL, BTN_EXIT});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 2);
  layout->addWidget(label(QStringLiteral(" SALARY PAID DURING THIS PERIOD")));
  layout->addWidget(DBG_SALARY_PAID, 2);
  layout->addWidget(label(QStringLiteral("REVISED SALARY POSTED FOR PAYMENT")));
  layout->addWidget(DBG_REVISED_SALARY, 2);
  layout->addLayout(buttons);
}

bool FRM_EMPLOYEE_ARREAR_PAYABLE::choose_by_code()
{
  const QString code = TXT_ECODE->text().trimmed().toUpper();
  // An employee already loaded passes unchecked, because loading again would drop work_rows_ and
  // go back to browsing. An empty code passes too, so that the user can go on to the name list.
  if (code.isEmpty() || employee_)
    return true;
  for (const Employee& e : std::as_const(employees_))
    if (e.ecode.toUpper() == code) {
      load_employee(e);
      return true;
    }
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee Code"));
  return false;
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::load_employee(const Employee& e)
{
  // Comes first because SHOW_ARREAR() below reads employee_ and would otherwise leave both salary
  // grids empty.
  employee_ = e;
  TXT_ECODE->setText(e.ecode);
  DC_NAME->setCurrentIndex(DC_NAME->findData(e.ecode));
  LBL_DESIGNATION->setText(e.edesignation);
  LBL_CATEGORY->setText(e.ecategory);
  LBL_DEPARTMENT->setText(e.edepartment);
  work_rows_.clear();
  // The employee stays fixed until Cancel enables the frame again.
  FRAM_ID->setEnabled(false);
  arrears_ = arrear_list(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e.ecode);
  DBG_ARREAR->reload();
  SHOW_ARREAR();
  SET_ARREAR_ENTRY(true);
}

// The grid must be the one tied to rs in build(), as reload() brings the new rows into view. The
// column count handed back is not needed, since the grids got theirs there.
void FRM_EMPLOYEE_ARREAR_PAYABLE::show_salary(Recordset& rs, RecordsetGrid* grid, const QString& where,
                                              const QList<Value>& params)
{
  int shown = 0;
  rs = arrear_salary_rows(ctx_.CS_BRIMVALETTA, heads_, where, params, &shown);
  grid->reload();
}

// The regular row of the month the arrear is paid in, and the arrear rows of its kind paid then.
void FRM_EMPLOYEE_ARREAR_PAYABLE::SHOW_ARREAR()
{
  const int row = DBG_ARREAR->current_row();
  // Closing both sets and reloading removes the figures shown before; BTN_CANCEL_Click() relies on
  // this after it resets employee_.
  if (!employee_ || row < 0) {
    paid_.Close();
    revised_.Close();
    DBG_SALARY_PAID->reload();
    DBG_REVISED_SALARY->reload();
    return;
  }
  const QDate paid_in = DBG_ARREAR->value(row, QStringLiteral("Paid in Month")).toDate();
  // The first letter of the shown type serves as the salary type, so Leave Arrear looks for rows
  // of type L.
  const QString letter = DBG_ARREAR->value(row, QStringLiteral("Type of Arrear")).toString().left(1);
  const QList<Value> who{Value(ctx_.mCOMPANY_NUMBER), Value(employee_->ecode), Value(paid_in)};
  show_salary(paid_, DBG_SALARY_PAID, QStringLiteral("company = $1 AND ecode = $2 AND salarytype = 'A' AND mth = $3"),
              who);
  // The letter is appended as $4, so the first three parameters keep their numbers in both
  // conditions.
  show_salary(revised_, DBG_REVISED_SALARY,
              QStringLiteral("company = $1 AND ecode = $2 AND salarytype = $4 AND mth = $3"),
              who + QList<Value>{Value(letter)});
}

// The enabled state also records the mode: deleting tests that the arrear list is enabled, and the
// calculation tests FRAM_DATA.
void FRM_EMPLOYEE_ARREAR_PAYABLE::SET_ARREAR_ENTRY(bool browse)
{
  DBG_ARREAR->setEnabled(browse);
  for (QWidget* w : {static_cast<QWidget*>(FRAM_DATA), static_cast<QWidget*>(DBG_SALARY_PAID),
                     static_cast<QWidget*>(DBG_REVISED_SALARY)})
    w->setEnabled(!browse);
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::type_changed()
{
  // Changes how the two dates are shown, by month or by day, and leaves the dates themselves
  // alone.
  const bool salary = CMB_ARREARTYPE->currentText() == QLatin1String("Salary Arrear");
  for (QDateEdit* d : {DTP_FRM, DTP_TO})
    d->setDisplayFormat(salary ? QStringLiteral("MMM-yyyy") : QStringLiteral("dd/MM/yyyy"));
}

// Returns false for a reversed period alone. The other failures send the focus to the start date
// themselves and return true.
bool FRM_EMPLOYEE_ARREAR_PAYABLE::CALCULATE_ARREAR()
{
  if (!employee_ || !FRAM_DATA->isEnabled())
    return true;
  if (DTP_FRM->date() > DTP_TO->date()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Date"));
    return false;
  }
  const ArrearPeriod period{arrear_kind_of(CMB_ARREARTYPE->currentText()), DTP_MTH->date(), DTP_FRM->date(), DTP_TO->date()};
  // Emptied before the checks, so that a refused or failed calculation leaves nothing for the
  // transfer to write.
  work_rows_.clear();
  if (!arrear_checked(ctx_, employee_->ecode, period)) {
    focus_later(DTP_FRM);
    return true;
  }
  // The work rows are made in a work table of a connection of their own and come back as text.
  const std::optional<ArrearWork> worked = run_tool(ctx_, QStringLiteral("Working out the arrear"),
                                                    another_workstation_message(
                                                      QStringLiteral("the salary rows of %1").arg(employee_->ecode)),
                                                    &work_out_arrear, *employee_, period);
  if (worked && !worked->refusal.isEmpty())
    SHOW_MESSAGE(ctx_, 1, worked->refusal, QStringLiteral("64"));
  if (!worked || !worked->refusal.isEmpty()) {
    focus_later(DTP_FRM);
    return true;
  }
  work_rows_ = worked->rows_json;
  // The period is widened to whole months because MTH holds the first of a month: 10 May to 20
  // June looks from 1 May to 30 June and so finds both months.
  show_salary(paid_, DBG_SALARY_PAID,
              QStringLiteral("company = $1 AND ecode = $2 AND salarytype = 'A' AND mth BETWEEN $3 AND $4"),
              {Value(ctx_.mCOMPANY_NUMBER), Value(employee_->ecode), Value(month_first(period.from)),
               Value(month_last(period.to))});
  int shown = 0;
  // The revised rows come from the JSON text, as the transfer has yet to write them.
  revised_ = arrear_work_rows(ctx_.CS_BRIMVALETTA, heads_, work_rows_, &shown);
  DBG_REVISED_SALARY->reload();
  focus_later(BTN_TRANSFER);
  return true;
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_ADD_Click()
{
  if (!employee_)
    return;
  SET_ARREAR_ENTRY(false);
  focus_later(CMB_ARREARTYPE);
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_TRANSFER_Click()
{
  if (!employee_ || work_rows_.isEmpty())
    return;
  // The refusals and the question come first, on this connection, which only reads; the rows are
  // then written on a connection of their own.
  const std::optional<QList<ArrearTransferRow>> plan = plan_arrear_transfer(ctx_, work_rows_);
  if (!plan)
    return;
  const std::optional<int> transferred = run_tool(ctx_, QStringLiteral("Transferring the arrear"),
                                                  another_workstation_message(
                                                    QStringLiteral("the arrears of %1").arg(employee_->ecode)),
                                                  &transfer_arrear_rows, work_rows_, *plan);
  // Without a result, or with 0 rows, the window keeps its state and work_rows_, so the transfer
  // can be started again.
  if (transferred && *transferred > 0)
    BTN_CANCEL_Click();
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_DELETE_Click()
{
  const int row = DBG_ARREAR->current_row();
  if (!employee_ || row < 0 || !DBG_ARREAR->isEnabled())
    return;
  // The record is read afresh by its key, so the decision rests on what is stored now and not on
  // the listed row. If the row is already gone, the deletion ends without a message.
  const QList<ArrearRecord> record = arrear_record_map().select(
    ctx_.CS_BRIMVALETTA, QStringLiteral("rowpos = $1"), {DBG_ARREAR->value(row, QStringLiteral("rowpos"))});
  if (record.isEmpty() || !arrear_may_be_deleted(ctx_, record.first()))
    return;
  // The rows go with their work-log rows, in one transaction, on a connection of their own.
  const std::optional<bool> removed = run_tool(ctx_, QStringLiteral("Deleting the arrear"),
                                               another_workstation_message(
                                                 QStringLiteral("the arrears of %1").arg(employee_->ecode)),
                                               &remove_arrear, record.first());
  if (!removed || !*removed)
    return;
  arrears_.Requery();
  DBG_ARREAR->reload();
  // Once the last arrear is gone the window starts over without an employee; otherwise the salary
  // grids follow the row that is now current.
  if (DBG_ARREAR->row_count() == 0)
    BTN_CANCEL_Click();
  else
    SHOW_ARREAR();
}

void FRM_EMPLOYEE_ARREAR_PAYABLE::BTN_CANCEL_Click()
{
  // Reset before SHOW_ARREAR() runs below, so that it empties both salary grids instead of
  // querying.
  employee_.reset();
  work_rows_.clear();
  TXT_ECODE->clear();
  DC_NAME->setCurrentIndex(-1);
  for (QLabel* l : {LBL_DESIGNATION, LBL_CATEGORY, LBL_DEPARTMENT})
    l->clear();
  // The code field lies in this frame, which must be enabled before the field can take the focus.
  FRAM_ID->setEnabled(true);
  arrears_.Close();
  DBG_ARREAR->reload();
  SHOW_ARREAR();
  SET_ARREAR_ENTRY(true);
  focus_later(TXT_ECODE);
}
