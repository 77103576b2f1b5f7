#include "payroll/windows/frm_salary_slab.h"

#include "common/app_context.h"
#include "common/windows/entry_windows.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/user_rights.h"
#include "db/value.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Salary Slab");

} // namespace

FRM_SALARY_SLAB::FRM_SALARY_SLAB(AppContext& ctx, QWidget* parent)
  : QWidget(parent), ctx_(ctx), log_(ctx, module_tag(QStringLiteral("FRM_SALARY_SLAB")))
{
  setObjectName(QStringLiteral("FRM_SALARY_SLAB"));
  setWindowTitle(kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
  rights_ = is_supervisor(ctx_.DCMB_USERNAME) ? QStringLiteral("111") : GET_USER_RIGHTS(ctx_, kCaption);
  try {
    heads_ = formula_heads(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  } catch (...) {
    report("Form_Load");
  }
  build();
  if (heads_.isEmpty())
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("No Variable Salary Component Defined"));
  choose_head();
}

void FRM_SALARY_SLAB::build()
{
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  CMB_COLNAME = new QComboBox(this);
  CMB_COLNAME->setObjectName(QStringLiteral("CMB_COLNAME"));
  CMB_COLNAME->setEditable(true);
  CMB_COLNAME->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& [print, name] : heads_)
    CMB_COLNAME->addItem(print, name);

  DBG_SS = new QTableWidget(this);
  DBG_SS->setObjectName(QStringLiteral("DBG_SS"));
  DBG_SS->setColumnCount(7);
  DBG_SS->setHorizontalHeaderLabels({QStringLiteral("Effective From"), QStringLiteral("Valid Upto"),
                                     QStringLiteral("Salary From"), QStringLiteral("Salary To"), QStringLiteral("Age"),
                                     QStringLiteral("Percentage"), QStringLiteral("Additional Amount")});
  DBG_SS->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBG_SS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBG_SS->horizontalHeader()->setStretchLastSection(true);

  auto* form = new QFormLayout;
  DTP_WEF = new QDateEdit(this);
  DTP_WEF->setObjectName(QStringLiteral("DTP_WEF"));
  DTP_WET = new QDateEdit(this);
  DTP_WET->setObjectName(QStringLiteral("DTP_WET"));
  const QDate from = ctx_.YEAR_FROM.isValid() ? ctx_.YEAR_FROM : QDate(ctx_.clock->now().date().year(), 1, 1);
  const QDate to = ctx_.YEAR_TO.isValid() ? ctx_.YEAR_TO : from.addYears(1).addDays(-1);
  for (QDateEdit* d : {DTP_WEF, DTP_WET}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDateRange(from, to);
  }
  DTP_WEF->setDate(from);
  DTP_WET->setDate(to);
  form->addRow(QStringLiteral("Salary Component"), CMB_COLNAME);
  form->addRow(QStringLiteral("Effective From"), DTP_WEF);
  form->addRow(QStringLiteral("Valid Upto"), DTP_WET);
  const char* captions[] = {"Salary From", "Salary To", "Age", "Percentage", "Add Amount"};
  const int widths[] = {10, 10, 3, 5, 7};
  for (int i = 0; i < 5; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("TXT_DATA_%1").arg(i));
    box->setMaxLength(widths[i]);
    form->addRow(QString::fromLatin1(captions[i]), box);
    TXT_DATA << box;
  }

  BTN_Add = button("BTN_Add", "&Add");
  BTN_Edit = button("BTN_Edit", "&Edit");
  BTN_Delete = button("BTN_Delete", "&Delete");
  BTN_Cancel = button("BTN_Cancel", "&Cancel");
  BTN_EXIT = button("BTN_EXIT", "E&xit");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete, BTN_Cancel, BTN_EXIT})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBG_SS, 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(12720 / 15, 10335 / 15);

  connect(CMB_COLNAME, &QComboBox::activated, this, &FRM_SALARY_SLAB::CMB_COLNAME_Validate);
  connect(BTN_Add, &QPushButton::clicked, this, &FRM_SALARY_SLAB::BTN_Add_Click);
  connect(BTN_Edit, &QPushButton::clicked, this, &FRM_SALARY_SLAB::BTN_Edit_Click);
  connect(BTN_Delete, &QPushButton::clicked, this, &FRM_SALARY_SLAB::BTN_Delete_Click);
  connect(BTN_Cancel, &QPushButton::clicked, this, &FRM_SALARY_SLAB::BTN_Cancel_Click);
  connect(BTN_EXIT, &QPushButton::clicked, this, &QWidget::close);
  connect(TXT_DATA[4], &QLineEdit::returnPressed, this, &FRM_SALARY_SLAB::save_slab);
  connect(DBG_SS, &QTableWidget::currentCellChanged, this, &FRM_SALARY_SLAB::show_row);
  connect(DBG_SS, &QTableWidget::cellActivated, this, &FRM_SALARY_SLAB::BTN_Edit_Click);
}

void FRM_SALARY_SLAB::report(const char* procedure)
{
  ERROR_HANDLER(ctx_, error_info(std::current_exception()), QStringLiteral("FRM_SALARY_SLAB.") + QLatin1String(procedure));
}

void FRM_SALARY_SLAB::choose_head()
{
  entering_ = adding_ = false;
  head_.clear();
  slabs_.clear();
  DBG_SS->setRowCount(0);
  DBG_SS->setEnabled(false);
  for (QLineEdit* box : TXT_DATA)
    box->setEnabled(false);
  CMB_COLNAME->setEnabled(true);
  CMB_COLNAME->setCurrentIndex(-1);
  for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete})
    b->setVisible(false);
  CMB_COLNAME->setFocus();
}

