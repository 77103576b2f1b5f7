#pragma once

#include "common/windows/entry_window.h"
#include "statutory/esi_basis.h"

class PostingListsFrame;
class QBoxLayout;
class QDateEdit;
class QGridLayout;

// What the ESI report windows share: the four multi-select lists (department, category, grade,
// level), filled at load in description order with every entry chosen, the caption with the work
// date's month, and the check that the company has an ESI head before a run.
class EsiReportWindow : public EntryWindow {
  Q_OBJECT
public:
  PostingListsFrame* FRAM_LISTS;

protected:
  EsiReportWindow(AppContext& ctx, const Design& design);

  // The period's pickers under their labels "WEF" and "WET", to the left.
  QGridLayout* period_pickers(QDateEdit* wef, QDateEdit* wet);
  // The field after its caption, to the left.
  QBoxLayout* captioned(const QString& caption, QWidget* field);
  // Fills the lists, each entry chosen.
  void fill_lists();
  // The caption: the design caption, " YOU ARE WORKING ON ", two blanks and the work date's month.
  void show_work_month();
  // False, after saying so, when the formula is empty.
  bool has_formula(const QString& formula);
  // Shows a written printer text file, or says it could not be written.
  void show_file(bool written, const QString& path);
};
