/*
 * Lets the user pick a warehouse and runs one of two jobs on it, the spreading of overheads or the
 * mirroring of transfers, as fixed when the frame is constructed. Leaving the list or
 * double-clicking an entry leads to the same check, which runs the job and then has the frame
 * closed. done_ keeps the job from running twice, since the focus can leave the list again after a
 * double click. The jobs report through an optional result: none ends quietly, and zero years
 * means that the warehouse has no stock table.
 */
#include "stores/windows/frm_evaluate.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "common/windows/list_widgets.h"
#include "stores/contra_job.h"
#include "stores/overhead_job.h"
#include "stores/stock_messages.h"
#include "stores/store_lists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

FRM_EVALUATE::FRM_EVALUATE(AppContext& ctx, Job job)
  : EntryWindow(ctx, {QStringLiteral("FRM_EVALUATE"), GET_TEXT(ctx, 2526, QStringLiteral("Evaluate Stock")), {},
                      {0, 0, 4800, 6000}}),
    job_(job)
{
  setWindowTitle(job == Job::Overhead ? GET_TEXT(ctx, 2524, QStringLiteral("Check OverHead Cost"))
                                      : QStringLiteral("Check Contra Challan"));
  LST_WAREHOUSE = list_box(this, QStringLiteral("LST_WAREHOUSE"));
  install(LST_WAREHOUSE, Field::AnyText);
  stores::CodeListQuery warehouses;
  warehouses.type = QStringLiteral("F");
  // A failed or abandoned fill counts as an empty list, which is dealt with at the end of the
  // constructor.
  LST_WAREHOUSE->addItems(stores::FILL_CODE_LIST(ctx, warehouses).value_or(QStringList()));
  // The only warehouse of a company is chosen from the start, so that Enter takes it; of several,
  // none is until the user picks one.
  LST_WAREHOUSE->setCurrentRow(LST_WAREHOUSE->count() == 1 ? 0 : -1);
  // The evaluation of one item's stock has no job yet: its part of the frame stays hidden.
  LBL_ITEM = label(QStringLiteral("Item"));
  DCMB_ITEM = list_field(QStringLiteral("DCMB_ITEM"), {}, Field::DataList);
  BTN_EVALUATE = button(QStringLiteral("BTN_EVALUATE"), QStringLiteral("Eva&luate"), &EntryWindow::close_window);
  BTN_EVALUATE_CANCEL = button(QStringLiteral("BTN_EVALUATE_CANCEL"), QStringLiteral("&Cancel"), &EntryWindow::close_window);
  skips_checks(BTN_EVALUATE_CANCEL);
  // The casts give the braced list one element type; with three different pointer types the loop
  // wouldn't compile.
  for (QWidget* hidden : {static_cast<QWidget*>(LBL_ITEM), static_cast<QWidget*>(DCMB_ITEM), static_cast<QWidget*>(BTN_EVALUATE)})
    hidden->hide();

  // A list of some warehouses, the frame's caption above it and Cancel below, at the top left.
  LST_WAREHOUSE->setFixedSize(260, 180);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(windowTitle(), this), 0, 0, 1, 2);
  add_captioned(grid, QStringLiteral("WareHouse"), LST_WAREHOUSE, 1, 0);
  grid->addWidget(BTN_EVALUATE_CANCEL, 2, 1);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);

  check_on_leave(LST_WAREHOUSE, QStringLiteral("LST_WAREHOUSE_Validate"), [this] { return LST_WAREHOUSE_Validate(); });
  on(LST_WAREHOUSE, &QListWidget::itemDoubleClicked, QStringLiteral("LST_WAREHOUSE_DblClick"), [this] {
    // Moving the focus to Cancel leaves the list and so calls for its check once more, which
    // returns at once because done_ is set by then.
    if (LST_WAREHOUSE_Validate())
      BTN_EVALUATE_CANCEL->setFocus();
  });
  focus_later(LST_WAREHOUSE);
  if (LST_WAREHOUSE->count() == 0) {
    // Nothing to choose from: the user is told why, and the frame goes.
    SHOW_MESSAGE(ctx, 1, stores::no_warehouse_text());
    // Set without a job having run, so that leaving the empty list passes instead of asking for a
    // choice.
    done_ = true;
    QTimer::singleShot(0, this, &EntryWindow::close_window);
  }
}

