/*
 * Keeps window factories by window name and by menu item; registering the same name or item again
 * replaces the earlier factory.
 */
#include "common/window_registry.h"

void WindowRegistry::add(const QString& window_name, Factory factory)
{
  factories_.insert(window_name, std::move(factory));
}

void WindowRegistry::add_for_item(const QString& menu_item, const QString& window_name, Factory factory)
{
  item_factories_.insert(menu_item, std::move(factory));
  item_windows_.insert(menu_item, window_name);
}

bool WindowRegistry::contains(const QString& window_name) const
{
  return factories_.contains(window_name) || item_windows_.values().contains(window_name);
}

// The item's own factory goes first, but only for the window it was registered with; an empty
// factory under the name gives nullptr.
QWidget* WindowRegistry::create(const QString& window_name, AppContext& ctx, const QString& menu_item) const
{
  if (item_windows_.value(menu_item) == window_name)
    return item_factories_.value(menu_item)(ctx);
  const auto it = factories_.constFind(window_name);
  return it == factories_.constEnd() || !*it ? nullptr : (*it)(ctx);
}
