/*
 * Lets the user pick a loading slip and a despatch date, runs the check of its crates and shows
 * the findings. The constructor fills the slip list once from the slip folder. The Check button, a
 * double click and Enter all lead to File_PT_DblClick, which hands the slip's path, the date and a
 * function for saving crate answers to CHECK_PT_LOADING_SLIP, and then fills the right-hand side
 * from the result.
 */
#include "bottling/windows/frm_chk_pt.h"

#include "bottling/loading_slip.h"
#include "bottling/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"
#include "common/windows/entry_field_filter.h"
#include "common/windows/list_widgets.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace bottling;

namespace {

// A list of the frame: Enter moves on (or runs what the frame gives it).
QListWidget* frame_list(QWidget* parent, const QString& name)
{
  QListWidget* list = list_box(parent, name);
  EntryFieldRules rules;
  rules.keys = EntryFieldRules::Keys::EnterToTab;
  install_entry_rules(list, rules);
  return list;
}

} // namespace

FRM_CHK_PT::FRM_CHK_PT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_CHK_PT"), GET_TEXT(ctx, 2450, QStringLiteral("Check PT Loading")), {},
                      {0, 0, 6000, 6000}})
{
  File_PT = frame_list(this, QStringLiteral("File_PT"));
  File_PT->addItems(loading_slip_files(loading_slip_folder()));
  // With the first slip chosen, Check and Enter have something to work on at once; in an empty
  // list there is still no current item.
  File_PT->setCurrentRow(0);
  File_PT->setMinimumWidth(160);
  LST_PT_FOUND = frame_list(this, QStringLiteral("LST_PT_FOUND"));
  LST_PT_FOUND->setMinimumWidth(320);
  DTP_DespDt = date_field(QStringLiteral("DTP_DespDt"));
  DTP_DespDt->setDateRange(ctx.YEAR_FROM, ctx.YEAR_TO);
  const QDate today = ctx.clock->today();
  // Outside the financial year the first day is proposed. Left to its range, the field would turn
  // a later day into YEAR_TO instead.
  DTP_DespDt->setDate(today >= ctx.YEAR_FROM && today <= ctx.YEAR_TO ? today : ctx.YEAR_FROM);
  BTN_PT_CHECK = button(QStringLiteral("BTN_PT_CHECK"), QStringLiteral("&Check"), &FRM_CHK_PT::File_PT_DblClick);
  BTN_PT_EXIT = button(QStringLiteral("BTN_PT_EXIT"), GET_TEXT(ctx, 2452, QStringLiteral("E&xit")),
                       &FRM_CHK_PT::BTN_PT_EXIT_Click);
  skips_checks(BTN_PT_EXIT);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label(QStringLiteral("Loading Slips"), File_PT), 0, 0, 1, 2);
  grid->addWidget(File_PT, 1, 0, 1, 2);
  QLabel* caption = label(GET_TEXT(ctx, 2451, QStringLiteral("Despatch Date")), DTP_DespDt);
  caption->setObjectName(QStringLiteral("LBL_DespDt"));
  grid->addWidget(caption, 2, 0);
  grid->addWidget(DTP_DespDt, 2, 1);
  grid->addLayout(button_strip({BTN_PT_CHECK, BTN_PT_EXIT}), 3, 0, 1, 2);
  LBL_PT_FOUND = label(QStringLiteral("Found"), LST_PT_FOUND);
  LBL_PT_FOUND->setObjectName(QStringLiteral("LBL_PT_FOUND"));
  grid->addWidget(LBL_PT_FOUND, 0, 2);
  // Spans the rows of the slip list and of the date, so that the report label lies level with the
  // buttons.
  grid->addWidget(LST_PT_FOUND, 1, 2, 2, 1);
  LBL_PT_REPORT = new QLabel(this);
  LBL_PT_REPORT->setObjectName(QStringLiteral("LBL_PT_REPORT"));
  LBL_PT_REPORT->setWordWrap(true);
  grid->addWidget(LBL_PT_REPORT, 3, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);

  on(File_PT, &QListWidget::itemDoubleClicked, QStringLiteral("File_PT_DblClick"), [this] { File_PT_DblClick(); });
  on_enter(File_PT, QStringLiteral("File_PT_KeyPress"), [this] { File_PT_DblClick(); });
  // With no slip there is nothing to check, so the button is off and the focus goes to Exit below.
  if (File_PT->count() == 0) {
    BTN_PT_CHECK->setEnabled(false);
    // Told once the frame is up, which stays open with its empty list.
    QTimer::singleShot(0, this, [this] { SHOW_MESSAGE(ctx_, 1, QStringLiteral("No P.T file to Load")); });
  }
  focus_later(File_PT->count() == 0 ? static_cast<QWidget*>(BTN_PT_EXIT) : File_PT);
}

void FRM_CHK_PT::File_PT_DblClick()
{
  // There is no current item when the list is empty.
  const QListWidgetItem* item = File_PT->currentItem();
  if (!item)
    return;
  // The name is copied out of the item, since the windows stay alive during the check and the
  // selection may change before the caption is set.
  const QString slip = item->text();
  // Each answer is saved on a connection of its own, as it may wait for a crate another workstation
  // holds; the windows stay alive meanwhile.
  const auto write = [this](const CrateAnswer& answer) {
    // The inner function captures nothing: it gets the answer as an argument and must write
    // through the context it is given, `own`. Going through ctx_ there would bypass the separate
    // connection. The first text tells the user what is being done, the second which crate is
    // being waited for.
    return run_tool(
      ctx_,
      (answer.change == CrateChange::Despatch ? QStringLiteral("Marking the crate %1 as despatched")
                                              : QStringLiteral("Recovering the crate %1 in stock"))
        .arg(answer.read.icode),
      another_workstation_message(QStringLiteral("the crate %1").arg(answer.read.icode)),
      [](AppContext& own, const CrateAnswer& a) { return write_crate_answer(own.CS_BRIMVALETTA, a); }, answer);
  };
  const SlipCheck check = CHECK_PT_LOADING_SLIP(ctx_, QDir(loading_slip_folder()).filePath(slip), DTP_DespDt->date(),
                                                write);
  // The last findings stay on view while the check runs and are cleared only now. They go even
  // when the slip could not be read, so that they are not taken for those of the slip just tried.
  LST_PT_FOUND->clear();
  LBL_PT_REPORT->clear();
  LBL_PT_FOUND->setText(check.read ? QStringLiteral("Found in %1").arg(slip) : QStringLiteral("Found"));
  if (!check.read)
    return;
  for (const SlipFinding& finding : check.findings)
    LST_PT_FOUND->addItem(finding.text());
  // Tells a slip that was read but held no crate from one that could not be read, which leaves the
  // list empty.
  if (check.findings.isEmpty())
    LST_PT_FOUND->addItem(QStringLiteral("No crate barcode in the slip"));
  // A report that could not be written costs only the file: the findings are listed above all the
  // same, and the reason stands where the path would.
  LBL_PT_REPORT->setText(check.report_error.isEmpty()
                           ? QStringLiteral("Listed in %1").arg(QDir::toNativeSeparators(check.report))
                           : check.report_error);
}

void FRM_CHK_PT::BTN_PT_EXIT_Click()
{
  close_tool_frame(*this, QStringLiteral("BTN_CHK_PT"));
}
