#pragma once

#include "common/windows/entry_window.h"
#include "signin/pay_settings.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// "Payrolls Setup": the company's pay settings, its posting accounts and the time sheets each
// user may mark attendance for.
class FRM_PAYROLLS_SETUP final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_PAYROLLS_SETUP(AppContext& ctx);

  std::array<QLineEdit*, 17> TXT_Fields{};
  std::array<QComboBox*, 3> CMB_Fields{};  // day off, night shift, slip style
  std::array<QCheckBox*, 3> CHK_Fields{};
  std::array<QComboBox*, 3> CMB_SALAC{};   // salary payable, salary paid, journal book
  std::array<QComboBox*, 6> CMB_EPF_ESI{}; // kept hidden
  std::array<QLabel*, 29> LBL_PS{};
  QComboBox* CMB_TS;
  QListWidget* LST_TS;
  QPushButton* BTN_UPDATE;
  QPushButton* BTN_EXIT;

  void BTN_UPDATE_Click();

protected:
  // Any field changed since the window was opened (the time sheets are saved as they are left).
  bool has_unsaved_changes() const override;

private:
  void build();
  // "Data Cannot be left Blank", naming the field; the focus is put there.
  void refuse_blank(int field);
  void load();
  void show_allotment();
  void save_allotment();
  QComboBox* account_combo(const QString& name, const QStringList& items, const QString& code,
                           const QString& none_yet = {});
  // What the fields hold, in one list to be compared.
  QStringList entered() const;

  CompanyPaySettings settings_;
  std::array<QString, 9> stored_codes_;
  QStringList loaded_; // entered() as the window was opened
};
