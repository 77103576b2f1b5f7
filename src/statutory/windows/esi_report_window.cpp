#include "statutory/windows/esi_report_window.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "statutory/statutory_period.h"
#include "statutory/windows/statutory_period.h"

#include <QListWidget>

EsiReportWindow::EsiReportWindow(AppContext& ctx, const Design& design) : EntryWindow(ctx, design)
{
  FRAM_LISTS = new PostingListsFrame(ctx, false, this);
  FRAM_LISTS->install_lists([this](QListWidget* list) { install(list, Field::Text); });
}

void EsiReportWindow::fill_lists()
{
  FRAM_LISTS->fill(posting_lists(ctx_.CS_BRIMVALETTA, PostingOrder::ByDescription));
}

void EsiReportWindow::show_work_month()
{
  setWindowTitle(windowTitle() + QStringLiteral(" YOU ARE WORKING ON  ")
                 + english_date(ctx_.DTP_WRKDT, QStringLiteral("MMMM-yyyy")));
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
    ctx_.desktop->open_file(path);
  else
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Report not written: %1").arg(path));
}