bool FRM_SALARY_SLAB::CMB_COLNAME_Validate()
{
  const int index = CMB_COLNAME->findText(CMB_COLNAME->currentText(), Qt::MatchFixedString);
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Salary Component not Selected"));
    return false;
  }
  CMB_COLNAME->setCurrentIndex(index);
  head_ = CMB_COLNAME->itemData(index).toString();
  refresh();
  browse();
  return true;
}

void FRM_SALARY_SLAB::refresh()
{
  try {
    slabs_ = slabs_within(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, head_, DTP_WEF->minimumDate(),
                          DTP_WET->maximumDate());
  } catch (...) {
    slabs_.clear();
    report("refresh");
  }
  const QSignalBlocker block(DBG_SS);
  DBG_SS->setRowCount(static_cast<int>(slabs_.size()));
  for (int i = 0; i < slabs_.size(); ++i) {
    const SalarySlab& s = slabs_[i];
    const QStringList cells = {s.wef.toString(QStringLiteral("dd/MM/yyyy")), s.wet.toString(QStringLiteral("dd/MM/yyyy")),
                               number_text(s.salary_from), number_text(s.salary_to), QString::number(s.nos),
                               number_text(s.percentage), number_text(s.addl_amt)};
    for (int col = 0; col < cells.size(); ++col)
      DBG_SS->setItem(i, col, new QTableWidgetItem(cells[col]));
  }
  DBG_SS->setCurrentCell(slabs_.isEmpty() ? -1 : 0, 0);
  show_row();
}

void FRM_SALARY_SLAB::show_row()
{
  const int row = DBG_SS->currentRow();
  if (entering_ || row < 0 || row >= slabs_.size() || slabs_[row].wef <= QDate(1900, 1, 1))
    return;
  const SalarySlab& s = slabs_[row];
  DTP_WEF->setDate(s.wef);
  DTP_WET->setDate(s.wet);
  const QStringList texts = {number_text(s.salary_from), number_text(s.salary_to), QString::number(s.nos),
                             number_text(s.percentage), number_text(s.addl_amt)};
  for (int i = 0; i < TXT_DATA.size(); ++i)
    TXT_DATA[i]->setText(texts[i]);
}

void FRM_SALARY_SLAB::browse()
{
  entering_ = adding_ = false;
  CMB_COLNAME->setEnabled(false);
  DBG_SS->setEnabled(!slabs_.isEmpty());
  for (QLineEdit* box : TXT_DATA)
    box->setEnabled(false);
  SET_BUTTONS(this, true, QStringLiteral("AED"), rights_);
  if (!slabs_.isEmpty())
    DBG_SS->setFocus();
}

void FRM_SALARY_SLAB::enter(bool adding)
{
  entering_ = true;
  adding_ = adding;
  DBG_SS->setEnabled(false);
  for (QLineEdit* box : TXT_DATA)
    box->setEnabled(true);
  for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete})
    b->setVisible(false);
}

void FRM_SALARY_SLAB::BTN_Add_Click()
{
  if (head_.isEmpty())
    return;
  enter(true);
  DTP_WEF->setFocus();
}

void FRM_SALARY_SLAB::BTN_Edit_Click()
{
  if (head_.isEmpty() || slabs_.isEmpty() || DBG_SS->currentRow() < 0)
    return;
  enter(false);
  TXT_DATA[0]->setFocus();
}

bool FRM_SALARY_SLAB::save_slab()
{
  if (!entering_)
    return false;
  SalarySlab s;
  if (!adding_)
    s = slabs_.value(DBG_SS->currentRow());
  s.company = ctx_.mCOMPANY_NUMBER;
  s.salary_head = head_;
  s.wef = DTP_WEF->date();
  s.wet = DTP_WET->date();
  s.salary_from = leading_number(TXT_DATA[0]->text());
  s.salary_to = leading_number(TXT_DATA[1]->text());
  s.nos = static_cast<int>(leading_number(TXT_DATA[2]->text()));
  s.percentage = leading_number(TXT_DATA[3]->text());
  s.addl_amt = leading_number(TXT_DATA[4]->text());
  try {
    const QString refusal = adding_ ? insert_slab(ctx_.CS_BRIMVALETTA, s) : update_slab(ctx_.CS_BRIMVALETTA, s);
    if (!refusal.isEmpty()) {
      SHOW_MESSAGE(ctx_, 1, refusal);
      return false;
    }
  } catch (...) {
    report("save_slab");
    return false;
  }
  entering_ = adding_ = false;
  refresh();
  browse();
  return true;
}

void FRM_SALARY_SLAB::BTN_Delete_Click()
{
  const int row = DBG_SS->currentRow();
  if (head_.isEmpty() || row < 0 || row >= slabs_.size())
    return;
  if (SHOW_MESSAGE(ctx_, 1, QStringLiteral("!! Warning !!\rDeleting Data can have adverse effect on Existing Salary Data"),
                   QStringLiteral("276")) != msgbox::Yes)
    return;
  try {
    QString series = QStringLiteral("DEL CLK");
    WORK_LOG_ENTRY(ctx_, objectName(), QString(), series, 0,
                   SQL_DATE(ctx_, Value(ctx_.clock->now().date()), false, false),
                   QStringLiteral("DELETE FROM PAY_SALARY_SLAB WHERE ROWPOS=%1").arg(slabs_[row].rowpos), false);
    delete_slab(ctx_.CS_BRIMVALETTA, slabs_[row].rowpos);
  } catch (...) {
    report("BTN_Delete_Click");
    return;
  }
  refresh();
  browse();
}

void FRM_SALARY_SLAB::BTN_Cancel_Click()
{
  choose_head();
}
