/*
 * Shows the salary rows of one month, lets the clerk mark them paid or unpaid one at a time, and
 * posts the month's journal. LOAD_PAID_MONTH sets month_ and opens paid_, the recordset behind the
 * grid, and the month stays fixed once rows are shown. Acting on a row leads to MARK_SALARY_PAID,
 * directly for a paid row and through the book and date panel for another. Marks and posting are
 * written through run_tool, so paid_ is only read and must be queried again after a mark. A
 * successful posting clears the month and frees the choice for the next one.
 */
#include "salary_documents/windows/rpa_salary_paid_for_month.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/busy_wait.h"
#include "common/windows/recordset_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

constexpr int kShownColumns = 10; // "Code" to "Type"

} // namespace

RPA_SALARY_PAID_FOR_MONTH::RPA_SALARY_PAID_FOR_MONTH(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_SALARY_PAID_FOR_MONTH"), QStringLiteral("Salary Disbursement for the Month"),
                      kDisbursementMenu, {0, 0, 9675, 14010}})
{
  // The C locale keeps the month name in English whatever the workstation's language, so a work
  // date in March gives "March-" and the year.
  setWindowTitle(windowTitle() + QStringLiteral(" YOU ARE WORKING ON  ")
                 + QLocale::c().toString(ctx_.DTP_WRKDT, QStringLiteral("MMMM")) + u'-'
                 + QString::number(ctx_.DTP_WRKDT.year()));
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void RPA_SALARY_PAID_FOR_MONTH::build()
{
  CMB_MONTH = list_field(QStringLiteral("CMB_MONTH"));
  CMB_MONTH->setMinimumContentsLength(10);
  // The grid is tied to paid_ while that is still closed. Each later Open, Requery or Close of
  // paid_ is followed by reload(), which brings the grid in line with it.
  DBG_PAID = grid(QStringLiteral("DBG_PAID"), paid_, kShownColumns);
  // Enter on a row acts on it, as a double click does.
  install(DBG_PAID, Field::Check);
  FRAM_DATA = new QGroupBox(QStringLiteral("Paid"), this);
  FRAM_DATA->setObjectName(QStringLiteral("FRAM_DATA"));
  CMB_PAID_BY = list_field(QStringLiteral("CMB_PAID_BY"));
  CMB_PAID_BY->setMinimumContentsLength(28);
  DTP_PAID_ON = date_field(QStringLiteral("DTP_PAID_ON"));
  BTN_POST = button(QStringLiteral("BTN_POST"), QStringLiteral("Post Paid Salary to Ledger"),
                    &RPA_SALARY_PAID_FOR_MONTH::BTN_POST_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);

  auto* month = new QHBoxLayout;
  add_captioned(month, QStringLiteral("Month"), CMB_MONTH);
  month->addStretch();
  auto* data = new QHBoxLayout(FRAM_DATA);
  add_captioned(data, QStringLiteral("Paid From"), CMB_PAID_BY);
  add_captioned(data, QStringLiteral("Paid On"), DTP_PAID_ON);
  data->addStretch();
  FRAM_DATA->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  FRAM_DATA->hide();
  DBG_PAID->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BTN_POST);
  buttons->addWidget(CMD_EXIT);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(month);
  layout->addWidget(DBG_PAID, 1);
  layout->addWidget(FRAM_DATA);
  layout->addLayout(buttons);

  // The activated signal comes from the user's choice only, so filling the combo and clearing its
  // index in load() do not open a month.
  on(CMB_MONTH, &QComboBox::activated, QStringLiteral("CMB_MONTH_LostFocus"), [this] { LOAD_PAID_MONTH(); });
  on_enter(CMB_MONTH, QStringLiteral("CMB_MONTH_KeyPress"), [this] { LOAD_PAID_MONTH(); });
  on(DBG_PAID, &QAbstractItemView::doubleClicked, QStringLiteral("DBG_PAID_DblClick"), [this] { DBG_PAID_DblClick(); });
  on_enter(DBG_PAID, QStringLiteral("DBG_PAID_KeyPress"), [this] { DBG_PAID_DblClick(); });
  check_on_leave(CMB_PAID_BY, QStringLiteral("CMB_PAID_BY_Validate"), [this] { return book_check(); });
  // Leaving the pay date by any way (Enter, Tab, a click elsewhere) asks to mark the row.
  check_on_leave(DTP_PAID_ON, QStringLiteral("DTP_PAID_ON_LostFocus"), [this] {
    // The question is asked here, and true is returned whatever the answer, so this check does not
    // hold the focus on the date as a wrong book does on its field.
    MARK_SALARY_PAID();
    return true;
  });
}

