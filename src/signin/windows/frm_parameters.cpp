/*
 * Runs the window as a small state machine: choose_list() picks a lookup type, load_entries()
 * lists its entries, and show_entry() reads the highlighted one into shown_ and the fields. Each
 * entry line carries its rowpos under Qt::UserRole, and that number, not the row or the text,
 * identifies the entry across reloads and sorting. mEDIT_MODE gates the rest: the field rules act
 * only in "A" and "M", and row changes refill the fields only outside them. Saving, deleting and
 * moving go through run_tool(), then reload the list and end in BTN_Cancel_Click(), the common way
 * back to browsing.
 */
#include "signin/windows/frm_parameters.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/open_document.h"
#include "common/company_defaults.h"
#include "common/entry_behaviour.h"
#include "common/messages.h"
#include "common/list_helpers.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "signin/lookup_in_use.h"
#include "signin/lookup_print.h"
#include "signin/lookup_rules.h"
#include "signin/lookup_save.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A change of a list takes its turn after another workstation changing the same list (colours and
// pack sizes are renumbered as they open): on a connection of its own, told in plain words when
// kept waiting.
QString list_held_message()
{
  return another_workstation_message(QStringLiteral("this list (changing its entries)"));
}

const QString kMenuCaption = QStringLiteral("Parameter");

// Collects the keys stored under Qt::UserRole, not the visible texts, in the order of the list. No
// tick gives an empty list, which form_list_rule() relies on.
QStringList ticked(const QListWidget* list)
{
  QStringList keys;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      keys << list->item(i)->data(Qt::UserRole).toString();
  return keys;
}

// Sets every item, not just the named ones, so ticks left from the entry shown before are cleared.
// A key without a line in the list is passed over.
void tick(QListWidget* list, const QStringList& keys)
{
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState(keys.contains(list->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// The order matters: the widget pointers have no initial value, so build() must come before
// connect_rules() and the event filters that use them. back_to_types() comes last and puts the
// window in its starting state.
FRM_PARAMETERS::FRM_PARAMETERS(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_PARAMETERS"), GET_TEXT(ctx, 6540, QStringLiteral("Parameter")), kMenuCaption,
                      {0, 0, 9500, 12200}})
{
  build();
  connect_rules();
  LST_PARAMETERS->installEventFilter(this);
  LST_PARAMETERLIST->installEventFilter(this);
  back_to_types();
}

void FRM_PARAMETERS::connect_rules()
{
  on(LST_PARAMETERS, &QListWidget::itemDoubleClicked, "LST_PARAMETERS_DblClick", [this] { choose_list(); });
  // The signal also comes from row changes made in code, such as select_line(). While adding or
  // modifying it must not reach show_entry(), which would overwrite what the user has typed.
  on(LST_PARAMETERLIST, &QListWidget::currentRowChanged, "LST_PARAMETERLIST_Click", [this] {
    if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
      show_entry();
  });
  on(LST_PARAMETERLIST, &QListWidget::itemDoubleClicked, "LST_PARAMETERLIST_DblClick", [this] { edit_entry(); });
  check_on_leave(MTXT_CODE, "MTXT_CODE_Validate", [this] { return code_rule(); });
  check_on_leave(MTXT_DESCRIPTION, "MTXT_DESCRIPTION_Validate", [this] { return description_rule(); });
  check_on_leave(MTXT_ABVR, "MTXT_ABVR_Validate", [this] { return abvr_rule(); });
  // The abbreviation proposed from the description is the user's to replace, and what the user
  // typed is never proposed over.
  proposes(MTXT_ABVR);
  // textEdited comes only from the user's typing, not from setText(), so an abbreviation filled in
  // by description_rule() does not count as typed.
  connect(MTXT_ABVR, &QLineEdit::textEdited, this, [this] { abvr_typed_ = true; });
  check_on_leave(TXT_VSERIES, "TXT_VSERIES_Validate", [this] { return series_rule(); });
  check_on_leave(CMB_ACNAME, "CMB_ACNAME_Validate", [this] { return account_rule(); });
  check_on_leave(LST_FORM, "LST_FORM_Validate", [this] { return form_list_rule(); });
  // Only the first two detail texts have a rule, while all four combos do. The index is captured
  // by value because the handlers run long after the loop has ended.
  for (int i = 0; i < 4; ++i) {
    if (i < 2)
      check_on_leave(TXT_P[i], QStringLiteral("TXT_P%1_Validate").arg(i + 1), [this, i] { return detail_text_rule(i); });
    check_on_leave(CMB_P[i], QStringLiteral("CMB_P%1_Validate").arg(i + 1), [this, i] { return detail_combo_rule(i); });
  }
}

// Handles Enter and Escape on the two lists. Returning true swallows the key, so neither the list
// nor the window acts on it a second time; other events go on to EntryWindow.
bool FRM_PARAMETERS::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::KeyPress && (watched == LST_PARAMETERS || watched == LST_PARAMETERLIST)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == LST_PARAMETERS && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      guarded("LST_PARAMETERS_KeyPress", [this] { choose_list(); });
      return true;
    }
    if (watched == LST_PARAMETERS && key == Qt::Key_Escape) {
      ctx_.ui->message_box(GET_TEXT(ctx_, 6606, QStringLiteral("Changes made (if any) will take effect only on re-starting BRIMVALETTA")),
                           msgbox::Information, ctx_.APP_NAME);
      close_window();
      return true;
    }
    if (watched == LST_PARAMETERLIST && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      // Enter is swallowed even when nothing opens. This test only asks whether some right is set;
      // edit_entry() then checks the particular right to add or to modify.
      if (rights().contains(u'1'))
        guarded("LST_PARAMETERLIST_KeyPress", [this] { edit_entry(); });
      return true;
    }
    if (watched == LST_PARAMETERLIST && key == Qt::Key_Escape) {
      guarded("LST_PARAMETERLIST_KeyPress", [this] { back_to_types(); });
      return true;
    }
  }
  return EntryWindow::eventFilter(watched, event);
}

