/*
 * Collects the choices for the salary register of a month and produces it as printer text or as a
 * workbook. The constructor builds the controls, fills them and then asks for the focus on the
 * department. Both report buttons lead to the member PRINT_PAYMENT_REGISTER(), which copies the
 * fields into a RegisterChoice and calls the free function of the same name with the heads kept
 * since opening. Printer text comes back as a file name and is shown in ViewPrint1.
 */
#include "salary_documents/windows/frm_payment_register.h"

#include "common/app_context.h"
#include "common/windows/button_strip.h"
#include "common/windows/choice_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

FRM_PAYMENT_REGISTER::FRM_PAYMENT_REGISTER(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_PAYMENT_REGISTER"), QStringLiteral("PAYMENT REGISTER"), {}, {0, 0, 7200, 7600}}),
    ViewPrint1(this)
{
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
  focus_later(CMB_SELECTION_0);
}

void FRM_PAYMENT_REGISTER::build()
{
  // The numbering carries meaning: 0 to 3 are department, category, grade and level. The captions
  // below, fill_class_boxes() in load() and the choice made for the report all rely on this order.
  CMB_SELECTION_0 = list_field(QStringLiteral("CMB_SELECTION_0"));
  CMB_SELECTION_1 = list_field(QStringLiteral("CMB_SELECTION_1"));
  CMB_SELECTION_2 = list_field(QStringLiteral("CMB_SELECTION_2"));
  CMB_SELECTION_3 = list_field(QStringLiteral("CMB_SELECTION_3"));
  for (QComboBox* box : {CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3})
    box->setMinimumContentsLength(22);
  DTP_MNTYR = date_field(QStringLiteral("DTP_MNTYR"), QStringLiteral("MM/yyyy"));
  LST_LOCATION = choice_list(this, QStringLiteral("LST_LOCATION"));
  auto* order = new QGroupBox(QStringLiteral("Order"), this);
  OPT_OPTION_0 = option_button(order, QStringLiteral("OPT_OPTION_0"), QStringLiteral("Code"));
  OPT_OPTION_1 = option_button(order, QStringLiteral("OPT_OPTION_1"), QStringLiteral("Name"));
  OPT_OPTION_2 = option_button(order, QStringLiteral("OPT_OPTION_2"), QStringLiteral("Departmet"));
  OPT_OPTION_3 = option_button(order, QStringLiteral("OPT_OPTION_3"), QStringLiteral("Location"));
  for (QRadioButton* o : {OPT_OPTION_0, OPT_OPTION_1, OPT_OPTION_2, OPT_OPTION_3})
    install(o, Field::Check);
  CHK_DEPTONNEWPAG = check_field(QStringLiteral("CHK_DEPTONNEWPAG"), QStringLiteral("Department/Location On New Page"));
  TXT_NOOFLIN = text_field(QStringLiteral("TXT_NOOFLIN"), 3, Field::Number);
  CHK_DESIG = check_field(QStringLiteral("CHK_DESIG"), QStringLiteral("Print Designation"));
  // Set here rather than in load(); Cancel does not put it back.
  CHK_DESIG->setChecked(true);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View Report"), &FRM_PAYMENT_REGISTER::CMD_VIEWREPORT_Click);
  BTN_EXCEL = button(QStringLiteral("BTN_EXCEL"), QStringLiteral("Excel"), &FRM_PAYMENT_REGISTER::BTN_EXCEL_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("Cancel"), &FRM_PAYMENT_REGISTER::CMD_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  // Cancel restores a valid line gap itself and Exit gives the entries up, so neither has to wait
  // for a correct gap.
  skips_checks(CMD_CANCEL);
  skips_checks(CMD_EXIT);
  // "Line Gap" cannot be left empty or 0.
  check_on_leave(TXT_NOOFLIN, QStringLiteral("TXT_NOOFLIN_Validate"), [this] { return TXT_NOOFLIN->text().toDouble() != 0; });

  auto* fields = new QGridLayout;
  const QList<QPair<const char*, QWidget*>> rows{{"DEPARTMENT", CMB_SELECTION_0}, {"CATEGORY", CMB_SELECTION_1},
                                                 {"GRADE", CMB_SELECTION_2},      {"LEVEL", CMB_SELECTION_3},
                                                 {"MONTH/YEAR", DTP_MNTYR}};
  // The index doubles as the grid row. The five captioned fields take rows 0 to 4, which leaves
  // rows.size(), 5, for the location list below them.
  for (int i = 0; i < rows.size(); ++i) {
    fields->addWidget(label(QString::fromLatin1(rows[i].first), rows[i].second), i, 0);
    fields->addWidget(rows[i].second, i, 1, Qt::AlignLeft);
  }
  fields->addWidget(label(QStringLiteral("LOCATION"), LST_LOCATION), rows.size(), 0, Qt::AlignTop);
  fields->addWidget(LST_LOCATION, rows.size(), 1);
  auto* options = new QHBoxLayout(order);
  for (QRadioButton* o : {OPT_OPTION_0, OPT_OPTION_1, OPT_OPTION_2, OPT_OPTION_3})
    options->addWidget(o);
  auto* gap = new QHBoxLayout;
  gap->addWidget(CHK_DEPTONNEWPAG);
  gap->addStretch();
  add_captioned(gap, QStringLiteral("Line Gap"), TXT_NOOFLIN);
  auto* buttons = button_strip({CMD_VIEWREPORT, BTN_EXCEL, CMD_CANCEL, CMD_EXIT}, FreeRoom::None);
  auto* layout = new QVBoxLayout(this);
  // Only the fields get a stretch, so extra height goes to the part that holds the location list.
  layout->addLayout(fields, 1);
  layout->addWidget(order);
  layout->addLayout(gap);
  layout->addWidget(CHK_DESIG);
  layout->addLayout(buttons);
}

void FRM_PAYMENT_REGISTER::load()
{
  // Read once for the work month and used by both outputs; choosing another month in DTP_MNTYR
  // does not read them again.
  heads_ = register_heads(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  DTP_MNTYR->setDate(ctx_.DTP_WRKDT);
  const ClassLists lists = read_class_lists(ctx_.CS_BRIMVALETTA, ClassListOrder::Code);
  fill_class_boxes({CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3}, lists);
  fill_choice_list(LST_LOCATION, lists.locations);
  // The starting gap must not be 0, or the check on leaving the field would refuse the window's
  // own default. Cancel sets the same value, so the two must be changed together.
  TXT_NOOFLIN->setText(QStringLiteral("2"));
  OPT_OPTION_0->setChecked(true);
}

// Resets the class boxes, the page option and the line gap. The month, the selected locations, the
// order and the designation option stay as the user left them.
void FRM_PAYMENT_REGISTER::CMD_CANCEL_Click()
{
  for (QComboBox* box : {CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3})
    box->setCurrentText(QString());
  CHK_DEPTONNEWPAG->setChecked(false);
  TXT_NOOFLIN->setText(QStringLiteral("2"));
  focus_later(CMB_SELECTION_0);
}

void FRM_PAYMENT_REGISTER::CMD_VIEWREPORT_Click() { PRINT_PAYMENT_REGISTER(RegisterMode::Printer); }

void FRM_PAYMENT_REGISTER::BTN_EXCEL_Click() { PRINT_PAYMENT_REGISTER(RegisterMode::Workbook); }

void FRM_PAYMENT_REGISTER::PRINT_PAYMENT_REGISTER(RegisterMode mode)
{
  RegisterChoice choice;
  choice.month = DTP_MNTYR->date();
  choice.department = CMB_SELECTION_0->currentText();
  choice.category = CMB_SELECTION_1->currentText();
  choice.grade = CMB_SELECTION_2->currentText();
  choice.level = CMB_SELECTION_3->currentText();
  choice.locations = chosen_entries(LST_LOCATION);
  // Code is the fallback, so it applies when none of the other three buttons is checked.
  choice.order = OPT_OPTION_1->isChecked()   ? SalaryRegisterOrder::Name
                 : OPT_OPTION_2->isChecked() ? SalaryRegisterOrder::Department
                 : OPT_OPTION_3->isChecked() ? SalaryRegisterOrder::Location
                                             : SalaryRegisterOrder::Code;
  choice.group_on_new_page = CHK_DEPTONNEWPAG->isChecked();
  // The conversion to int drops any fraction: "2.7" gives a gap of 2.
  choice.line_gap = static_cast<int>(TXT_NOOFLIN->text().toDouble());
  choice.designation = CHK_DESIG->isChecked();
  // The leading :: is needed because the member of the same name hides the free function; without
  // it the call would look for a member taking these four arguments.
  const QString file = ::PRINT_PAYMENT_REGISTER(ctx_, choice, heads_, mode);
  // An empty name means there is no file to show. In workbook mode nothing is shown from here,
  // whatever name is returned.
  if (mode == RegisterMode::Printer && !file.isEmpty())
    ViewPrint1.show_file(file);
}
