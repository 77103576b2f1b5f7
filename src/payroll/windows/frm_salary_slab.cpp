/*
 * Keeps the slabs of one formula head at a time: the user chooses a head, sees its slabs and adds,
 * changes or deletes them. Choosing a head fills head_ and the list and turns to browsing; adding
 * and editing switch the mode, and a completed save reads the list again and returns to browsing.
 * head_ is empty until a head is chosen, and the add, edit and delete handlers do nothing while it
 * is. Writes run through run_tool on a context of their own, with the values they need passed in.
 */
#include "payroll/windows/frm_salary_slab.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "common/windows/recordset_grid.h"
#include "db/db_connection.h"
#include "payroll/salary_slabs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSlabCaption = QStringLiteral("Salary Slab");

// The number fields: name, caption, characters, and the list column each one shows.
struct NumberField {
  const char* name;
  const char* caption;
  int width;
  const char* column;
};
// The order here is the order of TXT_DATA: build() appends one field an entry, show_row() reads
// the column of the same index and save_slab() takes each amount by its number. Moving an entry
// means changing save_slab() too.
const NumberField kNumbers[] = {
  {"TXT_DATA_0", "Salary From", 10, "Salary From"}, {"TXT_DATA_1", "Salary To", 10, "Salary To"},
  {"TXT_DATA_2", "Age", 3, "Age"},                  {"TXT_DATA_3", "Percentage", 5, "Percentage"},
  {"TXT_DATA_4", "Add Amount", 7, "Additional Amount"},
};

} // namespace

FRM_SALARY_SLAB::FRM_SALARY_SLAB(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_SALARY_SLAB"), kSlabCaption, kSlabCaption, {0, 0, 10335, 12720}})
{
  // Read before build(), which fills the head list from heads_.
  guarded("Form_Load", [this] { heads_ = formula_heads(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER); });
  build();
  if (heads_.isEmpty())
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("No Variable Salary Component Defined"));
  choose_head();
}

