#include "common/window_registry.h"

void WindowRegistry::add(const QString& window_name, Factory factory)
{
  factories_.insert(window_name, std::move(factory));
}

bool WindowRegistry::contains(const QString& window_name) const
{
  return factories_.contains(window_name);
}

QWidget* WindowRegistry::create(const QString& window_name, AppContext& ctx) const
{
  const auto it = factories_.constFind(window_name);
  return it == factories_.constEnd() || !*it ? nullptr : (*it)(ctx);
}

QStringList WindowRegistry::names() const
{
  QStringList list = factories_.keys();
  list.sort();
  return list;
}
