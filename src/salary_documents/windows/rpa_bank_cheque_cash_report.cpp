/*
 * Gathers the choices for a list of the work month's payments and hands them to the free function
 * PRINT_PAYMENT_LIST. The constructor builds the controls first, because load() then fills them
 * and checks the starting options. Both report buttons end in one member that differs only by the
 * RegisterMode it is given; it turns the radio buttons into a PaymentListChoice and adds the class
 * filter. The salary heads are read once at opening and reused by each run, while the other
 * choices are read from the controls at the click.
 */
#include "salary_documents/windows/rpa_bank_cheque_cash_report.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "payroll/salary_lists.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives the options a captioned box and a button group of their own, so that one can be checked in
// each box. They are created as children of the window, where Qt would treat all twelve as a
// single exclusive set, so the boxes must exist before load() checks one option in each of the
// four.
QGroupBox* group_of(QWidget* parent, const QString& caption, const QList<QRadioButton*>& options)
{
  auto* box = new QGroupBox(caption, parent);
  auto* layout = new QHBoxLayout(box);
  auto* exclusive = new QButtonGroup(box);
  for (QRadioButton* o : options) {
    o->setParent(box);
    layout->addWidget(o);
    exclusive->addButton(o);
  }
  layout->addStretch();
  return box;
}

} // namespace

RPA_BANK_CHEQUE_CASH_REPORT::RPA_BANK_CHEQUE_CASH_REPORT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_BANK_CHEQUE_CASH_REPORT"), QStringLiteral("CHEQUE CASH BANK REPORT"), {},
                      {0, 0, 8370, 10500}})
{
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void RPA_BANK_CHEQUE_CASH_REPORT::build()
{
  OPT_BANK = option_button(this, QStringLiteral("OPT_BANK"), QStringLiteral("Bank"));
  OPT_CHEQUE = option_button(this, QStringLiteral("OPT_CHEQUE"), QStringLiteral("Cheque"));
  OPT_CASH = option_button(this, QStringLiteral("OPT_CASH"), QStringLiteral("Cash"));
  CMB_BANKNAM = list_field(QStringLiteral("CMB_BANKNAM"), {}, Field::DataList);
  CMB_BANKNAM->setMinimumContentsLength(28);
  OPT_SALARY = option_button(this, QStringLiteral("OPT_SALARY"), QStringLiteral("Salary"));
  OPT_ARREAR = option_button(this, QStringLiteral("OPT_ARREAR"), QStringLiteral("Arrear"));
  OPT_SEPERATE_LINE = option_button(this, QStringLiteral("OPT_SEPERATE_LINE"), QStringLiteral("Both in a seperate line"));
  OPT_BOTH_IN_A_LINE = option_button(this, QStringLiteral("OPT_BOTH_IN_A_LINE"), QStringLiteral("Both in a same line (S+A)"));
  // Captions are matched to the lists by position, so their order must stay department, category,
  // grade, level. The unique_ptr owns only the struct; the list widgets belong to the window.
  lists = std::make_unique<ClassCheckLists>(
    this, QStringList{QStringLiteral("Department"), QStringLiteral("Category"), QStringLiteral("Grade"), QStringLiteral("Level")});
  OPT_DETAIL = option_button(this, QStringLiteral("OPT_DETAIL"), QStringLiteral("Detail"));
  OPT_DETAIL->setEnabled(false);
  OPT_SUMMARY = option_button(this, QStringLiteral("OPT_SUMMARY"), QStringLiteral("Summary"));
  OPT_ORDER_0 = option_button(this, QStringLiteral("OPT_ORDER_0"), QStringLiteral("Code"));
  OPT_ORDER_1 = option_button(this, QStringLiteral("OPT_ORDER_1"), QStringLiteral("Name"));
  OPT_ORDER_2 = option_button(this, QStringLiteral("OPT_ORDER_2"), QStringLiteral("Department"));
  for (QRadioButton* o : {OPT_BANK, OPT_CHEQUE, OPT_CASH, OPT_SALARY, OPT_ARREAR, OPT_SEPERATE_LINE, OPT_BOTH_IN_A_LINE,
                          OPT_DETAIL, OPT_SUMMARY, OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2})
    install(o, Field::Check);
  for (QListWidget* l : {lists->department, lists->category, lists->grade, lists->level})
    install(l, Field::Check);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View Report"),
                          &RPA_BANK_CHEQUE_CASH_REPORT::CMD_VIEWREPORT_Click);
  BTN_EXCEL = button(QStringLiteral("BTN_EXCEL"), QStringLiteral("Excel"), &RPA_BANK_CHEQUE_CASH_REPORT::BTN_EXCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);
  check_on_leave(CMB_BANKNAM, QStringLiteral("CMB_BANKNAM_Validate"), [this] { return bank_check(); });
  // A change of mode toggles both the option left and the one taken, so the handler reads OPT_BANK
  // itself instead of relying on which button fired. Going from Bank to Cash disables the bank
  // names; going back enables them.
  for (QRadioButton* o : {OPT_BANK, OPT_CHEQUE, OPT_CASH})
    on(o, &QRadioButton::toggled, QStringLiteral("OPT_BANK_Click"), [this] { CMB_BANKNAM->setEnabled(OPT_BANK->isChecked()); });

  auto* mode = group_of(this, QStringLiteral("Payment Mode"), {OPT_BANK, OPT_CHEQUE, OPT_CASH});
  auto* bank = new QHBoxLayout;
  add_captioned(bank, QStringLiteral("SELECT A BANK "), CMB_BANKNAM);
  bank->addStretch();
  auto* kind = group_of(this, QStringLiteral("List"), {OPT_SALARY, OPT_ARREAR, OPT_SEPERATE_LINE, OPT_BOTH_IN_A_LINE});
  auto* layout_kind = group_of(this, QStringLiteral("Layout"), {OPT_DETAIL, OPT_SUMMARY});
  auto* order = group_of(this, QStringLiteral("Order"), {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2});
  auto* options = new QHBoxLayout;
  options->addWidget(layout_kind);
  options->addWidget(order);
  auto* buttons = button_strip({CMD_VIEWREPORT, BTN_EXCEL, CMD_EXIT}, FreeRoom::Before);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mode);
  layout->addLayout(bank);
  layout->addWidget(kind);
  layout->addLayout(lists->layout, 1);
  layout->addLayout(options);
  layout->addLayout(buttons);
}

