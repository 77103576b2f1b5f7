/*
 * Finds one voucher, lets the user choose where it goes, and shifts or copies it there. The
 * constructor builds the boxes and ties a check to the leaving of each one, then load() fills the
 * lists. Leaving the source number looks the voucher up and takes over its year and book for the
 * target; entering the target number asks for a proposal, and leaving it checks that the number is
 * free. That last check enables Shift and Copy, which both gather the boxes through chosen_move()
 * and run through moved().
 */
#include "accounting/windows/frm_shift.h"

#include "accounting/accounting_settings.h"
#include "accounting/books.h"
#include "accounting/voucher_shift.h"
#include "accounting/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace accounting;

FRM_SHIFT::FRM_SHIFT(AppContext& ctx, const QStringList& hidden_types)
  : EntryWindow(ctx, {QStringLiteral("FRM_SHIFT"), QStringLiteral("Shift / Copy Vocher"), {}, {0, 0, 3200, 9000}})
{
  DTP_VCDT_0 = date_field(QStringLiteral("DTP_VCDT_0"));
  CMB_VCTP_0 = list_field(QStringLiteral("CMB_VCTP_0"), {}, Field::DataList);
  TXT_VCNOF = text_field(QStringLiteral("TXT_VCNOF"), 10, Field::Number);
  CMB_BOOK = list_field(QStringLiteral("CMB_BOOK"));
  DTP_VCDT_1 = date_field(QStringLiteral("DTP_VCDT_1"));
  CMB_TFY = list_field(QStringLiteral("CMB_TFY"), {}, Field::DataList);
  CMB_VCTP_1 = list_field(QStringLiteral("CMB_VCTP_1"), {}, Field::DataList);
  TXT_VCNOT = text_field(QStringLiteral("TXT_VCNOT"), 10, Field::Number);
  BTN_SHIFT = button(QStringLiteral("BTN_SHIFT"), QStringLiteral("&Shift"), &FRM_SHIFT::BTN_SHIFT_Click);
  BTN_SHIFT_COPY = button(QStringLiteral("BTN_SHIFT_COPY"), QStringLiteral("C&opy"), &FRM_SHIFT::BTN_SHIFT_COPY_Click);
  BTN_SHIFT_CLOSE = button(QStringLiteral("BTN_SHIFT_CLOSE"), QStringLiteral("&Close"), &FRM_SHIFT::BTN_SHIFT_CLOSE_Click);
  skips_checks(BTN_SHIFT_CLOSE);
  LBL_BOOK = new QLabel(this);
  LBL_BOOK->setObjectName(QStringLiteral("LBL_BOOK"));
  LBL_BOOK->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold"));
  LBL_FFY = new QLabel(this);
  LBL_FFY->setObjectName(QStringLiteral("LBL_FFY"));

  // Every box has its caption, worded as the messages about it name it.
  auto* grid = new QGridLayout(this);
  grid->addWidget(label(QStringLiteral("From")), 0, 0);
  add_captioned(grid, {{QStringLiteral("Date"), DTP_VCDT_0, 0, 1},
                       {QStringLiteral("Series"), CMB_VCTP_0, 0, 3},
                       {QStringLiteral("Voucher Number"), TXT_VCNOF, 0, 5},
                       {QStringLiteral("Book"), LBL_BOOK, 1, 1, 3},
                       {QStringLiteral("Year"), LBL_FFY, 1, 5}});
  grid->addWidget(label(QStringLiteral("To")), 2, 0);
  add_captioned(grid, {{QStringLiteral("Book"), CMB_BOOK, 2, 1, 3},
                       {QStringLiteral("Date"), DTP_VCDT_1, 3, 1},
                       {QStringLiteral("Year"), CMB_TFY, 3, 3},
                       {QStringLiteral("Series"), CMB_VCTP_1, 4, 1},
                       {QStringLiteral("Voucher Number"), TXT_VCNOT, 4, 3}});
  grid->addLayout(button_strip({BTN_SHIFT, BTN_SHIFT_COPY, BTN_SHIFT_CLOSE}, FreeRoom::None), 5, 0, 1, 7);
  // The empty last row and column take the spare room, so the boxes stay together at the top left.
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(7, 1);

  check_on_leave(DTP_VCDT_0, QStringLiteral("DTP_VCDT_Validate"), [this] { return date_valid(DTP_VCDT_0); });
  check_on_leave(DTP_VCDT_1, QStringLiteral("DTP_VCDT_Validate"), [this] { return date_valid(DTP_VCDT_1); });
  check_on_leave(CMB_VCTP_0, QStringLiteral("CMB_VCTP_Validate"), [this] { return source_type_valid(); });
  check_on_leave(CMB_VCTP_1, QStringLiteral("CMB_VCTP_Validate"),
                 [this] { return in_list(CMB_VCTP_1, QStringLiteral("Invalid Voucher Series")); });
  check_on_leave(CMB_TFY, QStringLiteral("CMB_TFY_Validate"),
                 [this] { return in_list(CMB_TFY, QStringLiteral("Invalid Financial Year")); });
  check_on_leave(CMB_BOOK, QStringLiteral("CMB_BOOK_Validate"), [this] { return book_valid(); });
  check_on_leave(TXT_VCNOF, QStringLiteral("TXT_VCNOF_Validate"), [this] { return source_valid(); });
  check_on_leave(TXT_VCNOT, QStringLiteral("TXT_VCNOT_Validate"), [this] { return target_valid(); });
  // The proposal waits for the focus because it depends on the book, year, series and date, which
  // may still change before the user comes to this box.
  on_focus_in(TXT_VCNOT, QStringLiteral("TXT_VCNOT_GotFocus"), [this] { propose_number(); });
  guarded(QStringLiteral("BTN_SHIFT_VOUCHER_Click"), [this, hidden_types] { load(hidden_types); });
}

