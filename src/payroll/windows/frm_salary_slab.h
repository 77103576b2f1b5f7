#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"

#include <QList>
#include <QPair>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "Salary Slab": the bands of one formula head within the current financial year. There is no
// save button: Enter in "Add Amount" saves the slab being added or edited.
class FRM_SALARY_SLAB final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_SALARY_SLAB(AppContext& ctx);

  QComboBox* CMB_COLNAME;
  RecordsetGrid* DBG_SS;
  QDateEdit* DTP_WEF;
  QDateEdit* DTP_WET;
  QList<QLineEdit*> TXT_DATA; // Salary From, Salary To, Age, Percentage, Add Amount
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_EXIT;

  // The slabs listed for the chosen head.
  int slab_count() const { return list_.is_open() ? list_.RecordCount() : 0; }

public slots:
  // Leaving the head list: a listed head shows its slabs.
  bool CMB_COLNAME_Validate();
  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Delete_Click();
  void BTN_Cancel_Click();
  // Leaving "Add Amount": the field tests, then the save.
  bool save_slab();

private:
  void build();
  void choose_head();
  void refresh();
  void show_row(int row);
  void enter(Mode mode);
  void browse();

  Recordset list_;
  QList<QPair<QString, QString>> heads_; // print name, head name
  QString head_;
};
