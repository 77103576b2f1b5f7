#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

// A message with a row of buttons whose captions the caller chooses. The caller calls
// SETPARAMETER, shows the window modally (exec) and reads RETINDEX. The buttons are CMD_0, CMD_1, ...
class FRM_ALERT final : public QDialog {
  Q_OBJECT
public:
  explicit FRM_ALERT(QWidget* owner = nullptr);

  // One button per caption (from the first), the message above them.
  void SETPARAMETER(const QStringList& ARR, const QString& MSG);
  // The index of the pressed button as text; "0" when none was pressed.
  QString RETINDEX() const { return QString::number(pressed_); }

private:
  void press(int index);

  int pressed_ = 0;
  QWidget* upper_box_;
  QWidget* lower_box_;
  QLabel* LBL_MESSAGE;
  QList<QPushButton*> CMD;
};