// Returns to the choice of a list. type_ is cleared before the entry list, so a row change
// signalled while it empties finds no type and show_entry() returns at once.
void FRM_PARAMETERS::back_to_types()
{
  mEDIT_MODE = QStringLiteral(" ");
  type_ = nullptr;
  shown_.reset();
  reset_details();
  LST_PARAMETERLIST->clear();
  FRM_PARAMETER->setEnabled(true);
  for (QWidget* frame : {static_cast<QWidget*>(FRM_PARAMETERLIST), static_cast<QWidget*>(FRM_PARAMETERDETAILS),
                         static_cast<QWidget*>(FRM_BOOKDETAILS), static_cast<QWidget*>(FRM_BUTTON)})
    frame->setVisible(false);
  LST_PARAMETERS->setCurrentRow(0);
  LST_PARAMETERS->setFocus();
}

void FRM_PARAMETERS::choose_list()
{
  const QListWidgetItem* item = LST_PARAMETERS->currentItem();
  if (!item)
    return;
  type_ = find_lookup_type(item->data(Qt::UserRole).toString());
  if (!type_)
    return;
  mPARA_TYPE = type_->type;
  mPARA_CAPTION = item->text().trimmed();
  // The corporates are read afresh each time type "F" is chosen. fields_from_entry() and
  // entry_from_fields() receive them for other types too, and then find whatever was loaded last.
  if (type_->type == QLatin1String("F")) {
    mCORPORATES.clear();
    for (const QStringList& row : LOAD_CORPORATES(ctx_))
      mCORPORATES << Corporate{row.value(0).toInt(), row.value(1).trimmed()};
  }
  apply_layout(*type_);
  // A trip type list cannot be edited while LST_P5 has no lines, so the whole window closes here,
  // before the entries are read.
  if (type_->type == kTripTypes && LST_P5->count() == 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Rate Types Not Defined"));
    close_window();
    return;
  }
  // The account's key is kept both at the end of the visible text and as the item's data. The name
  // stands first because account_rule() matches the typed text against the start of the line.
  if (type_->book) {
    CMB_ACNAME->clear();
    for (const ListItem& account : book_accounts(ctx_.CS_BRIMVALETTA))
      CMB_ACNAME->addItem(account.text + kCodeSeparator + account.key, account.key);
  }
  load_entries();
  FRM_BUTTON->setVisible(true);
  // With the list of types disabled, type_ cannot change under an open entry. Escape in the entry
  // list leads back through back_to_types(), which enables it again.
  FRM_PARAMETER->setEnabled(false);
  // "Defined Department's"; a caption that is a plural already takes no "'s". An "&" of the
  // caption ("Loans & Advances") is shown as it stands, not as the mark of an Alt letter.
  FRM_PARAMETERLIST->setTitle(QStringLiteral("Defined ") + QString(mPARA_CAPTION).replace(u'&', QStringLiteral("&&"))
                              + (mPARA_CAPTION.endsWith(u's') ? QString() : QStringLiteral("'s")));
  FRM_PARAMETERLIST->setVisible(true);
  FRM_PARAMETERDETAILS->setVisible(!type_->book);
  FRM_BOOKDETAILS->setVisible(type_->book);
  set_details_enabled(false);
  // The mode is made idle before a line is selected; left at "A" or "M" it would keep the row
  // change from showing the entry.
  mEDIT_MODE = QStringLiteral(" ");
  select_line(0);
  LST_PARAMETERLIST->setFocus();
  enable_edit_buttons(true);
  show_entry();
}

