#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// The income-tax worksheet of one person for a financial year: every figure is the text of a box
// of the worksheet window, named as the window names it (an indexed box "TXT_DEDUS80C(3)" as
// "TXT_DEDUS80C_3"), and a box's cap is its tag. Nothing is read from or written to the database.

class TaxWorksheet {
public:
  // The figures and caps the window opens with: the opening amounts, empty results, age "100".
  static TaxWorksheet opening();

  QString text(const QString& box) const { return texts_.value(box); }
  void set_text(const QString& box, const QString& text) { texts_.insert(box, text); }
  // The number a box's text begins with; 0 when it begins with none.
  double value(const QString& box) const;
  // A box's cap; 0 when it has none.
  double tag(const QString& box) const { return tags_.value(box); }
  void set_tag(const QString& box, double cap) { tags_.insert(box, cap); }

private:
  QHash<QString, QString> texts_;
  QHash<QString, double> tags_;
};

// The name of box `index` of an indexed group ("TXT_DEDUS80C", 3 → "TXT_DEDUS80C_3").
QString indexed_box(const QString& group, int index);

// The input amount boxes, whose leaving recomputes the worksheet, in the window's order.
const QStringList& worksheet_amount_boxes();
// The result boxes, which the computation writes.
const QStringList& worksheet_result_boxes();

// The age shown for a date of birth: the years from the year of birth to the year of the financial
// year's last day (born in 1964, a year ending in 2025: 61).
int worksheet_age(const QDate& birth, const QDate& year_to);

// The age from which the senior citizens' slab and deduction limits apply, on the worksheet's count.
inline constexpr int kSeniorAge = 61;
inline constexpr int kSuperSeniorAge = 81;
// The savings-interest deduction (80TTA row) allowed to a person below the senior age; seniors get
// the row's tag.
inline constexpr double kSavingsInterestCap = 10000;

// Recomputes every result box and normalised input box from the input boxes, their caps, the city
// and the age.
void RECALCULATE_WORKSHEET(TaxWorksheet& sheet);

// The tax on the total income (LBL_Final_TotalIncomeAllowed) by the age band of LBL_AGE.
double SLAB_TAX(const TaxWorksheet& sheet);

// A result as a box shows it: no grouping, "-" before a negative amount, no decimals for a whole
// amount.
QString worksheet_number(double value);