void FRM_SHIFT::load(const QStringList& hidden_types)
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const QString fy = current_fy(ctx_);
  const db::Result years = conn.exec(QStringLiteral("SELECT DISTINCT fy FROM ledger WHERE fy IS NOT NULL ORDER BY fy DESC"));
  for (int row = 0; row < years.rows(); ++row)
    CMB_TFY->addItem(years.text(row, 0));
  // A year without ledger rows is missing from the query, so the current one is put on top; with
  // an empty ledger it is the only entry.
  if (CMB_TFY->findText(fy) < 0)
    CMB_TFY->insertItem(0, fy);
  CMB_TFY->setCurrentText(fy);
  LBL_FFY->setText(fy);
  CMB_BOOK->addItems(book_entries(conn, ctx_.mCOMPANY_NUMBER));
  QStringList types = FILL_BOOK_LIST(conn, ctx_.mCOMPANY_NUMBER).types;
  // Only the first two characters of a type are compared: a hidden "AB" drops both "AB" and "AB1".
  types.removeIf([&hidden_types](const QString& type) { return hidden_types.contains(type.left(2)); });
  types.sort();
  CMB_VCTP_0->addItems(types);
  CMB_VCTP_1->addItems(types);
  // Filling an empty list selects its first entry; -1 undoes that, so a series has to be chosen.
  CMB_VCTP_0->setCurrentIndex(-1);
  CMB_VCTP_1->setCurrentIndex(-1);
  if (types.isEmpty() || CMB_BOOK->count() == 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Voucher Series not defined"));
  } else {
    const QDate today = ctx_.clock->now().date();
    // Outside the working year, on either side, the last day of the year is shown: for a year
    // ending on 31 March, both 5 April after it and a day before its start give 31 March.
    const QDate shown = today < ctx_.YEAR_FROM || today > ctx_.YEAR_TO ? ctx_.YEAR_TO : today;
    const QDate aclkdt = company_accounts(conn, ctx_.mCOMPANY_NUMBER).aclkdt;
    for (QDateEdit* picker : {DTP_VCDT_0, DTP_VCDT_1}) {
      // The minimum comes before the date because the picker raises an earlier date to it: when
      // aclkdt is later than the day to show, the picker starts at aclkdt.
      picker->setMinimumDate(aclkdt.isValid() ? aclkdt : ctx_.YEAR_FROM);
      picker->setDate(shown);
    }
    focus_later(DTP_VCDT_0);
  }
  ready(false);
}