// Fills the months and books, then checks that the setup allows payment at all. Either failed
// check disables the month and the posting, leaving Exit usable.
void RPA_SALARY_PAID_FOR_MONTH::load()
{
  CMB_MONTH->addItems(paid_month_list(ctx_.YEAR_FROM, ctx_.YEAR_TO));
  CMB_MONTH->setCurrentIndex(-1);
  books_ = paid_books(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  // The description is what the clerk sees; the account travels as item data, and MARK_SALARY_PAID
  // reads it back for the mark.
  for (const PaidBook& b : std::as_const(books_))
    CMB_PAID_BY->addItem(b.description, b.account);
  if (books_.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("CASH & BANK Books not defined. Cannot Continue"));
    for (QWidget* w : {static_cast<QWidget*>(CMB_MONTH), static_cast<QWidget*>(DBG_PAID), static_cast<QWidget*>(BTN_POST)})
      w->setEnabled(false);
    return;
  }
  if (!paid_accounts(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER).complete()) {
    ctx_.ui->message_box(QStringLiteral("Salary Paid  / Journal Book Account not defined Payroll Setup"), msgbox::Ok, {});
    CMB_MONTH->setEnabled(false);
    BTN_POST->setEnabled(false);
    return;
  }
  focus_later(CMB_MONTH);
}

void RPA_SALARY_PAID_FOR_MONTH::LOAD_PAID_MONTH()
{
  // Text that gives no month leaves the rows and month_ as they were.
  const std::optional<QDate> month = paid_month(CMB_MONTH->currentText());
  if (!month)
    return;
  month_ = *month;
  FRAM_DATA->hide();
  // The minimum must move before the date. Going from June back to March, a date in April set
  // first would be held at the old June minimum.
  DTP_PAID_ON->setMinimumDate(month_);
  DTP_PAID_ON->setDate(month_.addMonths(1));
  paid_.Open(ctx_.CS_BRIMVALETTA, paid_grid_sql(ctx_.mCOMPANY_NUMBER), ado::LockReadOnly,
             {Value(ctx_.mCOMPANY_NUMBER), Value(month_)});
  DBG_PAID->reload();
  // A month with no rows leaves the combo enabled, so another can be chosen at once. With rows it
  // is locked, and BTN_POST_Click frees it after a successful posting.
  if (DBG_PAID->row_count() == 0)
    return;
  CMB_MONTH->setEnabled(false);
  focus_later(DBG_PAID);
}

void RPA_SALARY_PAID_FOR_MONTH::DBG_PAID_DblClick()
{
  const int row = DBG_PAID->current_row();
  if (row < 0)
    return;
  // A paid row needs no book or date to be unmarked, so the question comes at once. For any other
  // row the panel opens, and the question follows when the pay date is left.
  if (DBG_PAID->value(row, QStringLiteral("paid")).toString() == QLatin1String("Yes")) {
    MARK_SALARY_PAID();
    return;
  }
  FRAM_DATA->show();
  // A book already chosen is kept for the next row. Index 0 exists here, because load() disables
  // the grid when there are no books.
  if (CMB_PAID_BY->currentIndex() < 0)
    CMB_PAID_BY->setCurrentIndex(0);
  focus_later(CMB_PAID_BY);
}

