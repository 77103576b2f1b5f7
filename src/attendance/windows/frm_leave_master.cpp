#include "attendance/windows/frm_leave_master.h"

#include "attendance/leave_types.h"
#include "common/app_context.h"
#include "common/entry_behaviour.h"
#include "common/windows/entry_windows.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/user_rights.h"
#include "db/value.h"
#include "employees/open_end.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Leave Master");

QString number_field(double n)
{
  return number_text(n);
}

} // namespace

FRM_LEAVE_MASTER::FRM_LEAVE_MASTER(AppContext& ctx, QWidget* parent)
  : QWidget(parent), ctx_(ctx), log_(ctx, module_tag(QStringLiteral("FRM_LEAVE_MASTER")))
{
  setObjectName(QStringLiteral("FRM_LEAVE_MASTER"));
  setWindowTitle(kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
  rights_ = is_supervisor(ctx_.DCMB_USERNAME) ? QStringLiteral("111") : GET_USER_RIGHTS(ctx_, kCaption);
  build();
  refresh_list();
  CLEAR_FORM(FRAM_DATA);
  CMB_LVRESET->setCurrentText(QStringLiteral("N/A"));
  DTP_WEF->setDate(ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date());
  DTP_WET->setDate(kOpenEndDate);
  set_mode(false);
}

void FRM_LEAVE_MASTER::build()
{
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  auto line = [this](const char* name, bool numeric) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (numeric)
      e->setValidator(nullptr);
    return e;
  };
  auto check = [this](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  auto date = [this](const char* name) {
    auto* d = new QDateEdit(this);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
  };

  DBG_LM = new QTableWidget(this);
  DBG_LM->setObjectName(QStringLiteral("DBG_LM"));
  DBG_LM->setColumnCount(5);
  DBG_LM->setHorizontalHeaderLabels({QStringLiteral("Effective From"), QStringLiteral("Valid Upto"),
                                     QStringLiteral("Sequence"), QStringLiteral("Leave Description"),
                                     QStringLiteral("Abriviation")});
  DBG_LM->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBG_LM->setSelectionMode(QAbstractItemView::SingleSelection);
  DBG_LM->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBG_LM->horizontalHeader()->setStretchLastSection(true);

  FRAM_DATA = new QGroupBox(this);
  FRAM_DATA->setObjectName(QStringLiteral("FRAM_DATA"));
  DTP_WEF = date("DTP_WEF");
  DTP_WET = date("DTP_WET");
  TXT_SEQ = line("TXT_SEQ", true);
  TXT_DESCRIPTION = line("TXT_DESCRIPTION", false);
  TXT_DESCRIPTION->setMaxLength(20);
  TXT_LCODE = line("TXT_LCODE", false);
  TXT_LCODE->setMaxLength(5);
  CHK_ASK_TIME = check("CHK_ASK_TIME", "Ask Time");
  CHK_HALF = check("CHK_HALF", "Allow Half Day Leave");
  CHK_WDO = check("CHK_WDO", "Include Holiday && Week Day Off");
  CHK_DED_SAL = check("CHK_DED_SAL", "Deduct Salary");
  TXT_Ded_Sal_Days = line("TXT_Ded_Sal_Days", true);
  CHK_STATUTORY = check("CHK_STATUTORY", "Statutory Leave");
  CHK_ACCUMULATE = check("CHK_ACCUMULATE", "Accumulate Leave");
  TXT_ACCUMULATE_DAY = line("TXT_ACCUMULATE_DAY", true);
  TXT_ACCUMULATE_MAX = line("TXT_ACCUMULATE_MAX", true);
  TXT_LVPRYR = line("TXT_LVPRYR", true);
  CMB_LVRESET = new QComboBox(this);
  CMB_LVRESET->setObjectName(QStringLiteral("CMB_LVRESET"));
  CMB_LVRESET->addItems({QStringLiteral("N/A"), QStringLiteral("YEARLY"), QStringLiteral("NO")});

  auto* form = new QFormLayout(FRAM_DATA);
  form->addRow(QStringLiteral("Effective From"), DTP_WEF);
  form->addRow(QStringLiteral("Valid Upto"), DTP_WET);
  form->addRow(QStringLiteral("Sl. No."), TXT_SEQ);
  form->addRow(QStringLiteral("Leave Description"), TXT_DESCRIPTION);
  form->addRow(QStringLiteral("Abriviation"), TXT_LCODE);
  form->addRow(CHK_ASK_TIME);
  form->addRow(CHK_HALF);
  form->addRow(CHK_WDO);
  form->addRow(CHK_DED_SAL, TXT_Ded_Sal_Days);
  form->addRow(CHK_STATUTORY);
  form->addRow(CHK_ACCUMULATE);
  form->addRow(QStringLiteral("Days"), TXT_ACCUMULATE_DAY);
  form->addRow(QStringLiteral("Max Days"), TXT_ACCUMULATE_MAX);
  form->addRow(QStringLiteral("Days Per Year"), TXT_LVPRYR);
  form->addRow(QStringLiteral("Reset Period"), CMB_LVRESET);

  BTN_Add = button("BTN_Add", "&Add");
  BTN_Edit = button("BTN_Edit", "&Edit");
  BTN_Delete = button("BTN_Delete", "&Delete");
  BTN_Update = button("BTN_Update", "&Update");
  BTN_Cancel = button("BTN_Cancel", "&Cancel");
  BTN_Exit = button("BTN_Exit", "E&xit");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete, BTN_Update, BTN_Cancel, BTN_Exit})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBG_LM, 1);
  layout->addWidget(FRAM_DATA);
  layout->addLayout(buttons);
  resize(20380 / 15, 10320 / 15);

  connect(BTN_Add, &QPushButton::clicked, this, &FRM_LEAVE_MASTER::BTN_Add_Click);
  connect(BTN_Edit, &QPushButton::clicked, this, &FRM_LEAVE_MASTER::BTN_Edit_Click);
  connect(BTN_Update, &QPushButton::clicked, this, &FRM_LEAVE_MASTER::BTN_Update_Click);
  connect(BTN_Delete, &QPushButton::clicked, this, &FRM_LEAVE_MASTER::BTN_Delete_Click);
  connect(BTN_Cancel, &QPushButton::clicked, this, &FRM_LEAVE_MASTER::BTN_Cancel_Click);
  connect(BTN_Exit, &QPushButton::clicked, this, &QWidget::close);
  connect(DBG_LM, &QTableWidget::currentCellChanged, this, [this] {
    if (!editing_)
      SHOW_LEAVE_ROW();
  });
  connect(DBG_LM, &QTableWidget::cellActivated, this, &FRM_LEAVE_MASTER::BTN_Edit_Click);
  for (QCheckBox* c : {CHK_DED_SAL, CHK_STATUTORY, CHK_ACCUMULATE})
    connect(c, &QCheckBox::toggled, this, &FRM_LEAVE_MASTER::follow_flags);
}