// Shift and Copy are switched together, and target_valid() is the one place that switches them on.
void FRM_SHIFT::ready(bool on)
{
  BTN_SHIFT->setEnabled(on);
  BTN_SHIFT_COPY->setEnabled(on);
}

bool FRM_SHIFT::date_valid(QDateEdit* picker)
{
  // A journal that stays a journal may go to another year, so its target date is not held to the
  // working year. The source date is, and both ends of the year count as inside.
  const bool journals = CMB_VCTP_0->currentText() == QLatin1String("JV") && CMB_VCTP_1->currentText() == QLatin1String("JV");
  const QDate d = picker->date();
  if ((picker == DTP_VCDT_1 && journals) || (d >= ctx_.YEAR_FROM && d <= ctx_.YEAR_TO))
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Date Should be between %1 and %2")
                          .arg(LOCAL_DATE_TEXT(ctx_, Value(ctx_.YEAR_FROM)), LOCAL_DATE_TEXT(ctx_, Value(ctx_.YEAR_TO))));
  return false;
}

bool FRM_SHIFT::in_list(QComboBox* box, const QString& message)
{
  // The match ignores case and outer blanks, and the entry found is then selected, so a typed "
  // jv" becomes "JV". The exact comparisons with "JV" elsewhere rely on this.
  const int at = box->findText(box->currentText().trimmed(), Qt::MatchFixedString);
  if (box->currentText().trimmed().isEmpty() || at < 0) {
    SHOW_MESSAGE(ctx_, 1, message);
    return false;
  }
  box->setCurrentIndex(at);
  return true;
}

bool FRM_SHIFT::source_type_valid()
{
  if (!in_list(CMB_VCTP_0, QStringLiteral("Invalid Voucher Series")))
    return false;
  // Only a journal may move into another financial year.
  const bool journal = CMB_VCTP_0->currentText() == QLatin1String("JV");
  // Any other series gets the current year back before the box is locked, so a year picked earlier
  // for a journal cannot stay behind.
  if (!journal)
    CMB_TFY->setCurrentText(current_fy(ctx_));
  CMB_TFY->setEnabled(journal);
  return true;
}

bool FRM_SHIFT::book_valid()
{
  if (!in_list(CMB_BOOK, QStringLiteral("Invalid Book")))
    return false;
  // The target series are those of the chosen book.
  const QString kept = CMB_VCTP_1->currentText();
  // Clearing the list loses the chosen series. It is selected again if the new book has it;
  // otherwise findText() gives -1 and nothing is selected.
  CMB_VCTP_1->clear();
  CMB_VCTP_1->addItems(FILL_BOOK_LIST(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, {}, {entry_account(CMB_BOOK->currentText())}).types);
  CMB_VCTP_1->setCurrentIndex(CMB_VCTP_1->findText(kept));
  return true;
}

bool FRM_SHIFT::source_valid()
{
  // A blank box or text that is no number converts to 0, so one test refuses these as well as
  // zero.
  const int number = TXT_VCNOF->text().toInt();
  if (number <= 0) {
    ready(false);
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Voucher Number Cannot be blank"));
    return false;
  }
  const std::optional<SourceVoucher> source =
    find_source_voucher(ctx_, {DTP_VCDT_0->date(), CMB_VCTP_0->currentText(), number});
  // An unknown voucher closes the frame instead of holding the focus in the box, hence true and
  // not a refusal.
  if (!source) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Voucher Number"));
    CMB_BOOK->setCurrentIndex(0);
    BTN_SHIFT_CLOSE_Click();
    return true;
  }
  LBL_FFY->setText(source->fy);
  CMB_TFY->setCurrentText(source->fy);
  // The first book whose account begins with the voucher's book account, in any case, is taken. An
  // empty account is ruled out because every text begins with it, and the first book would always
  // match.
  for (int i = 0; i < CMB_BOOK->count(); ++i)
    if (entry_account(CMB_BOOK->itemText(i)).startsWith(source->book_account, Qt::CaseInsensitive)
        && !source->book_account.isEmpty()) {
      CMB_BOOK->setCurrentIndex(i);
      LBL_BOOK->setText(CMB_BOOK->itemText(i));
      break;
    }
  return true;
}

