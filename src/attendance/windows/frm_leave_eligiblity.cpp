#include "attendance/windows/frm_leave_eligiblity.h"

#include "attendance/entitlements.h"
#include "common/app_context.h"
#include "common/error_report.h"
#include "common/messages.h"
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
#include <QVBoxLayout>

namespace {

// Two label and box pairs fit on a row of the frame at its design size.
constexpr int kPairsPerRow = 2;

} // namespace

FRM_LEAVE_ELIGIBLITY::FRM_LEAVE_ELIGIBLITY(AppContext& ctx, QWidget* parent)
  : QWidget(parent), ctx_(ctx), log_(ctx, module_tag(QStringLiteral("FRM_LEAVE_ELIGIBLITY")))
{
  setObjectName(QStringLiteral("FRM_LEAVE_ELIGIBLITY"));
  setAttribute(Qt::WA_DeleteOnClose);
  ctx_.DB_TYPE = QStringLiteral("SQL");
  const QDate work = ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->now().date();
  setWindowTitle(QStringLiteral("LEAVE ELIGIBLE YOU ARE WORKING ON   %1-%2")
                   .arg(QLocale(QLocale::English).monthName(work.month()))
                   .arg(work.year()));
  try {
    employees_ = entitlement_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, work);
    types_ = statutory_types(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, work);
  } catch (...) {
    report("Form_Load");
  }
  build();
  DTP_MTH->setDate(ctx_.YEAR_FROM.isValid() ? ctx_.YEAR_FROM : QDate(work.year(), 1, 1));
  lock(true);
  browse();
}

void FRM_LEAVE_ELIGIBLITY::build()
{
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  TXT_CODE = new QLineEdit(this);
  TXT_CODE->setObjectName(QStringLiteral("TXT_CODE"));
  DC_NAME = new QComboBox(this);
  DC_NAME->setObjectName(QStringLiteral("DC_NAME"));
  DC_NAME->setEditable(true);
  DC_NAME->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& [code, name] : employees_)
    DC_NAME->addItem(name, code);
  DC_NAME->setCurrentIndex(-1);
  DTP_MTH = new QDateEdit(this);
  DTP_MTH->setObjectName(QStringLiteral("DTP_MTH"));
  DTP_MTH->setDisplayFormat(QStringLiteral("MMM-yyyy"));

  FRAM_ELIGIBLE = new QGroupBox(QStringLiteral("STATUTORY LEAVE'S PROVIDED BY COMPANY TO EMPLOYEE"), this);
  FRAM_ELIGIBLE->setObjectName(QStringLiteral("FRAM_ELIGIBLE"));
  auto* grid = new QGridLayout(FRAM_ELIGIBLE);
  for (int i = 0; i < types_.size(); ++i) {
    auto* label = new QLabel(types_[i].description, FRAM_ELIGIBLE);
    label->setObjectName(QStringLiteral("LBL_%1").arg(i));
    auto* box = new QLineEdit(FRAM_ELIGIBLE);
    box->setObjectName(QStringLiteral("TXT_%1").arg(i));
    grid->addWidget(label, i / kPairsPerRow, (i % kPairsPerRow) * 2);
    grid->addWidget(box, i / kPairsPerRow, (i % kPairsPerRow) * 2 + 1);
    LBL << label;
    TXT << box;
    // Enter in the last box ends the entry.
    if (i == types_.size() - 1)
      connect(box, &QLineEdit::returnPressed, this, [this] {
        FRAM_ELIGIBLE->setEnabled(false);
        TXT_CODE->setEnabled(false);
        DC_NAME->setEnabled(false);
        CMD_UPDATE->setFocus();
      });
  }

  CMD_Edit = button("CMD_Edit", "&Edit");
  CMD_UPDATE = button("CMD_UPDATE", "&Update");
  CMD_CANCEL = button("CMD_CANCEL", "Can&cel");
  CMD_GO_NEXT_EMP = button("CMD_GO_NEXT_EMP", "Cha&nge Emp");
  CMD_EXIT = button("CMD_EXIT", "E&xit");

  auto* employee = new QHBoxLayout;
  employee->addWidget(TXT_CODE);
  employee->addWidget(DC_NAME, 1);
  auto* month = new QHBoxLayout;
  month->addWidget(new QLabel(QStringLiteral("Month"), this));
  month->addWidget(DTP_MTH);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {CMD_Edit, CMD_UPDATE, CMD_CANCEL, CMD_GO_NEXT_EMP, CMD_EXIT})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(employee);
  layout->addLayout(month);
  layout->addWidget(FRAM_ELIGIBLE, 1);
  layout->addLayout(buttons);
  resize(8220 / 15, 4530 / 15);

  connect(TXT_CODE, &QLineEdit::editingFinished, this, &FRM_LEAVE_ELIGIBLITY::TXT_CODE_Validate);
  connect(DC_NAME, &QComboBox::activated, this, &FRM_LEAVE_ELIGIBLITY::DC_NAME_Validate);
  connect(CMD_Edit, &QPushButton::clicked, this, &FRM_LEAVE_ELIGIBLITY::CMD_Edit_Click);
  connect(CMD_UPDATE, &QPushButton::clicked, this, &FRM_LEAVE_ELIGIBLITY::CMD_UPDATE_Click);
  connect(CMD_CANCEL, &QPushButton::clicked, this, &FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click);
  connect(CMD_GO_NEXT_EMP, &QPushButton::clicked, this, &FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click);
  connect(CMD_EXIT, &QPushButton::clicked, this, &QWidget::close);
}

