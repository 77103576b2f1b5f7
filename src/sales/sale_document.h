#pragma once

#include "db/db_connection.h"
#include "db/value.h"
#include "schema/account.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What a sale or order screen hands over to print one of its documents: the lines grid, the
// party, the adjustments and the document's own values.

// The screen's lines grid: row 0 is the heading, rows 1 to Rows() - 1 the lines; a row of height
// 0 is a hidden line. Cells are text; a number is read from the text's beginning.
class LinesGrid {
public:
  virtual ~LinesGrid() = default;
  virtual int Rows() const = 0;
  virtual QString TextMatrix(int row, int column) const = 0;
  virtual double RowHeight(int row) const = 0;
};

// A grid held as rows of cells (the heading row first), every row shown unless hidden.
class TableLinesGrid final : public LinesGrid {
public:
  explicit TableLinesGrid(QList<QStringList> rows = {QStringList()}) : rows_(std::move(rows)) {}
  void add_row(const QStringList& cells, bool hidden = false)
  {
    rows_ << cells;
    hidden_.resize(rows_.size());
    hidden_.last() = hidden;
  }
  int Rows() const override { return static_cast<int>(rows_.size()); }
  QString TextMatrix(int row, int column) const override { return rows_.value(row).value(column); }
  double RowHeight(int row) const override { return hidden_.value(row) ? 0 : 285; }

private:
  QList<QStringList> rows_;
  QList<bool> hidden_;
};

// A party of the document: its account with its state's GST code. What follows a "{" in the
// account's name is not printed; a pin code is printed only when above 0.
struct SaleParty : schema::Account {
  QString billto;                    // a separate bill-to account, empty when none
  // none when the state is not in the states list; "0" when its row there has no code. A state
  // listed twice takes the code one of its rows gives.
  std::optional<QString> state_code;

  // The name as printed: the text before the first "{".
  QString printed_name() const { return acname.section(u'{', 0, 0); }
};

// The bill-to account of a party (its BILLTO account, else itself) with the statement the
// documents use: blanks for a missing address, "N/A" for a missing GST number, the company's
// country for a missing country. None when the account does not exist.
std::optional<SaleParty> read_bill_to_party(db::Connection& conn, const SaleParty& party, const QString& company_country);

// The 25 values of a document, in the screens' order.
struct SaleDocument {
  QString kind;                    // "Sale", "Sale Return", "Returnable", a production kind, ...
  const LinesGrid* grid = nullptr;
  int item_column = 0, quantity_column = 0, rate_column = 0, discount_column = 0;
  int tax_column = 0;              // GST: SGST rate, amount, CGST rate, amount, IGST ..., cess ...; VAT: rate, amount
  int total_column = 0, hsn_column = 0;
  int code_column = 0;             // below 1: the grid has no item codes
  int price_column = 0;
  std::array<QString, 5> adjustment_labels;
  std::array<double, 5> adjustment_amounts{};
  QString number;
  QDate date;
  QString reference;               // order number or reference
  QString product;                 // product of a production slip; remarks of a cash party
  QString seller_state_code;       // GST form only
  QString entry_system;            // empty: this computer
  QString entry_user;              // empty: the signed-in user
  QString entry_time;              // empty: now; given: the print is a reprint
  SaleParty party;
  QString vehicle, carrier, currency;
  QString printed_number;          // empty: company number, "/", document number
};

// The column of a GST grid that holds a line's serial numbers.
inline constexpr int kSerialNumberColumn = 18;
