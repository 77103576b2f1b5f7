/*
 * Writes the page header and single lines of a printer text file, with control characters placed
 * inside the text to switch the print width and feed pages.
 */
#include "common/printer_page.h"

#include "common/app_context.h"
#include "common/texts.h"
#include "common/value_format.h"

namespace {

constexpr QChar kCondensedOn = QChar(15);
constexpr QChar kCondensedOff = QChar(18);
constexpr QChar kFormFeed = QChar(12);

QString company_address(const AppContext& ctx)
{
  // The address can be read only from a current row that has the field; otherwise the header gets
  // a blank address line.
  const Recordset& company = ctx.RS_BRIMVALETTA;
  if (!company.is_open() || company.eof() || company.bof() || !company.HasField(QStringLiteral("COMPANY_ADDRESS")))
    return {};
  return company.Fields(QStringLiteral("COMPANY_ADDRESS")).toString();
}

} // namespace

void PRINT_PAGE_HEADER(const AppContext& ctx, AnsiTextWriter& file, int page, int width)
{
  if (ctx.APP_NAME.isEmpty())
    return;
  // The clock is read once, so date and time agree even at midnight.
  const QDateTime now = ctx.clock->now();
  file.write_line(kCondensedOn + QStringLiteral("Brimvaletta-") + user_locale(ctx).toString(now.date(), QLocale::ShortFormat)
                  + u'-' + now.time().toString(QStringLiteral("HH:mm")));
  file.write_line(u"");
  QString name = ctx.mCOMPANY_NAME;
  // The form feed comes after the stamp line, so for a page above 0 the stamp ends the previous
  // sheet and the company name opens the new one.
  file.write_line((page > 0 ? QString(kFormFeed) : QString()) + kCondensedOff + ALIGN_TEXT(name, width, QStringLiteral("C"), 1));
  file.write_line(ALIGN_TEXT(company_address(ctx), width, QStringLiteral("C"), 0));
  file.write_line(u"");
}

void PRINT_LINE(AnsiTextWriter& file, const QString& text, const QString& prefix, const QString& suffix)
{
  file.write_line(prefix + text + suffix);
}
