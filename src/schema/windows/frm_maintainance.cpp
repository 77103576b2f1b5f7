#include "schema/windows/frm_maintainance.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/form_scaling.h"
#include "common/texts.h"
#include "common/user_rights.h"
#include "common/window_registry.h"
#include "common/windows/busy_wait.h"
#include "schema/backup.h"
#include "schema/derived_objects.h"
#include "schema/stored_procedures.h"
#include "schema/windows/schema_runs.h"
#include "schema/work_tables.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The window's widths and left edges in twips: the column alone as it loads, with a tool's frame
// beside it, and the column again once a frame has closed.
constexpr int kColumnWidth = 2920;
constexpr int kColumnLeft = 4785;
constexpr int kFrameWidth = 13620;
constexpr int kFrameLeft = 2000;
constexpr int kClosedWidth = 3800;

} // namespace

FRM_MAINTAINANCE::FRM_MAINTAINANCE(AppContext& ctx, const WindowRegistry& registry)
  : EntryWindow(ctx, {QStringLiteral("FRM_MAINTAINANCE"), QStringLiteral("Maintainance"), QStringLiteral("Maintainance"),
                      {0, kColumnLeft, 9885, kColumnWidth}}),
    registry_(registry)
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  setWindowTitle(text(2449, "Maintainance"));
  auto* layout = new QHBoxLayout(this);
  column_ = new QVBoxLayout;
  layout->addLayout(column_);
  layout->addStretch();
  add_tool("BTN_VIEWS", text(2480, "Create Views && Indexes"), nullptr, &FRM_MAINTAINANCE::BTN_VIEWS_Click);
  add_tool("BTN_DATABASE", text(2481, "Check DataBase Change"), "upgrade", &FRM_MAINTAINANCE::BTN_DATABASE_Click);
  add_tool("BTN_TEMPTABLES", QStringLiteral("Check Temporary Tables"), "work tables", &FRM_MAINTAINANCE::BTN_TEMPTABLES_Click);
  add_frame_tool("BTN_MERGE_ACCOUNT", text(2482, "Merge Accounts"), "merge");
  add_frame_tool("BTN_VOUCHER_CHECK", text(2483, "Check Voucher"), nullptr);
  add_frame_tool("BTN_AC_REPOST_AGEING", text(2484, "Re-Post Ageing"), nullptr);
  add_frame_tool("BTN_SHIFT_VOUCHER", text(2485, "Shift / Copy Voucher"), "shift");
  add_frame_tool("BTN_ROWLINK", QStringLiteral("Generate Ledger Row Link"), nullptr);
  add_frame_tool("BTN_LOCAL_NARRATION", QStringLiteral("Update Local Narration"), nullptr);
  add_frame_tool("BTN_LOAD_FORM", text(2486, "Load Forms"), "repost");
  add_frame_tool("BTN_MERGE_ITEM", text(2487, "Merge Items"), "merge");
  add_frame_tool("BTN_PostOvhd", text(2488, "Check Stock Overhead"), "repost");
  add_frame_tool("BTN_UOM", QStringLiteral("Generate / Repost UOM"), "repost");
  add_frame_tool("BTN_SHIFT_BatchExpiry", QStringLiteral("Change Batch Expiry"), "repost");
  add_frame_tool("BTN_CHK_CONTRA", QStringLiteral("Check Contra Challan"), "repost");
  add_frame_tool("BTN_CHK_PT", text(2490, "Check PT Loading Slip"), nullptr);
  add_frame_tool("BTN_CheckDealers", text(2491, "Check Dealers"), nullptr);
  add_frame_tool("BTN_SHIFT_BOTTLE", text(2494, "Shift Transaction Date"), "shift");
  add_frame_tool("BTN_REPOST_BOTTLE", QStringLiteral("Re-Post Bottling"), "repost");
  add_frame_tool("BTN_TRANSPORT_LOAD_SHIFT", QStringLiteral("Shift Transport Load"), "shift");
  add_tool("BTN_BKP", QStringLiteral("Backup Database"), "backup", &FRM_MAINTAINANCE::BTN_BKP_Click);
  add_tool("BTN_WEQ_SP", QStringLiteral("Create Account && WEQ SP"), nullptr, &FRM_MAINTAINANCE::BTN_WEQ_SP_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), text(492, "&Exit"), &EntryWindow::close_window);
  column_->addWidget(BTN_EXIT);
  column_->addStretch();
}