void FRM_SALARY_SLAB::build()
{
  CMB_COLNAME = list_field("CMB_COLNAME");
  // The entry shows the print name and carries the head name as its data, which
  // CMB_COLNAME_Validate() puts in head_.
  for (const auto& [print, name] : heads_)
    CMB_COLNAME->addItem(print, name);
  DBG_SS = grid("DBG_SS", list_, kSlabListShownColumns);

  // Slabs lie within the current financial year.
  const QDate from = ctx_.YEAR_FROM.isValid() ? ctx_.YEAR_FROM : QDate(ctx_.clock->now().date().year(), 1, 1);
  // A year without an end runs to the day before its anniversary: from 1 January 2024 it ends on
  // 31 December 2024.
  const QDate to = ctx_.YEAR_TO.isValid() ? ctx_.YEAR_TO : from.addYears(1).addDays(-1);
  DTP_WEF = date_field("DTP_WEF");
  DTP_WET = date_field("DTP_WET");
  for (QDateEdit* d : {DTP_WEF, DTP_WET}) {
    // These limits are also the period refresh() lists, whatever dates the two fields show at the
    // time.
    d->setDateRange(from, to);
    entry_part(d);
  }
  DTP_WEF->setDate(from);
  DTP_WET->setDate(to);
  for (const NumberField& f : kNumbers) {
    TXT_DATA << text_field(f.name, f.width, Field::Number);
    entry_part(TXT_DATA.last());
  }

  BTN_Add = button("BTN_Add", QStringLiteral("&Add"), &FRM_SALARY_SLAB::BTN_Add_Click, u'A');
  BTN_Edit = button("BTN_Edit", QStringLiteral("&Edit"), &FRM_SALARY_SLAB::BTN_Edit_Click, u'E');
  BTN_Delete = button("BTN_Delete", QStringLiteral("&Delete"), &FRM_SALARY_SLAB::BTN_Delete_Click, u'D');
  BTN_Cancel = button("BTN_Cancel", QStringLiteral("&Cancel"), &FRM_SALARY_SLAB::BTN_Cancel_Click);
  BTN_EXIT = button("BTN_EXIT", QStringLiteral("E&xit"), &EntryWindow::close_window);

  auto* head = new QHBoxLayout;
  add_captioned(head, QStringLiteral("Salary Component"), CMB_COLNAME);
  head->addStretch();
  auto* fields = new QGridLayout;
  add_captioned(fields, QStringLiteral("Effective From"), DTP_WEF, 0, 0);
  add_captioned(fields, QStringLiteral("Valid Upto"), DTP_WET, 0, 2);
  for (int i = 0; i < TXT_DATA.size(); ++i) {
    // Three captioned fields a row, below the dates in row 0: the fifth (i = 4) has its caption in
    // row 2, column 2 and its box in column 3.
    const int row = 1 + i / 3;
    const int column = (i % 3) * 2;
    fields->addWidget(label(QString::fromLatin1(kNumbers[i].caption), TXT_DATA[i]), row, column);
    fields->addWidget(TXT_DATA[i], row, column + 1);
  }
  // The pairs fill columns 0 to 5; the empty column after them takes the spare width.
  fields->setColumnStretch(6, 1);
  auto* buttons = button_strip({BTN_Add, BTN_Edit, BTN_Delete, BTN_Cancel, BTN_EXIT});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(DBG_SS, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // A head is picked from the list or typed and the list left; Cancel and Exit may be clicked
  // without one.
  on(CMB_COLNAME, &QComboBox::activated, "CMB_COLNAME_Click", [this] { CMB_COLNAME_Validate(); });
  // Once a head is chosen the check passes at once; the slabs are not read a second time when the
  // focus goes on to the grid.
  check_on_leave(CMB_COLNAME, "CMB_COLNAME_Validate", [this] { return !head_.isEmpty() || CMB_COLNAME_Validate(); });
  skips_checks(BTN_Cancel);
  skips_checks(BTN_EXIT);
  on(DBG_SS, &RecordsetGrid::row_changed, "DBG_SS_RowColChange", [this](int row) { show_row(row); });
  on(DBG_SS, &RecordsetGrid::activated, "DBG_SS_KeyPress", [this] { BTN_Edit_Click(); });
  // The result is not needed here: a slab that was not saved leaves the mode and the fields as
  // they are, and Enter can be pressed again.
  on_enter(TXT_DATA.last(), "TXT_DATA_LostFocus", [this] { save_slab(); });
}

// Goes back to the state before a head is chosen: no head, an empty grid and no buttons that would
// need a head. Setting the index to -1 in code does not send activated, so the validation is not
// started by it.
void FRM_SALARY_SLAB::choose_head()
{
  head_.clear();
  list_.Close();
  DBG_SS->reload();
  set_mode(Mode::View);
  for (QPushButton* b : {BTN_Add, BTN_Edit, BTN_Delete})
    b->setVisible(false);
  DBG_SS->setEnabled(false);
  CMB_COLNAME->setEnabled(true);
  CMB_COLNAME->setCurrentIndex(-1);
  CMB_COLNAME->setFocus();
}

bool FRM_SALARY_SLAB::CMB_COLNAME_Validate()
{
  // The whole text must match, but not its case: "basic" finds "BASIC". Setting the index
  // afterwards shows the entry in its own spelling.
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
  list_ = slab_list(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, head_, DTP_WEF->minimumDate(), DTP_WET->maximumDate());
  DBG_SS->reload();
}

void FRM_SALARY_SLAB::show_row(int row)
{
  // A row change while a slab is being keyed must not overwrite what was typed.
  if (mode() != Mode::View || row < 0)
    return;
  const QDate wef = DBG_SS->value(row, QStringLiteral("Effective From")).toDate();
  // A row without a usable date is not shown. An invalid QDate compares below any valid one, so
  // this test catches it as well.
  if (wef <= QDate(1900, 1, 1))
    return;
  DTP_WEF->setDate(wef);
  DTP_WET->setDate(DBG_SS->value(row, QStringLiteral("Valid Upto")).toDate());
  for (int i = 0; i < TXT_DATA.size(); ++i)
    TXT_DATA[i]->setText(number_text(DBG_SS->value(row, QString::fromLatin1(kNumbers[i].column)).toDouble()));
}

// The mode is set first, because show_row() does nothing outside View. The head list is locked
// from here until Cancel calls choose_head(). The row is shown explicitly at the end, since row
// changes during a refresh() after a save are ignored while the mode is still Add or Edit.
void FRM_SALARY_SLAB::browse()
{
  set_mode(Mode::View);
  CMB_COLNAME->setEnabled(false);
  DBG_SS->setEnabled(slab_count() > 0);
  if (slab_count() > 0)
    focus_later(DBG_SS);
  else if (BTN_Add->isVisible())
    focus_later(BTN_Add);
  show_row(DBG_SS->current_row());
}

// The grid is disabled while a slab is keyed: save_slab() takes the rowpos of an edited slab from
// the current row at the time of saving, so the row must not move in between.
void FRM_SALARY_SLAB::enter(Mode mode)
{
  set_mode(mode);
  DBG_SS->setEnabled(false);
}

void FRM_SALARY_SLAB::BTN_Add_Click()
{
  if (head_.isEmpty())
    return;
  enter(Mode::Add);
  DTP_WEF->setFocus();
}

void FRM_SALARY_SLAB::BTN_Edit_Click()
{
  if (head_.isEmpty() || DBG_SS->current_row() < 0)
    return;
  enter(Mode::Edit);
  TXT_DATA[0]->setFocus();
}

// Gathers the fields into a slab and adds or updates it according to the mode. True means saved,
// with the list read again; in every other case the mode and the typed values stay.
bool FRM_SALARY_SLAB::save_slab()
{
  if (mode() == Mode::View)
    return false;
  SalarySlab s;
  if (mode() == Mode::Edit)
    s.rowpos = static_cast<int>(DBG_SS->value(DBG_SS->current_row(), QStringLiteral("rowpos")).toInt());
  s.company = ctx_.mCOMPANY_NUMBER;
  s.salary_head = head_;
  s.wef = DTP_WEF->date();
  s.wet = DTP_WET->date();
  s.salary_from = leading_number(TXT_DATA[0]->text());
  s.salary_to = leading_number(TXT_DATA[1]->text());
  // "Age" is kept as a whole number: the cast cuts off decimals, so 60.5 becomes 60.
  s.nos = static_cast<int>(leading_number(TXT_DATA[2]->text()));
  s.percentage = leading_number(TXT_DATA[3]->text());
  s.addl_amt = leading_number(TXT_DATA[4]->text());
  const std::optional<QString> refusal = run_tool(
    ctx_, QStringLiteral("Saving the slab"), another_workstation_message(QStringLiteral("the slabs of %1").arg(head_)),
    [](AppContext& own, const SalarySlab& slab, bool adding) {
      // The slab arrives as const, so the two calls are given a copy. The copy is not handed back;
      // refresh() reads the saved row from the database.
      SalarySlab saved = slab;
      return adding ? insert_slab(own.CS_BRIMVALETTA, saved) : update_slab(own.CS_BRIMVALETTA, saved);
    },
    s, mode() == Mode::Add);
  // Three results are told apart: no value means the tool did not complete, a text is the reason
  // for a refusal, and an empty text means saved.
  if (!refusal)
    return false;
  if (!refusal->isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, *refusal);
    return false;
  }
  // The list is read before browse(), which goes by its slab count and current row.
  refresh();
  browse();
  return true;
}