void FRM_PARAMETERS::load_entries()
{
  LST_PARAMETERLIST->clear();
  // The type travels as its code and is looked up again inside the call, which works on the
  // context handed to it and not on ctx_. A call that yields no result is treated below as an
  // empty list.
  const std::optional<QList<LookupEntry>> entries = run_tool(
    ctx_, QStringLiteral("Reading the list"), list_held_message(),
    [](AppContext& own, const QString& type) { return open_list(own, *find_lookup_type(type)); }, type_->type);
  for (const LookupEntry& e : entries.value_or(QList<LookupEntry>())) {
    auto* item = new QListWidgetItem(
      entry_line(*type_, e.code, e.description, e.abvr, e.ecode ? number_text(*e.ecode) : QString()), LST_PARAMETERLIST);
    item->setData(Qt::UserRole, e.rowpos);
  }
  // Sorting goes by the text of the line, so an entry's row can differ after each load. Callers
  // that must find an entry again search for its rowpos.
  LST_PARAMETERLIST->sortItems();
  if (LST_PARAMETERLIST->count() == 0) {
    mEDIT_MODE = QStringLiteral(" ");
    for (QLineEdit* field : {MTXT_CODE, MTXT_DESCRIPTION, MTXT_ABVR})
      field->clear();
  }
}

void FRM_PARAMETERS::select_line(int row)
{
  // Without this return an empty list would give std::clamp an upper bound of -1 below its lower
  // bound of 0, which is undefined. Otherwise a row past the end lands on the last line: row 4 of
  // a list with four lines becomes 3.
  if (LST_PARAMETERLIST->count() == 0)
    return;
  LST_PARAMETERLIST->setCurrentRow(std::clamp(row, 0, LST_PARAMETERLIST->count() - 1));
}

void FRM_PARAMETERS::show_entry()
{
  if (!type_)
    return;
  const QListWidgetItem* item = LST_PARAMETERLIST->currentItem();
  // The entry is read from the database again rather than taken from the line. If no line is
  // current or the row is gone, shown_ becomes empty, and BTN_MODIFY_Click() and
  // BTN_Delete_Click() then do nothing.
  shown_ = item ? entry_by_rowpos(ctx_.CS_BRIMVALETTA, item->data(Qt::UserRole).toInt()) : std::nullopt;
  if (!shown_)
    return;
  if (type_->book) {
    show_book(*shown_);
    return;
  }
  put_fields(fields_from_entry(*type_, *shown_, mCORPORATES, ctx_.mCOMPANY_NUMBER));
  MTXT_DESCRIPTION->setToolTip(MTXT_DESCRIPTION->text());
  MTXT_ABVR->setToolTip(MTXT_ABVR->text());
  // The second combo is open to the user only for the nature Loan. The test reads the first combo,
  // so it has to follow put_fields().
  if (type_->type == kLoanType)
    CMB_P[1]->setEnabled(loan_nature(CMB_P[0]->currentText()) == LoanNature::Loan);
}

void FRM_PARAMETERS::put_fields(const EntryFields& f)
{
  MTXT_CODE->setText(QString::number(f.code));
  MTXT_DESCRIPTION->setText(f.description);
  MTXT_ABVR->setText(f.abvr);
  TXT_SEQUENCE->setText(f.sequence);
  for (int i = 0; i < 4; ++i) {
    TXT_P[i]->setText(f.text[i]);
    // The index is set first because setting it replaces the edit text. A value not in the list
    // gives index -1, and setEditText() still shows it. The search ignores case.
    CMB_P[i]->setCurrentIndex(CMB_P[i]->findText(f.combo[i], Qt::MatchFixedString));
    CMB_P[i]->setEditText(f.combo[i]);
  }
  tick(LST_FORM, f.form_ticked);
  tick(LST_P5, f.p5_ticked);
}

