#pragma once

#include "bottling_documents/delivery_note_data.h"

#include <QList>
#include <QMap>
#include <QString>

// The value of each line of a GST delivery note, the document's totals, and the comparison of
// the quantity the party declared with the quantity counted.

namespace bottling_documents {

// The item-line layout a kind takes: invoice kinds one line of goods, empties kinds a line of
// bottles and a line of shells at their deposit values, every other kind one line with the
// breakage classes.
enum class ItemLayout { Invoice, Empties, Breakage };
ItemLayout item_layout(const QString& kind);

// One item line of the PDF form: its value, taxes and amount as they print, to the paise.
struct LineValue {
  double taxable = 0, sgst = 0, cgst = 0, igst = 0, cess = 0;
  double rate = 0;
  double amount = 0;
};

// What one document line adds to the page: no item line (a line of goods without cases or
// bottles), one, or two (empties: bottles first, then shells).
struct ItemValues {
  QList<LineValue> lines;
  double bottles_count = 0; // empties only
  double shells_count = 0;
  double tcs = 0;
};

// The line valued by its kind; the company is the signed-in one, whose state decides between
// SGST with CGST and IGST on empties.
ItemValues value_line(const DeliveryNoteRow& row, const DeliveryNoteCompany& company);

// What was counted of one pack size: its bottles (the full cases as their bottles, the loose ones
// and those broken, leaking, burst, rejected or open) and its shells (full, spare, broken and
// rejected).
struct PackCount {
  double bottles = 0, shells = 0;
};

struct DeliveryNoteTotals {
  double cases = 0, bottles = 0, shells = 0;
  QMap<long long, PackCount> counted_by_pack; // by bottles a case
  double leak = 0, burst = 0, brkbot = 0, brkcas = 0, rejbot = 0, rejcas = 0, expbot = 0, openbs = 0;
  double emptyamt = 0;
  double taxable = 0, sgst = 0, cgst = 0, igst = 0, cess = 0, tcs = 0;
  double stored = 0;

  double value_total() const { return taxable + sgst + cgst + igst + cess; }
  // Quantities, empties amount and stored total of every line. The GST note counts the empties
  // of its era in bottles and shells; the pre-GST note counts every line as stored.
  void add_quantities(const DeliveryNoteRow& row, int company, NoteForm form = NoteForm::Gst);
  void add_values(const ItemValues& values);
};

// The value columns of a printer-text row (and of the pre-GST note's PDF row): the net value, the
// tax percentage, the tax, the line total and the empties in whole units, the amounts as they print. The pre-GST note
// counts the secondary higher education cess in the net value and its tax percentage is the two sales taxes.
struct RowAmounts {
  double value = 0, tax_pcnt = 0, tax = 0, total = 0, surcharge = 0, empties = 0;
};
RowAmounts row_amounts(const DeliveryNoteRow& row, NoteForm form);

// The value sums of the rows; the pre-GST note's document tax also holds the surcharge.
struct RowSums {
  double value = 0, tax = 0, total = 0, empties = 0;
  void add(const RowAmounts& amounts, NoteForm form);
};

// Cases, loose bottles and shells as a clerk counts them.
struct CaseCount {
  long long cases = 0, bottles = 0, shells = 0;
  bool operator==(const CaseCount&) const = default;
};

// Whole cases made of the bottles and the shells there are: a full case needs a shell.
CaseCount normalise_count(long long bottles, long long shells, long long pack);

struct ShortageExcess {
  CaseCount counted, declared, shortage, excess;
};

// The quantity on the party's challan (first line) against the quantity counted. A case holds its
// own pack's number of bottles: each pack size counted makes its own cases, and the challan's
// loose bottles are reckoned in the first line's pack.
ShortageExcess shortage_and_excess(const DeliveryNoteTotals& totals, const DeliveryNoteRow& first);

} // namespace bottling_documents
