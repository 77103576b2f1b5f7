#pragma once

#include "common/windows/entry_window.h"
#include "statutory/form12_selection.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

// What the two attendance register windows (Forms 12 and 4) share: the four selection boxes, the
// month box with the months of the work date's year, the detail and summary options and the
// print sequence, laid out above the buttons.
class AttendanceRegisterWindow : public EntryWindow {
  Q_OBJECT
public:
  QComboBox* CMB_SELECTION_0; // department
  QComboBox* CMB_SELECTION_1; // category
  QComboBox* CMB_SELECTION_2; // grade
  QComboBox* CMB_SELECTION_3; // level
  QComboBox* CMB_MON_YR;
  QRadioButton* OPT_DETAIL;
  QRadioButton* OPT_SUMMARY;
  QGroupBox* frm_OPTION;
  QRadioButton* OPT_CODE_0; // CODE
  QRadioButton* OPT_CODE_1; // DEPARTMENT
  QRadioButton* OPT_CODE_2; // NAME
  QPushButton* CMD_VIEW;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;

protected:
  AttendanceRegisterWindow(AppContext& ctx, const Design& design);

  // Fills the boxes and the month list (showing the work date's month), chooses DETAIL and CODE.
  void load_selection();
  // The selection of the boxes; nothing, after "Invalid Selection", when the month box names no month.
  std::optional<RegisterSelection> selection();
  // The boxes' texts checked against their lists, as a field check.
  bool month_check();
  bool selection_check(QComboBox* box);

  virtual void CMD_VIEW_Click() = 0;
  void CMD_CANCEL_Click();
};
