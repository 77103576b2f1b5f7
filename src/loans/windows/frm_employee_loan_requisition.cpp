/*
 * Builds the loan window, arranges it for its mode and fills its lists. The constructor creates
 * the widgets of the three modes, places them in layouts, connects the checks and then loads the
 * data, in that order, since each step uses what the earlier ones made. The mode changes the order
 * of building, the side column and what is hidden or disabled, while the widgets themselves exist
 * in each mode. The employee lists read on loading stay in members beside the boxes that show
 * their names.
 */
#include "loans/windows/frm_employee_loan_requisition.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/services.h"
#include "common/windows/recordset_grid.h"
#include "loans/loan_cash.h"
#include "loans/loan_requests.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The object name matters beyond labelling: load() finds the frames to disable by the names given
// in the mode's layout.
QGroupBox* frame(QWidget* parent, const char* name, const QString& title = {})
{
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLabel* shown_label(QWidget* parent, const char* name, const QString& caption = {})
{
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

} // namespace

// The base class is constructed before layout_ exists, so its arguments call loan_mode_layout
// themselves. mode_ and layout_ are set before the body runs, because build(), lay_out() and
// load() read them.
FRM_EMPLOYEE_LOAN_REQUISITION::FRM_EMPLOYEE_LOAN_REQUISITION(AppContext& ctx, LoanMode mode)
  : EntryWindow(ctx, {kLoanWindow, loan_mode_layout(mode).caption, loan_mode_layout(mode).rights_caption,
                      {0, 0, 10065, loan_mode_layout(mode).width}}),
    mode_(mode), layout_(loan_mode_layout(mode)), printer_(ctx)
{
  build();
  lay_out();
  wire_checks();
  guarded("Form_Load", [this] { load(); });
}

// Each part is built exactly once whatever the mode; the conditions only move it before or after
// the loan's own frames. Skipping a part would leave its pointers unset for lay_out() and load(),
// which use them in each mode.
void FRM_EMPLOYEE_LOAN_REQUISITION::build()
{
  // In the order Enter moves through them: the mode's own frame first.
  if (mode_ == LoanMode::Approval)
    build_approval();
  if (mode_ == LoanMode::Cash)
    build_cash();
  build_identity();
  build_details();
  if (mode_ != LoanMode::Approval)
    build_approval();
  if (mode_ != LoanMode::Cash)
    build_cash();
}

void FRM_EMPLOYEE_LOAN_REQUISITION::build_identity()
{
  FRAM_ID = frame(this, "FRAM_ID");
  LBL_LOAN_NUMBER = shown_label(FRAM_ID, "LBL_LOAN_NUMBER");
  txt_Ecode = text_field(QStringLiteral("txt_Ecode"), 10);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(30);
  LBL_DESIG = shown_label(FRAM_ID, "LBL_DESIG");
  LBL_CATEGORY = shown_label(FRAM_ID, "LBL_CATEGORY");
  LBL_DEPARTMENT = shown_label(FRAM_ID, "LBL_DEPARTMENT");
  LBL_LOCATION = shown_label(FRAM_ID, "LBL_LOCATION");
  // These two labels belong to the window and not to FRAM_ID: they stand in the strip above the
  // history grid and are not greyed when the identity frame is disabled.
  LBL_BASIC = shown_label(this, "LBL_BASIC", QStringLiteral("Basic Salary"));
  LBL_OS = shown_label(this, "LBL_OS", QStringLiteral("Outstanding"));
  LBL_OS->setAutoFillBackground(true);
  DBG_DETAIL = grid(QStringLiteral("DBG_DETAIL"), history_, kLoanHistoryColumns);

  FRAM_BTN = frame(this, "FRAM_BTN");
  BTN_Add = button(QStringLiteral("BTN_Add"), QStringLiteral("&Add"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Add_Click);
  BTN_Edit = button(QStringLiteral("BTN_Edit"), QStringLiteral("&Edit"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Edit_Click);
  BTN_Delete =
    button(QStringLiteral("BTN_Delete"), QStringLiteral("&Delete"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Delete_Click);
  // Cancel shares the handler of BTN_ABORT, so a change to BTN_ABORT_Click alters both buttons.
  BTN_Cancel =
    button(QStringLiteral("BTN_Cancel"), QStringLiteral("Cancel"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_ABORT_Click);
  BTN_PRINT = button(QStringLiteral("BTN_PRINT"), QStringLiteral("&Print"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_PRINT_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(BTN_Cancel);
  skips_checks(BTN_EXIT);
}

void FRM_EMPLOYEE_LOAN_REQUISITION::build_details()
{
  FRAM_DETAILS = frame(this, "FRAM_DETAILS", QStringLiteral("Loan Details"));
  // Each mode's entry (a request, a decision, a payment or receipt) is enabled or shown while it is
  // being made: Escape asks before it is lost.
  entry_part(FRAM_DETAILS);
  CMB_LOAN_TYPE = list_field(QStringLiteral("CMB_LOAN_TYPE"), {}, Field::DataList);
  DTP_LOAN_DATE = date_field(QStringLiteral("DTP_LOAN_DATE"));
  TXT_LOAN_REQUIRED = text_field(QStringLiteral("TXT_LOAN_REQUIRED"), 7, Field::Number);
  TXT_REASON = text_field(QStringLiteral("TXT_REASON"), 50);
  // The position in the list is also the number in the object name, DCMB_SURETY_0 to
  // DCMB_SURETY_5. lay_out_details() takes six boxes for granted.
  for (int i = 0; i < 6; ++i)
    DCMB_SURETY << list_field(QStringLiteral("DCMB_SURETY_%1").arg(i), {}, Field::DataList);
  // The two lists grow together: TXT_REMARK[i] is the remark of the person in DCMB_REMARK_BY[i],
  // and both are placed on one row.
  for (int i = 0; i < 2; ++i) {
    DCMB_REMARK_BY << list_field(QStringLiteral("DCMB_REMARK_BY_%1").arg(i), {}, Field::DataList);
    TXT_REMARK << text_field(QStringLiteral("TXT_REMARK_%1").arg(i), 100);
  }
  BTN_UPDATE =
    button(QStringLiteral("BTN_UPDATE"), QStringLiteral("&Update"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_UPDATE_Click);
  BTN_ABORT = button(QStringLiteral("BTN_ABORT"), QStringLiteral("&Abort"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_ABORT_Click);
  skips_checks(BTN_ABORT);
}

// Creates the request list, the decision and the sanction slip. DCMB_PENDING is kept apart from
// the two inner frames, so a request can still be chosen while either of them is disabled.
void FRM_EMPLOYEE_LOAN_REQUISITION::build_approval()
{
  FRAM_STATUS = frame(this, "FRAM_STATUS", QStringLiteral("Loan Approval"));
  DCMB_PENDING = list_field(QStringLiteral("DCMB_PENDING"), {}, Field::DataList);
  FRAM_APPROVAL = frame(FRAM_STATUS, "FRAM_APPROVAL");
  entry_part(FRAM_APPROVAL);
  // The order fixes the meaning of a position in OPT_APPROVE: 0 approved, 1 not approved, 2
  // closed. Code that reads the buttons by position depends on it.
  const char* options[] = {"Approved", "Not Approved", "Closed"};
  for (int i = 0; i < 3; ++i) {
    auto* o = new QRadioButton(QString::fromLatin1(options[i]), FRAM_APPROVAL);
    o->setObjectName(QStringLiteral("OPT_APPROVE_%1").arg(i));
    install(o, Field::Check);
    OPT_APPROVE << o;
  }
  // The user cannot pick "Closed"; the button can still be checked from code to show that state.
  OPT_APPROVE[2]->setEnabled(false);
  DCMB_HR_REMARK_BY = list_field(QStringLiteral("DCMB_HR_REMARK_BY"), {}, Field::DataList);
  TXT_HR_REMARK = text_field(QStringLiteral("TXT_HR_REMARK"), 100);
  // Disabled from the start, so the approval number is shown here and not typed.
  TXT_LOAN_NUMBER = text_field(QStringLiteral("TXT_LOAN_NUMBER"), 10);
  TXT_LOAN_NUMBER->setEnabled(false);
  DTP_APPROVAL_DATE = date_field(QStringLiteral("DTP_APPROVAL_DATE"));
  for (int i = 0; i < 2; ++i)
    DCMB_APPROVED_BY << list_field(QStringLiteral("DCMB_APPROVED_BY_%1").arg(i), {}, Field::DataList);
  FRAM_SANCTIONED = frame(FRAM_STATUS, "FRAM_SANCTIONED", QStringLiteral("Sanction Slip"));
  TXT_LOAN_SANCTIONED = text_field(QStringLiteral("TXT_LOAN_SANCTIONED"), 10, Field::Number);
  TXT_INTEREST = text_field(QStringLiteral("TXT_INTEREST"), 6, Field::Number);
  TXT_INSTALLEMENTS = text_field(QStringLiteral("TXT_INSTALLEMENTS"), 3, Field::Number);
  DTP_DEDUCT_FROM = date_field(QStringLiteral("DTP_DEDUCT_FROM"));
  // The loop goes over the addresses of the members, because it has to store each new box in its
  // member. These five amounts are for display: they are disabled and made directly, not through
  // text_field, and so get their object names one by one below.
  for (QLineEdit** box : {&TXT_CURRENT_LOAN, &TXT_OS, &TXT_TOTAL, &TXT_MONTHLY_INSTALLEMENT, &TXT_LOAN_BALANCE}) {
    *box = new QLineEdit(FRAM_SANCTIONED);
    (*box)->setEnabled(false);
    (*box)->setMaximumWidth(120);
  }
  TXT_CURRENT_LOAN->setObjectName(QStringLiteral("TXT_CURRENT_LOAN"));
  TXT_OS->setObjectName(QStringLiteral("TXT_OS"));
  TXT_TOTAL->setObjectName(QStringLiteral("TXT_TOTAL"));
  TXT_MONTHLY_INSTALLEMENT->setObjectName(QStringLiteral("TXT_MONTHLY_INSTALLEMENT"));
  TXT_LOAN_BALANCE->setObjectName(QStringLiteral("TXT_LOAN_BALANCE"));
  BTN_LA_SAVE = button(QStringLiteral("BTN_LA_SAVE"), QStringLiteral("Save"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_LA_SAVE_Click);
  BTN_LA_ABORT =
    button(QStringLiteral("BTN_LA_ABORT"), QStringLiteral("&Abort"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_LA_ABORT_Click);
  skips_checks(BTN_LA_ABORT);
}

// Creates the list of loans open to payments, the grid of cash rows and the entry for a new one.
// The entry has its own inner frame so that it can be hidden while the list and grid stay in view.
void FRM_EMPLOYEE_LOAN_REQUISITION::build_cash()
{
  FRAM_CASH_RECOVERY = frame(this, "FRAM_CASH_RECOVERY", QStringLiteral("Receipt / Payment"));
  DCMB_CASH = list_field(QStringLiteral("DCMB_CASH"), {}, Field::DataList);
  DBG_CASH = grid(QStringLiteral("DBG_CASH"), cash_, kLoanCashColumns);
  DBG_CASH->setMinimumHeight(110);
  BTN_CASH_ADD = button(QStringLiteral("BTN_CASH_ADD"), QStringLiteral("Add"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_ADD_Click);
  FRAM_CASH_DATA = frame(FRAM_CASH_RECOVERY, "FRAM_CASH_DATA");
  entry_part(FRAM_CASH_DATA);
  // The two types are given here, so load() does not fill this box as it does the lists of
  // employees.
  CMB_CASH = list_field(QStringLiteral("CMB_CASH"), {loan_cash_type::Payment, loan_cash_type::Receipt}, Field::DataList);
  DTP_CASH = date_field(QStringLiteral("DTP_CASH"));
  // Position 0 is the amount, a number of up to 10 characters, and position 1 the details, up to
  // 50.
  TXT_CASH << text_field(QStringLiteral("TXT_CASH_0"), 10, Field::Number) << text_field(QStringLiteral("TXT_CASH_1"), 50);
  // The doubled ampersand shows as a single one; one alone would mark a shortcut letter.
  BTN_CASH_SAVE = button(QStringLiteral("BTN_CASH_SAVE"), QStringLiteral("Save && Print Receipt"),
                         &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_SAVE_Click);
  BTN_CASH_ABORT =
    button(QStringLiteral("BTN_CASH_ABORT"), QStringLiteral("&Abort"), &FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_ABORT_Click);
  skips_checks(BTN_CASH_ABORT);
}

void FRM_EMPLOYEE_LOAN_REQUISITION::lay_out_identity()
{
  auto* id = new QGridLayout(FRAM_ID);
  id->addWidget(LBL_LOAN_NUMBER, 0, 0);
  add_captioned(id, {{QStringLiteral("Employee Code"), txt_Ecode, 0, 1}, {QStringLiteral("Name"), DC_NAME, 0, 3, 3}});
  int column = 0;
  // Each label spans two columns: with column counting 0 to 3 they start at 0, 2, 4 and 6.
  for (QLabel* l : {LBL_DESIG, LBL_CATEGORY, LBL_DEPARTMENT, LBL_LOCATION})
    id->addWidget(l, 1, column++ * 2, 1, 2);
}

// Rows 0 and 1 hold the four request fields with their captions above, rows 2 to 4 the sureties,
// row 5 the headings, rows 6 and 7 the remarks and row 8 the buttons. Another surety row would
// push into the headings, so the numbers below it must move too.
void FRM_EMPLOYEE_LOAN_REQUISITION::lay_out_details()
{
  auto* details = new QGridLayout(FRAM_DETAILS);
  add_captioned(details,
                {{QStringLiteral("Loan Type"), CMB_LOAN_TYPE, 0, 0},
                 {QStringLiteral("Application Date"), DTP_LOAN_DATE, 0, 1},
                 {QStringLiteral("Requested Amount"), TXT_LOAN_REQUIRED, 0, 2},
                 {QStringLiteral("Reason for Loan Requisition"), TXT_REASON, 0, 3}},
                CaptionAt::Above);
  QList<Captioned> sureties;
  for (int i = 0; i < 6; ++i) {
    // The first three are marked as expected, though none is required.
    const QString caption = QStringLiteral("Surety %1%2").arg(i + 1).arg(i < 3 ? QStringLiteral("*") : QString());
    // Two sureties to a row: the fourth, i = 3, lands on row 2 + 3 / 2 = 3 and column (3 % 2) * 2
    // = 2. The odd columns are left for the boxes beside their captions.
    sureties << Captioned{caption, DCMB_SURETY[i], 2 + i / 2, (i % 2) * 2};
  }
  add_captioned(details, sureties);
  details->addWidget(shown_label(FRAM_DETAILS, "LBL_RECOMMENDED", QStringLiteral("Recomemded By")), 5, 0);
  details->addWidget(shown_label(FRAM_DETAILS, "LBL_REMARKS", QStringLiteral("Remarks")), 5, 2);
  for (int i = 0; i < 2; ++i) {
    details->addWidget(DCMB_REMARK_BY[i], 6 + i, 0, 1, 2);
    details->addWidget(TXT_REMARK[i], 6 + i, 2, 1, 2);
  }
  auto* entry_buttons = new QHBoxLayout;
  entry_buttons->addStretch();
  entry_buttons->addWidget(BTN_UPDATE);
  entry_buttons->addWidget(BTN_ABORT);
  details->addLayout(entry_buttons, 8, 0, 1, 4);
}

// Fills the two inner frames and then sets them one under the other in FRAM_STATUS, below the list
// of requests and above the buttons.
void FRM_EMPLOYEE_LOAN_REQUISITION::lay_out_status()
{
  // The left column holds the four terms that are entered, with the current loan under them; the
  // right column holds amounts that are only shown.
  auto* sanction = new QGridLayout(FRAM_SANCTIONED);
  add_captioned(sanction, {{QStringLiteral("Sanctioned Amount"), TXT_LOAN_SANCTIONED, 0, 0},
                           {QStringLiteral("Interest @"), TXT_INTEREST, 1, 0},
                           {QStringLiteral("Number of Installments"), TXT_INSTALLEMENTS, 2, 0},
                           {QStringLiteral("Starting From"), DTP_DEDUCT_FROM, 3, 0},
                           {QStringLiteral("Current Loan Amount (with interest)"), TXT_CURRENT_LOAN, 4, 0},
                           {QStringLiteral("Previous Outstanding"), TXT_OS, 0, 2},
                           {QStringLiteral("Total Loan Amount"), TXT_TOTAL, 1, 2},
                           {QStringLiteral("Monthly Installement"), TXT_MONTHLY_INSTALLEMENT, 2, 2},
                           {QStringLiteral("Pending Loan Amount"), TXT_LOAN_BALANCE, 3, 2}});
  auto* approval = new QGridLayout(FRAM_APPROVAL);
  // The three options take row 0, one to a column, so the captioned fields start at row 1.
  for (int i = 0; i < 3; ++i)
    approval->addWidget(OPT_APPROVE[i], 0, i);
  add_captioned(approval, {{QStringLiteral("H.R Approval By"), DCMB_HR_REMARK_BY, 1, 0, 2},
                           {QStringLiteral("H.R Remarks"), TXT_HR_REMARK, 2, 0, 2},
                           {QStringLiteral("Approval Number"), TXT_LOAN_NUMBER, 3, 0, 2},
                           {QStringLiteral("Dated"), DTP_APPROVAL_DATE, 4, 0, 2},
                           {QStringLiteral("Approved By"), DCMB_APPROVED_BY[0], 5, 0, 2},
                           {QStringLiteral("Approved By"), DCMB_APPROVED_BY[1], 6, 0, 2}});
  auto* status = new QGridLayout(FRAM_STATUS);
  add_captioned(status, QStringLiteral("Pending Loan Reauests"), DCMB_PENDING, 0, 0);
  status->addWidget(FRAM_APPROVAL, 1, 0, 1, 2);
  status->addWidget(FRAM_SANCTIONED, 2, 0, 1, 2);
  auto* status_buttons = new QHBoxLayout;
  status_buttons->addStretch();
  status_buttons->addWidget(BTN_LA_SAVE);
  status_buttons->addWidget(BTN_LA_ABORT);
  status->addLayout(status_buttons, 3, 0, 1, 2);
  // The two frames of the left side share the window's height: they are set close.
  for (QGridLayout* g : {approval, sanction, status}) {
    g->setVerticalSpacing(2);
    g->setContentsMargins(6, 4, 6, 4);
  }
}

// Save lies inside FRAM_CASH_DATA and disappears with it, while Add and Abort lie outside and stay
// in view when no entry is open.
void FRM_EMPLOYEE_LOAN_REQUISITION::lay_out_cash()
{
  auto* cash_entry = new QGridLayout(FRAM_CASH_DATA);
  add_captioned(cash_entry,
                {{QStringLiteral("Type"), CMB_CASH, 0, 0},
                 {QStringLiteral("Date"), DTP_CASH, 0, 1},
                 {QStringLiteral("Amount"), TXT_CASH[0], 0, 2},
                 {QStringLiteral("Details"), TXT_CASH[1], 0, 3}},
                CaptionAt::Above);
  // Column 4 is the first one free after the four fields, and row 1 is the row of their boxes, as
  // the captions above them take row 0.
  cash_entry->addWidget(BTN_CASH_SAVE, 1, 4);
  auto* cash = new QGridLayout(FRAM_CASH_RECOVERY);
  add_captioned(cash, {{QStringLiteral("Sanctioned Loans"), DCMB_CASH, 0, 0, 2}});
  cash->addWidget(FRAM_CASH_DATA, 1, 0, 1, 3);
  cash->addWidget(DBG_CASH, 2, 0, 1, 3);
  cash->addWidget(BTN_CASH_ADD, 3, 1);
  cash->addWidget(BTN_CASH_ABORT, 3, 2);
}

// The loan on one side; in approval and cash modes the mode's frames on the other, the mode's
// own frame on top.
void FRM_EMPLOYEE_LOAN_REQUISITION::lay_out()
{
  // The widgets must all have been built by now: the calls below put them in layouts by pointer,
  // whichever mode the window is in.
  lay_out_identity();
  auto* strip = new QHBoxLayout;
  strip->addWidget(shown_label(this, "LBL_ID_2", QStringLiteral("Loan History of Employee")));
  strip->addStretch();
  strip->addWidget(LBL_BASIC);
  strip->addSpacing(20);
  strip->addWidget(LBL_OS);
  button_strip({BTN_Add, BTN_Edit, BTN_Delete, BTN_Cancel, BTN_PRINT, BTN_EXIT}, FreeRoom::After, FRAM_BTN);
  lay_out_details();
  lay_out_status();
  lay_out_cash();

  auto* loan = new QVBoxLayout;
  loan->addWidget(FRAM_ID);
  loan->addLayout(strip);
  // The stretch of 1 gives spare height to the history grid; the frames around it have none.
  loan->addWidget(DBG_DETAIL, 1);
  loan->addWidget(FRAM_BTN);
  loan->addWidget(FRAM_DETAILS);
  auto* layout = new QHBoxLayout(this);
  // In requisition mode the status and cash frames are put in no layout of the window. That works
  // because load() hides both there; a mode that shows one of them must also place it here.
  if (mode_ != LoanMode::Requisition) {
    auto* side = new QVBoxLayout;
    side->addWidget(mode_ == LoanMode::Approval ? FRAM_STATUS : FRAM_CASH_RECOVERY);
    side->addWidget(mode_ == LoanMode::Approval ? FRAM_CASH_RECOVERY : FRAM_STATUS);
    side->addStretch();
    layout->addLayout(side, 2);
  }
  // With the side column present the width is shared 2 to 3 in favour of the loan; alone, the loan
  // takes it all.
  layout->addLayout(loan, 3);
}

// Fills the lists and puts the window in its opening state. The mode's visibility and disabled
// controls come after the lists, and the mode's abort and the first focus come last, when the rest
// is settled.
void FRM_EMPLOYEE_LOAN_REQUISITION::load()
{
  // The box gets its items in the order of LOAN_TYPES, so a position in one is the same position
  // in the other.
  LOAN_TYPES = read_loan_types(ctx_.CS_BRIMVALETTA);
  for (const LoanType& t : LOAN_TYPES)
    CMB_LOAN_TYPE->addItem(t.description);
  // The date is taken once, so the four lists are read as of the same day even if midnight passes
  // between them.
  const QDate today = ctx_.clock->today();
  everyone_ = read_loan_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, today, LoanEmployeeList::Everyone);
  people_ = read_loan_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, today, LoanEmployeeList::People);
  pending_ = read_loan_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, today, LoanEmployeeList::PendingRequests);
  outstanding_ = read_loan_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, today, LoanEmployeeList::Outstanding);
  // Names are added in the order of the list, which keeps positions equal in both. A combo box
  // selects its first item when it is filled from empty; setting -1 undoes that, so nobody is
  // chosen until the user chooses.
  auto fill = [](QComboBox* box, const QList<LoanEmployee>& list) {
    box->clear();
    for (const LoanEmployee& e : list)
      box->addItem(e.name);
    box->setCurrentIndex(-1);
  };
  fill(DC_NAME, everyone_);
  // Eleven boxes, 6 + 2 + 2 + 1, offer the same people. Joining the lists copies pointers only, so
  // the loop works on the real boxes.
  for (QComboBox* box : DCMB_SURETY + DCMB_REMARK_BY + DCMB_APPROVED_BY + QList<QComboBox*>{DCMB_HR_REMARK_BY}) {
    fill(box, people_);
    box->setMinimumContentsLength(24);
  }
  // A minimum of 24 characters keeps these boxes usable in width even when there is no request or
  // loan to list.
  for (QComboBox* box : {DCMB_PENDING, DCMB_CASH})
    box->setMinimumContentsLength(24);
  fill(DCMB_PENDING, pending_);
  fill(DCMB_CASH, outstanding_);
  // Hidden on opening in each mode, including cash mode, where the frame around it is shown.
  FRAM_CASH_DATA->hide();
  if (!layout_.status_frame)
    FRAM_STATUS->hide();
  if (!layout_.cash_frame)
    FRAM_CASH_RECOVERY->hide();
  FRAM_BTN->setVisible(layout_.entry_buttons);
  // These two lie in FRAM_DETAILS, which stays visible in the other modes, so hiding FRAM_BTN does
  // not cover them.
  BTN_UPDATE->setVisible(layout_.entry_buttons);
  BTN_ABORT->setVisible(layout_.entry_buttons);
  // Disabling a frame disables what it contains, so a few names close the whole loan side. A name
  // that matches no widget is passed over silently; renaming a widget therefore means changing the
  // mode's layout as well.
  for (const QString& name : layout_.disabled)
    if (auto* w = findChild<QWidget*>(name))
      w->setEnabled(false);
  abort_mode();
  // Looked up by name like the disabled controls: txt_Ecode, DCMB_PENDING or DCMB_CASH according
  // to the mode. Without a match the focus is left as it is.
  if (QWidget* first = findChild<QWidget*>(layout_.first_focus))
    focus_later(first);
}
