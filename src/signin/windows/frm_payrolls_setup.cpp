/*
 * Reads the company's pay settings and posting accounts, lets the user edit them and writes them
 * back together. The constructor loads both into settings_ and stored_codes_, build makes the
 * controls from them, and load fills the fields and keeps a snapshot in loaded_, against which
 * later changes are noticed. BTN_UPDATE_Click copies the fields into settings_ and saves it with
 * the account codes in one transaction. Time sheets take a separate path: choosing a user ticks
 * his sheets, and leaving the list saves them at once, without the Update button.
 */
#include "signin/windows/frm_payrolls_setup.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "common/windows/list_widgets.h"
#include "db/db_connection.h"
#include "signin/security_users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What a company without books is told as it leaves "Journal Book A/c".
const QString kNoBookYet = QStringLiteral("The company has no book yet: define its books first, in System > Parameter, "
                                          "the list \"Book Definition\".");

// The text fields that take any text; the others take numbers.
bool is_text_field(int index) { return index == 0 || index == 2 || index == 12; }

// Shows the stored text: its item, or the text itself when the list no longer holds it (a night
// shift rebuilt for other working hours), so that the field goes back as stored unless it is changed.
void show_stored(QComboBox* combo, const QString& stored)
{
  // findText gives -1 for a text the list does not hold. Selecting -1 clears the box, so the
  // stored text has to be put in after that, not before.
  combo->setCurrentIndex(combo->findText(stored));
  if (combo->currentIndex() < 0)
    combo->setEditText(stored);
}

} // namespace

