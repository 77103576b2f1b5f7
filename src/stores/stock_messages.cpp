/*
 * Puts stock quantities into plain text and words the stores messages; the shortage box formats
 * the required quantity itself but takes the balance line ready made.
 */
#include "stores/stock_messages.h"

#include "common/app_context.h"
#include "common/services.h"

namespace stores {

QString plain_quantity(double quantity)
{
  QString text = QString::number(quantity, 'f', 6);
  // The six decimals put a point in the text, so 10.000000 loses its zeros only down to 10;
  // -0.0000001 ends as -0, hence the last test.
  while (text.endsWith(u'0'))
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

void show_shortage(AppContext& ctx, const QString& item_name, double required, const QString& balance_line)
{
  const QStringList lines{QStringLiteral("Sorry!"), item_name, QStringLiteral("Insufficient,"),
                          QStringLiteral("Required : ") + plain_quantity(required) + u',', balance_line};
  ctx.ui->message_box(lines.join(QStringLiteral("\r\n")), msgbox::OkOnly, ctx.APP_NAME);
}

QString no_warehouse_text()
{
  return QStringLiteral("The company has no warehouse. Add one to the list \"Factory/Warehouse\" (System > Parameter) first.");
}

} // namespace stores
