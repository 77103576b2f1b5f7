#pragma once

#include "signin/password_change.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

struct AppContext;

// The password change window. Forced when the sign-in finds the password aged or blank: leaving it
// without a change then ends the program. Voluntary from the System menu: Exit only closes it.
// Shown with show(), never exec(): the opener learns the outcome from `exited`.
class FRM_LOGIN_PASSWORD : public QDialog {
  Q_OBJECT
public:
  FRM_LOGIN_PASSWORD(AppContext& ctx, bool forced, QWidget* parent = nullptr);

  bool forced() const { return forced_; }
  bool password_changed() const { return changed_; }
  bool old_password_accepted() const { return accepted_; }

  QLabel* LBL_USRNAM;
  QLineEdit* TXT_OLDPWD;
  QLineEdit* TXT_NEWPWD;
  QLineEdit* TXT_RETYPEPWD;
  QLineEdit* TXT_CHGPW;
  QPushButton* BTN_CHANGE;
  QPushButton* BTN_EXIT;

public slots:
  // The steps of the window becoming active: the user and days, or the forced-change notice.
  void activate();
  // Validation on leaving each box; false when the focus must stay.
  bool on_TXT_OLDPWD_validate();
  bool on_TXT_NEWPWD_validate();
  bool on_TXT_RETYPEPWD_validate();
  void on_TXT_CHGPW_validate();
  void on_BTN_CHANGE_clicked();
  void on_BTN_EXIT_clicked();

signals:
  // The window was left through Exit (also after a change); `changed` tells whether it changed.
  void exited(bool changed);
  // The window was closed from its title bar: no Exit steps run.
  void dismissed();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void say(int text_number, const QString& default_text);
  void build();

  AppContext& ctx_;
  bool forced_;
  bool changed_ = false;
  bool exited_ = false;
  bool accepted_ = false;
  bool validating_ = false;
  PasswordHistory history_;
};