FRM_PAYROLLS_SETUP::FRM_PAYROLLS_SETUP(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_PAYROLLS_SETUP"), QStringLiteral("Payrolls Setup"), QString(), {15, 15, 8790, 15150}})
{
  // Both are read before build, which needs them: the night shift choices are made from pay text 9
  // of settings_, and the account boxes select their items by stored_codes_.
  guarded(QStringLiteral("Form_Load"), [this] {
    settings_ = load_pay_settings(ctx_);
    stored_codes_ = load_posting_accounts(ctx_);
  });
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

// Makes the box for one posting account. An item is matched by the code chosen_code takes from it;
// an empty or unlisted code leaves the box without a selection.
QComboBox* FRM_PAYROLLS_SETUP::account_combo(const QString& name, const QStringList& items, const QString& code,
                                             const QString& none_yet)
{
  QComboBox* combo = list_field(name, items, Field::DataList);
  takes_only_entries(combo, none_yet);
  combo->setMinimumContentsLength(32);
  // A combo box selects its first item when items are added, which would pass for a stored
  // account; -1 takes that back before the search.
  combo->setCurrentIndex(-1);
  // The stored account shows when it is in the list.
  for (int i = 0; i < items.size() && !code.isEmpty(); ++i)
    if (chosen_code(items[i], {}) == code)
      combo->setCurrentIndex(i);
  return combo;
}

void FRM_PAYROLLS_SETUP::build()
{
  const QStringList captions = pay_text_captions(ctx_.mCOMPANY_NUMBER);
  auto* settings = new QGroupBox(QStringLiteral("Pay Settings"), this);
  auto* grid = new QGridLayout(settings);
  for (int i = 0; i < 17; ++i) {
    // Fields 0, 2 and 12 take 50 characters, 13 to 16 take 2 and the others 12.
    const int length = i >= 13 ? 2 : is_text_field(i) ? 50 : 12;
    TXT_Fields[i] = text_field(QStringLiteral("TXT_Fields_%1").arg(i), length, is_text_field(i) ? Field::Text : Field::Number);
    if (is_text_field(i))
      TXT_Fields[i]->setFixedWidth(TXT_Fields[i]->fontMetrics().averageCharWidth() * (i == 12 ? 10 : 24));
    LBL_PS[i] = label(captions[i], TXT_Fields[i]);
    LBL_PS[i]->setObjectName(QStringLiteral("LBL_PS_%1").arg(i));
    // There are nine rows to a pair of columns: field 8 lands on row 8 in columns 0 and 1, field
    // 12 on row 3 in columns 2 and 3. Rows 9 to 11 stay free for the combo and check boxes below.
    grid->addWidget(LBL_PS[i], i % 9, (i / 9) * 2);
    grid->addWidget(TXT_Fields[i], i % 9, (i / 9) * 2 + 1, Qt::AlignLeft);
    // Blanks alone count as empty. The index is captured by value because the check runs long
    // after the loop has ended.
    check_on_leave(TXT_Fields[i], QStringLiteral("TXT_Fields_Validate"), [this, i] {
      if (!TXT_Fields[i]->text().trimmed().isEmpty())
        return true;
      refuse_blank(i);
      return false;
    });
  }
  CMB_Fields[0] = list_field(QStringLiteral("CMB_Fields_0"), week_days(), Field::DataList);
  CMB_Fields[1] = list_field(QStringLiteral("CMB_Fields_1"), night_shift_items(pay_text(settings_, 9)), Field::DataList);
  CMB_Fields[2] = list_field(QStringLiteral("CMB_Fields_2"), salary_slip_styles(), Field::DataList);
  for (QComboBox* combo : CMB_Fields)
    combo->setMinimumContentsLength(15);
  // The numbers are places in LBL_PS: 0 to 16 belong to the text fields, so the boxes here and the
  // accounts below use 17 to 22.
  const std::array<std::pair<int, const char*>, 3> combo_labels{{{20, "Week Day Off"}, {21, "Night Shift Time"},
                                                                 {17, "Salary Slip Print Style"}}};
  for (int i = 0; i < 3; ++i) {
    LBL_PS[combo_labels[i].first] = label(QString::fromLatin1(combo_labels[i].second), CMB_Fields[i]);
    grid->addWidget(LBL_PS[combo_labels[i].first], 9 + i, 0);
    grid->addWidget(CMB_Fields[i], 9 + i, 1, Qt::AlignLeft);
  }
  const char* checks[] = {"Detailed Attendence", "Ignore Week Day Off for Per Day Salary", "Auto Generate Employee Code"};
  for (int i = 0; i < 3; ++i) {
    CHK_Fields[i] = check_field(QStringLiteral("CHK_Fields_%1").arg(i), QString::fromLatin1(checks[i]));
    grid->addWidget(CHK_Fields[i], 9 + i, 2, 1, 2);
  }

  auto* accounts = new QGroupBox(QStringLiteral("Posting Accounts"), this);
  auto* account_grid = new QGridLayout(accounts);
  const QStringList account_items = salary_account_items(ctx_);
  const QStringList book_items = journal_book_items(ctx_);
  const std::array<std::pair<int, const char*>, 3> account_labels{{{18, "Salary Payable A/c"}, {19, "Salary Paid A/c"},
                                                                   {22, "Journal Book A/c"}}};
  for (int i = 0; i < 3; ++i) {
    CMB_SALAC[i] = account_combo(QStringLiteral("CMB_SALAC_%1").arg(i), i == 2 ? book_items : account_items,
                                 stored_codes_[i], i == 2 ? kNoBookYet : QString());
    LBL_PS[account_labels[i].first] = label(QString::fromLatin1(account_labels[i].second), CMB_SALAC[i]);
    account_grid->addWidget(LBL_PS[account_labels[i].first], i, 0);
    account_grid->addWidget(CMB_SALAC[i], i, 1);
  }
  // The provident-fund and insurance accounts are kept as they were found, never shown.
  for (int i = 0; i < 6; ++i) {
    // stored_codes_ holds the three visible accounts at 0 to 2 and these six at 3 to 8. The boxes
    // are hidden but BTN_UPDATE_Click still reads them, so they have to exist.
    CMB_EPF_ESI[i] = account_combo(QStringLiteral("CMB_EPF_ESI_%1").arg(i), account_items, stored_codes_[3 + i]);
    CMB_EPF_ESI[i]->hide();
  }

  auto* sheets = new QGroupBox(QStringLiteral("Time Sheet Allotment"), this);
  CMB_TS = list_field(QStringLiteral("CMB_TS"), security_user_names(ctx_), Field::DataList);
  CMB_TS->setMinimumContentsLength(20);
  LST_TS = list_box(sheets, QStringLiteral("LST_TS"));
  install(LST_TS, Field::AnyText);
  for (const QString& sheet : time_sheets(ctx_)) {
    auto* item = new QListWidgetItem(sheet, LST_TS);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  auto* sheet_layout = new QVBoxLayout(sheets);
  sheet_layout->addWidget(CMB_TS);
  sheet_layout->addWidget(LST_TS);
  check_on_leave(CMB_TS, QStringLiteral("CMB_TS_LostFocus"), [this] {
    // A name outside the list is refused before the ticks are reloaded, so the ticks on show
    // belong to a listed user.
    if (CMB_TS->findText(CMB_TS->currentText()) < 0) {
      ctx_.ui->message_box(QStringLiteral("Invalid User"), msgbox::OkOnly, ctx_.APP_NAME);
      return false;
    }
    show_allotment();
    return true;
  });
  check_on_leave(LST_TS, QStringLiteral("LST_TS_LostFocus"), [this] {
    save_allotment();
    return true;
  });

  BTN_UPDATE = button(QStringLiteral("BTN_UPDATE"), QStringLiteral("&Update"), &FRM_PAYROLLS_SETUP::BTN_UPDATE_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(BTN_EXIT);

  auto* right = new QVBoxLayout;
  right->addWidget(accounts);
  right->addWidget(sheets, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(settings);
  top->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BTN_UPDATE);
  buttons->addWidget(BTN_EXIT);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
}

void FRM_PAYROLLS_SETUP::load()
{
  for (int i = 0; i < 17; ++i)
    TXT_Fields[i]->setText(pay_text(settings_, i));
  // An empty day becomes -1, no selection; toInt alone would make it 0, the first day. "3" selects
  // index 3, and a number outside 0 to 6 selects nothing.
  const int day = settings_.week_day_off.trimmed().isEmpty() ? -1 : settings_.week_day_off.trimmed().toInt();
  CMB_Fields[0]->setCurrentIndex(day >= 0 && day < 7 ? day : -1);
  show_stored(CMB_Fields[1], settings_.night_shift_time);
  show_stored(CMB_Fields[2], settings_.salary_slip_type);
  CHK_Fields[0]->setChecked(settings_.leave_detail);
  CHK_Fields[1]->setChecked(settings_.ignore_week_day_off_for_lop);
  CHK_Fields[2]->setChecked(settings_.auto_emp_code);
  CMB_TS->setCurrentText(ctx_.DCMB_USERNAME);
  show_allotment();
  // Taken last, so that filling the fields does not count as a change.
  loaded_ = entered();
}

// The snapshots are compared by position, so the order has to stay the same between calls. The
// hidden account boxes and the time sheets are not part of them.
QStringList FRM_PAYROLLS_SETUP::entered() const
{
  QStringList texts;
  for (const QLineEdit* field : TXT_Fields)
    texts << field->text();
  for (const auto& lists : {CMB_Fields, CMB_SALAC})
    for (const QComboBox* list : lists)
      texts << list->currentText();
  for (const QCheckBox* check : CHK_Fields)
    texts << QString::number(check->isChecked());
  return texts;
}

bool FRM_PAYROLLS_SETUP::has_unsaved_changes() const
{
  return EntryWindow::has_unsaved_changes() || entered() != loaded_;
}

void FRM_PAYROLLS_SETUP::show_allotment()
{
  const QStringList allotted = allotted_time_sheets(ctx_, CMB_TS->currentText());
  for (int row = 0; row < LST_TS->count(); ++row)
    LST_TS->item(row)->setCheckState(allotted.contains(LST_TS->item(row)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Sends the complete set of ticked sheets, also when none is ticked; with no user named nothing is
// saved.
void FRM_PAYROLLS_SETUP::save_allotment()
{
  if (CMB_TS->currentText().trimmed().isEmpty())
    return;
  QStringList ticked;
  for (int row = 0; row < LST_TS->count(); ++row)
    if (LST_TS->item(row)->checkState() == Qt::Checked)
      ticked << LST_TS->item(row)->text();
  // The user's time sheets are written with their work-log rows on a connection of their own.
  run_tool(
    ctx_, QStringLiteral("Saving the time sheets"),
    another_workstation_message(QStringLiteral("the time sheets of %1").arg(CMB_TS->currentText())),
    [](AppContext& own, const QString& user_name, const QStringList& sheets) {
      // Works with the context handed in, not with ctx_, and gets the name and sheets as
      // arguments, so it captures nothing from the window.
      save_time_sheets(own, user_name, sheets);
      return true;
    },
    CMB_TS->currentText(), ticked);
}

void FRM_PAYROLLS_SETUP::refuse_blank(int field)
{
  // Extra blanks and the keyboard mark do not belong in the message: "Basic  &Pay" becomes "Basic
  // Pay".
  QString caption = LBL_PS[field]->text().simplified();
  caption.remove(u'&');
  ctx_.ui->message_box(QStringLiteral("Data Cannot be left Blank: %1").arg(caption), msgbox::OkOnly, ctx_.APP_NAME);
  refuse(TXT_Fields[field]);
}

void FRM_PAYROLLS_SETUP::BTN_UPDATE_Click()
{
  // A field never reached is checked here: the first blank one is named and reached.
  for (int i = 0; i < 17; ++i)
    if (TXT_Fields[i]->text().trimmed().isEmpty()) {
      refuse_blank(i);
      return;
    }
  for (int i = 0; i < 17; ++i)
    set_pay_text(settings_, i, TXT_Fields[i]->text().trimmed());
  // An empty day off is Sunday.
  settings_.week_day_off = QString::number(std::max(0, CMB_Fields[0]->findText(CMB_Fields[0]->currentText())));
  settings_.night_shift_time = CMB_Fields[1]->currentText();
  settings_.salary_slip_type = CMB_Fields[2]->currentText();
  settings_.leave_detail = CHK_Fields[0]->isChecked();
  settings_.ignore_week_day_off_for_lop = CHK_Fields[1]->isChecked();
  settings_.auto_emp_code = CHK_Fields[2]->isChecked();
  std::array<QString, 9> codes;
  // Same order as stored_codes_: i = 5 reads CMB_EPF_ESI[2].
  for (int i = 0; i < 9; ++i)
    codes[i] = chosen_code(i < 3 ? CMB_SALAC[i]->currentText() : CMB_EPF_ESI[i - 3]->currentText(), stored_codes_[i]);
  // The company row and its posting accounts, together, on a connection of their own.
  const std::optional<bool> saved = run_tool(
    ctx_, QStringLiteral("Saving the pay settings"),
    another_workstation_message(QStringLiteral("the company's pay settings")),
    [](AppContext& own, const CompanyPaySettings& settings, const std::array<QString, 9>& accounts) {
      // The commit comes after both writes: if either of them throws, it is not reached and
      // neither is committed.
      db::Transaction both(own.CS_BRIMVALETTA);
      save_pay_settings(own, settings);
      save_posting_accounts(own, accounts);
      both.commit();
      return true;
    },
    settings_, codes);
  // Without a result the window stays open; loaded_ is unchanged, so the entries still count as
  // unsaved.
  if (!saved)
    return;
  // The sign-in's copy of the company row is read again here, on the program's connection.
  if (ctx_.RS_BRIMVALETTA.is_open())
    ctx_.RS_BRIMVALETTA.Requery();
  close_window();
}
