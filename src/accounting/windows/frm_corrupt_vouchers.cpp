/*
 * Lists the vouchers from a chosen date on that do not balance, and starts two ledger repairs.
 * Leaving the date and pressing the check button both lead to check(), which gets the list from
 * corrupt_vouchers, fills the table, has write_voucher_audit write the same list out and sums up
 * the result in the label. The two free functions need no window of this class: each hands its
 * work to run_tool, shows a message when a result comes back and passes an exception to
 * ERROR_HANDLER.
 */
#include "accounting/windows/frm_corrupt_vouchers.h"

#include "accounting/ledger_repair.h"
#include "accounting/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "common/windows/progress_window_steps.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace accounting;

// Only lays out the frame and sets the first date; the table stays empty until the date is left or
// the button is pressed.
FRM_CORRUPT_VOUCHERS::FRM_CORRUPT_VOUCHERS(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_CORRUPT_VOUCHERS"), QStringLiteral("Corrupt Vouchers"), {}, {0, 0, 6000, 8000}})
{
  setWindowTitle(GET_TEXT(ctx_, 2498, QStringLiteral("Corrupt Vouchers")));
  DTP_StartDate = date_field(QStringLiteral("DTP_StartDate"));
  DTP_StartDate->setDate(ctx.YEAR_FROM);
  BTN_CORRUPT_VOUCHER_CHECK = button(QStringLiteral("BTN_CORRUPT_VOUCHER_CHECK"), QStringLiteral("C&heck"),
                                     &FRM_CORRUPT_VOUCHERS::BTN_CORRUPT_VOUCHER_CHECK_Click);
  LBL_CORRUPT_VOUCHER_MSG = new QLabel(this);
  LBL_CORRUPT_VOUCHER_MSG->setObjectName(QStringLiteral("LBL_CORRUPT_VOUCHER_MSG"));
  LBL_CORRUPT_VOUCHER_MSG->setWordWrap(true);
  DBG_CORRUPT_VOUCHERS = new QTableWidget(0, 4, this);
  DBG_CORRUPT_VOUCHERS->setObjectName(QStringLiteral("DBG_CORRUPT_VOUCHERS"));
  DBG_CORRUPT_VOUCHERS->setHorizontalHeaderLabels(
    {QStringLiteral("Reason"), QStringLiteral("Voucher_Dated"), QStringLiteral("Num"), QStringLiteral("Difference")});
  DBG_CORRUPT_VOUCHERS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the buttons; the arrows move within it.
  DBG_CORRUPT_VOUCHERS->setTabKeyNavigation(false);
  DBG_CORRUPT_VOUCHERS->setColumnWidth(0, 1515 / 15);
  DBG_CORRUPT_VOUCHERS->horizontalHeader()->setStretchLastSection(true);
  BTN_CORRUPT_VOUCHER_CLOSE = button(QStringLiteral("BTN_CORRUPT_VOUCHER_CLOSE"), QStringLiteral("&Close"),
                                     &FRM_CORRUPT_VOUCHERS::BTN_CORRUPT_VOUCHER_CLOSE_Click);
  auto* grid = new QGridLayout(this);
  add_captioned(grid, QStringLiteral("Start From Date"), DTP_StartDate, 0, 0);
  grid->addWidget(BTN_CORRUPT_VOUCHER_CHECK, 0, 2, Qt::AlignLeft);
  grid->addWidget(LBL_CORRUPT_VOUCHER_MSG, 1, 0, 1, 4);
  grid->addWidget(DBG_CORRUPT_VOUCHERS, 2, 0, 1, 4);
  grid->addWidget(BTN_CORRUPT_VOUCHER_CLOSE, 3, 0);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(3, 1);
  // The check runs every time the date is left.
  check_on_leave(DTP_StartDate, QStringLiteral("DTP_StartDate_LostFocus"), [this] {
    // Unbalanced vouchers are a finding and not a wrong entry, so the handler returns true
    // whatever check() found.
    check();
    return true;
  });
  focus_later(DTP_StartDate);
}

// Reads the date anew on each call and replaces what the call before it showed.
void FRM_CORRUPT_VOUCHERS::check()
{
  const QList<CorruptVoucher> vouchers = corrupt_vouchers(ctx_, DTP_StartDate->date());
  // The rows must exist before setItem fills them, since QTableWidget ignores a cell outside its
  // range. A shorter list drops the surplus rows (5 vouchers, then 2: rows 2 to 4 go), and an
  // empty one clears the table before the early return below.
  DBG_CORRUPT_VOUCHERS->setRowCount(static_cast<int>(vouchers.size()));
  for (int row = 0; row < vouchers.size(); ++row) {
    const CorruptVoucher& v = vouchers[row];
    const QStringList cells{v.reason, LOCAL_DATE_TEXT(ctx_, Value(v.vcdt)), v.num, v.difference};
    for (int column = 0; column < cells.size(); ++column)
      DBG_CORRUPT_VOUCHERS->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  const QString from = LOCAL_DATE_TEXT(ctx_, Value(DTP_StartDate->date()));
  // With nothing to list, no report is written.
  if (vouchers.isEmpty()) {
    LBL_CORRUPT_VOUCHER_MSG->setText(QStringLiteral("Every voucher from %1 balances.").arg(from));
    return;
  }
  // An empty path means the file could not be written, with the reason in error. The label then
  // still gives the count but names no file, and the reason follows in a message.
  QString error;
  const QString report = write_voucher_audit(ctx_, vouchers, &error);
  // The second arg call fills %2 and %3 in one pass, so a percent sign in the path is not taken
  // for a placeholder.
  LBL_CORRUPT_VOUCHER_MSG->setText(
    QStringLiteral("%1 vouchers from %2 do not balance%3.")
      .arg(vouchers.size())
      .arg(from, report.isEmpty() ? QString() : QStringLiteral("; the list is in ") + QDir::toNativeSeparators(report)));
  if (report.isEmpty())
    SHOW_MESSAGE(ctx_, 1, error);
}

void FRM_CORRUPT_VOUCHERS::BTN_CORRUPT_VOUCHER_CHECK_Click()
{
  check();
}

void FRM_CORRUPT_VOUCHERS::BTN_CORRUPT_VOUCHER_CLOSE_Click()
{
  // The focus is handed over before the frame closes, while the frame is still there to give it
  // up.
  hand_focus_back(this, QStringLiteral("BTN_VOUCHER_CHECK"));
  close_window();
}

// Says that the link was generated only when run_tool brings back a result; the number of lines is
// not shown.
void run_row_link_tool(AppContext& ctx)
{
  try {
    if (run_tool(ctx, QStringLiteral("Generating the ledger row link"),
                 another_workstation_message(QStringLiteral("the ledger")), &GENERATE_ROW_LINK))
      SHOW_MESSAGE(ctx, 1, QStringLiteral("Ledger Row Link generated"));
  } catch (...) {
    ERROR_HANDLER(ctx, QStringLiteral("BTN_ROWLINK_Click"));
  }
}

void run_local_narration_tool(AppContext& ctx)
{
  try {
    // The service is asked on the work's thread, with no transaction open; the progress window shows
    // how far it has got, and Escape or a window closed stops it after the narration in hand.
    ProgressWindowSteps steps(*ctx.ui);
    // steps is declared before the run, so the view handed to run_tool lasts as long as the work
    // does.
    const std::optional<NarrationReport> r = run_tool(
      ctx, QStringLiteral("Translating the narrations"),
      another_workstation_message(QStringLiteral("the ledger lines of these narrations")), steps.view(),
      [](AppContext& own, const ToolProgress& progress) {
        // The work uses the context it is given (own), not the window's ctx, because it runs on
        // another thread. The callbacks may hold progress by reference, as they are used only
        // during this call.
        return UPDATE_LOCAL_NARRATION(own, {[&progress](qsizetype done, qsizetype total) {
                                              progress.tell(done, total, QStringLiteral("Translating the narrations"));
                                            },
                                            [&progress] { return progress.cancelled(); }});
      });
    // A refused or cancelled run also comes back as a report, and narration_report_text puts it
    // into words; without a result nothing is said here.
    if (r)
      SHOW_MESSAGE(ctx, 1, narration_report_text(*r));
  } catch (...) {
    ERROR_HANDLER(ctx, QStringLiteral("BTN_LOCAL_NARRATION_Click"));
  }
}