void RPA_BANK_CHEQUE_CASH_REPORT::load()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  CMB_BANKNAM->addItems(payment_banks(conn));
  // Adding items to an empty combo box selects the first one; this clears it, so no bank is taken
  // without being chosen.
  CMB_BANKNAM->setCurrentIndex(-1);
  lists->fill(read_class_lists(conn, ClassListOrder::CodeAndType));
  heads_ = LOAD_SALARY_STRUCTURE(conn, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT,
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
  // Starting choices, one per box. They come after the signals are connected, so checking OPT_BANK
  // also runs the handler that enables the bank names.
  OPT_BANK->setChecked(true);
  OPT_SALARY->setChecked(true);
  OPT_SUMMARY->setChecked(true);
  OPT_ORDER_1->setChecked(true);
}

// Accepts an empty name or one that equals a listed bank as a whole, ignoring case and outer
// spaces; a part of a name is refused with a message.
bool RPA_BANK_CHEQUE_CASH_REPORT::bank_check()
{
  const QString text = CMB_BANKNAM->currentText().trimmed();
  if (text.isEmpty() || CMB_BANKNAM->findText(text, Qt::MatchFixedString) >= 0)
    return true;
  ctx_.ui->message_box(QStringLiteral("Invalid Bank Name"), msgbox::Ok, {});
  return false;
}

void RPA_BANK_CHEQUE_CASH_REPORT::CMD_VIEWREPORT_Click() { PRINT_PAYMENT_LIST(RegisterMode::Printer); }

void RPA_BANK_CHEQUE_CASH_REPORT::BTN_EXCEL_Click() { PRINT_PAYMENT_LIST(RegisterMode::Workbook); }

void RPA_BANK_CHEQUE_CASH_REPORT::PRINT_PAYMENT_LIST(RegisterMode mode)
{
  PaymentListChoice choice;
  choice.month = ctx_.DTP_WRKDT;
  // Bank is what remains when neither Cheque nor Cash is checked.
  choice.mode = OPT_CHEQUE->isChecked() ? PaymentMode::Cheque : OPT_CASH->isChecked() ? PaymentMode::Cash : PaymentMode::Bank;
  // The combo keeps its text while disabled, so a bank picked earlier must be dropped here for
  // cheque and cash lists.
  choice.bank = choice.mode == PaymentMode::Bank ? CMB_BANKNAM->currentText().trimmed() : QString();
  choice.kind = OPT_ARREAR->isChecked()           ? PaymentKind::Arrear
                : OPT_SEPERATE_LINE->isChecked()  ? PaymentKind::SeparateLines
                : OPT_BOTH_IN_A_LINE->isChecked() ? PaymentKind::SameLine
                                                  : PaymentKind::Salary;
  choice.filter = lists->filter();
  choice.order = OPT_ORDER_0->isChecked()   ? PaymentListOrder::Code
                 : OPT_ORDER_2->isChecked() ? PaymentListOrder::Department
                                            : PaymentListOrder::Name;
  ::PRINT_PAYMENT_LIST(ctx_, choice, heads_, mode);
  // The list kind returns to Salary after a run, while the other choices stay. To get the arrear
  // list both as printer text and as a workbook, Arrear has to be chosen again before the second
  // button.
  OPT_SALARY->setChecked(true);
}
