/*
 * One frame serves three tools, chosen by tool_: merging items, merging accounts and re-posting
 * the ageing of a range of accounts. load() sets the captions and fills both boxes from one list,
 * keeping each entry's code as its item data. chosen() turns typed text into a selected entry, and
 * code_of() and shown() read the code from that selection, so chosen() has to pass first. The
 * button then goes to merge() or repost(), which ask the user, work through run_tool and report
 * the outcome.
 */
#include "accounting/windows/frm_merge.h"

#include "accounting/account_merge.h"
#include "accounting/ageing_repost.h"
#include "accounting/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"

#include <QComboBox>
#include <QHash>
#include <QGridLayout>
#include <QLabel>

using namespace accounting;

namespace {

// The message options are passed as text. No is the default button, so pressing Enter by habit
// changes nothing.
const QString kYesNoDefaultNo = QString::number(msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);

} // namespace

// load() comes last because it reads tool_ and writes to the labels, boxes and button made before
// it; the caption given to EntryWindow is replaced there too.
FRM_MERGE::FRM_MERGE(AppContext& ctx, Tool tool)
  : EntryWindow(ctx, {QStringLiteral("FRM_MERGE"), QStringLiteral("Merge Accounts"), {}, {0, 0, 2800, 8000}}),
    tool_(tool)
{
  LBL_MERGE_FROM = new QLabel(this);
  LBL_MERGE_FROM->setObjectName(QStringLiteral("LBL_MERGE_FROM"));
  DCMB_MERGE_FROM = list_field(QStringLiteral("DCMB_MERGE_FROM"), {}, Field::DataList);
  LBL_MERGE_TO = new QLabel(this);
  LBL_MERGE_TO->setObjectName(QStringLiteral("LBL_MERGE_TO"));
  DCMB_MERGE_TO = list_field(QStringLiteral("DCMB_MERGE_TO"), {}, Field::DataList);
  for (QComboBox* box : {DCMB_MERGE_FROM, DCMB_MERGE_TO})
    box->setMinimumContentsLength(40);
  // The note line says something for the re-post of ageing only; a merge leaves it empty.
  LBL_MERGE_MSG = new QLabel(this);
  LBL_MERGE_MSG->setObjectName(QStringLiteral("LBL_MERGE_MSG"));
  LBL_MERGE_MSG->setWordWrap(true);
  BTN_MERGE = button(QStringLiteral("BTN_MERGE"), QStringLiteral("&Merge"), &FRM_MERGE::BTN_MERGE_Click);
  BTN_MERGE_CLOSE = button(QStringLiteral("BTN_MERGE_CLOSE"), QStringLiteral("&Close"), &FRM_MERGE::BTN_MERGE_CLOSE_Click);
  // Close must work even while a box holds text that chosen() would refuse.
  skips_checks(BTN_MERGE_CLOSE);

  auto* grid = new QGridLayout(this);
  grid->addWidget(LBL_MERGE_FROM, 0, 0);
  grid->addWidget(DCMB_MERGE_FROM, 0, 1);
  grid->addWidget(LBL_MERGE_TO, 1, 0);
  grid->addWidget(DCMB_MERGE_TO, 1, 1);
  grid->addWidget(LBL_MERGE_MSG, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_MERGE);
  buttons->addWidget(BTN_MERGE_CLOSE);
  buttons->addStretch();
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(2, 1);

  check_on_leave(DCMB_MERGE_FROM, QStringLiteral("DCMB_MERGE_FROM_Validate"), [this] { return chosen(DCMB_MERGE_FROM); });
  check_on_leave(DCMB_MERGE_TO, QStringLiteral("DCMB_MERGE_TO_Validate"), [this] { return chosen(DCMB_MERGE_TO); });
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

// Lets the opener find out whether there is anything to choose from. One box is enough to ask,
// since load() fills both from the same list.
bool FRM_MERGE::has_list() const
{
  return DCMB_MERGE_FROM->count() > 0;
}

void FRM_MERGE::load()
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  // These are the values for accounts. Items replace both, while ageing replaces only the list and
  // so keeps the account wording for an empty one.
  MergeList list = MergeList::Accounts;
  QString blank = text(2497, "Account list is blank");
  if (tool_ == Tool::Items) {
    setWindowTitle(text(2520, "Merge Items"));
    LBL_MERGE_FROM->setText(QStringLiteral("Merge Item"));
    LBL_MERGE_TO->setText(QStringLiteral("Merge Into"));
    list = MergeList::Items;
    blank = text(2521, "Item list is blank");
  } else if (tool_ == Tool::Accounts) {
    setWindowTitle(QStringLiteral("Merge Accounts"));
    LBL_MERGE_FROM->setText(QStringLiteral("Merge Account"));
    LBL_MERGE_TO->setText(QStringLiteral("Merge Into"));
  } else {
    // Opening the tool changes nothing: the rows of other accounts go in the run itself.
    setWindowTitle(text(2499, " Re-Post Ageing"));
    LBL_MERGE_FROM->setText(text(2500, "From Account"));
    LBL_MERGE_TO->setText(QStringLiteral("To Account"));
    LBL_MERGE_MSG->setText(text(2501, "Remember to use ADJUST PENDING PAYMENTS after using this Option"));
    BTN_MERGE->setText(text(2502, "&Re-Post"));
    list = MergeList::Ageing;
  }
  const QList<MergeChoice> choices = merge_choices(ctx_.CS_BRIMVALETTA, list);
  // Names are counted trimmed and in capitals because chosen() matches without regard to case:
  // "Cash" with code A1 and "CASH" with code B2 count as two of one name and are listed as "Cash
  // (A1)" and "CASH (B2)".
  QHash<QString, int> named;
  for (const MergeChoice& c : choices)
    ++named[c.name.trimmed().toUpper()];
  for (QComboBox* box : {DCMB_MERGE_FROM, DCMB_MERGE_TO}) {
    // Namesakes are told apart by their codes, so that the entry chosen is the one merged.
    for (const MergeChoice& c : choices)
      box->addItem(named.value(c.name.trimmed().toUpper()) > 1 ? QStringLiteral("%1 (%2)").arg(c.name, c.code) : c.name,
                   c.code);
    // Without this the first entry added would stay selected, and a merge could start from an
    // account or item nobody chose.
    box->setCurrentIndex(-1);
  }
  if (choices.isEmpty())
    SHOW_MESSAGE(ctx_, 1, blank);
  focus_later(DCMB_MERGE_FROM);
}

