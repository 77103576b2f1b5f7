#include "payroll/windows/frm_employee_monthly_entry.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/value_format.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "common/windows/recordset_grid.h"
#include "payroll/engine_prepare.h"
#include "payroll/engine_settings.h"
#include "payroll/monthly_entry.h"
#include "payroll/paid_salary.h"
#include "payroll/salary_lists.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPairsPerLine = 6;

int lop_index(const QList<LeaveDefinition>& leave)
{
  for (int i = 0; i < leave.size(); ++i)
    if (leave[i].lcode.trimmed().toUpper() == QLatin1String("LOP"))
      return i;
  return -1;
}

// An employee's month made ready for keying, as the month run prepares it; false when it could
// not be, or when it is paid and so cannot be changed (the user is told why).
bool prepare_for_keying(AppContext& ctx, const QString& ecode, const QDate& month)
{
  if (const QString refusal = paid_month_refusal(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ecode, month);
      !refusal.isEmpty()) {
    SHOW_MESSAGE(ctx, 1, refusal);
    return false;
  }
  const QList<SalaryHead> prepare = LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, month,
                                                          {QStringLiteral("A"), QStringLiteral("B"),
                                                           QStringLiteral("C")});
  return SET_EMPLOYEE_SALARY_RECORD(ctx, ecode, prepare, month);
}

} // namespace

FRM_EMPLOYEE_MONTHLY_ENTRY::FRM_EMPLOYEE_MONTHLY_ENTRY(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_MONTHLY_ENTRY"), QStringLiteral("Monthly Data"),
                      QStringLiteral("Monthly Data"), {0, 0, 10155, 15150}}),
    month_(MONTH_FIRST_DATE(ctx.DTP_WRKDT))
{
  guarded("Form_Load", [this] {
    db::Connection& conn = ctx_.CS_BRIMVALETTA;
    leave_detail_ = read_pay_settings(conn, ctx_.mCOMPANY_NUMBER).leave_detail;
    if (!leave_detail_)
      leave_ = LOAD_LEAVE_DEFINITIONS(conn, ctx_.mCOMPANY_NUMBER, month_);
    HeadFilter keyed;
    keyed.variable = false;
    keyed.fix = false;
    heads_ = LOAD_SALARY_STRUCTURE(conn, ctx_.mCOMPANY_NUMBER, month_,
                                   {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, keyed);
  });
  build();
  guarded("Form_Load", [this] { refresh(); });
  browse();
}

void FRM_EMPLOYEE_MONTHLY_ENTRY::build()
{
  LBL_HD = label(QStringLiteral("Salary Details for the month of %1-%2")
                   .arg(user_locale(ctx_).standaloneMonthName(month_.month()))
                   .arg(month_.year()));
  LBL_HD->setObjectName(QStringLiteral("LBL_HD"));
  DBG_DATA = grid("DBG_DATA", list_, 6 + static_cast<int>(leave_.size() + heads_.size()));
  list_part(DBG_DATA);
  auto frame = [this](const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    entry_part(box);
    return box;
  };
  FRAM_EL = frame("FRAM_EL", QStringLiteral("Leave Details"));
  FRAM_SS = frame("FRAM_SS", QStringLiteral("Salary Structure"));
  auto pairs = [this](QGroupBox* box, const QStringList& captions, const QString& prefix, QList<QLineEdit*>& boxes) {
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
      QLineEdit* field = text_field(QStringLiteral("%1_%2").arg(prefix).arg(i), 10, Field::Number);
      boxes << field;
      layout->addWidget(label(captions[i], field), i / kPairsPerLine, (i % kPairsPerLine) * 2);
      layout->addWidget(field, i / kPairsPerLine, (i % kPairsPerLine) * 2 + 1);
    }
    layout->setColumnStretch(kPairsPerLine * 2, 1);
  };
  QStringList leave_captions;
  for (const LeaveDefinition& d : leave_)
    leave_captions << d.description;
  QStringList head_captions;
  for (const SalaryHead& h : heads_)
    head_captions << h.print_name();
  pairs(FRAM_EL, leave_captions, QStringLiteral("TXT_EL"), TXT_EL);
  pairs(FRAM_SS, head_captions, QStringLiteral("TXT"), TXT);
  LBL_UNPAID = label(QString());
  LBL_UNPAID->setObjectName(QStringLiteral("LBL_UNPAID"));
  static_cast<QGridLayout*>(FRAM_EL->layout())
    ->addWidget(LBL_UNPAID, (static_cast<int>(TXT_EL.size()) + kPairsPerLine - 1) / kPairsPerLine, 0, 1,
                kPairsPerLine * 2);
  FRAM_EL->setVisible(!leave_detail_ && !leave_.isEmpty());
  BTN_EXIT = button("BTN_EXIT", QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(BTN_EXIT);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_HD);
  layout->addWidget(DBG_DATA, 1);
  layout->addWidget(FRAM_EL);
  layout->addWidget(FRAM_SS);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_EXIT);
  buttons->addStretch();
  layout->addLayout(buttons);

  on(DBG_DATA, &RecordsetGrid::row_changed, "DBG_DATA_RowColChange", [this](int row) { show_row(row); });
  // Enter or a double click opens the row for keying. A click only chooses the row, as the arrow
  // keys do: the Enter that follows it must open the row at its first field, not move on from a
  // field the click opened already.
  on(DBG_DATA, &RecordsetGrid::activated, "DBG_DATA_DblClick", [this] { DBG_DATA_DblClick(); });
  for (QLineEdit* field : TXT_EL)
    check_on_leave(field, QStringLiteral("TXT_EL_LostFocus"), [this, field] {
      return field == fields().last() ? leave_field_left() && save() : leave_field_left();
    });
  if (!TXT.isEmpty())
    check_on_leave(TXT.last(), QStringLiteral("TXT_LostFocus"), [this] { return save(); });
}

