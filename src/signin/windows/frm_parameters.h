#pragma once

#include "common/windows/entry_window.h"
#include "signin/lookup_entries.h"
#include "signin/lookup_fields.h"

#include <array>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Parameter": the editor of the company's lookup lists. The user picks a list, browses its
// entries, adds, modifies and deletes entries as the rights allow, moves the entries of the
// challan types and pack sizes up and down, and prints a list.
class FRM_PARAMETERS final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_PARAMETERS(AppContext& ctx);

  // " " idle, "A" adding, "M" modifying, "C" cancelled.
  QString mEDIT_MODE = QStringLiteral(" ");
  QString mPARA_TYPE;
  QString mPARA_CAPTION;

  QLabel* LBL_PARA_HEAD;
  QGroupBox* FRM_PARAMETER;
  QListWidget* LST_PARAMETERS;
  QGroupBox* FRM_PARAMETERLIST;
  QListWidget* LST_PARAMETERLIST;
  QPushButton* BTN_UP;
  QPushButton* BTN_DOWN;
  QGroupBox* FRM_PARAMETERDETAILS;
  QLineEdit* MTXT_CODE;
  QLineEdit* MTXT_DESCRIPTION;
  QLineEdit* MTXT_ABVR;
  QLabel* LBL_SEQUENCE;
  QLineEdit* TXT_SEQUENCE;
  std::array<QLabel*, 4> LBL_P{};
  std::array<QLineEdit*, 4> TXT_P{};
  std::array<QComboBox*, 4> CMB_P{};
  QLabel* LBL_FORM;
  QListWidget* LST_FORM;
  QLabel* LBL_P5;
  QListWidget* LST_P5;
  QGroupBox* FRM_BOOKDETAILS;
  QLineEdit* TXT_BNAME;
  QComboBox* CMB_ACNAME;
  QLineEdit* TXT_VSERIES;
  QList<QRadioButton*> OPT_BOOKTYPE;
  QList<QRadioButton*> OPT_BOOKNUMBERING;
  QDateEdit* DTP_BOOKLOCK;
  QLineEdit* MTXT_AUTOLOCK;
  QLineEdit* TXT_BkLkNo;
  QGroupBox* FRM_BUTTON;
  QPushButton* BTN_PRINT;
  QPushButton* BTN_Add;
  QPushButton* BTN_MODIFY;
  QPushButton* BTN_Delete;
  QPushButton* BTN_SAVE;
  QPushButton* BTN_Cancel;

public slots:
  void choose_list();
  void BTN_Add_Click();
  void BTN_MODIFY_Click();
  void BTN_Delete_Click();
  void BTN_SAVE_Click();
  void BTN_Cancel_Click();
  void BTN_UP_Click();
  void BTN_DOWN_Click();
  void BTN_PRINT_Click();
  // Double click or Enter on an entry.
  void edit_entry();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool abvr_typed_ = false; // the user has typed in the abbreviation of the entry being edited
  // Building (frm_parameters_layout.cpp).
  void build();
  void build_details();
  void build_book();
  void apply_layout(const LookupType& t);
  void reset_details();
  void fill_check_list(QListWidget* list, ListSource source);
  void connect_rules();

  // Browsing and editing.
  void back_to_types();
  void load_entries();
  void show_entry();
  void show_book(const LookupEntry& book);
  EntryFields fields() const;
  void put_fields(const EntryFields& f);
  LookupEntry book_from_fields() const;
  LookupEntry shown_entry() const;
  bool test_in_use();
  void enable_edit_buttons(bool enabled);
  void set_details_enabled(bool enabled);
  void select_line(int row);
  void show_notes(const QStringList& notes);
  void move_to(int offset);

  // Field rules.
  bool code_rule();
  bool description_rule();
  bool abvr_rule();
  bool detail_text_rule(int row);
  bool detail_combo_rule(int row);
  bool form_list_rule();
  bool series_rule();
  bool account_rule();
  void nature_chosen();

  const LookupType* type_ = nullptr;
  std::optional<LookupEntry> shown_;  // the entry the fields show
  QList<Corporate> mCORPORATES;
  bool code_locked_ = false;
};
