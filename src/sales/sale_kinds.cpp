/*
 * Turns the kind of a document, a plain string, into the wording and layout choices of the printed
 * page and of its file. The functions keep no state and work by comparing the kind, either as a
 * whole or for a word inside it, and for some kinds the form decides which of the two applies.
 * Comparisons are case-sensitive, and a kind that matches nothing is mostly treated as a delivery
 * note, so a new kind needs a look at each function here.
 */
#include "sales/sale_kinds.h"

#include "common/value_format.h"

namespace sales {
namespace {

bool contains(const QString& kind, const char* word)
{
  return kind.contains(QLatin1String(word));
}

bool is(const QString& kind, const char* word)
{
  return kind == QLatin1String(word);
}

// The file's heading word.
QString heading_word(DocumentForm form, const QString& kind)
{
  if (form == DocumentForm::Gst && contains(kind, "Production"))
    return kind;
  if (is(kind, "Sale"))
    return QStringLiteral("TAX INVOICE");
  // The GST form accepts the word anywhere in the kind, the VAT form just the exact kind.
  const bool returnable = form == DocumentForm::Gst ? contains(kind, "Returnable") : is(kind, "Returnable");
  return QStringLiteral("DELIVERY NOTE") + (returnable ? QStringLiteral(" (") + kind + u')' : QString());
}

} // namespace

bool is_sale_kind(const QString& kind)
{
  return is(kind, "Sale") || is(kind, "Sale Return");
}

bool is_production_slip(DocumentForm form, const QString& kind)
{
  // "Production Return" is therefore a production slip on the GST form but not on the VAT form.
  return form == DocumentForm::Gst ? contains(kind, "Production") : is(kind, "Production");
}

bool has_production_labels(const QString& kind)
{
  return contains(kind, "Production");
}

QString page_title(DocumentForm form, const QString& kind, bool foreign_party)
{
  if (is(kind, "Sale"))
    return QStringLiteral("TAX INVOICE") + (foreign_party ? QStringLiteral(" (EXPORT)") : QString());
  if (is(kind, "Sale Return"))
    return kind;
  // The GST form titles "Production" as "Production Issue Slip" and leaves "Production Return" as
  // it is; the VAT form prints "DELIVERY NOTE" for the latter.
  if (contains(kind, "Production")) {
    if (form == DocumentForm::Vat)
      return is(kind, "Production") ? QStringLiteral("Production Issue Slip") : QStringLiteral("DELIVERY NOTE");
    return contains(kind, "Return") ? kind : kind + QStringLiteral(" Issue Slip");
  }
  if (is(kind, "Returnable"))
    return QStringLiteral("DELIVERY NOTE (Returnable)");
  return QStringLiteral("DELIVERY NOTE");
}

QString number_label(DocumentForm form, const QString& kind)
{
  if (is(kind, "Sale"))
    return QStringLiteral("  Invoice No.");
  if (is(kind, "Sale Return") || is_production_slip(form, kind))
    return QStringLiteral("Slip Number.");
  if (is(kind, "  Returnable."))
    return QStringLiteral("Gate Pass No.");
  return QStringLiteral("Delivery Note");
}

// Fills the stamp just when it returns true; otherwise the caller's stamp keeps what it held, so
// the result must be tested first. The production test comes first and wins for a kind that
// contains that word.
bool stamp_of(const QString& kind, Stamp* stamp)
{
  if (contains(kind, "Production")) {
    *stamp = {{QStringLiteral("RAW MATERIAL"),
               contains(kind, "Return") ? QStringLiteral("RETURN FROM PRODUCTION") : QStringLiteral("ISSUED FOR PRODUCTION"),
               QStringLiteral("NOT FOR SALE")},
              {16, 17.5, 19},
              {20.5, 24.5, 20.5}};
    return true;
  }
  if (is(kind, "Returnable")) {
    *stamp = {{QStringLiteral("RETURNABLE GOODS"), QStringLiteral("NOT FOR SALE"), QStringLiteral("ONLY HIRE/JOBWORK")},
              {16, 17.5, 19},
              {22.3, 20.5, 22.7}};
    return true;
  }
  return false;
}

QString document_title(DocumentForm form, const QString& kind, const QString& company, const QString& number,
                       const QString& date_text)
{
  QString what;
  if (is_production_slip(form, kind))
    what = kind + QStringLiteral("Slip");
  else if (is(kind, "Sale"))
    what = QStringLiteral("TAX INVOICE");
  else
    what = QStringLiteral("DELIVERY NOTE") + (is(kind, "Returnable") ? QStringLiteral(" (") + kind + u')' : QString());
  return company + QStringLiteral(" - ") + what + QStringLiteral(" Number.") + number + QStringLiteral("  Dated.") + date_text;
}

QString document_file_name(DocumentForm form, const QString& kind, const QString& number, const QString& party_name)
{
  // The party's name is cut to 10 characters before the unwanted ones are removed, so fewer may
  // remain: a sale 12/A to "City Traders" gives "TAXINVOICE12A_CityTrade.PDF". The extension is
  // added last because full stops are removed.
  QString name = heading_word(form, kind) + number + u'_' + party_name.left(10);
  REPLACE_CHARS(name, QStringLiteral(" \"'.,/\\"), QString());
  return name + QStringLiteral(".PDF");
}

} // namespace sales