bool RPA_SALARY_PAID_FOR_MONTH::book_check()
{
  // The whole description must match, ignoring case and outer spaces. Unlike an optional field,
  // this one may not be left empty.
  if (CMB_PAID_BY->findText(CMB_PAID_BY->currentText().trimmed(), Qt::MatchFixedString) >= 0)
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Cash / Bank Account"));
  return false;
}

// Turns the current row's state round after a confirmation: a row showing "Yes" is asked about as
// "UN-PAID", another as "PAID". The panel is hidden again after either answer.
void RPA_SALARY_PAID_FOR_MONTH::MARK_SALARY_PAID()
{
  const int row = DBG_PAID->current_row();
  if (row < 0)
    return;
  const bool paid = DBG_PAID->value(row, QStringLiteral("paid")).toString() == QLatin1String("Yes");
  const QString book = CMB_PAID_BY->currentText();
  // DefaultButton2 puts the default on No, so an Enter carried over from the grid or the date does
  // not change the row.
  const int answer = ctx_.ui->message_box(QStringLiteral("Mark Salary as %1PAID\rfor %2\rPaid From %3 ?")
                                            .arg(paid ? QStringLiteral("UN-") : QString(),
                                                 DBG_PAID->value(row, QStringLiteral("name")).toString(), book),
                                          msgbox::YesNo + msgbox::DefaultButton2 + msgbox::Exclamation,
                                          QStringLiteral("WARNING"));
  if (answer == msgbox::Yes) {
    // The account is looked up by the text shown in the question, since text typed into the combo
    // need not have moved its current index.
    const int index = CMB_PAID_BY->findText(book.trimmed(), Qt::MatchFixedString);
    // An empty mark takes the payment off the row; a filled one carries the pay date and the
    // book's account.
    const std::optional<PaidMark> mark =
      paid ? std::nullopt
           : std::optional<PaidMark>(PaidMark{DTP_PAID_ON->date(), CMB_PAID_BY->itemData(std::max(index, 0)).toString()});
    // The mark is written under the salary row's lock, which a month's run may hold.
    const std::optional<Outcome> o = run_tool(ctx_, QStringLiteral("Marking the salary paid"),
                                              another_workstation_message(QStringLiteral("this salary row")),
                                              &::MARK_SALARY_PAID,
                                              static_cast<int>(DBG_PAID->value(row, QStringLiteral("rowpos")).toInt()),
                                              mark);
    if (o && !o->ok)
      SHOW_MESSAGE(ctx_, 1, o->message);
    // Queried again after a failure too, so the grid shows what the database holds. The same
    // position is then selected, or the last row if fewer came back: position 4 with four rows
    // left becomes 3.
    paid_.Requery();
    DBG_PAID->reload();
    if (DBG_PAID->row_count() > 0)
      DBG_PAID->select_row(std::min(row, DBG_PAID->row_count() - 1));
  }
  FRAM_DATA->hide();
  focus_later(DBG_PAID);
}

void RPA_SALARY_PAID_FOR_MONTH::BTN_POST_Click()
{
  // month_ is invalid until a month is loaded and again after a successful posting, so a second
  // click does not post the same month twice in a row.
  if (!month_.isValid())
    return;
  // The journal is posted under the month's journal lock and its accounts' locks, which another
  // workstation may hold: on a connection of its own.
  const std::optional<Outcome> posted = run_tool(ctx_, QStringLiteral("Posting the Salary Paid journal"),
                                                 another_workstation_message(QStringLiteral(
                                                   "this month's Salary Paid journal or one of its accounts")),
                                                 &POST_PAID_SALARY, month_);
  // With no outcome or a failed one, the month and its rows stay loaded, so posting can be tried
  // again.
  if (!posted)
    return;
  const Outcome& o = *posted;
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  // Only success reaches this point: the rows are dropped, the grid emptied and month_ cleared
  // before another month can be chosen.
  paid_.Close();
  DBG_PAID->reload();
  month_ = {};
  CMB_MONTH->setEnabled(true);
  focus_later(CMB_MONTH);
}