// Gives the code part of the selected entry, or an empty string after telling the user that
// nothing is selected.
QString FRM_EVALUATE::chosen_warehouse()
{
  const QList<QListWidgetItem*> chosen = LST_WAREHOUSE->selectedItems();
  if (chosen.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2525, QStringLiteral("WareHouse not selected")));
    return {};
  }
  return stores::entry_code(chosen.first()->text()).trimmed();
}

// The check of the list is also what starts the job: false keeps the user choosing, true means
// that the job has been dealt with.
bool FRM_EVALUATE::LST_WAREHOUSE_Validate()
{
  if (done_)
    return true;
  const QString store = chosen_warehouse();
  if (store.isEmpty())
    return false;
  // Set before the job starts, so that a check arriving while it runs or shows its messages
  // doesn't start it again.
  done_ = true;
  try {
    run_job(store);
  } catch (...) {
    // A job that threw may be tried again from the same frame. One that merely gave no result
    // leaves done_ set, and the frame closes.
    done_ = false;
    throw;
  }
  // The frame goes once the focus has left the list.
  QTimer::singleShot(0, this, &EntryWindow::close_window);
  return true;
}

namespace {

// What the user is told of the lock dates the job kept to.
QString locked_note(const std::optional<QDate>& locked_until)
{
  // Begins with a line break because it is appended to a report; without a lock date it adds
  // nothing.
  return locked_until ? QStringLiteral("\nLocked up to %1: earlier entries left as they were").arg(Value(*locked_until).toString())
                      : QString();
}

} // namespace

// Runs the chosen job and tells its outcome. Both branches go the same way: no result, no stock
// table, then the counts with the note on locked days.
void FRM_EVALUATE::run_job(const QString& store)
{
  const QString no_table = QStringLiteral("The warehouse %1 has no stock table in any financial year: nothing was done.").arg(store);
  const QString busy = another_workstation_message(QStringLiteral("the stock rows of the warehouse %1").arg(store));
  if (job_ == Job::Overhead) {
    // The warehouse is passed as an argument and the connection comes from the context handed in,
    // so the job uses nothing of the frame.
    const std::optional<stores::OverheadRun> run = run_tool(
      ctx_, QStringLiteral("Spreading the overheads of the warehouse %1").arg(store), busy,
      [](AppContext& own, const QString& of) {
        return stores::spread_bill_overheads(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, of);
      },
      store);
    if (!run)
      return;
    // Tested before the counts, which would otherwise read as a finished run with nothing to do.
    if (run->years == 0) {
      SHOW_MESSAGE(ctx_, 1, no_table);
      return;
    }
    SHOW_MESSAGE(ctx_, 1,
                 QStringLiteral("Done: %1 years, %2 receipts taken up, %3 receipts costed")
                     .arg(run->years)
                     .arg(run->rows_taken_up)
                     .arg(run->rows_costed)
                   + locked_note(run->locked_until));
    return;
  }
  const std::optional<stores::ContraRun> run = run_tool(
    ctx_, QStringLiteral("Mirroring the transfers of the warehouse %1").arg(store), busy,
    [](AppContext& own, const QString& of) {
      return stores::mirror_transfers(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, of);
    },
    store);
  if (!run)
    return;
  if (run->years == 0) {
    SHOW_MESSAGE(ctx_, 1, no_table);
    return;
  }
  QString report =
    QStringLiteral("Done: %1 rows mirrored, %2 earlier mirrors replaced").arg(run->rows_mirrored).arg(run->rows_replaced);
  // The report grows only by what occurred: two missing tables A and B add one line ending in "A,
  // B", and none adds no line.
  if (!run->missing_tables.isEmpty())
    report += QStringLiteral("\nNo stock table for: ") + run->missing_tables.join(QStringLiteral(", "));
  if (run->rows_locked > 0)
    report += QStringLiteral("\n%1 rows of locked days not mirrored again").arg(run->rows_locked);
  SHOW_MESSAGE(ctx_, 1, report + locked_note(run->locked_until));
}