void FRM_LEAVE_MASTER::report(const char* procedure)
{
  ERROR_HANDLER(ctx_, error_info(std::current_exception()), QStringLiteral("FRM_LEAVE_MASTER.") + QLatin1String(procedure));
}

void FRM_LEAVE_MASTER::refresh_list(int select_rowpos)
{
  try {
    rows_ = company_leave_types(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  } catch (...) {
    rows_.clear();
    report("refresh_list");
  }
  const QSignalBlocker block(DBG_LM);
  DBG_LM->setRowCount(static_cast<int>(rows_.size()));
  int selected = rows_.isEmpty() ? -1 : 0;
  for (int i = 0; i < rows_.size(); ++i) {
    const LeaveDefinition& d = rows_[i];
    const QStringList cells = {d.wef.toString(QStringLiteral("dd/MM/yyyy")), d.wet.toString(QStringLiteral("dd/MM/yyyy")),
                               QString::number(d.seq), d.description, d.lcode};
    for (int col = 0; col < cells.size(); ++col)
      DBG_LM->setItem(i, col, new QTableWidgetItem(cells[col]));
    if (d.rowpos == select_rowpos)
      selected = i;
  }
  DBG_LM->setCurrentCell(selected, 0);
}

const LeaveDefinition* FRM_LEAVE_MASTER::current() const
{
  const int row = DBG_LM->currentRow();
  return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

void FRM_LEAVE_MASTER::SHOW_LEAVE_ROW()
{
  const LeaveDefinition* d = current();
  if (!d || d->lcode.isEmpty())
    return;
  DTP_WEF->setDate(d->wef);
  DTP_WET->setDate(d->wet);
  TXT_SEQ->setText(QString::number(d->seq));
  TXT_DESCRIPTION->setText(d->description);
  TXT_LCODE->setText(d->lcode);
  CHK_ASK_TIME->setChecked(d->ask_time);
  CHK_HALF->setChecked(d->half);
  CHK_WDO->setChecked(d->include_wdo);
  CHK_DED_SAL->setChecked(d->ded_sal);
  CHK_STATUTORY->setChecked(d->statutory);
  CHK_ACCUMULATE->setChecked(d->accumulate);
  TXT_Ded_Sal_Days->setText(number_field(d->ded_sal_days));
  TXT_ACCUMULATE_DAY->setText(number_field(d->accumulate_days));
  TXT_ACCUMULATE_MAX->setText(number_field(d->accumulate_max));
  TXT_LVPRYR->setText(number_field(d->lvperyr));
  CMB_LVRESET->setCurrentText(d->lvreset);
}

LeaveDefinition FRM_LEAVE_MASTER::read_fields() const
{
  LeaveDefinition d;
  d.rowpos = adding_ ? 0 : edited_rowpos_;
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

void FRM_LEAVE_MASTER::set_mode(bool editing)
{
  editing_ = editing;
  DBG_LM->setEnabled(!editing);
  FRAM_DATA->setEnabled(editing);
  CHK_ASK_TIME->setEnabled(false);
  TXT_LCODE->setReadOnly(!adding_);
  SET_BUTTONS(this, !editing, QStringLiteral("AEDU"), rights_);
  if (editing)
    follow_flags();
}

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
  adding_ = true;
  edited_rowpos_ = 0;
  CLEAR_FORM(FRAM_DATA);
  CMB_LVRESET->setCurrentText(QStringLiteral("N/A"));
  try {
    seq_at_start_ = next_leave_sequence(ctx_.CS_BRIMVALETTA);
  } catch (...) {
    report("BTN_Add_Click");
    seq_at_start_ = 1;
  }
  TXT_SEQ->setText(QString::number(seq_at_start_));
  DTP_WET->setDate(kOpenEndDate);
  set_mode(true);
  DTP_WEF->setFocus();
}

void FRM_LEAVE_MASTER::BTN_Edit_Click()
{
  const LeaveDefinition* d = current();
  if (!d || d->lcode.isEmpty())
    return;
  if (d->system_defined) {
    ctx_.ui->message_box(QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered"),
                         msgbox::Information, kCaption);
    return;
  }
  if (!right_granted(rights_, 1))
    return;
  SHOW_LEAVE_ROW();
  adding_ = false;
  edited_rowpos_ = d->rowpos;
  seq_at_start_ = d->seq;
  if (CMB_LVRESET->currentText().isEmpty())
    CMB_LVRESET->setCurrentText(QStringLiteral("N/A"));
  set_mode(true);
  TXT_SEQ->setFocus();
}

void FRM_LEAVE_MASTER::BTN_Update_Click()
{
  if (TXT_LCODE->text().trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Abriviation can not be blank"));
    return;
  }
  LeaveDefinition d = read_fields();
  if (lacks_days_per_year(d))
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("!! Warning !!\nLeave Per Year Can not be ZERO for Statutory Leave"));
  try {
    const Outcome o = save_leave_type(ctx_, d, seq_at_start_);
    if (!o.ok) {
      SHOW_MESSAGE(ctx_, 1, o.message);
      // A code that exists already ends an addition.
      if (adding_ && o.message == QLatin1String("Leave Already Defined"))
        BTN_Cancel_Click();
      return;
    }
  } catch (...) {
    report("BTN_Update_Click");
    return;
  }
  adding_ = false;
  refresh_list(d.rowpos);
  set_mode(false);
  DBG_LM->setFocus();
}

void FRM_LEAVE_MASTER::BTN_Delete_Click()
{
  const LeaveDefinition* d = current();
  if (!d)
    return;
  try {
    const Outcome o = delete_leave_type(ctx_, d->rowpos);
    if (!o.ok) {
      const bool info = o.message.startsWith(QLatin1String("ABRIVIATION")) || o.message.startsWith(QLatin1String("This is a System"));
      if (info)
        ctx_.ui->message_box(o.message, msgbox::Information, kCaption);
      else
        SHOW_MESSAGE(ctx_, 1, o.message);
      return;
    }
  } catch (...) {
    report("BTN_Delete_Click");
    return;
  }
  refresh_list();
  CLEAR_FORM(FRAM_DATA);
  SHOW_LEAVE_ROW();
}

void FRM_LEAVE_MASTER::BTN_Cancel_Click()
{
  adding_ = false;
  set_mode(false);
  DBG_LM->setFocus();
}
