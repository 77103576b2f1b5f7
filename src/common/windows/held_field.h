#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Puts the focus on a field that the user is to correct, with its text selected, so that what is
// typed next replaces it.
void take_focus_with_text_selected(QWidget* field);

// While a field that could not be left is marked, it keeps the keyboard. The desktop gives the
// focus back to a window that a message box made inactive, and not always to the field that had
// it: a field of the window that gets the focus so (as the window becomes active again, not by the
// user's Tab or click, nor by the window's own handlers) hands it back at once (the keys typed
// meanwhile wait in the program's queue of input until it has). Made by the window as it marks the
// field, deleted as the mark goes.
class HeldField final : public QObject {
public:
  HeldField(QWidget* window, QWidget* field);
  ~HeldField() override;
  QWidget* field() const { return field_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void take_back();

  QWidget* window_;
  QPointer<QWidget> field_;
  QPointer<QWidget> stray_;
  bool activating_ = false; // the window is becoming active again: focus moves now are the desktop's
};