void FRM_EMPLOYEE_MONTHLY_ENTRY::refresh(const QString& ecode)
{
  const BusyWait wait(*ctx_.ui, QStringLiteral("Reading the month of every employee"));
  const MonthlyEntrySource source = monthly_entry_source(ctx_.mCOMPANY_NUMBER, month_, leave_, heads_);
  list_ = Recordset::open(ctx_.CS_BRIMVALETTA, source.sql, ado::LockReadOnly, source.params);
  DBG_DATA->reload();
  DBG_DATA->select_row_of(QStringLiteral("Code"), ecode);
}

// Browsing shows what the month holds; nothing is prepared or written.
void FRM_EMPLOYEE_MONTHLY_ENTRY::show_row(int row)
{
  if (!editing_.isEmpty() || row < 0)
    return;
  for (int i = 0; i < leave_.size(); ++i)
    TXT_EL[i]->setText(number_text(DBG_DATA->value(row, leave_[i].description).toDouble()));
  for (int i = 0; i < heads_.size(); ++i) {
    const Value v = DBG_DATA->value(row, heads_[i].print_name());
    TXT[i]->setText(v.isNull() ? QString() : number_text(v.toDouble()));
  }
}

void FRM_EMPLOYEE_MONTHLY_ENTRY::DBG_DATA_DblClick()
{
  const int row = DBG_DATA->current_row();
  if (row < 0 || rights().mid(1, 1) != QLatin1String("1") || fields().isEmpty())
    return;
  const QString ecode = DBG_DATA->value(row, QStringLiteral("Code")).toString();
  CLEAR_FORM(FRAM_EL);
  CLEAR_FORM(FRAM_SS);
  // The preparation waits for another workstation at work on the employee's month: it runs on a
  // connection of its own. A month that could not be prepared is not keyed: nothing can be saved
  // for anyone.
  const std::optional<bool> prepared = run_tool(ctx_, QStringLiteral("Preparing the month of %1").arg(ecode),
                                                employee_month_held_message(ecode), &prepare_for_keying, ecode, month_);
  if (!prepared || !*prepared) {
    show_row(row);
    return;
  }
  const std::optional<EmployeeMonth> shown = employee_month(ctx_, ecode, month_, leave_, heads_);
  if (!shown)
    return;
  for (int i = 0; i < leave_.size(); ++i)
    TXT_EL[i]->setText(number_text(shown->leave.value(leave_[i].lcode.trimmed())));
  for (int i = 0; i < heads_.size(); ++i)
    TXT[i]->setText(number_text(shown->heads.value(heads_[i].description)));
  // Where the days are keyed here, the days the month does not pay are shown, and its loss of pay
  // holds them.
  unpaid_ = leave_.isEmpty() ? UnpaidDays{} : shown->unpaid;
  const QString reason = unpaid_.reason();
  LBL_UNPAID->setText(reason.left(1).toUpper() + reason.mid(1));
  editing_ = ecode;
  set_mode(Mode::Edit);
  // The first field takes the focus as Tab brings it to the others: its text selected, so that
  // what is typed replaces the amount shown.
  focus_later(fields().first());
  QMetaObject::invokeMethod(fields().first(), &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool FRM_EMPLOYEE_MONTHLY_ENTRY::leave_field_left()
{
  if (editing_.isEmpty())
    return true;
  QList<double> days;
  for (QLineEdit* field : TXT_EL)
    days << leading_number(field->text());
  const int lop = lop_index(leave_);
  const LossOfPay rule = loss_of_pay_rule(days, lop, DAYS_IN_MONTH(month_), unpaid_);
  if (!rule.refusal.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, rule.refusal);
    return false;
  }
  if (rule.lop)
    TXT_EL[lop]->setText(number_text(*rule.lop));
  return true;
}

bool FRM_EMPLOYEE_MONTHLY_ENTRY::save()
{
  if (editing_.isEmpty())
    return true;
  QMap<QString, double> leave;
  for (int i = 0; i < leave_.size(); ++i)
    leave.insert(leave_[i].lcode.trimmed(), leading_number(TXT_EL[i]->text()));
  QMap<QString, std::optional<double>> heads;
  for (int i = 0; i < heads_.size(); ++i)
    heads.insert(heads_[i].description, TXT[i]->text().trimmed().isEmpty() ? std::nullopt
                                                                           : std::optional<double>(leading_number(TXT[i]->text())));
  // The save waits for another workstation at work on the employee's month: on a connection of its
  // own. Not saved, the month stays keyed to be saved again.
  std::optional<QString> refusal;
  try {
    refusal = run_tool(
      ctx_, QStringLiteral("Saving the month of %1").arg(editing_), employee_month_held_message(editing_),
      [](AppContext& own, const QString& ecode, const QDate& month, const QMap<QString, double>& days,
         const QMap<QString, std::optional<double>>& amounts) {
        return save_employee_month(own, ecode, month, days, amounts);
      },
      editing_, month_, leave, heads);
  } catch (const db::Error& e) {
    ctx_.ui->message_box(e.message(), 0, QString());
    return false;
  }
  if (!refusal)
    return false;
  // Refused when the employee's dates or revisions changed since the month was opened.
  if (!refusal->isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, *refusal);
    return false;
  }
  const QString saved = editing_;
  browse();
  refresh(saved);
  return true;
}

void FRM_EMPLOYEE_MONTHLY_ENTRY::browse()
{
  editing_.clear();
  unpaid_ = {};
  LBL_UNPAID->clear();
  set_mode(Mode::View);
  focus_later(DBG_DATA);
  show_row(DBG_DATA->current_row());
}