void FRM_SHIFT::propose_number()
{
  // The book's numbering is read under its lock, which a voucher being numbered elsewhere holds.
  const std::optional<std::optional<int>> next =
    run_tool(ctx_, QStringLiteral("Proposing a voucher number"),
             another_workstation_message(QStringLiteral("the numbering of this book (numbering a voucher)")),
             &proposed_voucher_number, entry_account(CMB_BOOK->currentText()), CMB_TFY->currentText(),
             CMB_VCTP_1->currentText(), DTP_VCDT_1->date());
  // The outer value is empty when the tool could not run, the inner one when it had no number to
  // propose. Either way the box keeps its text.
  if (next && *next)
    TXT_VCNOT->setText(QString::number(**next));
}

bool FRM_SHIFT::target_valid()
{
  const int number = TXT_VCNOT->text().toInt();
  if (number <= 0) {
    ready(false);
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Voucher Number Cannot be blank"));
    return false;
  }
  // A taken number is set to 0 and the focus goes to Close. The check still returns true, so that
  // the focus may leave the box; the disabled buttons are what stops the move.
  if (voucher_exists(ctx_, {DTP_VCDT_1->date(), CMB_VCTP_1->currentText(), number})) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Voucher Exists Cannot shift"));
    TXT_VCNOT->setText(QStringLiteral("0"));
    ready(false);
    focus_later(BTN_SHIFT_CLOSE);
    return true;
  }
  ready(true);
  return true;
}

// The source is named by date, series and number alone, the same key that source_valid() looks up.
// Year and book belong to the target.
VoucherMove FRM_SHIFT::chosen_move() const
{
  return {{DTP_VCDT_0->date(), CMB_VCTP_0->currentText(), TXT_VCNOF->text().toInt()},
          {DTP_VCDT_1->date(), CMB_VCTP_1->currentText(), TXT_VCNOT->text().toInt()},
          CMB_TFY->currentText(),
          entry_account(CMB_BOOK->currentText())};
}

bool FRM_SHIFT::moved(const char* doing, Outcome (*move)(AppContext&, const accounting::VoucherMove&), Outcome& outcome)
{
  // The boxes are read once, before the tool starts, so the voucher named in the text, such as
  // "Shifting the voucher JV 12", is the one moved. `outcome` is left untouched when the result is
  // false.
  const accounting::VoucherMove m = chosen_move();
  const std::optional<Outcome> done =
    run_tool(ctx_, QStringLiteral("%1 the voucher %2 %3").arg(QLatin1String(doing), m.from.vctp).arg(m.from.vcno),
             another_workstation_message(QStringLiteral("this voucher or one of its accounts")), move, m);
  if (done)
    outcome = *done;
  return done.has_value();
}

void FRM_SHIFT::BTN_SHIFT_Click()
{
  Outcome o;
  if (!moved("Shifting", SHIFT_VOUCHER, o))
    return;
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  // After a shift the old number no longer names a voucher, so both numbers are cleared and the
  // entry starts again at the source date.
  TXT_VCNOF->setText(QStringLiteral("0"));
  TXT_VCNOT->setText(QStringLiteral("0"));
  ready(false);
  focus_later(DTP_VCDT_0);
}

void FRM_SHIFT::BTN_SHIFT_COPY_Click()
{
  Outcome o;
  if (!moved("Copying", COPY_VOUCHER, o))
    return;
  SHOW_MESSAGE(ctx_, 1, o.ok ? QStringLiteral("Voucher Copied") : o.message);
}

void FRM_SHIFT::BTN_SHIFT_CLOSE_Click()
{
  // This has to come before the closing, since it needs the frame's parent and ties itself to the
  // frame's destruction.
  hand_focus_back(this, QStringLiteral("BTN_SHIFT_VOUCHER"));
  close_window();
}
