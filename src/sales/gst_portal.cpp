/*
 * Opens GST web pages in the browser, finds state codes and checks that the company's GST data is
 * filled in. Both page functions share open_page and differ only in the default address. The state
 * functions read the states kept in the parameter table, and CHECK_GST_DATA may also write to it
 * before it reports what is missing.
 */
#include "sales/gst_portal.h"

#include "common/app_context.h"
#include "sales/sales_context.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcGstCheck, "brim.sales.gst")

const QString kEwayBillLogin = QStringLiteral("https://ewaybillgst.gov.in/login.aspx");
const QString kEinvoiceHome = QStringLiteral("https://einvoice1.gst.gov.in/");

// Encoding keeps a parameter in one piece: "A&B" becomes "A%26B", so its & cannot start another
// parameter. The result is plain ASCII, which makes the Latin-1 conversion exact.
QString encoded(const QString& parameter)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(parameter));
}

// Builds the address in the caller's variable, so the full address comes back even when it is
// refused. Pass a fresh address each time, as reusing the variable would append the parameters
// again.
long open_page(AppContext& ctx, QString& address, const QString& first, const QString& second, const QString& home)
{
  if (address.isEmpty())
    address = home;
  if (!first.isEmpty()) {
    address += QStringLiteral("?param1=") + encoded(first);
    if (!second.isEmpty())
      address += QStringLiteral("&param2=") + encoded(second);
  }
  // An address from data is handed to the browser only when it is a web page: a file or program
  // address would run or show something else on this computer.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A scheme alone is not enough: the address must also parse strictly and name a host.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    ctx.ui->message_box(QStringLiteral("Only web pages (http or https addresses) can be opened:\n") + address,
                        msgbox::OkOnly | msgbox::Exclamation, QStringLiteral("Open Web Page"));
    return kPageNotOpened;
  }
  return ctx.desktop->open_url(address) ? kPageOpened : kPageNotOpened;
}

// The code of a listed state, trimmed; none when the state is not listed. Names are compared
// without regard to case and surrounding blanks, as users type them in either list.
std::optional<QString> state_code(AppContext& ctx, const QString& state)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT COALESCE(line1,'0') FROM parameter WHERE type='U' AND UPPER(TRIM(description))=UPPER(TRIM($1))"),
    {Value(state)});
  // "Not listed" is kept apart from an empty code, because look_up leaves the caller's code alone
  // only in the first case.
  if (r.rows() == 0)
    return std::nullopt;
  // A null LINE1 reads as "0" and counts as a code in RESOLVE_STATE_CODES; an empty one stays
  // empty and leaves room for the fallbacks there.
  return r.text(0, 0).trimmed();
}

void look_up(AppContext& ctx, const QString& state, QString& code)
{
  if (const auto found = state_code(ctx, state))
    code = *found;
}

} // namespace

long OPEN_WEB_PAGE(AppContext& ctx, QString& address, const QString& first, const QString& second)
{
  return open_page(ctx, address, first, second, kEwayBillLogin);
}

long OPEN_EINVOICE_PAGE(AppContext& ctx, QString& address, const QString& first, const QString& second)
{
  return open_page(ctx, address, first, second, kEinvoiceHome);
}

void RESOLVE_STATE_CODES(AppContext& ctx, QString& first_party, QString& second_party, QString& first_code,
                         QString& second_code, const QString& first_state, const QString& second_state)
{
  if (second_party.isEmpty())
    second_party = first_party;
  // Both lookups come before the fallbacks, so a code is borrowed only when a party has none of
  // its own: "" and "08" become "08" for both, while two different codes stay as they are.
  look_up(ctx, second_state, second_code);
  look_up(ctx, first_state, first_code);
  if (first_code.isEmpty() && !second_code.isEmpty())
    first_code = second_code;
  else if (second_code.isEmpty() && !first_code.isEmpty())
    second_code = first_code;
  else if (first_code.isEmpty() && second_code.isEmpty()) {
    // Starts empty, so both codes stay empty when the company's state is not listed.
    QString company_code;
    look_up(ctx, sales::company_field(ctx, QStringLiteral("COMP_STATE")).toString(), company_code);
    first_code = second_code = company_code;
  }
}

bool CHECK_GST_DATA(AppContext& ctx)
{
  QStringList missing;
  if (sales::company_field(ctx, QStringLiteral("COMP_STATE")).toString().isEmpty())
    missing << QStringLiteral("STATE LOCATION OF COMPANY Not defined in SYSTEM -> COMPANY INFORMATION");
  if (sales::control_field(ctx, QStringLiteral("GST_NO")).toString().isEmpty())
    missing << QStringLiteral("GST Number Not defined in SYSTEM -> FACTORY INFORMATION");
  // Each step goes on after a failure; a count that cannot be read counts as states without codes.
  bool codes_missing = true;
  // Runs before the count, so that a Rajasthan row filled in here is no longer counted as lacking
  // a code. A code already present is not overwritten.
  try {
    ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE parameter SET line1='08' WHERE type='U' AND UPPER(description)='RAJASTHAN' "
                                           "AND COALESCE(line1,'')=''"));
  } catch (const db::Error& e) {
    qCWarning(lcGstCheck).noquote() << "cannot give Rajasthan its state code:" << e.message();
  }
  // Has its own try block, so the count is made even when the update failed.
  try {
    codes_missing = ctx.CS_BRIMVALETTA
                      .exec(QStringLiteral("SELECT COUNT(*) FROM parameter WHERE type='U' AND COALESCE(line1,'')=''"))
                      .value(0, 0)
                      .toInt() > 0;
  } catch (const db::Error& e) {
    qCWarning(lcGstCheck).noquote() << "cannot count the states without a code:" << e.message();
  }
  if (codes_missing)
    missing << QStringLiteral("STATE CODE not defined in SYSTEM -> PARAMETER -> STATES");
  if (missing.isEmpty())
    return true;
  // All the gaps found are shown together, one per line, so the user can fill them in one go.
  ctx.ui->message_box(missing.join(u'\n') + u'\n', msgbox::OkOnly, QStringLiteral("Data Required for GST Implementation"));
  return false;
}
