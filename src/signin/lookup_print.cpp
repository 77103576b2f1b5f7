/*
 * Writes a lookup list to a text file in fixed-width columns, with a title, a heading and a rule
 * above and below the rows. The widths of the description and abbreviation come from the declared
 * sizes of the table's columns, and heading and rows use the same ones so that they line up. All
 * the lines are gathered before the file is opened, so a failing query leaves an earlier file as
 * it was.
 */
#include "signin/lookup_print.h"

#include "common/ansi_text.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "db/catalog.h"
#include "signin/lookup_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The declared width of a text column of PARAMETER ("character varying(100)" gives 100).
int column_width(db::Connection& conn, const QString& column)
{
  // A type without a length in parentheses captures nothing, which converts to 0, the same result
  // as for an unknown column.
  static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
  for (const db::catalog::Column& c : db::catalog::columns(conn, QStringLiteral("parameter")))
    if (c.name == column)
      return width.match(c.type).captured(1).toInt();
  return 0;
}

QString padded(const QString& text, int width)
{
  // PAD_FIELD requires this argument; its value is not used afterwards.
  int size = 0;
  return PAD_FIELD(Value(text), size, width);
}

} // namespace

QString lookup_list_path()
{
  return install_path(QStringLiteral("REPORTS/PARALIST.TXT"));
}

bool write_lookup_list(AppContext& ctx, const LookupType& type, const QString& caption, const QString& path)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int description_width = column_width(conn, QStringLiteral("description"));
  const int abvr_width = column_width(conn, QStringLiteral("abvr"));
  const QString gap = QStringLiteral("  ");
  const auto heading_cell = [&](const char* text, int field_size) {
    ColumnOptions options;
    options.field_size = field_size;
    return FORMAT_COLUMN(ctx, Value(QString::fromLatin1(text)), 0, options);
  };

  QString heading;
  QStringList lines;
  if (type.book) {
    heading = heading_cell("Description", description_width) + gap + heading_cell("A/C CODE", abvr_width)
              + QStringLiteral("  BOOK TYPE  NUMBERING  LOCK DATE  AUTO");
    // A book's code holds its company's number, so this selects the company's books. They come in
    // row order, not by name as in the editor.
    const QList<LookupEntry> books = lookup_entry_map().select(
      conn, QStringLiteral("type = $1 AND code = $2 ORDER BY rowpos"), {Value(kBookType), Value(ctx.mCOMPANY_NUMBER)});
    // A book without a lock date passes an empty value, so no invalid date is formatted, and a
    // missing amount prints as 0.
    for (const LookupEntry& b : books)
      lines << padded(b.description, description_width) + gap + padded(b.abvr, abvr_width) + gap
                 + FORMAT_COLUMN(ctx, Value(b.line2), 9) + gap + FORMAT_COLUMN(ctx, Value(b.line3), 9) + gap
                 + FORMAT_COLUMN(ctx, b.ldate.isValid() ? Value(b.ldate) : Value(), 10) + gap
                 + FORMAT_COLUMN(ctx, Value(b.amt1.value_or(0)), 2);
  } else {
    heading = QStringLiteral("CODE  ") + heading_cell("Description", description_width) + gap
              + heading_cell("ABRIVIATION", abvr_width);
    // Codes are aligned right under the four letters of CODE: 7 gets three blanks before it. A
    // code of five digits is not cut and pushes its line one place to the right.
    for (const LookupEntry& e : list_entries(conn, type.type))
      lines << QString::number(e.code).rightJustified(4, u' ') + gap + padded(e.description, description_width) + gap
                 + padded(e.abvr, abvr_width);
  }
  // The rule is as long as the finished heading, so it follows the column widths.
  const QString rule(heading.size(), u'=');

  // The folder is created when missing; if that fails, opening the file fails and the caller gets
  // false.
  QDir().mkpath(QFileInfo(path).absolutePath());
  AnsiTextWriter file(path);
  if (!file.open())
    return false;
  file.write_line(ctx.mCOMPANY_NAME);
  file.write_line(QStringLiteral("PARAMETER LIST FOR ") + caption);
  file.write_line(heading);
  file.write_line(rule);
  for (const QString& line : lines)
    file.write_line(line);
  file.write_line(rule);
  // The result of closing is the function's result, so true is returned only after the file has
  // been closed successfully.
  return file.close();
}
