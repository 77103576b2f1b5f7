#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
struct AppContext;

// The windows that the menus of lower subsystems open but do not own: each is made by a factory
// registered under its window name (FRM_EMPLOYEE_MASTER, RPA_SALARY_SLIP ...). The program fills it
// at start-up; a menu asks it, and an item whose window is not registered stays disabled.
class WindowRegistry {
public:
  // Makes the window, not yet shown; the caller gives it a parent and shows it.
  using Factory = std::function<QWidget*(AppContext& ctx)>;

  void add(const QString& window_name, Factory factory);
  // A window that works in the mode of the menu item that opens it (one window, several items) is
  // made by the item's own factory.
  void add_for_item(const QString& menu_item, const QString& window_name, Factory factory);
  bool contains(const QString& window_name) const;
  // The new window, or nullptr when no factory is registered under the name; the factory of
  // `menu_item` when it has one.
  QWidget* create(const QString& window_name, AppContext& ctx, const QString& menu_item = {}) const;

private:
  QHash<QString, Factory> factories_;
  QHash<QString, Factory> item_factories_;
  QHash<QString, QString> item_windows_; // menu item -> the window its factory makes
};
