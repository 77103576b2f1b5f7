#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// What a delivery note prints: the lines of one bottling document, each with its product, its
// party and its transporter, and the signed-in company's own particulars.

namespace bottling_documents {

struct DocumentKey {
  int company = 0;
  QString kind; // BOTTLE.FILL_EMPTY
  QString series;
  int number = 0; // BOTTLE.SN
};

// One line of the document. Null numbers read as 0 unless a member is optional; texts as empty.
struct DeliveryNoteRow {
  // document (the same on every line)
  QString kind;
  QString series;
  int sn = 0;
  QDate edt;
  QString etm;
  // party
  QString party_name;
  QString add1, add2, city, state;
  QString party_gst_no;
  QString party_tin; // the party's local sales-tax number
  QString party_cst; // the party's central sales-tax number
  QString state_code;
  bool purc_gst_b4_disc = false;
  // transport, forms, gate entry and the party's challan
  QString transporter, driver, vehno, ftype, form;
  QString gefy;
  QString geno;
  QDate gedt;
  QString chno;
  QDate chdt;
  double fuc = 0, boc = 0, cac = 0;
  // product
  QString product_name, pack_name, hsn_code;
  double bottle_deposit = 0, shell_deposit = 0;
  std::optional<double> empty_tax_pcnt;
  // quantities
  double complete = 0, bottle = 0, shell = 0;
  std::optional<double> pack_column;
  double leak = 0, burst = 0, brkbot = 0, brkcas = 0, rejbot = 0, rejcas = 0, shortbot = 0, shortcas = 0, expbot = 0,
         openbs = 0;
  // rates per case and tax percentages
  double filledrate = 0, frtin = 0, discount = 0;
  double sgst_pcnt = 0, cgst_pcnt = 0;
  std::optional<double> igst_pcnt, cess_pcnt;
  double tcspcnt = 0;
  // amounts
  double filledamt = 0, frtinamt = 0, bedamt = 0, sedamt = 0, edcessamt = 0, shedcessamt = 0, frtamt = 0, rocamt = 0,
         discountam = 0, lstamt = 0, cstamt = 0, othertaxamt = 0, taxcessamt = 0, schgamt = 0, tcsamt = 0, emptyamt = 0;
  QString pty_name;

  // Bottles a case; a missing (or zero) pack counts as one bottle a case.
  double pack() const { return pack_column.value_or(1) > 0 ? pack_column.value_or(1) : 1; }
  // The four GST percentages added, Nulls as 0.
  double tax_pcnt() const { return sgst_pcnt + cgst_pcnt + igst_pcnt.value_or(0) + cess_pcnt.value_or(0); }
  // Cases and loose bottles as cases.
  double cases_equivalent() const { return complete + bottle / pack(); }
  // Every amount head of the line, the discount taken off.
  double stored_total() const;
};

// The quantity fields of an item row as they are stored, Null kept: the pre-GST note prints a
// Null one as blanks where the GST note prints it as 0.
struct ShownQuantities {
  std::optional<double> complete, bottle, shell, leak, burst, brkbot, brkcas, rejbot, rejcas, shortbot, shortcas,
    expbot, openbs, emptyamt;
};

// The two notes: the GST note (landscape PDF) and the note of the years before GST (portrait PDF).
// Their printer texts share one layout and differ in what some columns add up.
enum class NoteForm { Gst, PreGst };

// The lines of a document as the note of that form reads them: $1 the company, $2 the kind, $3 the
// series and $4 the number. Each column stands under the name the row map reads it by.
QString delivery_note_query(NoteForm form);
const db::RecordMap<DeliveryNoteRow>& delivery_note_row_map();
const db::RecordMap<ShownQuantities>& shown_quantities_map();

// The lines of a document with their quantity fields as the note shows them, one for one.
struct DocumentLines {
  QList<DeliveryNoteRow> rows;
  QList<ShownQuantities> shown;
};

// The signed-in company as a delivery note prints it: the company row and the control row.
struct DeliveryNoteCompany {
  int number = 0;
  QString name;
  QString address, telephone, state, currency;
  QString tinno, gst_no, cst_no, lst_name, lst_no;
};

// The document's lines in the order they were entered; empty when there is no such document.
// Every value goes to the server as a bound parameter.
QList<DeliveryNoteRow> read_delivery_note_rows(db::Connection& conn, const DocumentKey& key);
// The same as the note of that form shows them. The GST note names products and pack sizes from
// the product master and shows the quantities as numbers; the pre-GST note names them from the
// product and pack-size lists of the parameters and shows the quantities as stored. A line whose
// product or pack size has no name there is not a line of the document.
DocumentLines read_document_lines(db::Connection& conn, const DocumentKey& key, NoteForm form);

DeliveryNoteCompany delivery_note_company(const AppContext& ctx);

} // namespace bottling_documents
