#include "statutory/windows/esi_report_window.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/list_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {

QListWidget* make_list(QWidget* parent, const QString& name)
{
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  return list;
}

QStringList chosen(const QListWidget* list)
{
  QStringList entries;
  QList<bool> selected;
  for (int i = 0; i < list->count(); ++i) {
    entries << list->item(i)->text();
    selected << list->item(i)->isSelected();
  }
  // Everything or nothing chosen narrows nothing.
  if (!selected.contains(false) || !selected.contains(true))
    return {};
  QStringList picked;
  for (int i = 0; i < entries.size(); ++i)
    if (selected[i])
      picked << entries[i];
  return picked;
}

void fill(QListWidget* list, const QStringList& entries)
{
  list->clear();
  list->addItems(entries);
  SELECT_ALL(list, true);
}

} // namespace

EsiReportWindow::EsiReportWindow(AppContext& ctx, const Design& design) : EntryWindow(ctx, design)
{
  LST_DEPARTMENT = make_list(this, QStringLiteral("LST_DEPARTMENT"));
  LST_CATEGORY = make_list(this, QStringLiteral("LST_CATEGORY"));
  LST_GRADE = make_list(this, QStringLiteral("LST_GRADE"));
  LST_LEVEL = make_list(this, QStringLiteral("LST_LEVEL"));
  for (QListWidget* list : {LST_DEPARTMENT, LST_CATEGORY, LST_GRADE, LST_LEVEL}) {
    install(list, Field::Text);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
}

QWidget* EsiReportWindow::lists_panel()
{
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  const QList<QPair<QListWidget*, const char*>> lists{
    {LST_DEPARTMENT, "Department"}, {LST_CATEGORY, "Category"}, {LST_GRADE, "Grade"}, {LST_LEVEL, "Level"}};
  for (int i = 0; i < lists.size(); ++i) {
    auto* strip = label(QString::fromLatin1(lists[i].second), lists[i].first);
    strip->setFrameShape(QFrame::Panel);
    strip->setAlignment(Qt::AlignCenter);
    grid->addWidget(strip, (i / 2) * 2, i % 2);
    grid->addWidget(lists[i].first, (i / 2) * 2 + 1, i % 2);
  }
  return panel;
}

void EsiReportWindow::fill_lists()
{
  const EsiLists lists = esi_selection_lists(ctx_.CS_BRIMVALETTA);
  fill(LST_DEPARTMENT, lists.departments);
  fill(LST_CATEGORY, lists.categories);
  fill(LST_GRADE, lists.grades);
  fill(LST_LEVEL, lists.levels);
}

EsiChoice EsiReportWindow::choice() const
{
  return {chosen(LST_DEPARTMENT), chosen(LST_CATEGORY), chosen(LST_GRADE), chosen(LST_LEVEL)};
}

void EsiReportWindow::show_work_month()
{
  setWindowTitle(windowTitle() + QStringLiteral(" YOU ARE WORKING ON  ") + english_month_name(ctx_.DTP_WRKDT) + u'-'
                 + QString::number(ctx_.DTP_WRKDT.year()));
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
