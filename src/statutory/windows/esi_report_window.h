#pragma once

#include "common/windows/entry_window.h"
#include "statutory/esi_basis.h"

class QListWidget;

// What the ESI report windows share: the four multi-select lists (department, category, grade,
// level) under their label strips, filled at load with every entry chosen, the caption with the
// work date's month, and the check that the company has an ESI head before a run.
class EsiReportWindow : public EntryWindow {
  Q_OBJECT
public:
  QListWidget* LST_DEPARTMENT;
  QListWidget* LST_CATEGORY;
  QListWidget* LST_GRADE;
  QListWidget* LST_LEVEL;

protected:
  EsiReportWindow(AppContext& ctx, const Design& design);

  // The lists under their label strips, ready for the window's layout.
  QWidget* lists_panel();
  // Fills the lists, each entry chosen.
  void fill_lists();
  // The entries chosen (a list whose entries are all or none chosen narrows nothing).
  EsiChoice choice() const;
  // The caption: the design caption, " YOU ARE WORKING ON ", two blanks and the work date's month.
  void show_work_month();
  // False, after saying so, when the formula is empty.
  bool has_formula(const QString& formula);
  // Shows a written printer text file, or says it could not be written.
  void show_file(bool written, const QString& path);
};
