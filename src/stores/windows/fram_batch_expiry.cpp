/*
 * Runs the window in which a warehouse, an item and a batch are picked in turn and the batch is
 * given a new expiry date. The check made on leaving a field loads the list of the next one, so
 * the choices have to be made in that order. items_ and batches_ run parallel to the entries of
 * their combo boxes, and the index of an entry finds its code or expiry. The checks switch the
 * change button on and off, but the click goes by the combos' indexes, and ends by clearing item
 * and batch for another round.
 */
#include "stores/windows/fram_batch_expiry.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "stores/stock_messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace {

QString invalid_selection(AppContext& ctx)
{
  return GET_TEXT(ctx, 2522, QStringLiteral("Invalid Selection"));
}

// The entry whose text is the combo's text, letter case aside; -1 when none is.
int matching_entry(const QComboBox* box)
{
  const QString text = box->currentText().trimmed();
  return text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString);
}

} // namespace

FRAM_BATCH_EXPIRY::FRAM_BATCH_EXPIRY(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRAM_BATCH_EXPIRY"), QStringLiteral("Change Batch Expiry"), {}, {4440, 0, 3600, 6000}})
{
  CMB_BatchWarehouse = list_field(QStringLiteral("CMB_BatchWarehouse"), stores::warehouse_codes(ctx.CS_BRIMVALETTA), Field::DataList);
  CMB_BatchWarehouse->setCurrentIndex(-1);
  DCMB_BatchItem = list_field(QStringLiteral("DCMB_BatchItem"), {}, Field::DataList);
  DCMB_BatchItem->setMinimumContentsLength(30);
  DCMB_BatchNumber = list_field(QStringLiteral("DCMB_BatchNumber"), {}, Field::DataList);
  LBL_OLD_EXP = new QLabel(this);
  LBL_OLD_EXP->setObjectName(QStringLiteral("LBL_OLD_EXP"));
  DTP_NewExpiry = date_field(QStringLiteral("DTP_NewExpiry"));
  DTP_NewExpiry->setDate(ctx.clock->now().date());
  BTN_BatchExpiry_Change = button(QStringLiteral("BTN_BatchExpiry_Change"), QStringLiteral("Change Expiry"),
                                  &FRAM_BATCH_EXPIRY::BTN_BatchExpiry_Change_Click);
  BTN_BatchExpiry_ABORT = button(QStringLiteral("BTN_BatchExpiry_ABORT"), QStringLiteral("Abort"), &EntryWindow::close_window);
  skips_checks(BTN_BatchExpiry_ABORT);
  BTN_BatchExpiry_Change->setEnabled(false);

  auto* grid = new QGridLayout(this);
  add_captioned(grid, QStringLiteral("WareHouse"), CMB_BatchWarehouse, 0, 0);
  add_captioned(grid, QStringLiteral("Item Name"), DCMB_BatchItem, 1, 0);
  add_captioned(grid, QStringLiteral("Batch Number"), DCMB_BatchNumber, 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("Current Expiry"), this), 2, 2);
  grid->addWidget(LBL_OLD_EXP, 2, 3);
  add_captioned(grid, QStringLiteral("New Expiry"), DTP_NewExpiry, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_BatchExpiry_Change);
  buttons->addWidget(BTN_BatchExpiry_ABORT);
  grid->addLayout(buttons, 4, 0, 1, 4);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(4, 1);

  check_on_leave(CMB_BatchWarehouse, QStringLiteral("CMB_BatchWarehouse_Validate"), [this] { return warehouse_valid(); });
  check_on_leave(DCMB_BatchItem, QStringLiteral("DCMB_BatchItem_Validate"), [this] { return item_valid(); });
  check_on_leave(DCMB_BatchNumber, QStringLiteral("DCMB_BatchNumber_Validate"), [this] { return batch_valid(); });
  focus_later(CMB_BatchWarehouse);
  // Closing is left to the event loop, because the window is still being constructed here.
  if (CMB_BatchWarehouse->count() == 0) {
    SHOW_MESSAGE(ctx, 1, stores::no_warehouse_text());
    QTimer::singleShot(0, this, &EntryWindow::close_window);
  }
}

// Loads the items of the matched warehouse. Clearing the item list also drops the earlier choice,
// so a click can't pair an old item with the new warehouse.
bool FRAM_BATCH_EXPIRY::warehouse_valid()
{
  const int at = matching_entry(CMB_BatchWarehouse);
  if (at < 0) {
    SHOW_MESSAGE(ctx_, 1, invalid_selection(ctx_));
    return false;
  }
  // Brings the index in line with the text: "main" selects the entry MAIN, and the query below is
  // given the entry's own spelling.
  CMB_BatchWarehouse->setCurrentIndex(at);
  BTN_BatchExpiry_Change->setEnabled(false);
  items_ = stores::batch_items_of(ctx_.CS_BRIMVALETTA, CMB_BatchWarehouse->currentText());
  DCMB_BatchItem->clear();
  if (items_.isEmpty()) {
    // Nothing of the warehouse is kept by batch: there is nothing to change.
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("No item kept by batch has moved in the warehouse %1: there is no batch to change.")
                            .arg(CMB_BatchWarehouse->currentText()));
    close_window();
    return true;
  }
  for (const stores::ItemEntry& item : items_)
    DCMB_BatchItem->addItem(item.name);
  // Qt selects the first entry added to an empty combo box; this undoes it, so that an item has to
  // be picked on purpose.
  DCMB_BatchItem->setCurrentIndex(-1);
  return true;
}