EntryFields FRM_PARAMETERS::fields() const
{
  EntryFields f;
  // An empty or non-numeric code is read as 0 here; code_rule() is what keeps an empty code box
  // from being left.
  f.code = MTXT_CODE->text().trimmed().toInt();
  f.description = MTXT_DESCRIPTION->text();
  f.abvr = MTXT_ABVR->text();
  f.sequence = TXT_SEQUENCE->text();
  // The first two texts and the combos are kept in upper case, as their rules leave them.
  for (int i = 0; i < 4; ++i) {
    f.text[i] = i < 2 ? TXT_P[i]->text().toUpper() : TXT_P[i]->text();
    // A combo that is hidden gives an empty value, whatever text it still holds. A disabled one is
    // read as usual, which lets nature_chosen() fill in a value the user cannot change.
    f.combo[i] = CMB_P[i]->isVisible() ? CMB_P[i]->currentText().trimmed().toUpper() : QString();
  }
  f.form_ticked = ticked(LST_FORM);
  f.p5_ticked = ticked(LST_P5);
  return f;
}

// The entry as the fields show it now (for the in-use test and the save).
LookupEntry FRM_PARAMETERS::shown_entry() const
{
  if (type_->book)
    return book_from_fields();
  // When modifying, the work starts from the stored entry, so values that have no field are
  // carried along. When adding it starts from a blank one, so nothing of the entry last shown
  // slips in that way. An unset amt1 goes on as 0.
  LookupEntry base = mEDIT_MODE == QLatin1String("A") || !shown_ ? LookupEntry{} : *shown_;
  if (mEDIT_MODE != QLatin1String("A") && shown_)
    base.amt1 = shown_->amt1.value_or(0);
  return entry_from_fields(*type_, fields(), mCORPORATES, base);
}

// Besides answering, this opens or locks fields to match the result. The test is made on the entry
// as the fields show it, so it belongs before the user has edited anything. A type that is not
// tested counts as free and leaves the fields alone.
bool FRM_PARAMETERS::test_in_use()
{
  if (!type_ || !shown_)
    return false;
  const InUseTest test = PARAMETER_IN_USE(ctx_, *type_, shown_entry());
  if (!test.tested)
    return false;
  // For types "H", "R" and "U" the description is locked while the entry is in use and opened
  // again when it is not. Other types keep the description as it was.
  const bool key_by_description =
    type_->type == QLatin1String("H") || type_->type == QLatin1String("R") || type_->type == QLatin1String("U");
  if (key_by_description)
    MTXT_DESCRIPTION->setEnabled(!test.in_use);
  CMB_ACNAME->setEnabled(!test.in_use);
  if (!test.in_use)
    MTXT_ABVR->setEnabled(type_->abvr_enabled);
  return test.in_use;
}

void FRM_PARAMETERS::enable_edit_buttons(bool enabled)
{
  // Positions 0, 1 and 2 of the rights stand for adding, modifying and deleting; the click
  // handlers test the same positions again.
  BTN_Add->setEnabled(enabled && right_granted(rights(), 0));
  BTN_MODIFY->setEnabled(enabled && right_granted(rights(), 1));
  BTN_Delete->setEnabled(enabled && right_granted(rights(), 2));
  // Save belongs to adding and modifying, which enable it themselves.
  BTN_SAVE->setEnabled(false);
}

void FRM_PARAMETERS::set_details_enabled(bool enabled)
{
  FRM_PARAMETERDETAILS->setEnabled(enabled);
  FRM_BOOKDETAILS->setEnabled(enabled);
  // The entry list is locked while the details are open, so the current line and shown_ stay those
  // of the entry being edited.
  LST_PARAMETERLIST->setEnabled(!enabled);
  // code_locked_ takes effect only when this runs, so it must be set before the call, as
  // edit_entry() does.
  MTXT_CODE->setReadOnly(code_locked_);
}

void FRM_PARAMETERS::BTN_Add_Click()
{
  if (!type_ || !right_granted(rights(), 0))
    return;
  // The mode is set before the fields are filled, since it tells shown_entry() to start from a
  // blank entry and BTN_SAVE_Click() to insert rather than update.
  mEDIT_MODE = QStringLiteral("A");
  abvr_typed_ = false;
  enable_edit_buttons(false);
  set_details_enabled(true);
  if (type_->book) {
    TXT_BNAME->clear();
    TXT_VSERIES->clear();
    // With no accounts loaded the index is -1, meaning no selection, instead of pointing at a line
    // that does not exist.
    CMB_ACNAME->setCurrentIndex(CMB_ACNAME->count() > 0 ? 0 : -1);
    OPT_BOOKTYPE[1]->setChecked(true);
    OPT_BOOKNUMBERING[0]->setChecked(true);
    DTP_BOOKLOCK->setDate(ctx_.YEAR_FROM);
    MTXT_AUTOLOCK->setText(QStringLiteral("0"));
    TXT_BkLkNo->setText(QStringLiteral("0"));
    TXT_BNAME->setFocus();
  } else {
    MTXT_CODE->setText(QString::number(proposed_code(ctx_.CS_BRIMVALETTA, type_->type)));
    MTXT_DESCRIPTION->clear();
    MTXT_ABVR->clear();
    MTXT_DESCRIPTION->setEnabled(true);
    MTXT_ABVR->setEnabled(type_->abvr_enabled);
    if (type_->type == QLatin1String("L"))
      CMB_P[0]->setFocus();
    else if (MTXT_DESCRIPTION->isVisible())
      MTXT_DESCRIPTION->setFocus();
    else if (MTXT_ABVR->isVisible())
      MTXT_ABVR->setFocus();
  }
  BTN_SAVE->setEnabled(true);
}

