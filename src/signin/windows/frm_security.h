#pragma once

#include "common/windows/entry_window.h"
#include "signin/security_users.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "Security Rights": the users of the company, their passwords, locations, categories and their
// rights on every menu option and on the rights that open no window. SUPERVISOR keeps every user;
// any other user sees only his own rows and changes his location (his password through the
// password-change window, which asks for the old one).
class FRM_SECURITY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_SECURITY(AppContext& ctx);

  std::array<QComboBox*, 2> CMB_SE_USER{};  // the user shown; the user to copy from
  QLineEdit* TXT_SE_PW;
  QLineEdit* TXT_LOCATION;
  QGroupBox* FRM_SE;
  std::array<QRadioButton*, 3> OPT_SE{};    // Manager, Operator, Guest
  QTableWidget* FLX_SE;
  QGroupBox* FRAM_COPY;
  QPushButton* BTN_COPY;
  QPushButton* BTN_MANUALLY;
  QPushButton* BTN_SE_SAVE;
  QPushButton* BTN_SE_DELETE;
  QPushButton* BTN_SE_CANCEL;
  QPushButton* BTN_SE_EXIT;
  QPushButton* BTN_EXCEL;
  QPushButton* BTN_CHANGE_PASSWORD;

  void BTN_COPY_Click();
  void BTN_MANUALLY_Click();
  void BTN_SE_SAVE_Click();
  void BTN_SE_DELETE_Click();
  void BTN_SE_CANCEL_Click();
  void BTN_EXCEL_Click();
  void BTN_CHANGE_PASSWORD_Click();

  // The grid's rights as rows (headings included), and the row of an option (-1 when none).
  QList<RightsRow> grid_rows() const;
  int grid_row_of(const QString& option) const;

private:
  void build();
  void build_grid();
  void lay_out();
  bool user_validate();
  void load_user(const QString& name);
  void show_rights(const QList<RightsRow>& rows);
  void apply_preset(int category);
  void toggle_cell(int row, int column);
  void set_entry_enabled(bool enabled);
  void own_user_only();
  QString category() const;
  bool supervising() const;
  bool user_listed(const QString& name) const;

  QList<RightsRow> rows_;      // the grid's rows as built
  bool new_user_ = false;      // the name shown was accepted as a new user
  bool user_exists_ = false;   // the name shown has rows
  int interval_ = 15;
};
