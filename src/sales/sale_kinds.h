#pragma once

#include <QString>

// The document kinds of the sale documents and what each kind prints: titles, number labels,
// stamps, layouts and file names. The GST and the VAT form differ in how they treat the kinds
// that contain "Production".
namespace sales {

enum class DocumentForm { Gst, Vat };

// "Sale" and "Sale Return": tax columns, amounts, the bank block.
bool is_sale_kind(const QString& kind);
// The kinds printed as a production slip (receiver block, party name centred).
bool is_production_slip(DocumentForm form, const QString& kind);
// The kinds that carry the production labels and stamps.
bool has_production_labels(const QString& kind);

QString page_title(DocumentForm form, const QString& kind, bool foreign_party);
QString number_label(DocumentForm form, const QString& kind);
// The stamp of large rotated words, empty for kinds without one.
struct Stamp {
  QString words[3];
  double x[3], y[3];
};
bool stamp_of(const QString& kind, Stamp* stamp);

// The PDF's title ("company - TAX INVOICE Number.12/A  Dated.05-Mar-19").
QString document_title(DocumentForm form, const QString& kind, const QString& company, const QString& number,
                       const QString& date_text);
// The file name in the reports folder: heading word, number, "_" and the first 10 characters of
// the party's name, without blanks, quotes, full stops, commas and slashes, and ".PDF".
QString document_file_name(DocumentForm form, const QString& kind, const QString& number, const QString& party_name);

} // namespace sales
