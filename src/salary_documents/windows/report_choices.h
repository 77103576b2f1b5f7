#pragma once

#include "salary_documents/document_selection.h"

#include <QString>
#include <QStringList>

class QGridLayout;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// Controls the salary report windows share: the class check-lists, option buttons and the viewer
// of printer text.

// A list whose entries are chosen by clicking them, every entry chosen at the start.
QListWidget* choice_list(QWidget* parent, const QString& name);
// Fills the list, every entry chosen, an entry equal to the one before it left out.
void fill_choice_list(QListWidget* list, const QStringList& entries);
// The chosen entries; empty when all or none are chosen (the list does not narrow).
QStringList chosen_entries(const QListWidget* list);

QRadioButton* option_button(QWidget* parent, const QString& name, const QString& caption);

// The department, category, grade and level lists, side by side under their captions.
struct ClassCheckLists {
  QListWidget* department = nullptr;
  QListWidget* category = nullptr;
  QListWidget* grade = nullptr;
  QListWidget* level = nullptr;

  ClassCheckLists(QWidget* parent, const QStringList& captions);
  void fill(const ClassLists& lists);
  ClassFilter filter() const;
  QGridLayout* layout = nullptr;
};

// The report viewer of printer text: a window of its own showing the file in a fixed-width font,
// the printer's control characters left out.
class PrinterTextViewer {
public:
  explicit PrinterTextViewer(QWidget* owner);
  void show_file(const QString& path);
  QPlainTextEdit* view() const { return view_; }

private:
  QPlainTextEdit* view_;
};
