/*
 * Exports report text files to workbooks and opens them. The formatted export lays the file out
 * straight into a stream, while the unformatted one builds the whole workbook in memory from cells
 * split at "|". Both end in open_if_written, which either opens the workbook or reports the error.
 * Only the formatted export deletes the text file, and only after a successful write.
 */
#include "reports/excel_export.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "reports/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Compared with FILE_END_LINE, which is one more than the line count: 200 lines give 201.
constexpr long long kLargeFileEndLine = 201; // 200 lines or more

// Opens the workbook once written, or tells the user why it could not be.
bool open_if_written(AppContext& ctx, const QString& path, bool written, const QString& error)
{
  if (!written) {
    ctx.ui->message_box(QStringLiteral("The workbook %1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), error),
                        msgbox::Critical, {});
    return false;
  }
  open_document(ctx, path);
  return true;
}

bool save_and_open(AppContext& ctx, const Workbook& book, const QString& path)
{
  // The target folder may not exist yet, and write_xlsx is given only the file's path.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  const bool written = write_xlsx(book, path, &error);
  return open_if_written(ctx, path, written, error);
}

QString with_workbook_suffix(const QString& path)
{
  return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx");
}

} // namespace

long long FILE_END_LINE(const QString& file)
{
  AnsiLineReader reader(file);
  if (!reader.open())
    return 1;
  // Only counted: the lines are not decoded.
  while (reader.next_bytes()) {
  }
  return reader.line_number() + 1;
}

QString report_workbook_path(const QString& file, const QString& save_as)
{
  // A blank name counts as none, but any other is used untrimmed.
  if (!save_as.trimmed().isEmpty())
    return with_workbook_suffix(save_as);
  // Only the last suffix is dropped: "A.B.TXT" becomes "A.B.xlsx".
  return QDir(install_path(QStringLiteral("REPORTS"))).filePath(QFileInfo(file).completeBaseName() + u".xlsx"_s);
}

QString unformatted_workbook_path(const AppContext& ctx, const QString& file)
{
  // The search is case-sensitive and cuts at the first match. A file ending in ".txt" therefore
  // goes to REPORTS under its own name, without a date.
  const qsizetype txt = file.indexOf(QLatin1String(".TXT"));
  if (txt < 0)
    return report_workbook_path(file, {});
  return file.left(txt) + u'-' + SQL_DATE(ctx, Value(ctx.clock->today()), false, false) + u".xlsx"_s;
}

Workbook unformatted_workbook(const QString& file)
{
  Workbook book;
  book.sheets << Sheet{};
  Sheet& sheet = book.sheets.first();
  sheet.name = valid_sheet_name(QFileInfo(file).completeBaseName());
  if (sheet.name.isEmpty())
    sheet.name = QStringLiteral("Sheet1");
  AnsiLineReader reader(file);
  reader.open();
  int row = 0;
  while (const auto line = reader.next()) {
    ++row;
    int column = 0;
    for (const QStringView part : QStringView(*line).split(u'|')) {
      // Counted for empty parts too, so that cells keep their place: "a||b" fills columns 1 and 3.
      ++column;
      ReportCell source{part.toString()};
      const CellValue v = cell_value(source);
      if (v.type == CellValue::Type::Empty)
        continue;
      SheetCell& cell = sheet.cell(row, column);
      if (v.type == CellValue::Type::Number)
        cell.content = v.number;
      else
        cell.content = v.type == CellValue::Type::Formula ? v.text : v.text;
    }
  }
  // Comes after the loop because the widths depend on all the cells.
  fit_columns(sheet, book.styles);
  return book;
}

bool EXPORT_UNFORMATTED(AppContext& ctx, const QString& file)
{
  Workbook book = unformatted_workbook(file);
  book.read_only_recommended = file.contains(QLatin1String(".TXT"));
  return save_and_open(ctx, book, unformatted_workbook_path(ctx, file));
}

bool EXPORT_TO_EXCEL(AppContext& ctx, const QString& file, const QString& separator, const QString& title,
                     const QString& save_as, const QStringList& options, int row_limit)
{
  if (FILE_END_LINE(file) >= kLargeFileEndLine) {
    const int answer = SHOW_MESSAGE(ctx, 1,
                                    QStringLiteral("!! Warning !!\rLarge File. Can take time to Load.\r"
                                                   "Load as Unformatted Excel ?"),
                                    QStringLiteral("324"));
    // Any answer but Yes carries on with the formatted export. After Yes, the save-as name, title
    // and options are not used.
    if (answer == msgbox::Yes)
      return EXPORT_UNFORMATTED(ctx, file);
  }
  if (file.trimmed().isEmpty())
    return false;
  LayoutOptions layout;
  layout.row_limit = row_limit;
  layout.sheet_password = ctx.settings.sheet_password;
  layout.options = options;
  const QString path = report_workbook_path(file, save_as);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The rows go to the workbook as they are laid out: a long report is never held whole.
  XlsxStream stream(path, !save_as.trimmed().isEmpty());
  // The rows have gone to the stream by the time this returns; the book still carries what finish
  // needs, such as sheet names and styles.
  const Workbook book = stream_report_file(file, separator, title, layout, stream);
  if (!book.notes.isEmpty())
    ctx.ui->message_box(book.notes.join(u'\n'), msgbox::Exclamation, title);
  // Success is known only here, so neither opening the workbook nor deleting the text file may
  // come earlier.
  const bool written = stream.finish(book);
  if (!open_if_written(ctx, path, written, stream.error()))
    return false; // the report text file stays for another try
  QFile::remove(file);
  return true;
}
