#pragma once

#include "common/company_defaults.h"
#include "signin/windows/frm_login_password.h"
#include "signin/windows/mdi_start_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class WindowRegistry;
struct AppContext;

// The sign-in window, the program's first window: the company list, the work date, the user and
// password. It writes the sign-in state of the context; it is hidden, not closed, while the main
// window is shown, and comes back (with a fresh company list) when the main window closes.
// The program ends when it emits `program_ended`.
class FRM_LOGIN : public QWidget {
  Q_OBJECT
public:
  FRM_LOGIN(AppContext& ctx, const WindowRegistry& registry, QWidget* parent = nullptr);
  ~FRM_LOGIN() override;

  MDI_START_FRM* main_window() const { return main_; }
  FRM_LOGIN_PASSWORD* password_window() const { return password_; }
  bool ended() const { return ended_; }
  const LocationLists& locations() const { return locations_; }

  QLabel* LBL_COMPANY;
  QListWidget* LST_COMPANY;
  QComboBox* CMB_GROUP;
  QLabel* LBL_WORKDATE;
  QDateEdit* DTP_WRKDT;
  QLabel* LBL_USERNAME;
  QComboBox* DCMB_USERNAME;
  QLabel* LBL_PASSWORD;
  QLineEdit* TXT_PASSWORD;
  QPushButton* BTN_OK;
  QPushButton* BTN_EXIT;
  QLabel* IMG_LAN;
  QLabel* LBL_DRUV;
  QCheckBox* CHK_KillSound;

public slots:
  // Each time the window becomes the active one: today's work date and a fresh company list.
  void activate();
  void LOAD_COMPANY_LIST();
  // The company choice, when the focus leaves the list or an item is double-clicked.
  void on_LST_COMPANY_lostFocus();
  // F12 on the work date: the data-source group box.
  void show_group_box();
  void on_CMB_GROUP_lostFocus();
  bool on_DCMB_USERNAME_validate();
  void on_BTN_OK_clicked();
  void on_BTN_EXIT_clicked();

signals:
  void program_ended();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void build();
  void load();
  void set_user_fields_enabled(bool enabled);
  void leave_company_list(Qt::FocusReason reason);
  // A click on a company chooses it, as leaving the list does.
  void company_clicked();
  // The sign-in starts again in front of the other windows, with the keyboard.
  void start_again();
  // After a forced password change: the company chosen again and the user's name kept, the
  // focus in the password field.
  void sign_in_again();
  void show_lamp();
  void open_forced_password_window();
  void start_work();
  void main_window_closed();
  void end_program();

  AppContext& ctx_;
  const WindowRegistry& registry_;
  QPointer<MDI_START_FRM> main_;
  QPointer<FRM_LOGIN_PASSWORD> password_;
  QString chosen_item_;
  bool choosing_by_click_ = false;
  bool company_open_ = false;  // the choice of chosen_item_ succeeded
  QString group_;
  LocationLists locations_;
  bool ended_ = false;
};
