/*
 * Supplies what the ESI report windows have in common: the frame of lists, small layout helpers,
 * the caption and the two ends of a run. The constructor makes FRAM_LISTS but does not place it;
 * the derived window adds it to its own layout and calls fill_lists() while loading. At a run,
 * has_formula() decides whether to go on, and show_file() takes the writer's result together with
 * the path.
 */
#include "statutory/windows/esi_report_window.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/messages.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

EsiReportWindow::EsiReportWindow(AppContext& ctx, const Design& design) : EntryWindow(ctx, design)
{
  FRAM_LISTS = new PostingListsFrame(ctx, false, this);
  // The frame hands its lists to this callback, so they are installed as text fields of this
  // window.
  FRAM_LISTS->install_lists([this](QListWidget* list) { install(list, Field::Text); });
}

QGridLayout* EsiReportWindow::period_pickers(QDateEdit* wef, QDateEdit* wet)
{
  auto* dates = new QGridLayout;
  dates->addWidget(label(QStringLiteral("WEF"), wef), 0, 0);
  dates->addWidget(label(QStringLiteral("WET"), wet), 0, 1);
  dates->addWidget(wef, 1, 0);
  dates->addWidget(wet, 1, 1);
  // The empty third column takes the spare width, which keeps the two pickers together at the
  // left.
  dates->setColumnStretch(2, 1);
  return dates;
}

QBoxLayout* EsiReportWindow::captioned(const QString& caption, QWidget* field)
{
  auto* row = new QHBoxLayout;
  add_captioned(row, caption, field);
  row->addStretch();
  return row;
}

void EsiReportWindow::fill_lists()
{
  FRAM_LISTS->fill(ctx_.CS_BRIMVALETTA, ClassListOrder::Description);
}

void EsiReportWindow::show_work_month()
{
  setWindowTitle(working_on_caption(windowTitle(), ctx_.DTP_WRKDT));
}

bool EsiReportWindow::has_formula(const QString& formula)
{
  if (!formula.isEmpty())
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("No ESI head is defined for the month: the wages on which ESI is due cannot be summed"));
  return false;
}

void EsiReportWindow::show_file(bool written, const QString& path)
{
  if (written)
    open_document(ctx_, path);
  else
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Report not written: %1").arg(path));
}
