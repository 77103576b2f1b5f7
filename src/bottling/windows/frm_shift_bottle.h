#pragma once

#include "common/windows/entry_window.h"

#include <QDate>

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Shift Bottling Date" / "Shift Transport Load Date": a frame of the maintenance window that moves
// one bottling document to another day and number, or one transport load to another day. The
// document is looked up first; its day, as found, is what the shift moves it from.
class FRM_SHIFT_BOTTLE final : public EntryWindow {
  Q_OBJECT
public:
  enum class Mode { Document, TransportLoad };
  FRM_SHIFT_BOTTLE(AppContext& ctx, Mode mode);

  QComboBox* CMB_SHIFT_BOTTLE;
  QComboBox* CMB_SHIFT_BOTTLE_SERIES;
  std::array<QLineEdit*, 2> TXT_SHIFT_BOTTLE_SN; // the number to move, the number to move it to
  QLabel* LBL_SHIFT_BOTTLE_FEDT;
  QDateEdit* DTP_SHIFT_BOTTLE_TEDT;
  QPushButton* BTN_SHIFT_BOTTLE_DOC;
  QPushButton* BTN_SHIFT_BOTTLE_CLOSE;

  void BTN_SHIFT_BOTTLE_DOC_Click();
  void BTN_SHIFT_BOTTLE_CLOSE_Click();

private:
  // The kind code of the listed kind typed, or empty after telling the user it is none.
  QString chosen_kind();
  bool kind_valid();
  bool series_valid();
  bool number_found();
  bool date_valid();
  QString year_text() const;
  int number(int box) const;

  // The document the look-up found: its kind, series, number and day.
  struct Found {
    QString kind;
    QString series;
    int sn = 0;
    QDate day;
  };
  Found current() const;

  Mode mode_;
  Found found_;
};
