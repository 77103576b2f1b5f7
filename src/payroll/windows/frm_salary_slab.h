#pragma once

#include "common/system_log.h"
#include "payroll/salary_slabs.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct AppContext;

// "Salary Slab": the bands of one formula head within the current financial year. There is no
// save button: leaving "Add Amount" (Enter) saves the slab being added or edited.
class FRM_SALARY_SLAB final : public QWidget {
  Q_OBJECT
public:
  explicit FRM_SALARY_SLAB(AppContext& ctx, QWidget* parent = nullptr);

  QComboBox* CMB_COLNAME;
  QTableWidget* DBG_SS;
  QDateEdit* DTP_WEF;
  QDateEdit* DTP_WET;
  QList<QLineEdit*> TXT_DATA; // Salary From, Salary To, Age, Percentage, Add Amount
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_EXIT;

  const QList<SalarySlab>& slabs() const { return slabs_; }
  bool entering() const { return entering_; }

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
  void show_row();
  void enter(bool adding);
  void browse();
  void report(const char* procedure);

  AppContext& ctx_;
  WindowLogGuard log_;
  QString rights_;
  QList<QPair<QString, QString>> heads_;
  QString head_;
  QList<SalarySlab> slabs_;
  bool entering_ = false;
  bool adding_ = false;
};
