/*
 * Builds the re-post frame and runs its work. Leaving a field checks it, and Re-Post checks the
 * kind and both dates again before it hands them to run_tool, together with a step callback and
 * the Cancel button. While the run lasts the fields are locked and its steps move the bar and the
 * label; afterwards the frame is unlocked and the report is put together from the results. The
 * leave checks and Re-Post share chosen_kind and dates_valid, so both refuse the same input.
 */
#include "bottling/windows/frm_repost_bottle.h"

#include "bottling/bottle_repost.h"
#include "bottling/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

using namespace bottling;

FRM_REPOST_BOTTLE::FRM_REPOST_BOTTLE(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_REPOST_BOTTLE"), QStringLiteral("Re-Post Bottling Transactions"), {},
                      {0, 0, 6000, 7000}})
{
  CMB_REPOST_BOTTLE = list_field(QStringLiteral("CMB_REPOST_BOTTLE"), bottle_doc_type_descriptions(), Field::DataList);
  // Nothing is chosen at first, so the user has to name a kind: chosen_kind refuses an empty box.
  CMB_REPOST_BOTTLE->setCurrentIndex(-1);
  // The longest description shows whole.
  CMB_REPOST_BOTTLE->setMinimumContentsLength(34);
  DTP_REPOST_BOTTLE_FROM = date_field(QStringLiteral("DTP_REPOST_BOTTLE_FROM"));
  DTP_REPOST_BOTTLE_TO = date_field(QStringLiteral("DTP_REPOST_BOTTLE_TO"));
  DTP_REPOST_BOTTLE_FROM->setDate(ctx.YEAR_FROM);
  DTP_REPOST_BOTTLE_TO->setDate(ctx.YEAR_TO);
  BTN_REPOST_BOTTLE_POST = button(QStringLiteral("BTN_REPOST_BOTTLE_POST"), QStringLiteral("Re-Post"),
                                  &FRM_REPOST_BOTTLE::BTN_REPOST_BOTTLE_POST_Click);
  BTN_REPOST_BOTTLE_CANCEL = run_cancel_button(QStringLiteral("BTN_REPOST_BOTTLE_CANCEL"), QStringLiteral("Cancel"));
  BTN_REPOST_BOTTLE_CLOSE = button(QStringLiteral("BTN_REPOST_BOTTLE_CLOSE"), QStringLiteral("&Close"),
                                   &FRM_REPOST_BOTTLE::BTN_REPOST_BOTTLE_CLOSE_Click);
  skips_checks(BTN_REPOST_BOTTLE_CLOSE);
  skips_checks(BTN_REPOST_BOTTLE_CANCEL);
  PB_REPOST_BOTTLE = new QProgressBar(this);
  PB_REPOST_BOTTLE->setObjectName(QStringLiteral("PB_REPOST_BOTTLE"));
  LBL_REPOST_BOTTLE_PROGRESS = new QLabel(this);
  LBL_REPOST_BOTTLE_PROGRESS->setObjectName(QStringLiteral("LBL_REPOST_BOTTLE_PROGRESS"));
  TXT_REPOST_BOTTLE_REPORT = new QPlainTextEdit(this);
  TXT_REPOST_BOTTLE_REPORT->setObjectName(QStringLiteral("TXT_REPOST_BOTTLE_REPORT"));
  TXT_REPOST_BOTTLE_REPORT->setReadOnly(true);

  auto* grid = new QGridLayout(this);
  add_captioned(grid, QStringLiteral("Document"), CMB_REPOST_BOTTLE, 0, 0);
  add_captioned(grid, QStringLiteral("From"), DTP_REPOST_BOTTLE_FROM, 1, 0);
  add_captioned(grid, QStringLiteral("To"), DTP_REPOST_BOTTLE_TO, 2, 0);
  grid->addLayout(button_strip({BTN_REPOST_BOTTLE_POST, BTN_REPOST_BOTTLE_CANCEL, BTN_REPOST_BOTTLE_CLOSE}, FreeRoom::None),
                  3, 0, 1, 3);
  grid->addWidget(PB_REPOST_BOTTLE, 4, 0, 1, 3);
  grid->addWidget(LBL_REPOST_BOTTLE_PROGRESS, 5, 0, 1, 3);
  grid->addWidget(TXT_REPOST_BOTTLE_REPORT, 6, 0, 1, 3);
  grid->setRowStretch(6, 1);
  // The captions and fields keep to the left; the room to spare is the report's.
  grid->setColumnStretch(2, 1);

  check_on_leave(CMB_REPOST_BOTTLE, QStringLiteral("CMB_REPOST_BOTTLE_Validate"), [this] { return kind_valid(); });
  // Both dates share one check; the flag says which of them is being left, because the order of
  // the two is only tested from the To side.
  check_on_leave(DTP_REPOST_BOTTLE_FROM, QStringLiteral("DTP_REPOST_BOTTLE_Validate"),
                 [this] { return dates_valid(false); });
  check_on_leave(DTP_REPOST_BOTTLE_TO, QStringLiteral("DTP_REPOST_BOTTLE_Validate"),
                 [this] { return dates_valid(true); });
  running(false);
  focus_later(CMB_REPOST_BOTTLE);
}