FRM_MAINTAINANCE::~FRM_MAINTAINANCE()
{
  // A tool's frame still open goes with the window: its end must not reach the tool buttons, which
  // are gone by then.
  if (frame_)
    disconnect(frame_, nullptr, this, nullptr);
}

void FRM_MAINTAINANCE::add_tool(const char* name, const QString& caption, const char* right,
                                void (FRM_MAINTAINANCE::*run)())
{
  static const QHash<QString, QString> rights{{QStringLiteral("upgrade"), kUpgradeRight},
                                              {QStringLiteral("work tables"), kRemoveWorkTablesRight},
                                              {QStringLiteral("backup"), kBackupRight},
                                              {QStringLiteral("merge"), kMergeRight},
                                              {QStringLiteral("shift"), kShiftRight},
                                              {QStringLiteral("repost"), kRepostRight}};
  Tool tool;
  tool.button = run ? button(QString::fromLatin1(name), caption, run)
                    : button(QString::fromLatin1(name), caption, &FRM_MAINTAINANCE::HIDE_TOOL_FRAMES);
  tool.right = right ? rights.value(QString::fromLatin1(right)) : QString();
  column_->addWidget(tool.button);
  tools << tool;
}

void FRM_MAINTAINANCE::add_frame_tool(const char* name, const QString& caption, const char* right)
{
  add_tool(name, caption, right, nullptr);
  Tool& tool = tools.last();
  // The tools of the accounting, stores and bottling books open a window registered by the
  // program under the button's name; until one is, the button stays disabled.
  tool.window = QStringLiteral("MAINT_") + QString::fromLatin1(name).mid(4).toUpper();
  disconnect(tool.button, nullptr, this, nullptr);
  const QString window = tool.window;
  const QString needed = tool.right;
  on(tool.button, &QPushButton::clicked, tool.button->objectName() + QStringLiteral("_Click"), [this, window, needed] {
    if (allowed(needed))
      open_tool(window);
  });
  tool.button->setEnabled(registry_.contains(tool.window));
}

QPushButton* FRM_MAINTAINANCE::tool_button(const QString& name) const
{
  for (const Tool& tool : tools)
    if (tool.button->objectName() == name)
      return tool.button;
  return nullptr;
}

bool FRM_MAINTAINANCE::allowed(const QString& right)
{
  if (right.isEmpty() || has_right(ctx_, right))
    return true;
  ctx_.ui->message_box(QStringLiteral("You have no right to \"%1\". Ask SUPERVISOR to give it in Security Rights.").arg(right),
                       msgbox::OkOnly | msgbox::Exclamation, ctx_.APP_NAME);
  return false;
}

void FRM_MAINTAINANCE::open_tool(const QString& window)
{
  QWidget* frame = registry_.create(window, ctx_);
  if (frame)
    SHOW_TOOL_FRAME(frame);
}

void FRM_MAINTAINANCE::SHOW_TOOL_FRAME(QWidget* frame)
{
  HIDE_TOOL_FRAMES();
  frame_ = frame;
  frame_->setParent(this);
  static_cast<QHBoxLayout*>(layout())->insertWidget(1, frame_, 1);
  connect(frame_, &QObject::destroyed, this, [this] { frame_ = nullptr; HIDE_TOOL_FRAMES(); });
  for (const Tool& tool : tools)
    tool.button->setEnabled(false);
  span(kFrameLeft, kFrameWidth);
  frame_->show();
}

void FRM_MAINTAINANCE::HIDE_TOOL_FRAMES()
{
  if (frame_) {
    QWidget* frame = frame_;
    frame_ = nullptr;
    frame->deleteLater();
  }
  span(kColumnLeft, kClosedWidth);
  for (const Tool& tool : tools)
    tool.button->setEnabled(tool.window.isEmpty() || registry_.contains(tool.window));
}

void FRM_MAINTAINANCE::span(int left, int width)
{
  // Twips of the design screen, scaled to this one as the window was when it was placed; the
  // controls keep their scale (the window's new size is no resizing of the user's).
  ResizeState& scaling = ctx_.resize;
  const double factor = scaling.RESIZE_ENABLED ? placement_factors({scaling.SCREEN_WIDTH_PX, scaling.SCREEN_HEIGHT_PX},
                                                                   {scaling.DESIGN_WIDTH, scaling.DESIGN_HEIGHT})
                                                   .h
                                               : 1.0;
  const auto pixels = [&](int twips) { return int(std::lround(twips * factor / scaling.TWIPS_PER_PIXEL_X)); };
  const QScopedValueRollback<bool> unscaled(scaling.RESIZE_ENABLED, false);
  // Inside the main window the window's frame changes with it, kept within the main window's area.
  auto* outer = qobject_cast<QMdiSubWindow*>(parentWidget());
  QWidget* box = outer ? static_cast<QWidget*>(outer) : this;
  QRect r = box->geometry();
  r.setWidth(pixels(width));
  r.moveLeft(pixels(left));
  if (outer && outer->mdiArea()) {
    const int room = outer->mdiArea()->viewport()->width();
    r.setWidth(std::min(r.width(), room));
    r.moveLeft(std::clamp(r.left(), 0, room - r.width()));
  }
  const int frame_edges = box->width() - this->width();
  box->setGeometry(r);
  resize(r.width() - frame_edges, height());
}