void FRM_SALARY_SLAB::BTN_Delete_Click()
{
  const int row = DBG_SS->current_row();
  if (head_.isEmpty() || row < 0)
    return;
  if (SHOW_MESSAGE(ctx_, 1, QStringLiteral("!! Warning !!\rDeleting Data can have adverse effect on Existing Salary Data"),
                   QStringLiteral("276")) != msgbox::Yes)
    return;
  const int rowpos = static_cast<int>(DBG_SS->value(row, QStringLiteral("rowpos")).toInt());
  // The slab goes with its work-log row, in one transaction, on a connection of its own.
  const std::optional<bool> deleted = run_tool(
    ctx_, QStringLiteral("Deleting the slab"), another_workstation_message(QStringLiteral("the slabs of %1").arg(head_)),
    [](AppContext& own, const QString& form, int slab) {
      db::Transaction tx(own.CS_BRIMVALETTA);
      // The statement is logged as text; the deletion itself is done by delete_slab() with the
      // same rowpos.
      log_action(own, {form, QString(), QStringLiteral("DEL CLK"), 0, own.clock->today(),
                       QStringLiteral("DELETE FROM PAY_SALARY_SLAB WHERE ROWPOS=%1").arg(slab)});
      delete_slab(own.CS_BRIMVALETTA, slab);
      tx.commit();
      return true;
    },
    objectName(), rowpos);
  if (!deleted)
    return;
  refresh();
  browse();
}

// Cancel leaves the head as well as the entry: the user is back at the choice of a head.
void FRM_SALARY_SLAB::BTN_Cancel_Click()
{
  choose_head();
}