bool FRAM_BATCH_EXPIRY::item_valid()
{
  const int at = matching_entry(DCMB_BatchItem);
  if (at < 0) {
    SHOW_MESSAGE(ctx_, 1, invalid_selection(ctx_));
    return false;
  }
  DCMB_BatchItem->setCurrentIndex(at);
  // The names were added in the order of items_, so the position of the name finds the item's
  // code.
  batches_ = stores::batches_with_stock(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, CMB_BatchWarehouse->currentText(),
                                        items_.at(at).code);
  DCMB_BatchNumber->clear();
  LBL_OLD_EXP->clear();
  // An item without batches still passes the check, so the user isn't held in the field; the empty
  // batch list and the disabled button leave nothing to change.
  if (batches_.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Batch not Found"));
    BTN_BatchExpiry_Change->setEnabled(false);
    return true;
  }
  for (const stores::BatchEntry& batch : batches_)
    DCMB_BatchNumber->addItem(batch.batch);
  DCMB_BatchNumber->setCurrentIndex(-1);
  // Enabled before a batch is chosen: until then the batch index is -1 and a click does nothing.
  BTN_BatchExpiry_Change->setEnabled(true);
  return true;
}

bool FRAM_BATCH_EXPIRY::batch_valid()
{
  const int at = matching_entry(DCMB_BatchNumber);
  // Set before the test, so that a text matching no batch also switches the button off.
  BTN_BatchExpiry_Change->setEnabled(at >= 0);
  if (at < 0) {
    SHOW_MESSAGE(ctx_, 1, invalid_selection(ctx_));
    return false;
  }
  DCMB_BatchNumber->setCurrentIndex(at);
  const QDate expiry = batches_.at(at).expiry;
  // A batch without a valid expiry shows a blank, which also removes the date of the batch looked
  // at before.
  LBL_OLD_EXP->setText(expiry.isValid() ? expiry.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  return true;
}

void FRAM_BATCH_EXPIRY::BTN_BatchExpiry_Change_Click()
{
  const int item = DCMB_BatchItem->currentIndex();
  const int batch = DCMB_BatchNumber->currentIndex();
  // The button can be enabled while one of the two is still unchosen, and -1 must not reach the
  // at() calls below.
  if (item < 0 || batch < 0)
    return;
  const QString store = CMB_BatchWarehouse->currentText();
  const QDate expiry = DTP_NewExpiry->date();
  // The job captures nothing from the window: it is handed its values as arguments and works on
  // the connection of the context it receives.
  const std::optional<int> changed = run_tool(
    ctx_, QStringLiteral("Changing the expiry of the batch"),
    another_workstation_message(QStringLiteral("the stock rows of this item")),
    [](AppContext& own, const QString& in, const QString& code, const QString& number, const QDate& day) {
      return stores::change_batch_expiry(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, in, code, number, day);
    },
    store, items_.at(item).code, batches_.at(batch).batch, expiry);
  // Without a result the choices stay as they are, ready for another try.
  if (!changed)
    return;
  // Zero lines is a result too: it has its own message but goes on to the same reset as a change.
  if (*changed == 0)
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Batch %1 of %2 has no line in the warehouse %3 any more: nothing was changed.")
                            .arg(batches_.at(batch).batch, items_.at(item).name, store));
  else
    SHOW_MESSAGE(ctx_, 1,
                 QStringLiteral("Batch %1 of %2 now expires on %3 (%4 lines of the warehouse %5).")
                   .arg(batches_.at(batch).batch, items_.at(item).name, expiry.toString(QStringLiteral("dd/MM/yyyy")))
                   .arg(*changed)
                   .arg(store));
  // The item list stays filled, but with no item chosen a further click does nothing until item
  // and batch are picked again.
  DCMB_BatchItem->setCurrentIndex(-1);
  DCMB_BatchNumber->clear();
  LBL_OLD_EXP->clear();
  // The button is disabled now, so the focus has to be placed, and no field is being left.
  CMB_BatchWarehouse->setFocus();
  // Done after the focus has moved: Qt passes the focus on by itself when the widget holding it is
  // disabled.
  BTN_BatchExpiry_Change->setEnabled(false);
}