void FRM_PARAMETERS::BTN_MODIFY_Click()
{
  if (!type_ || !shown_ || !LST_PARAMETERLIST->currentItem() || !right_granted(rights(), 1))
    return;
  mEDIT_MODE = QStringLiteral("M");
  abvr_typed_ = false;
  enable_edit_buttons(false);
  // A book goes straight to editing without the in-use test; for books that test is made only when
  // deleting.
  if (!type_->book) {
    // These four types may be modified even while in use. For example, an entry of type "F" in use
    // opens with just its abbreviation locked, while one of type "R" in use is refused with a
    // message and the edit is cancelled.
    const bool keeps_key = type_->type == QLatin1String("1") || type_->type == QLatin1String("F")
                           || type_->type == QLatin1String("K") || type_->type == QLatin1String("O");
    const bool in_use = test_in_use();
    if (in_use && !keeps_key) {
      // Type "6" lies between the two: an entry in use opens, but its description stays locked.
      if (type_->type != QLatin1String("6")) {
        SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6533, QStringLiteral("Parameter used. Cannot Alter/Delete.")), QStringLiteral("64"));
        BTN_Cancel_Click();
        return;
      }
      set_details_enabled(true);
      MTXT_DESCRIPTION->setEnabled(false);
      BTN_SAVE->setEnabled(true);
      return;
    }
    set_details_enabled(true);
    // A loan type's abbreviation names its salary column, an in-use warehouse's its stock tables.
    if (type_->type == kLoanType || (type_->type == QLatin1String("F") && in_use))
      MTXT_ABVR->setEnabled(false);
    // Focus goes to the first field that can take it. isEnabled() is false inside a disabled
    // frame, so set_details_enabled(true) has to come before these tests.
    if (MTXT_DESCRIPTION->isVisible() && MTXT_DESCRIPTION->isEnabled())
      MTXT_DESCRIPTION->setFocus();
    else if (MTXT_ABVR->isVisible() && MTXT_ABVR->isEnabled())
      MTXT_ABVR->setFocus();
    else if (LST_FORM->isVisible())
      LST_FORM->setFocus();
  } else {
    set_details_enabled(true);
    TXT_BNAME->setFocus();
  }
  BTN_SAVE->setEnabled(true);
}

void FRM_PARAMETERS::edit_entry()
{
  if (!type_)
    return;
  // The rights decide here as they do on the buttons: adding to an empty list needs the right to
  // add, opening an entry the right to modify.
  const bool empty = LST_PARAMETERLIST->count() == 0;
  if (!right_granted(rights(), empty ? 0 : 1))
    return;
  enable_edit_buttons(false);
  // Set before the handlers below, which apply it through set_details_enabled(). On this path the
  // code box is therefore read-only.
  code_locked_ = true;
  if (empty)
    BTN_Add_Click();
  else
    BTN_MODIFY_Click();
}

// Ends an edit and also finishes a save, a deletion or a move. show_entry() at the end reads the
// stored entry again, which discards unsaved typing.
void FRM_PARAMETERS::BTN_Cancel_Click()
{
  // The mode changes first because disabling the frame takes the focus from the field being
  // edited; outside "A" and "M" its rule lets the focus go without complaint.
  mEDIT_MODE = QStringLiteral("C");
  set_details_enabled(false);
  enable_edit_buttons(true);
  LST_PARAMETERLIST->setFocus();
  show_entry();
}

void FRM_PARAMETERS::show_notes(const QStringList& notes)
{
  for (const QString& note : notes)
    SHOW_MESSAGE(ctx_, 1, note);
}

