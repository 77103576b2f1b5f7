/*
 * Collects the choices for the annual salary ledger and has it written to a file, which is then
 * opened. The constructor builds the controls and then fills them: build() must come first because
 * load() writes into the widgets it creates. load() offers the salary heads, employees and
 * categories and sets a period ending on the work date. The click handler puts the period in
 * order, copies the fields into a LedgerChoice and passes it to write_salary_ledger().
 */
#include "salary_documents/windows/frm_annual_salary_ledger.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "payroll/salary_lists.h"
#include "common/employee_classes.h"
#include "salary_documents/salary_ledger.h"
#include "salary_documents/windows/report_choices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

FRM_ANNUAL_SALARY_LEDGER::FRM_ANNUAL_SALARY_LEDGER(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_ANNUAL_SALARY_LEDGER"), QStringLiteral("ANNUAL SALARY LEDGER"), {},
                      {0, 0, 7200, 7400}})
{
  build();
  // Loading reads the database, so it runs inside guarded() under the name Form_Load, after every
  // widget exists.
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void FRM_ANNUAL_SALARY_LEDGER::build()
{
  OPT_DETAIL = option_button(this, QStringLiteral("OPT_DETAIL"), QStringLiteral("DETAIL"));
  OPT_SUMMARY = option_button(this, QStringLiteral("OPT_SUMMARY"), QStringLiteral("SUMMARY"));
  install(OPT_DETAIL, Field::Check);
  install(OPT_SUMMARY, Field::Check);
  TXT_SALFRM = text_field(QStringLiteral("TXT_SALFRM"), 10, Field::Number);
  TXT_SALTO = text_field(QStringLiteral("TXT_SALTO"), 10, Field::Number);
  CMB_CATEGORY = list_field(QStringLiteral("CMB_CATEGORY"));
  DC_EMPFRM_0 = list_field(QStringLiteral("DC_EMPFRM_0"), {}, Field::DataList);
  DC_EMPFRM_1 = list_field(QStringLiteral("DC_EMPFRM_1"), {}, Field::DataList);
  for (QComboBox* box : {CMB_CATEGORY, DC_EMPFRM_0, DC_EMPFRM_1})
    box->setMinimumContentsLength(24);
  DTP_FROM_0 = date_field(QStringLiteral("DTP_FROM_0"));
  DTP_FROM_1 = date_field(QStringLiteral("DTP_FROM_1"));
  LST_SALCOMP = choice_list(this, QStringLiteral("LST_SALCOMP"));
  install(LST_SALCOMP, Field::Check);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"),
                          &FRM_ANNUAL_SALARY_LEDGER::CMD_VIEWREPORT_Click);

  auto* grid = new QGridLayout;
  auto* kind = new QHBoxLayout;
  kind->addWidget(OPT_DETAIL);
  kind->addWidget(OPT_SUMMARY);
  kind->addStretch();
  grid->addLayout(kind, 0, 0, 1, 4);
  const QString to = QStringLiteral("TO");
  add_captioned(grid, {{QStringLiteral("EMPLOYEE CATEGORY"), CMB_CATEGORY, 1, 0, 3, Qt::AlignLeft},
                       {QStringLiteral("SALARY FROM"), TXT_SALFRM, 2, 0, 1, Qt::AlignLeft},
                       {to, TXT_SALTO, 2, 2, 1, Qt::AlignLeft},
                       {QStringLiteral("EMP FROM"), DC_EMPFRM_0, 3, 0, 1, Qt::AlignLeft},
                       {to, DC_EMPFRM_1, 3, 2, 1, Qt::AlignLeft},
                       {QStringLiteral("FROM"), DTP_FROM_0, 4, 0, 1, Qt::AlignLeft},
                       {to, DTP_FROM_1, 4, 2, 1, Qt::AlignLeft}});
  // The component list goes below the captioned rows 1 to 4 and spans the three columns beside its
  // caption. The row stretch lets it take the spare height.
  const int row = 5;
  grid->addWidget(label(QStringLiteral("SALARY COMPONENT"), LST_SALCOMP), row, 0, Qt::AlignTop);
  grid->addWidget(LST_SALCOMP, row, 1, 1, 3);
  grid->setRowStretch(row, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CMD_VIEWREPORT);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
}

void FRM_ANNUAL_SALARY_LEDGER::load()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  QStringList heads;
  // The heads are those of types A, B and C in force for the work date; they are not read again
  // when another period is entered.
  for (const SalaryHead& h : LOAD_SALARY_STRUCTURE(conn, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT,
                                                   {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}))
    heads << h.description;
  fill_choice_list(LST_SALCOMP, heads);
  for (const auto& [ecode, name] : ledger_employees(conn, ctx_.mCOMPANY_NUMBER)) {
    // The name is the visible text and the code is kept as item data. The click handler passes on
    // the names, not the codes.
    DC_EMPFRM_0->addItem(name, ecode);
    DC_EMPFRM_1->addItem(name, ecode);
  }
  CMB_CATEGORY->addItems(read_class_lists(conn, ClassListOrder::Code).categories);
  // A combo box selects its first entry when it is filled, so the selection is cleared afterwards.
  // Otherwise the first category and employee would be chosen from the start.
  for (QComboBox* box : {CMB_CATEGORY, DC_EMPFRM_0, DC_EMPFRM_1})
    box->setCurrentIndex(-1);
  const QDate work = ctx_.DTP_WRKDT;
  DTP_FROM_1->setDate(work);
  // The number of days depends on the year of the work date. From 15 March 2024 it goes back 366
  // days to 15 March 2023, and from 15 March 2023 it goes back 365 days to 15 March 2022.
  DTP_FROM_0->setDate(work.addDays(work.year() % 4 == 0 ? -366 : -365));
  OPT_SUMMARY->setChecked(true);
}

void FRM_ANNUAL_SALARY_LEDGER::CMD_VIEWREPORT_Click()
{
  // A period entered backwards is exchanged in the fields themselves, so the user sees the dates
  // that are used: 1 May to 1 March becomes 1 March to 1 May. The earlier date is saved first
  // because the next line overwrites its field.
  if (DTP_FROM_0->date() > DTP_FROM_1->date()) {
    const QDate from = DTP_FROM_1->date();
    DTP_FROM_1->setDate(DTP_FROM_0->date());
    DTP_FROM_0->setDate(from);
  }
  LedgerChoice choice;
  choice.detail = OPT_DETAIL->isChecked();
  choice.salary_from = TXT_SALFRM->text().toDouble();
  choice.salary_to = TXT_SALTO->text().toDouble();
  choice.category = CMB_CATEGORY->currentText();
  choice.name_from = DC_EMPFRM_0->currentText();
  choice.name_to = DC_EMPFRM_1->currentText();
  choice.from = DTP_FROM_0->date();
  choice.to = DTP_FROM_1->date();
  // all_heads receives every component in list order, heads only the selected ones. With nothing
  // selected heads is empty, and write_salary_ledger() can tell that from the two lists.
  for (int i = 0; i < LST_SALCOMP->count(); ++i) {
    choice.all_heads << LST_SALCOMP->item(i)->text();
    if (LST_SALCOMP->item(i)->isSelected())
      choice.heads << LST_SALCOMP->item(i)->text();
  }
  const QString path = salary_ledger_path();
  // The file is opened only if the ledger reports that it was written.
  if (write_salary_ledger(ctx_, choice, path))
    open_document(ctx_, path);
}
