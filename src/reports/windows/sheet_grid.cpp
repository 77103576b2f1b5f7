/*
 * Loads a worksheet block into the grid's own model, made on first use and reused afterwards.
 */
#include "reports/windows/sheet_grid.h"

#include "reports/sheet_grid_model.h"

#include <QTableView>

void SHEET_TO_GRID(QTableView* grid, const QString& workbook, const QString& sheet, int columns, int rows)
{
  auto* model = qobject_cast<SheetGridModel*>(grid->model());
  const bool fresh = model == nullptr;
  if (fresh)
    model = new SheetGridModel(grid);
  try {
    model->load(workbook, sheet, columns, rows);
  } catch (...) {
    // A model the grid was never given would otherwise stay behind as its child.
    if (fresh)
      delete model;
    throw;
  }
  grid->setUpdatesEnabled(false);
  if (fresh)
    grid->setModel(model);
  grid->setCurrentIndex(model->index(0, 1));
  grid->setUpdatesEnabled(true);
}
