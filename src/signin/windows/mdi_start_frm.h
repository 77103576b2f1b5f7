#pragma once

#include "common/user_rights.h"

#include <QAction>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

class WindowRegistry;
struct AppContext;

// The main window: the menu bar, the status panel (company, financial year, version, user, logo),
// the salary-month picker and the area in which the module windows open. Closing it ends the
// sign-in (`signed_off`); "Sign Out" records the employee's out-time and ends the program. Both
// write the log-out time of the sign-in's log row.
class MDI_START_FRM : public QMainWindow {
  Q_OBJECT
public:
  MDI_START_FRM(AppContext& ctx, const WindowRegistry& registry, QWidget* parent = nullptr);
  ~MDI_START_FRM() override;

  QAction* menu_item(const QString& name) const { return items_.value(name); }
  QMenu* menu(const QString& name) const { return menus_.value(name); }
  QMdiArea* mdi_area() const { return mdi_; }
  // The open module window of a window name, if any.
  QWidget* open_window(const QString& window_name) const { return open_.value(window_name); }

  // Opens a registered window inside the main window (once: an open one comes forward), as its
  // menu item does; windows that open companions of their own (the employee master) use it too.
  // The item name chooses among factories that serve several items (the loan window's modes).
  QWidget* show_module_window(const QString& window_name, const QString& item_name = {});

  // The user's rights on the menu items.
  void apply_rights(bool user_has_rows);
  // The load steps: country variant, salary month, the sign-in's log row, lock keys.
  void load();
  // Copies the sign-in state's labels into the status panel.
  void show_labels();

  QWidget* PIC_LOGIN;
  QLabel* LBL_COMPANY_NAME;
  QLabel* IMG_COMPANY_LOGO;
  QLabel* LBL_FY_VAL;
  QLabel* LBL_VER_VAL;
  QLabel* LBL_USER_VAL;
  QLabel* LBL_SalDate;
  QDateEdit* DTP_SalDate;

public slots:
  // The action of a menu item: opens its window (once), with the item's set-up.
  void choose_item(const QString& item_name);
  // The salary month must lie in the financial year; a valid one becomes the work date.
  bool on_DTP_SalDate_validate();
  void on_MENU_SIGN_OUT_clicked();

signals:
  void signed_off();
  void program_end_requested();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void build_menus();
  // Gives every shown entry of the menu bar its Alt letter (with_alt_letters(), as a window's
  // buttons get theirs), after its caption was set.
  void mark_menu_bar_letters();
  QMenu* menu_for(const QString& name);
  void build_status_panel();
  bool available(const QString& item_name) const;
  void refresh_item(const QString& item_name);
  void open_password_window();
  void window_closed(const QString& window_name);
  // Gives the window just opened the focus, in its first field, when it has none yet.
  static void take_focus(QWidget* window);
  void update_work_area();

  AppContext& ctx_;
  const WindowRegistry& registry_;
  QMdiArea* mdi_;
  QObject* menu_escape_; // gives the keyboard back on Esc in a menu of the bar
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, bool> allowed_;              // by design and by the user's rights
  QHash<QString, int> held_;                  // items disabled by open windows
  QHash<QString, QPointer<QWidget>> open_;    // open module windows by window name
  bool ending_ = false;
  bool checking_month_ = false;               // the salary month's check is under way
  bool closed_ = false;
  int background_ = 101;
};
