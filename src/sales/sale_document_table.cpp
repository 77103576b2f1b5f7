// The line table, the totals and the footer of the sale documents.
#include "common/app_context.h"
#include "common/value_format.h"
#include "sales/sale_document_run.h"

namespace sales {

QString SaleDocumentRun::num(double value, int width, int decimals, const QString& zero) const
{
  return FORMAT_COLUMN(ctx_, Value(value), width, ColumnOptions{decimals, 0, 0, zero});
}

QString SaleDocumentRun::cell(int row, int column) const
{
  return doc_.grid->TextMatrix(row, column);
}

double SaleDocumentRun::cell_number(int row, int column) const
{
  return Value(cell(row, column)).toDouble();
}

// The code joins the item's name when the document has a code column and the code's number is
// above 100000: "Shirt" with 123456 becomes "Shirt (123456)", while 100000 adds nothing. The line
// rows measure and wrap this longer text, so the code can cause a continuation row.
QString SaleDocumentRun::description(int row) const
{
  QString d = cell(row, doc_.item_column);
  if (doc_.code_column >= 1 && cell_number(row, doc_.code_column) > 100000)
    d += QStringLiteral(" (") + cell(row, doc_.code_column) + u')';
  return d;
}

// A bill-to party without a state code counts as inter-state. headings and line_rows both ask
// here, which keeps the heading and the figures under it in the same layout.
bool SaleDocumentRun::intra_state() const
{
  return bill_to_.state_code && *bill_to_.state_code == ctx_.STATE_CODE;
}

bool SaleDocumentRun::currency_shown() const
{
  return foreign_ || doc_.currency != company("CURRENCY").toString();
}

// The blanks inside the literals place each word over its column, so a changed column width in
// line_rows, sale_line_gst or sale_line_vat needs the same change here.
void SaleDocumentRun::headings()
{
  if (!is_sale_kind(doc_.kind)) {
    font(10, 2);
    text(QStringLiteral("Sl.                  Item Name                Quantity HSN Code"), 0.27, 8.15);
    return;
  }
  const QString amount = currency_shown() ? QStringLiteral("Amount ") + doc_.currency : QStringLiteral("   Amount  ");
  if (!is_gst()) {
    font(10, 2);
    text(QStringLiteral("Sl                                Sale                          Taxable      VAT         Total   "),
         0.27, 8);
    text(QStringLiteral("No       Item Description         Price  Qty   Rate   Discount   Value    @   Amount  ") + amount,
         0.27, 8.3);
    return;
  }
  font(8, 2);
  if (intra_state()) {
    text(QStringLiteral("Sl                        Sale                              Taxable       SGST          CGST          CESS        Total  "),
         0.27, 8);
    text(QStringLiteral("No   Item Description     Price   Qty     Rate   Discount    Value     @   Amount    @   Amount    @   Amount    Amount  "),
         0.27, 8.3);
  } else {
    text(QStringLiteral("Sl                                  Sale                             Taxable      IGST            CESS           Total   "),
         0.27, 8);
    text(QStringLiteral("No.       Item Description       . Price . Qty .   Rate  .Discount.   Value  .  @ .  Amount  .  @ .  Amount  .")
           + amount,
         0.27, 8.3);
  }
}

// Hidden grid rows, whose height is 0, and rows without a quantity are left out; a negative
// quantity still counts as a line.
bool SaleDocumentRun::printed(int row) const
{
  return doc_.grid->RowHeight(row) > 0 && cell_number(row, doc_.quantity_column) != 0;
}

// Must run once for each line written. The taxable value uses the same formula as the line rows,
// so 3 pieces at 200 less a discount of 50 add 550.
void SaleDocumentRun::add_to_totals(int row)
{
  const double quantity = cell_number(row, doc_.quantity_column);
  const double discount = cell_number(row, doc_.discount_column);
  totals_.quantity += quantity;
  totals_.discount += discount;
  totals_.taxable += quantity * cell_number(row, doc_.rate_column) - discount;
  totals_.grand += cell_number(row, doc_.total_column);
  // Tax cells come in pairs from the tax column on, the rate first and its amount next, so the
  // amounts sit at the odd offsets. The VAT form has a single pair.
  const int t = doc_.tax_column;
  if (is_gst()) {
    totals_.sgst += cell_number(row, t + 1);
    totals_.cgst += cell_number(row, t + 3);
    totals_.igst += cell_number(row, t + 5);
    totals_.cess += cell_number(row, t + 7);
  } else {
    totals_.vat += cell_number(row, t + 1);
  }
}

// Builds the text rows of a line without writing them, so that write_line can add up their depth
// first. Each row holds the step down from the row before, the font size, the left edge and the
// text.
QList<LineRow> SaleDocumentRun::line_rows(int row) const
{
  if (!is_sale_kind(doc_.kind))
    return {{0.4, 10, 0.27,
             num(row, 3, 0, QStringLiteral("-")) + u' ' + aligned(cell(row, doc_.item_column), 41, "L")
               + num(cell_number(row, doc_.quantity_column), 9, 2, QStringLiteral("0")) + u' '
               + aligned(cell(row, doc_.hsn_column), 8, "CR")}};
  if (is_gst())
    return sale_line_gst(row, intra_state());
  return sale_line_vat(row);
}

// A line is written whole on one page: when its last row would fall below the table, the page
// breaks before it. Its rows are recorded by the last one, which the frame rules under.
void SaleDocumentRun::write_line(int row)
{
  const QList<LineRow> rows = line_rows(row);
  double depth = 0;
  for (const LineRow& r : rows)
    depth += r.advance;
  // With y_ at 24.5, a GST line whose rows advance 0.4, 0.3 and 0.4 would end at 25.6, past the
  // limit of 25.15, so the page breaks first. While no line is recorded there is no break, however
  // tall the line is.
  if (!line_positions_.isEmpty() && y_ + depth > lowest_line_row())
    page_break(row);
  // Added after a possible page break, so that during the break totals_ covers just the lines
  // before this one.
  add_to_totals(row);
  for (const LineRow& r : rows) {
    y_ += r.advance;
    font(r.size, 0);
    text(r.text, r.x, y_);
  }
  line_positions_ << y_;
}

// The last row of a line stays clear of the band below the table: the totals of the sale kinds, the
// total line of the other kinds.
double SaleDocumentRun::lowest_line_row() const
{
  // The frame rules 0.05 below a line's last row: 25.15 puts that ruling at 25.2, above the
  // horizontal at 25.25, and 24.3 puts it at 24.35, above the one at 24.45.
  return is_sale_kind(doc_.kind) ? 25.15 : 24.3;
}

// The first row carries the figures; the rest of the description, the HSN code and the serial
// numbers follow in rows of their own. The intra-state layout has three tax pairs instead of two
// and makes room with a narrower description and narrower tax amounts.
QList<LineRow> SaleDocumentRun::sale_line_gst(int row, bool intra) const
{
  const int width = intra ? 21 : 30; // the description's width
  const int t = doc_.tax_column;
  const Value desc(description(row));
  const double quantity = cell_number(row, doc_.quantity_column);
  const double discount = cell_number(row, doc_.discount_column);
  const double taxable = quantity * cell_number(row, doc_.rate_column) - discount;
  const QString zero = QStringLiteral("0"), dash = QStringLiteral("-");
  QString line = num(row, 2, 0, dash) + u' ' + WRAP_LINE(desc, 1, width)
                 + num(cell_number(row, doc_.price_column), 8, intra ? 2 : 0, dash) + num(quantity, 6, 0, zero)
                 + num(cell_number(row, doc_.rate_column), 10, 2, zero) + num(discount, 9, 2, zero)
                 + num(taxable, 11, 2, zero);
  const int amount_width = intra ? 9 : 11;
  // Each k is the offset of a tax's rate, with the amount in the next cell: SGST 0, CGST 2, IGST
  // 4, cess 6. The order must follow the headings.
  for (int k : intra ? QList<int>{0, 2, 6} : QList<int>{4, 6})
    line += num(cell_number(row, t + k), 5, 1, zero) + num(cell_number(row, t + k + 1), amount_width, 2, zero);
  line += num(cell_number(row, doc_.total_column), intra ? 11 : 12, 2, dash);
  QList<LineRow> rows{{0.4, 8, 0.27, line}};

  const int length = static_cast<int>(desc.toString().size());
  const QList<int> continuation = intra ? QList<int>{20, 40, 60} : QList<int>{30, 60};
  // One more piece is added for each limit the length passes. Intra-state, 45 characters pass 20
  // and 40 but not 60, so pieces 2 and 3 follow; inter-state they pass 30 alone, so piece 2
  // follows.
  for (qsizetype n = 0; n < continuation.size(); ++n) {
    if (length <= continuation[n])
      break;
    rows << LineRow{!intra && n == 0 ? 0.4 : 0.3, 8, 0.27,
                    QStringLiteral("   ") + WRAP_LINE(desc, static_cast<int>(n) + 2, width)};
  }
  rows << LineRow{0.4, 8, 0.27,
                  (intra ? QStringLiteral("    HSN : ") : QStringLiteral("     HSN : ")) + cell(row, doc_.hsn_column)};
  return rows + serial_number_rows(row, intra ? 24 : 40, intra ? 10 : 5);
}

QList<LineRow> SaleDocumentRun::serial_number_rows(int row, int width, int last_line) const
{
  const Value serials(cell(row, kSerialNumberColumn).trimmed());
  QList<LineRow> rows;
  if (serials.toString().isEmpty())
    return rows;
  // Writes at most last_line rows and stops sooner at a blank piece, when the text is used up.
  for (int n = 1; n <= last_line; ++n) {
    const QString piece = WRAP_LINE(serials, n, width);
    if (n > 1 && piece.trimmed().isEmpty())
      break;
    rows << LineRow{n == 1 ? 0.4 : 0.3, 8, 0.4, QStringLiteral("   ") + aligned(piece, width, "CR")};
  }
  return rows;
}

QList<LineRow> SaleDocumentRun::sale_line_vat(int row) const
{
  const Value desc(description(row));
  const double quantity = cell_number(row, doc_.quantity_column);
  const double discount = cell_number(row, doc_.discount_column);
  const QString zero = QStringLiteral("0"), dash = QStringLiteral("-");
  QList<LineRow> rows{
    {0.4, 10, 0.27,
     num(row, 2, 0, dash) + WRAP_LINE(desc, 1, 30) + num(cell_number(row, doc_.price_column), 8, 0, dash)
       + num(quantity, 4, 0, zero) + num(cell_number(row, doc_.rate_column), 9, 2, zero) + num(discount, 9, 2, zero)
       + num(quantity * cell_number(row, doc_.rate_column) - discount, 10, 2, zero)
       + num(cell_number(row, doc_.tax_column), 4, 1, zero) + num(cell_number(row, doc_.tax_column + 1), 10, 2, zero)
       + num(cell_number(row, doc_.total_column), 11, 2, dash)}};
  // A description of 45 characters takes a second row and one of 61 a third, for a depth of 0.4 +
  // 0.4 + 0.3 = 1.1.
  const int length = static_cast<int>(desc.toString().size());
  if (length > 30)
    rows << LineRow{0.4, 10, 0.27, QStringLiteral("  ") + WRAP_LINE(desc, 2, 30)};
  if (length > 60)
    rows << LineRow{0.3, 10, 0.27, QStringLiteral("  ") + WRAP_LINE(desc, 3, 30)};
  return rows;
}

} // namespace sales
