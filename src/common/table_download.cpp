/*
 * Runs a query, picks the result columns a text file can carry and writes them comma-separated.
 * The query runs before the writer is made, so a failing query returns without opening the file.
 * The header and the list of kept columns are built in one pass, which keeps each cell under its
 * name; file_cell then turns the values into text by the column's kind.
 */
#include "common/table_exchange.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/table_exchange_kinds.h"
#include "common/value_format.h"


namespace {

QString number_cell(const Value& value, int decimals)
{
  // Null gives an empty cell and zero gives "-", so the two stay apart in the file.
  if (value.isNull())
    return {};
  const double v = value.toDouble();
  return v == 0 ? QStringLiteral("-") : fixed_decimal_text(v, decimals);
}

QString file_cell(const AppContext& ctx, ExchangeKind kind, const Value& value)
{
  switch (kind) {
  case ExchangeKind::Int:
  case ExchangeKind::BigInt: return number_cell(value, 0);
  case ExchangeKind::Deci: return number_cell(value, 6);
  case ExchangeKind::Bit: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Cells are not quoted and TABLE_UPLOAD splits a line at each comma, so a comma left in a text
  // would shift the cells after it.
  case ExchangeKind::Char: return value.toString().trimmed().replace(u',', u';');
  case ExchangeKind::Date: return value.isNull() ? QString() : SQL_DATE(ctx, value, false, false);
  case ExchangeKind::None: break;
  }
  return {};
}

} // namespace

bool TABLE_DOWNLOAD(AppContext& ctx, const QString& query, const QString& file, const QString& leave_out)
{
  db::Result rows;
  try {
    rows = ctx.CS_BRIMVALETTA.exec(query);
  } catch (const db::Error& e) {
    ctx.ui->message_box(e.message(), msgbox::OkOnly, {});
    return false;
  }
  struct Column {
    int index;
    ExchangeKind kind;
  };
  QList<Column> columns;
  QStringList header;
  for (int c = 0; c < rows.columns(); ++c) {
    // The brackets take part in the comparison with leave_out, so that [CODE] is not found inside
    // [ECODE].
    const QString name = u'[' + rows.column_name(c).toUpper() + u']';
    const ExchangeKind kind = exchange_kind(rows.column_type(c));
    if (kind == ExchangeKind::None || leave_out.contains(name, Qt::CaseInsensitive))
      continue;
    columns << Column{c, kind};
    header << name;
  }
  AnsiTextWriter out(file);
  if (!out.open()) {
    ctx.ui->message_box(out.error(), msgbox::OkOnly, {});
    return false;
  }
  out.write_line(header.join(u','));
  for (int r = 0; r < rows.rows(); ++r) {
    QStringList line;
    for (const Column& c : std::as_const(columns))
      line << file_cell(ctx, c.kind, rows.value(r, c.index));
    out.write_line(line.join(u','));
  }
  out.write_line(u""); // the line after the last row
  if (!out.close()) {
    ctx.ui->message_box(out.error(), msgbox::OkOnly, {});
    return false;
  }
  SHOW_MESSAGE(ctx, 1, QStringLiteral("Data Downloaded TO ") + file);
  return true;
}
