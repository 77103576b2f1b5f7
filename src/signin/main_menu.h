#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's menu bar as data: every menu and item with its caption, design state and the
// window it opens, with what the item sets on that window before it is shown.

struct MenuDef {
  QString name;
  QString caption;
  QString parent;        // empty: on the menu bar
  bool hidden = false;
  bool disabled = false;
};

struct MenuItemDef {
  QString name;
  QString caption;
  QString menu;             // the menu it belongs to; empty: on the menu bar itself
  QString shortcut;
  QString window;           // empty: the item does nothing
  QString window_caption;   // set on the window before it is shown
  QString heading;          // set on the window's LBL_HD
  QStringList hide_controls;
  QStringList disable_controls;
  bool hidden = false;
  bool disabled = false;
};

// Menus and sub-menus, in menu-bar order (a sub-menu follows the items of its parent that precede it).
const QList<MenuDef>& main_menus();
// Items in menu order.
const QList<MenuItemDef>& main_menu_items();
const MenuItemDef* find_menu_item(const QString& name);

// The items a window disables while it is open (its own item, or the items that open it).
QStringList items_disabled_while_open(const QString& window_name);

// Windows that belong to the sign-in itself and need no registration.
inline const QString kPasswordWindow = QStringLiteral("FRM_LOGIN_PASSWORD");
inline const QString kSignOutItem = QStringLiteral("MENU_SIGN_OUT");

// Menus and items that change for companies above 8000.
struct VariantChange {
  QString name;
  QString caption;   // empty: unchanged
  bool hide = false;
};
QList<VariantChange> country_variant_changes(int company);

// The status tip of the items the menu table disables: the system has no window for them.
inline const QString kNoWindowTip = QStringLiteral("The system has no window for this item.");

// The background picture for a main window of this size in pixels (101 to 113).
int background_bitmap(int width, int height);