void FRM_PARAMETERS::BTN_SAVE_Click()
{
  if (!type_ || (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M")))
    return;
  const bool adding = mEDIT_MODE == QLatin1String("A");
  if (!right_granted(rights(), adding ? 0 : 1))
    return;
  std::optional<LookupOutcome> saved;
  if (type_->book) {
    saved = run_tool(ctx_, QStringLiteral("Saving the book"), list_held_message(), &save_book, book_from_fields());
  } else {
    // Trimmed in the box itself, because shown_entry() reads the abbreviation from there further
    // down.
    MTXT_ABVR->setText(MTXT_ABVR->text().trimmed());
    // The description as it was loaded goes along beside the new entry, so save_entry() receives
    // both the old and the new one. It is empty when adding.
    const QString shown_description = shown_ && !adding ? shown_->description : QString();
    saved = run_tool(
      ctx_, QStringLiteral("Saving the entry"), list_held_message(),
      [](AppContext& own, const QString& type, const LookupEntry& entry, bool add, const QString& shown) {
        return save_entry(own, *find_lookup_type(type), entry, add, shown);
      },
      type_->type, shown_entry(), adding, shown_description);
  }
  // No result means the call did not complete: the mode and the fields stay as they are, and the
  // user can press Save again. A refusal below is different, since it is shown and the edit is
  // then cancelled.
  if (!saved)
    return;
  const LookupOutcome& outcome = *saved;
  if (!outcome.done()) {
    SHOW_MESSAGE(ctx_, 1, outcome.refusal);
    BTN_Cancel_Click();
    return;
  }
  show_notes(outcome.notes);
  mEDIT_MODE = QStringLiteral("C");
  load_entries();
  // The saved entry is found by its rowpos because a new code or description may have sorted it to
  // another row.
  for (int row = 0; row < LST_PARAMETERLIST->count(); ++row)
    if (LST_PARAMETERLIST->item(row)->data(Qt::UserRole).toInt() == outcome.rowpos)
      select_line(row);
  BTN_Cancel_Click();
}

void FRM_PARAMETERS::BTN_Delete_Click()
{
  const QListWidgetItem* item = LST_PARAMETERLIST->currentItem();
  if (!type_ || !item || !shown_ || !right_granted(rights(), 2))
    return;
  // The stored entry can be tested here because neither browsing mode is "A", so shown_entry()
  // builds on shown_.
  if (test_in_use()) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6533, QStringLiteral("Parameter used. Cannot delete.")), QStringLiteral("64"));
    BTN_Cancel_Click();
    return;
  }
  if (ctx_.ui->message_box(QStringLiteral("DELETE ") + shown_->description, msgbox::YesNo, ctx_.APP_NAME) != msgbox::Yes) {
    BTN_Cancel_Click();
    return;
  }
  // The row is noted before the reload empties the list. Afterwards the same row holds the next
  // entry, or select_line() falls back to the last: deleting row 4 of five lines selects row 3.
  const int row = LST_PARAMETERLIST->currentRow();
  if (!run_tool(
        ctx_, QStringLiteral("Deleting the entry"), list_held_message(),
        [](AppContext& own, const QString& type, const LookupEntry& entry) {
          return delete_entry(own, *find_lookup_type(type), entry);
        },
        type_->type, *shown_))
    return;
  load_entries();
  select_line(row);
  BTN_Cancel_Click();
}

// Swaps the codes of the current entry and its neighbour, -1 for the one above and 1 for the one
// below. At either end nothing happens: row 0 with offset -1 gives -1 and returns.
void FRM_PARAMETERS::move_to(int offset)
{
  const int row = LST_PARAMETERLIST->currentRow();
  const int other = row + offset;
  if (!type_ || row < 0 || other < 0 || other >= LST_PARAMETERLIST->count())
    return;
  const int moved = LST_PARAMETERLIST->item(row)->data(Qt::UserRole).toInt();
  const bool swapped = run_tool(
                         ctx_, QStringLiteral("Moving the entry"), list_held_message(),
                         [](AppContext& own, int a, int b) {
                           swap_codes(own.CS_BRIMVALETTA, a, b);
                           // swap_codes() gives nothing to report, so true is returned merely to
                           // let has_value() tell a completed call from one that did not run
                           // through.
                           return true;
                         },
                         moved, LST_PARAMETERLIST->item(other)->data(Qt::UserRole).toInt())
                         .has_value();
  if (!swapped)
    return;
  BTN_Cancel_Click();
  apply_layout(*type_);
  load_entries();
  // The moved entry keeps its rowpos and changes its code, so the highlight follows it to its new
  // place and the button can be pressed again to move it further.
  for (int i = 0; i < LST_PARAMETERLIST->count(); ++i)
    if (LST_PARAMETERLIST->item(i)->data(Qt::UserRole).toInt() == moved)
      select_line(i);
  LST_PARAMETERLIST->setFocus();
}

