#pragma once

#include <QWidget>

// A red frame drawn around a field that was refused (a value that must be filled or corrected),
// so that the user sees which field a message is about. It stands beside the field in the field's
// parent, follows the field as it moves, lets every click through, and goes with the field.
class RefusalMark final : public QWidget {
  Q_OBJECT
public:
  explicit RefusalMark(QWidget* field);
  QWidget* field() const { return field_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void follow();

  QWidget* field_;
};
