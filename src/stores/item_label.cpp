/*
 * Looks an item up by name, lays its label out as EPL2 commands and leaves them in a file of the
 * signed-in user. PRINT_ITEM_LABEL gathers the database row and the request into an ItemLabel, and
 * item_label_epl2 turns that into text without touching database or disk. The file goes to the
 * desktop only after it has been closed without error.
 */
#include "stores/item_label.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "stores/stock_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>


namespace stores {
namespace {

QString epl2_quoted(QString text)
{
  // Backslashes are doubled before the quotes are escaped; the other way round, the backslash just
  // put before a quote would be doubled too. The text 5" pipe goes out as "5\" pipe".
  text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
  return u'"' + text + u'"';
}

// A command followed by its text in quotes, then the empty line that separates the commands.
void add_text(QStringList& lines, const char* command, const QString& text)
{
  lines << QString::fromLatin1(command) + epl2_quoted(text) << QString();
}

// The user's label file: the sign-in name, kept to letters, digits and hyphens, in its name.
QString label_file_name(const AppContext& ctx)
{
  QString user = ctx.DCMB_USERNAME;
  // Dots, slashes and blanks all become underscores, so the name cannot lead to another folder:
  // "store.2" gives STBC-store_2.TXT.
  user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("_"));
  return install_path(QStringLiteral("REPORTS/STBC-%1.TXT").arg(user.isEmpty() ? QStringLiteral("USER") : user));
}

} // namespace

QString item_label_epl2(const ItemLabel& label)
{
  // The empty first entry makes the text begin with CR LF, ahead of the first setting.
  QStringList lines{QString()};
  for (const char* setting : {"I8,1,001", "q812", "S4", "OD,N", "JB", "WN", "D10", "ZT", "Q387,25", "N"})
    lines << QString::fromLatin1(setting);
  add_text(lines, "A773,383,2,3,1,1,N,", label.company_name);
  add_text(lines, "A798,332,2,3,1,1,N,", label.item);
  lines << QStringLiteral("LO214,298,584,1") << QString();
  const char* const detail_lines[] = {"A785,282,2,1,1,1,N,", "A785,264,2,1,1,1,N,", "A785,246,2,1,1,1,N,",
                                      "A785,228,2,1,1,1,N,", "A785,210,2,1,1,1,N,"};
  for (int i = 0; i < 5; ++i)
    add_text(lines, detail_lines[i], WRAP_LINE(Value(label.detail), i + 1, 55).trimmed());
  lines << QStringLiteral("LO112,31,2,317") << QString();
  add_text(lines, "A773,168,2,2,1,1,N,", QStringLiteral("BIN : ") + label.bin);
  add_text(lines, "A443,143,2,2,1,1,N,", QStringLiteral("DOP : ") + label.purchase_date);
  lines << QStringLiteral("LO214,184,584,1");
  add_text(lines, "B709,94,2,1,2,4,51,N,", label.barcode);
  add_text(lines, "A629,38,2,2,1,1,N,", label.barcode);
  lines << QStringLiteral("LO214,119,2,178") << QString();
  add_text(lines, "A18,246,3,2,1,1,N,", QStringLiteral("Batch No"));
  // The heading "Batch No" is already in the list, so a label without a batch still carries it. An
  // expiry of 31 March 2027 prints as 03/2027, and an invalid date prints nothing after "Exp.".
  if (!label.batch.isEmpty()) {
    add_text(lines, "B37,361,3,1,3,6,38,N,", label.batch);
    add_text(lines, "A81,361,3,2,1,1,N,", label.batch + QStringLiteral("  Exp. ") + label.expiry.toString(QStringLiteral("MM/yyyy")));
  }
  lines << QStringLiteral("LO214,120,584,1") << QString();
  add_text(lines, "A120,246,3,2,1,1,N,", QStringLiteral("Quantity"));
  add_text(lines, "B138,297,3,1,2,4,38,N,", plain_quantity(label.quantity));
  add_text(lines, "A182,234,3,2,1,1,N,", plain_quantity(label.quantity));
  lines << QStringLiteral("P%1").arg(label.labels) << QString();
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString PRINT_ITEM_LABEL(AppContext& ctx, const LabelRequest& request)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT item, itemdetail, bin, barcode FROM stname WHERE item = $1 ORDER BY rowpos LIMIT 1"),
    {Value(request.item_name)});
  // The row count is tested before the barcode is read, since an item not found has no row 0.
  if (request.labels <= 0 || r.rows() == 0 || r.text(0, 3).isEmpty())
    return {};
  // The values are matched to the fields by position, and the first seven are all texts: two of
  // them swapped would still compile and print in each other's place.
  const ItemLabel label{ctx.mCOMPANY_NAME, r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), request.purchase_date,
                        request.batch, request.expiry, request.quantity, request.labels};
  const QString path = label_file_name(ctx);
  QDir().mkpath(QFileInfo(path).absolutePath());
  AnsiTextWriter file(path);
  if (file.open())
    file.write(item_label_epl2(label));
  if (!file.close()) {
    // Nothing goes to the printer, and the label written before stays as it was.
    SHOW_MESSAGE(ctx, 1, file.error());
    return {};
  }
  ctx.desktop->open_file(path);
  return path;
}

} // namespace stores