// Makes the entry that matches the typed text the current one, or tells the user and returns
// false. An empty box passes, because merge() refuses it itself and repost() gives it a meaning.
bool FRM_MERGE::chosen(QComboBox* box)
{
  const QString typed = box->currentText().trimmed();
  if (typed.isEmpty())
    return true;
  // MatchFixedString compares the whole text without regard to case, so "cash" finds "Cash" but
  // "cas" finds nothing.
  const int at = box->findText(typed, Qt::MatchFixedString);
  if (at < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
    return false;
  }
  // Typing alone need not move the current index, and the code is read from the current entry;
  // without this step the code could belong to an entry selected earlier.
  box->setCurrentIndex(at);
  return true;
}

// The code of the selected entry. For a blank box it is empty, or the code of the first entry when
// first_when_empty is set and the list has one.
QString FRM_MERGE::code_of(QComboBox* box, bool first_when_empty) const
{
  if (box->currentText().trimmed().isEmpty())
    return first_when_empty && box->count() ? box->itemData(0).toString() : QString();
  return box->currentData().toString();
}

void FRM_MERGE::BTN_MERGE_Click()
{
  // Both boxes are checked again, since the codes read below depend on the selection chosen()
  // makes. The first box that fails ends the click, so the user gets one message at a time.
  if (!chosen(DCMB_MERGE_FROM) || !chosen(DCMB_MERGE_TO))
    return;
  if (tool_ == Tool::Ageing)
    repost();
  else
    merge();
}

// Names the selected entry with its code, without repeating a code load() already added: "Rent"
// with code 7 becomes "Rent (7)", while "Cash (A1)" stays as it is.
QString FRM_MERGE::shown(QComboBox* box) const
{
  const QString code = box->currentData().toString();
  const QString text = box->currentText();
  return text.endsWith(QStringLiteral("(%1)").arg(code)) ? text : QStringLiteral("%1 (%2)").arg(text, code);
}

// Names one end of the re-post range for the message, taking the first entry for a blank box just
// as code_of() does with first_when_empty.
QString FRM_MERGE::range_end(QComboBox* box) const
{
  if (!box->currentText().trimmed().isEmpty())
    return shown(box);
  return QStringLiteral("%1 (%2)").arg(box->itemText(0), box->itemData(0).toString());
}