void FRM_PARAMETERS::BTN_UP_Click()
{
  // move_to() does not look at the type's flags, so they are tested here and in BTN_DOWN_Click().
  if (type_ && type_->moves_up)
    move_to(-1);
}

void FRM_PARAMETERS::BTN_DOWN_Click()
{
  if (type_ && type_->moves_down)
    move_to(1);
}

void FRM_PARAMETERS::BTN_PRINT_Click()
{
  if (!type_)
    return;
  const QString path = lookup_list_path();
  // The writer is given the type and the caption, not the lines on screen, so unsaved text in the
  // fields is not passed to it.
  if (!write_lookup_list(ctx_, *type_, mPARA_CAPTION, path)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("The list could not be written to ") + path);
    return;
  }
  open_document(ctx_, path);
}

// The field rules, applied as the user leaves a field while adding or modifying; a field whose
// rule is not met keeps the focus.

bool FRM_PARAMETERS::code_rule()
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  const int code = MTXT_CODE->text().trimmed().toInt();
  if (MTXT_CODE->text().trimmed().isEmpty())
    return false;
  for (int row = 0; row < LST_PARAMETERLIST->count(); ++row) {
    const QListWidgetItem* item = LST_PARAMETERLIST->item(row);
    // When modifying, the entry's own line is left out, or its unchanged code would be reported as
    // a duplicate of itself.
    const bool own = mEDIT_MODE == QLatin1String("M") && shown_ && item->data(Qt::UserRole).toInt() == shown_->rowpos;
    // Codes are compared as numbers, so "007" clashes with 7.
    if (!own && code_of_line(item->text()) == code) {
      ctx_.ui->message_box(GET_TEXT(ctx_, 6528, QStringLiteral("CODE ALREADY ASSIGNED TO ")) + item->text() + QStringLiteral("\r\n")
                             + GET_TEXT(ctx_, 6527, QStringLiteral("PLEASE USE A DIFFERENT CODE")),
                           msgbox::OkOnly, ctx_.APP_NAME);
      // A duplicate code ends the whole edit. The rule then returns true because there is no
      // longer a field that should hold the focus.
      BTN_Cancel_Click();
      return true;
    }
  }
  return true;
}

bool FRM_PARAMETERS::description_rule()
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  MTXT_DESCRIPTION->setText(normalised_name(MTXT_DESCRIPTION->text()));
  if (MTXT_DESCRIPTION->text().isEmpty())
    return false;
  // A proposal is made only while the box is empty and untouched, so neither a stored abbreviation
  // nor a typed one is replaced. Types without a derivation copy the code into the third detail
  // text instead.
  if (!abvr_typed_ && MTXT_ABVR->text().trimmed().isEmpty()) {
    if (type_->derivation == AbvrDerivation::None)
      TXT_P[2]->setText(MTXT_CODE->text());
    else
      MTXT_ABVR->setText(derived_abvr(*type_, MTXT_DESCRIPTION->text()).left(MTXT_ABVR->maxLength()));
  }
  return true;
}

bool FRM_PARAMETERS::abvr_rule()
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  const QString abvr = normalised_name(MTXT_ABVR->text());
  MTXT_ABVR->setText(abvr);
  // Only these two derivations have their abbreviation cleaned; for the others it is enough that
  // it is not empty.
  const bool cleaned = type_->derivation == AbvrDerivation::WithoutBlanks || type_->derivation == AbvrDerivation::StoreName;
  if (!cleaned)
    return !abvr.isEmpty();
  if (type_->type == QLatin1String("F") && mEDIT_MODE == QLatin1String("A") && !abvr.isEmpty()) {
    // The first character of a warehouse's abbreviation starts its transaction series, so it
    // differs from every other warehouse's.
    for (int row = 0; row < LST_PARAMETERLIST->count(); ++row) {
      const std::optional<LookupEntry> other =
        entry_by_rowpos(ctx_.CS_BRIMVALETTA, LST_PARAMETERLIST->item(row)->data(Qt::UserRole).toInt());
      // Case is ignored, so "Main" clashes with "mill". An entry with a blank abbreviation has no
      // first character and clashes with nothing.
      if (other && other->abvr.trimmed().left(1).compare(abvr.left(1), Qt::CaseInsensitive) == 0) {
        SHOW_MESSAGE(ctx_, 1,
                     QStringLiteral("First Character for the WareHouse Abriviation Should be Different for all WareHouses\n\n"
                                    "This Restriction is Imposed to maintain Uniqueness in all Transaction Series"),
                     QStringLiteral("64"));
        MTXT_ABVR->setText(cleaned_abvr(*type_, abvr) + QString::number(LST_PARAMETERLIST->count() + 1));
        return false;
      }
    }
  }
  MTXT_ABVR->setText(cleaned_abvr(*type_, abvr));
  // Tested again after cleaning, which can change the text; an abbreviation left empty keeps the
  // focus.
  return !MTXT_ABVR->text().isEmpty();
}

