#pragma once

#include "bottling_documents/column_plan.h"
#include "bottling_documents/delivery_note_data.h"
#include "bottling_documents/delivery_note_texts.h"

#include <QChar>
#include <QString>
#include <QStringList>

struct AppContext;
class AnsiTextWriter;
class DruvPDF;

// The page header of a delivery note, challan or stock-transfer advice: the title, the company,
// the number and date, the party, the transport or gate-entry block and the column headings.

namespace bottling_documents {

// Printer control characters of the dot-matrix stationery.
namespace escp {
inline constexpr QChar kEsc = QChar(27);
inline constexpr QChar kCondensedOn = QChar(15);  // SI
inline constexpr QChar kCondensedOff = QChar(18); // DC2
inline constexpr QChar kDoubleWidth = QChar(14);  // SO, to the end of the line
inline constexpr QChar kFormFeed = QChar(12);
} // namespace escp

// Output mode 1 writes the PDF form; any other the printer text, where 2 also switches pitch.
inline constexpr int kPdfMode = 1;
inline constexpr int kPitchMode = 2;

// The kind's direction in the kind table (I inward, O outward, B both; null for an unknown kind)
// and its description.
QChar kind_direction(const QString& kind);
QString kind_description(const QString& kind);

// The company's letterhead picture, or its top strip when there is no letterhead (which may be
// missing too).
QString letterhead_picture(int company);

// A day as the documents print it; nothing for a missing day.
QString short_date(const QDate& day);

// The transport blocks' labels ("Transporter Name : ") are this wide.
inline constexpr int kLabelWidth = 19;

// What a header is given besides the document line.
struct HeaderSetting {
  DeliveryNoteCompany company;
  DeliveryNoteTexts texts;
  int mode = kPdfMode;
  int duplicate = 0;
  long long load_weight = 0;
  ColumnPlan plan; // the item table's columns, which its headings follow
};

// The titles, each already centred to its width.
QString gst_pdf_title(const DeliveryNoteRow& row, int company);
QString pre_gst_pdf_title(const DeliveryNoteRow& row);
QString printer_text_title(const DeliveryNoteRow& row, int company);

// The heading lines of the printer text: wide for the other country's goods notes.
bool wide_printer_text(const QString& kind, int company);
QStringList printer_text_headings(bool wide);

// The printer-text header, line by line (without line ends).
QStringList delivery_header_text_lines(const AppContext& ctx, const DeliveryNoteRow& row, const HeaderSetting& setting);

// The GST delivery note's header on the landscape PDF page; leaves Courier bold 8 selected.
void delivery_header_gst_pdf(const AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& row,
                             const HeaderSetting& setting);

// The pre-GST delivery note's item table (column headings, rows and totals) is set in Courier bold
// of this size: its 132 columns then lie between the sides of the portrait page's frame.
inline constexpr int kPreGstTableSize = 7;

// The pre-GST delivery note's header on the portrait PDF page; leaves the item table's font
// selected.
void delivery_header_pdf(const AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& row, const HeaderSetting& setting);

// Where a header is written: the open PDF document (mode 1) or the open printer text file.
struct DeliveryOutput {
  DruvPDF* pdf = nullptr;
  AnsiTextWriter* text = nullptr;
};

// Writes the header and sets the line position: the y of the first item line on the PDF page,
// or the line count of the printer-text page.
void PRINT_DELIVERY_HEADER_GST(const AppContext& ctx, double& position, const DeliveryNoteRow& row,
                               const HeaderSetting& setting, const DeliveryOutput& output);

// The same for the pre-GST delivery note.
void PRINT_DELIVERY_HEADER(const AppContext& ctx, double& position, const DeliveryNoteRow& row,
                           const HeaderSetting& setting, const DeliveryOutput& output);

} // namespace bottling_documents
