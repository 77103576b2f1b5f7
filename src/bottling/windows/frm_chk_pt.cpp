#include "bottling/windows/frm_chk_pt.h"

#include "bottling/loading_slip.h"
#include "bottling/windows/tool_frame.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace bottling;

FRM_CHK_PT::FRM_CHK_PT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_CHK_PT"), GET_TEXT(ctx, 2450, QStringLiteral("Check PT Loading")), {},
                      {0, 0, 6000, 6000}})
{
  File_PT = new QListWidget(this);
  File_PT->setObjectName(QStringLiteral("File_PT"));
  File_PT->addItems(loading_slip_files(loading_slip_folder()));
  File_PT->setCurrentRow(0);
  install(File_PT, Field::AnyText);
  File_PT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  DTP_DespDt = date_field(QStringLiteral("DTP_DespDt"));
  DTP_DespDt->setDateRange(ctx.YEAR_FROM, ctx.YEAR_TO);
  const QDate today = ctx.clock->today();
  DTP_DespDt->setDate(today >= ctx.YEAR_FROM && today <= ctx.YEAR_TO ? today : ctx.YEAR_FROM);
  BTN_PT_EXIT = button(QStringLiteral("BTN_PT_EXIT"), GET_TEXT(ctx, 2452, QStringLiteral("E&xit")),
                       &FRM_CHK_PT::BTN_PT_EXIT_Click);
  skips_checks(BTN_PT_EXIT);

  auto* grid = new QGridLayout(this);
  grid->addWidget(File_PT, 0, 0, 1, 2);
  QLabel* caption = label(GET_TEXT(ctx, 2451, QStringLiteral("Despatch Date")), DTP_DespDt);
  caption->setObjectName(QStringLiteral("LBL_DespDt"));
  grid->addWidget(caption, 1, 0);
  grid->addWidget(DTP_DespDt, 1, 1);
  grid->addWidget(BTN_PT_EXIT, 2, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);

  on(File_PT, &QListWidget::itemDoubleClicked, QStringLiteral("File_PT_DblClick"), [this] { File_PT_DblClick(); });
  on_enter(File_PT, QStringLiteral("File_PT_KeyPress"), [this] { File_PT_DblClick(); });
  if (File_PT->count() == 0)
    // Told once the frame is up, which stays open with its empty list.
    QTimer::singleShot(0, this, [this] { SHOW_MESSAGE(ctx_, 1, QStringLiteral("No P.T file to Load")); });
  focus_later(File_PT);
}

void FRM_CHK_PT::File_PT_DblClick()
{
  const QListWidgetItem* item = File_PT->currentItem();
  if (!item)
    return;
  CHECK_PT_LOADING_SLIP(ctx_, QDir(loading_slip_folder()).filePath(item->text()), DTP_DespDt->date());
}

void FRM_CHK_PT::BTN_PT_EXIT_Click()
{
  close_tool_frame(*this, QStringLiteral("BTN_CHK_PT"));
}