bool FRM_PARAMETERS::detail_text_rule(int row)
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  TXT_P[row]->setText(TXT_P[row]->text().toUpper());
  // A limit of 0 means the text is not checked. For type "F" a part of six characters is refused,
  // while for type "1" it passes, up to ten.
  const int limit = type_->type == QLatin1String("F") ? 5 : type_->type == QLatin1String("1") ? 10 : 0;
  if (limit > 0 && !parts_fit(TXT_P[row]->text(), limit)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Individual Series length cannot exceed %1 characters").arg(limit));
    return false;
  }
  return true;
}

bool FRM_PARAMETERS::detail_combo_rule(int row)
{
  QComboBox* combo = CMB_P[row];
  // Hidden and disabled combos pass unchecked. Otherwise a second combo locked by nature_chosen()
  // could hold the focus for a value the user cannot edit.
  if ((mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M")) || !combo->isVisible() || !combo->isEnabled())
    return true;
  const QString text = combo->currentText().trimmed().toUpper();
  combo->setEditText(text);
  const bool units = type_->type == QLatin1String("L") && row < 2;
  if (units && text.size() > 5) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6524, QStringLiteral("Individual Series length cannot exceed 5 characters")));
    return false;
  }
  const int index = combo->findText(text, Qt::MatchFixedString);
  if (index < 0) {
    // A confirmed new unit joins the list, but the rule still returns false, so the focus stays;
    // on the next leave the unit is found and passes. Any other text missing from the list is held
    // without a message.
    if (units && !text.isEmpty() && ctx_.ui->message_box(QStringLiteral("New UOM ?"), msgbox::YesNo, ctx_.APP_NAME) == msgbox::Yes) {
      combo->addItem(text);
      combo->setCurrentIndex(combo->count() - 1);
    }
    return false;
  }
  combo->setCurrentIndex(index);
  combo->setEditText(text);
  if (type_->type == kLoanType && row == 0)
    nature_chosen();
  return true;
}

void FRM_PARAMETERS::nature_chosen()
{
  const LoanNature nature = loan_nature(CMB_P[0]->currentText());
  // Only the nature Loan leaves the recovery to the user. This runs while the first combo is being
  // left, so the focus is moved through focus_later() and not at once.
  if (nature == LoanNature::Loan) {
    CMB_P[1]->setEnabled(true);
    focus_later(CMB_P[1]);
    return;
  }
  CMB_P[1]->setEnabled(false);
  // A nature with a fixed recovery fills the disabled combo, and fields() still reads it for the
  // save. If there is none, the combo keeps its text and the focus is not redirected.
  if (const QString recovery = fixed_recovery(nature); !recovery.isEmpty()) {
    CMB_P[1]->setEditText(recovery);
    focus_later(BTN_SAVE);
  }
}

bool FRM_PARAMETERS::form_list_rule()
{
  if ((mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M")) || !ticked(LST_FORM).isEmpty())
    return true;
  if (type_->type == QLatin1String("O"))
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6523, QStringLiteral("Challan Series not selected")));
  else if (type_->type == QLatin1String("H"))
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Form not selected"));
  // Without a tick only type "K" may go on. The others keep the focus, and "O" and "H" also say
  // why.
  return type_->type == QLatin1String("K");
}

bool FRM_PARAMETERS::series_rule()
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  // The text is put in upper case even when the length test then refuses it.
  TXT_VSERIES->setText(TXT_VSERIES->text().toUpper());
  if (parts_fit(TXT_VSERIES->text(), 5))
    return true;
  SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6524, QStringLiteral("Individual Series length cannot exceed 5 characters")));
  return false;
}

bool FRM_PARAMETERS::account_rule()
{
  if (mEDIT_MODE != QLatin1String("A") && mEDIT_MODE != QLatin1String("M"))
    return true;
  const QString typed = CMB_ACNAME->currentText().trimmed();
  for (int i = 0; i < CMB_ACNAME->count(); ++i)
    if (!typed.isEmpty() && CMB_ACNAME->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
      CMB_ACNAME->setCurrentIndex(i);
      return true;
    }
  SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 6529, QStringLiteral("Invalid Account name")));
  return false;
}