void FRM_MAINTAINANCE::BTN_VIEWS_Click()
{
  create_views_and_indexes(ctx_);
}

void FRM_MAINTAINANCE::BTN_DATABASE_Click()
{
  if (allowed(kUpgradeRight))
    check_company_database(ctx_);
}

void FRM_MAINTAINANCE::BTN_TEMPTABLES_Click()
{
  if (!allowed(kRemoveWorkTablesRight))
    return;
  if (ctx_.ui->message_box(QStringLiteral("Please Ensure all users are logged out of Brimvaletta.\rContinue Checking ?"),
                           msgbox::YesNo | msgbox::Question, ctx_.APP_NAME)
      != msgbox::Yes)
    return;
  // A drop waits for the sessions still reading the table: on a connection of its own.
  const std::optional<QStringList> removed = run_tool(ctx_, QStringLiteral("Removing the work tables"),
                                                      another_workstation_message(QStringLiteral("the work tables")),
                                                      &schema::RemoveTempTables);
  if (!removed)
    return;
  const QStringList& failures = *removed;
  if (failures.isEmpty())
    ctx_.ui->message_box(QStringLiteral("Done"), msgbox::Information, ctx_.APP_NAME);
  else
    ctx_.ui->message_box(QStringLiteral("Done. These work tables could not be removed:\n") + failures.join(u'\n'),
                         msgbox::Exclamation, ctx_.APP_NAME);
}

void FRM_MAINTAINANCE::BTN_BKP_Click()
{
  if (!allowed(kBackupRight))
    return;
  // pg_dump is waited for on a thread of its own; Escape, or a window closed, ends it.
  const std::optional<schema::BackupResult> result = run_tool(
    ctx_, QStringLiteral("Backing up the database"), another_workstation_message(QStringLiteral("the company's tables")),
    [](AppContext& own, const ToolProgress& progress) {
      return schema::backup_database(own, [&progress] { return progress.cancelled(); });
    });
  if (result)
    ctx_.ui->message_box(result->message, result->ok ? msgbox::Information : msgbox::Critical, ctx_.APP_NAME);
}

void FRM_MAINTAINANCE::BTN_WEQ_SP_Click()
{
  // The suite's routines step by step in their fixed order; one that fails is reported and
  // keeps its old text, and the others are still made. Each routine is replaced while no session
  // runs it: on a connection of its own. A lost connection stops the run, and the clerk is told how
  // far it got instead of "Done".
  const std::optional<CompanyRow> company = read_company_row(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  const std::optional<schema::SuiteProceduresRun> made = run_tool(
    ctx_, QStringLiteral("Making the stored procedures"),
    another_workstation_message(QStringLiteral("the stored procedures")),
    [](AppContext& own, const QString& company_type) {
      schema::SuiteProceduresRun run = schema::create_suite_procedures(own.CS_BRIMVALETTA, company_type);
      // Each failure is logged with the run, on its connection; its box is shown after the run.
      for (const schema::DerivedFailure& f : run.failures)
        schema::report_derived_failure(own, f);
      return run;
    },
    company ? company->company_type : QString());
  if (!made)
    return;
  const schema::SuiteProceduresRun& run = *made;
  ctx_.ui->message_box(
    run.lost_at.isEmpty()
      ? QStringLiteral("Done")
      : QStringLiteral("The connection to the database server was lost while making the routine %1: %2 of %3 routines "
                       "were made, and %1 and the %4 after it were not made anew. Press \"Create Account & WEQ SP\" "
                       "again once the server answers: the program connects again by itself.")
          .arg(run.lost_at)
          .arg(run.made)
          .arg(run.total)
          .arg(run.total - run.made - static_cast<int>(run.failures.size()) - 1),
    msgbox::OkOnly, ctx_.APP_NAME);
}
