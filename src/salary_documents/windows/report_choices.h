#pragma once

#include "common/windows/choice_lists.h"

#include <QString>
#include <QStringList>

class QGridLayout;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// Controls the salary report windows share: the class check-lists, option buttons and the viewer
// of printer text.

QRadioButton* option_button(QWidget* parent, const QString& name, const QString& caption);

// The department, category, grade and level lists, side by side under their captions.
struct ClassCheckLists {
  QListWidget* department = nullptr;
  QListWidget* category = nullptr;
  QListWidget* grade = nullptr;
  QListWidget* level = nullptr;

  ClassCheckLists(QWidget* parent, const QStringList& captions);
  QList<QListWidget*> lists() const { return {department, category, grade, level}; }
  void fill(const ClassLists& classes) { fill_class_lists(lists(), classes); }
  ClassFilter filter() const { return chosen_classes(lists()); }
  QGridLayout* layout = nullptr;
};

// The report viewer of printer text: a window of its own showing the file in a fixed-width font,
// the printer's control characters left out; Esc closes it.
class PrinterTextViewer {
public:
  explicit PrinterTextViewer(QWidget* owner);
  void show_file(const QString& path);
  QPlainTextEdit* view() const { return view_; }

private:
  QPlainTextEdit* view_;
};