void FRM_MERGE::merge()
{
  const QString from = code_of(DCMB_MERGE_FROM, false);
  const QString kept = code_of(DCMB_MERGE_TO, false);
  const QString what = tool_ == Tool::Items ? QStringLiteral("item") : QStringLiteral("account");
  // Both sides are required here. The focus goes to the blank box, the first one when both are.
  if (from.isEmpty() || kept.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Nothing was merged: choose the %1 to merge and the %1 it goes into.").arg(what));
    focus_later(from.isEmpty() ? DCMB_MERGE_FROM : DCMB_MERGE_TO);
    return;
  }
  // Asking whether to merge an entry into itself would make no sense, so with equal codes the
  // question is skipped and the run starts at once.
  if (from != kept
      && SHOW_MESSAGE(ctx_, 1, QStringLiteral("Merge the %1 %2 into %3 ?").arg(what, shown(DCMB_MERGE_FROM), shown(DCMB_MERGE_TO)),
                      kYesNoDefaultNo)
           != msgbox::Yes)
    return;
  const QString from_shown = shown(DCMB_MERGE_FROM), kept_shown = shown(DCMB_MERGE_TO);
  const std::optional<MergeReport> r =
    run_tool(ctx_, QStringLiteral("Merging the %1 %2 into %3").arg(what, from_shown, kept_shown),
             another_workstation_message(QStringLiteral("the %1 %2 or %3").arg(what, from_shown, kept_shown)),
             tool_ == Tool::Items ? &MERGE_ITEMS : &MERGE_ACCOUNTS, from, kept);
  // Without a result there is nothing to report; the frame stays open with both choices in place.
  if (!r)
    return;
  // A refusal also leaves the frame open, so that the user can choose again.
  if (!r->outcome.ok) {
    SHOW_MESSAGE(ctx_, 1, r->outcome.message);
    return;
  }
  // After a merge the frame closes: its lists were read when it opened and are not read again.
  SHOW_MESSAGE(ctx_, 1, merge_message(*r, what, shown(DCMB_MERGE_FROM), shown(DCMB_MERGE_TO)));
  BTN_MERGE_CLOSE_Click();
}

// Unlike merge(), each return here closes the frame, whether the run was declined, refused or
// done.
void FRM_MERGE::repost()
{
  // Only two blank boxes are refused; a single blank one stands for the first entry of the list.
  if (DCMB_MERGE_FROM->currentText().trimmed().isEmpty() && DCMB_MERGE_TO->currentText().trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Account not selected"));
    BTN_MERGE_CLOSE_Click();
    return;
  }
  if (SHOW_MESSAGE(ctx_, 1, QStringLiteral("Re-Post Ageing ?"), kYesNoDefaultNo) != msgbox::Yes) {
    BTN_MERGE_CLOSE_Click();
    return;
  }
  const QString first = code_of(DCMB_MERGE_FROM, true);
  const QString last = code_of(DCMB_MERGE_TO, true);
  const std::optional<RepostReport> r = run_tool(ctx_, QStringLiteral("Re-posting the ageing"),
                                                 another_workstation_message(
                                                   QStringLiteral("the bill-wise rows of these accounts")),
                                                 &REPOST_AGEING, first, last);
  if (!r) {
    BTN_MERGE_CLOSE_Click();
    return;
  }
  // A run that found no account to re-post is not a failure, but it gets its own message with the
  // range, so that the user can see why nothing happened.
  if (!r->outcome.ok)
    SHOW_MESSAGE(ctx_, 1, r->outcome.message);
  else if (r->accounts == 0)
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("No account was re-posted: from %1 to %2, in the order of their names, no debtor "
                                         "or creditor keeps its ageing bill by bill.")
                            .arg(range_end(DCMB_MERGE_FROM), range_end(DCMB_MERGE_TO)));
  else
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Ageing re-posted for %1 accounts.").arg(r->accounts));
  BTN_MERGE_CLOSE_Click();
}

// Also the last step of merge() after a success and of repost(), so the focus goes back the same
// way however the frame ends.
void FRM_MERGE::BTN_MERGE_CLOSE_Click()
{
  // The maintenance window keeps the focus while the frame goes, and gives it back to the tool's
  // own button once the frame is gone and the buttons are enabled again: a focus left inside a
  // closing frame would pass on to another window, which would then cover this one.
  const QString own = tool_ == Tool::Items ? QStringLiteral("BTN_MERGE_ITEM")
                      : tool_ == Tool::Accounts ? QStringLiteral("BTN_MERGE_ACCOUNT")
                                                : QStringLiteral("BTN_AC_REPOST_AGEING");
  hand_focus_back(this, own);
  close_window();
}
