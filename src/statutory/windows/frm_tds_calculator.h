#pragma once

#include "common/windows/entry_window.h"
#include "statutory/income_tax_worksheet.h"

#include <QHash>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;

// "TDS Calculator": a stand-alone worksheet of one person's income tax for the financial year.
// The figures live in the boxes only; nothing is read from or written to the database.
class FRM_TDS_CALCULATOR final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_TDS_CALCULATOR(AppContext& ctx);

  QLabel* LBL_FY;
  QLineEdit* TXT_NAME;
  QLineEdit* TXT_PAN;
  QComboBox* CMB_CITY;
  QDateEdit* DTP_DOB;
  QLabel* LBL_AGE;

  // An amount box or a result box of the worksheet by its name ("TXT_DEDUS80C_3", "LBL_FinalTaxPayable").
  QLineEdit* amount_box(const QString& name) const { return amounts_.value(name); }
  QLabel* result_box(const QString& name) const { return results_.value(name); }

private:
  // One row of a column: its caption and the boxes beside it (empty names: no box).
  struct Row {
    const char* caption;
    QString amount;
    QString eligible;
    QString allowed;
  };
  static QList<Row> income_rows();
  static QList<Row> deduction_rows();
  static QList<Row> final_tax_rows();
  void lay_out();
  void check_person_fields();
  QWidget* column(const QString& frame, const QStringList& headings, const QList<Row>& rows, bool with_eligible);
  QWidget* person_strip();
  bool amount_left(const QString& box);
  bool birth_date_left();
  void RECALCULATE_WORKSHEET();

  TaxWorksheet sheet_;
  QHash<QString, QLineEdit*> amounts_;
  QHash<QString, QLabel*> results_;
};