BottleDocType FRM_REPOST_BOTTLE::chosen_kind()
{
  const QString text = CMB_REPOST_BOTTLE->currentText().trimmed();
  // Matches from the start of the description without regard to case, so a few typed letters are
  // enough; the first entry that fits is taken and then shown in full.
  const int index = text.isEmpty() ? -1 : CMB_REPOST_BOTTLE->findText(text, Qt::MatchStartsWith);
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Document Type"));
    return {};
  }
  CMB_REPOST_BOTTLE->setCurrentIndex(index);
  // The position in the box is used as the position in INIT_BOTTLE_DOC_TYPES, whose entries begin
  // with the one-character kind code, so the descriptions must stay in the same order as that
  // list.
  const BottleDocType type = find_bottle_doc_type(INIT_BOTTLE_DOC_TYPES().at(index).left(1));
  // A kind without a voucher type is listed but refused here; the empty type returned has the
  // negative index the callers test for.
  if (type.voucher_type.trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("This Transaction cannot be re-posted"));
    return {};
  }
  return type;
}

bool FRM_REPOST_BOTTLE::kind_valid()
{
  return chosen_kind().index >= 0;
}

bool FRM_REPOST_BOTTLE::dates_valid(bool leaving_to)
{
  const QDate from = DTP_REPOST_BOTTLE_FROM->date();
  const QDate to = DTP_REPOST_BOTTLE_TO->date();
  // Leaving From does not compare it with To, so a user who moves the range can pass From beyond
  // the old To and correct To next. In a year from 1 April 2024 to 31 March 2025, From 10 May and
  // To 5 May 2024 pass with leaving_to false and fail with it true. A full check needs both calls.
  const bool bad = from > ctx_.YEAR_TO || to > ctx_.YEAR_TO || (!leaving_to && from < ctx_.YEAR_FROM)
                   || (leaving_to && (to < ctx_.YEAR_FROM || from > to));
  if (bad)
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Dates (Should be within the Financial Year)"));
  return !bad;
}

void FRM_REPOST_BOTTLE::running(bool on)
{
  CMB_REPOST_BOTTLE->setEnabled(!on);
  DTP_REPOST_BOTTLE_FROM->setEnabled(!on);
  DTP_REPOST_BOTTLE_TO->setEnabled(!on);
  BTN_REPOST_BOTTLE_POST->setEnabled(!on);
  BTN_REPOST_BOTTLE_CLOSE->setEnabled(!on);
  BTN_REPOST_BOTTLE_CANCEL->setEnabled(on);
}

void FRM_REPOST_BOTTLE::show_step(const ToolStep& step)
{
  // The maximum goes first: QProgressBar ignores a value above its maximum, so step 150 of 300
  // would be lost against the default maximum of 100.
  PB_REPOST_BOTTLE->setMaximum(static_cast<int>(step.total));
  PB_REPOST_BOTTLE->setValue(static_cast<int>(step.done));
  LBL_REPOST_BOTTLE_PROGRESS->setText(QStringLiteral("%1 of %2 documents").arg(step.done).arg(step.total));
}

void FRM_REPOST_BOTTLE::BTN_REPOST_BOTTLE_POST_Click()
{
  const BottleDocType type = chosen_kind();
  if (type.index < 0 || !dates_valid(false) || !dates_valid(true))
    return;
  TXT_REPOST_BOTTLE_REPORT->clear();
  running(true);
  // The documents are posted on a thread and connections of their own, each in a transaction of
  // its own: a Cancel, Escape or a window closed meanwhile stops the run before the next
  // document, and what was posted stays posted.
  std::optional<RepostReport> run;
  // Whatever the run throws, the fields are opened again before it goes on to the caller;
  // otherwise the frame would stay locked with just Cancel enabled.
  try {
    run = run_tool(
      ctx_, QStringLiteral("Re-posting the documents"), another_workstation_message(QStringLiteral("these documents")),
      ToolProgressView{[this](const ToolStep& step) { show_step(step); }, BTN_REPOST_BOTTLE_CANCEL},
      [](AppContext& own, const ToolProgress& progress, const BottleDocType& kind, const QDate& from, const QDate& to) {
        // The work captures nothing of the window and gets its kind and days as arguments. Its
        // callback tells the step first and then returns false once a cancel is asked for, which
        // ends the run.
        return repost_bottle_documents(own, kind, from, to, [&progress](int done, int total) {
          progress.tell(done, total);
          return !progress.cancelled();
        });
      },
      type, DTP_REPOST_BOTTLE_FROM->date(), DTP_REPOST_BOTTLE_TO->date());
  } catch (...) {
    running(false);
    throw;
  }
  running(false);
  if (!run)
    return;
  const RepostReport& report = *run;
  // A run a lost connection stopped says so, and what was and was not posted, in place of "Done".
  const bool lost = !report.lost.isEmpty();
  // Results that were not posted count as refused: 12 results of which 10 were posted read "10
  // posted, 2 refused".
  QStringList lines{lost ? QStringLiteral("%1: %2 posted, stopped: the connection to the database server was lost")
                             .arg(type.description.trimmed())
                             .arg(report.posted())
                         : QStringLiteral("%1: %2 posted, %3 refused%4")
                             .arg(type.description.trimmed())
                             .arg(report.posted())
                             .arg(report.results.size() - report.posted())
                             .arg(report.cancelled ? QStringLiteral(", cancelled") : QString())};
  for (const RepostResult& r : report.results)
    if (!r.posted)
      lines << r.reason;
  if (lost)
    lines << report.lost;
  lines << report.messages;
  TXT_REPOST_BOTTLE_REPORT->setPlainText(lines.join(QLatin1Char('\n')));
  SHOW_MESSAGE(ctx_, 1, lost ? report.lost : report.cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Done"));
}

void FRM_REPOST_BOTTLE::BTN_REPOST_BOTTLE_CLOSE_Click()
{
  close_tool_frame(*this, QStringLiteral("BTN_REPOST_BOTTLE"));
}
