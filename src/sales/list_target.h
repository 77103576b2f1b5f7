#pragma once

#include <QString>
#include <QStringList>
#include <QStringListModel>

// The list a sales screen hands over to be filled: cleared, then items added in order.
class ListTarget {
public:
  virtual ~ListTarget() = default;
  virtual void clear() = 0;
  virtual void add_item(const QString& text) = 0;
};

// A list kept as text (the test double, and for callers that want the lines).
class TextListTarget final : public ListTarget {
public:
  void clear() override { items.clear(); }
  void add_item(const QString& text) override { items << text; }
  QStringList items;
};

// A list shown through a Qt item model (a list view of a screen).
class ModelListTarget final : public ListTarget {
public:
  explicit ModelListTarget(QStringListModel& model) : model_(model) {}
  void clear() override { model_.setStringList({}); }
  void add_item(const QString& text) override
  {
    const int row = model_.rowCount();
    model_.insertRows(row, 1);
    model_.setData(model_.index(row), text);
  }

private:
  QStringListModel& model_;
};
