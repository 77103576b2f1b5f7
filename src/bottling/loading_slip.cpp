#include "bottling/loading_slip.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/texts.h"

#include <QDir>
#include <QRegularExpression>

namespace bottling {
namespace {

// The first crate row of the barcode for the company: its key, whether it is deleted and the
// document that moved it out.
struct CrateRow {
  std::int64_t rowpos = 0;
  bool deleted = false;
  QString refdoc;
};

std::optional<CrateRow> first_crate_row(db::Connection& conn, int company, const QString& barcode)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT rowpos, COALESCE(delrec, 0), COALESCE(refdoc, '') FROM "
                                                "packing WHERE company = $1 AND icode = $2 ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(barcode)});
  if (r.rows() == 0)
    return std::nullopt;
  return CrateRow{r.value(0, 0).toInt(), r.value(0, 1).toInt() == 1, r.value(0, 2).toString().trimmed()};
}

bool user_says_yes(AppContext& ctx, const QString& barcode, int text, const char* question)
{
  const QString prompt = GET_TEXT(ctx, 2444, QStringLiteral("Crate Barcode ")) + barcode
                         + GET_TEXT(ctx, text, QString::fromLatin1(question));
  return SHOW_MESSAGE(ctx, 1, prompt, QStringLiteral("68")) == msgbox::Yes;
}

void check_crate(AppContext& ctx, const QString& barcode, const QDate& despatch)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<CrateRow> crate = first_crate_row(conn, ctx.mCOMPANY_NUMBER, barcode);
  if (!crate) {
    SHOW_MESSAGE(ctx, 1, GET_TEXT(ctx, 2445, QStringLiteral("Invalid Crate Barcode ")) + barcode + QLatin1Char('.'));
    return;
  }
  if (crate->deleted && user_says_yes(ctx, barcode, 2443, " Deleted. Recover in Stock ?"))
    conn.exec(QStringLiteral("UPDATE packing SET delrec = 0 WHERE rowpos = $1"), {Value(crate->rowpos)});
  if (!crate->refdoc.isEmpty())
    return;
  if (user_says_yes(ctx, barcode, 2442, " still in stock. Mark as Despatched ?"))
    conn.exec(QStringLiteral("UPDATE packing SET inout = 'O', refdoc = '..', refdocdt = $2, delrec = 0 WHERE "
                             "rowpos = $1"),
              {Value(crate->rowpos), Value(despatch)});
}

} // namespace

QString loading_slip_folder()
{
  return install_path(QStringLiteral("PT"));
}

QStringList loading_slip_files(const QString& folder)
{
  static const QRegularExpression slip(QStringLiteral("^LS.*\\.TXT$"), QRegularExpression::CaseInsensitiveOption);
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (slip.match(name).hasMatch())
      files << name;
  return files;
}

std::optional<QString> loading_slip_barcode(const QString& line)
{
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  if (comma < 0)
    return std::nullopt;
  const QString barcode = line.mid(comma + 1).trimmed();
  if (barcode.isEmpty())
    return std::nullopt;
  return barcode;
}

SlipCheck CHECK_PT_LOADING_SLIP(AppContext& ctx, const QString& path, const QDate& despatch)
{
  SlipCheck check;
  AnsiLineReader reader(path);
  if (!reader.open()) {
    SHOW_MESSAGE(ctx, 1, QStringLiteral("Cannot read %1").arg(QDir::toNativeSeparators(path)));
    return check;
  }
  check.read = true;
  while (const std::optional<QString> line = reader.next()) {
    if (line->trimmed().isEmpty())
      continue;
    const std::optional<QString> barcode = loading_slip_barcode(*line);
    if (!barcode) {
      ++check.skipped;
      continue;
    }
    ++check.barcodes;
    check_crate(ctx, *barcode, despatch);
  }
  QString done = GET_TEXT(ctx, 2441, QStringLiteral("Checked"));
  // A line that names no crate is not a crate of the load; the user hears how many there were.
  if (check.skipped > 0)
    done += QStringLiteral(". Lines without a crate barcode passed over: %1").arg(check.skipped);
  SHOW_MESSAGE(ctx, 1, done);
  return check;
}

} // namespace bottling