void FRM_LEAVE_ELIGIBLITY::report(const char* procedure)
{
  ERROR_HANDLER(ctx_, error_info(std::current_exception()),
                QStringLiteral("FRM_LEAVE_ELIGIBLITY.") + QLatin1String(procedure));
}

void FRM_LEAVE_ELIGIBLITY::lock(bool locked)
{
  DTP_MTH->setEnabled(!locked);
  FRAM_ELIGIBLE->setEnabled(!locked);
}

void FRM_LEAVE_ELIGIBLITY::browse()
{
  CMD_Edit->setVisible(true);
  CMD_UPDATE->setVisible(false);
  CMD_GO_NEXT_EMP->setVisible(true);
  TXT_CODE->setEnabled(true);
  DC_NAME->setEnabled(true);
}

bool FRM_LEAVE_ELIGIBLITY::TXT_CODE_Validate()
{
  const QString code = normal_code(TXT_CODE->text());
  if (code.isEmpty())
    return true;
  const int index = DC_NAME->findData(code);
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("EMP CODE DOESN'T EXIT"));
    TXT_CODE->clear();
    TXT_CODE->setFocus();
    return false;
  }
  DC_NAME->setCurrentIndex(index);
  show_employee(code);
  return true;
}

bool FRM_LEAVE_ELIGIBLITY::DC_NAME_Validate()
{
  const int index = DC_NAME->findText(DC_NAME->currentText(), Qt::MatchFixedString);
  if (index < 0) {
    clear_employee();
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Plz Select A Name From The List"));
    DC_NAME->setFocus();
    return false;
  }
  DC_NAME->setCurrentIndex(index);
  TXT_CODE->setText(DC_NAME->itemData(index).toString());
  show_employee(TXT_CODE->text());
  return true;
}

void FRM_LEAVE_ELIGIBLITY::show_employee(const QString& code)
{
  lock(false);
  QDate month = DTP_MTH->date();
  try {
    const QList<EntitlementRow> rows =
      show_openings(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, code, types_, month);
    for (int i = 0; i < rows.size() && i < TXT.size(); ++i)
      TXT[i]->setText(number_text(rows[i].edays));
  } catch (...) {
    report("show_employee");
  }
  DTP_MTH->setDate(month);
  DC_NAME->setEnabled(false);
  CMD_Edit->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::CMD_Edit_Click()
{
  if (TXT_CODE->text().trimmed().isEmpty() || DC_NAME->currentText().trimmed().isEmpty())
    return;
  lock(false);
  CMD_Edit->setVisible(false);
  CMD_UPDATE->setVisible(true);
  CMD_GO_NEXT_EMP->setVisible(false);
  DTP_MTH->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::CMD_UPDATE_Click()
{
  QMap<QString, double> days;
  for (int i = 0; i < types_.size() && i < TXT.size(); ++i)
    days.insert(types_[i].lcode, leading_number(TXT[i]->text()));
  try {
    update_openings(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, TXT_CODE->text(), types_, DTP_MTH->date(), days);
  } catch (...) {
    report("CMD_UPDATE_Click");
    return;
  }
  FRAM_ELIGIBLE->setEnabled(false);
  browse();
  TXT_CODE->setFocus();
}

void FRM_LEAVE_ELIGIBLITY::clear_employee()
{
  TXT_CODE->clear();
  DC_NAME->setCurrentIndex(-1);
  DC_NAME->setEditText(QString());
  for (QLineEdit* box : TXT)
    box->clear();
}

void FRM_LEAVE_ELIGIBLITY::CMD_CANCEL_Click()
{
  FRAM_ELIGIBLE->setEnabled(false);
  browse();
  clear_employee();
  TXT_CODE->setFocus();
}
