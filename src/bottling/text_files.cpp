/*
 * Reads and writes the text of the bottling tools in whichever encoding holds it. On reading, a
 * byte-order mark decides first, then a count of zero bytes, and code page 1252 is the fallback;
 * decode_text skips the mark and gives the rest to a TextDecoder. On writing, a report stays in
 * the code page if it survives the round trip, and otherwise becomes UTF-8 behind a mark that the
 * reading side knows.
 */
#include "bottling/text_files.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/document_file.h"
#include "common/settings_files.h"

#include <QDir>
#include <QFileInfo>

namespace bottling {
namespace {

// Every character of the text has a byte of its own in code page 1252.
bool fits_code_page(const QString& text)
{
  return from_ansi(to_ansi(text)) == text;
}

QStringConverter::Encoding unicode_encoding(TextEncoding encoding)
{
  switch (encoding) {
  case TextEncoding::Utf16LE:
    return QStringConverter::Utf16LE;
  case TextEncoding::Utf16BE:
    return QStringConverter::Utf16BE;
  // Ansi does not get here, as the TextDecoder constructor makes no Unicode decoder for it.
  default:
    return QStringConverter::Utf8;
  }
}

} // namespace

EncodingMark encoding_by_mark(QByteArrayView start)
{
  if (start.startsWith("\xEF\xBB\xBF"))
    return {TextEncoding::Utf8, 3};
  if (start.startsWith("\xFF\xFE"))
    return {TextEncoding::Utf16LE, 2};
  if (start.startsWith("\xFE\xFF"))
    return {TextEncoding::Utf16BE, 2};
  // A length of 0 is how the caller sees that there was no mark.
  return {};
}

EncodingMark text_encoding_of(QByteArrayView start)
{
  if (const EncodingMark mark = encoding_by_mark(start); mark.length > 0)
    return mark;
  const QByteArrayView sample = start.first(std::min<qsizetype>(start.size(), kEncodingSample));
  // An odd last byte is left out of the count.
  const qsizetype characters = sample.size() / 2;
  qsizetype zero_first = 0;  // characters whose first byte is zero: UTF-16 high byte first
  qsizetype zero_second = 0; // whose second byte is: low byte first
  for (qsizetype i = 0; i < characters; ++i) {
    zero_first += sample[2 * i] == '\0';
    zero_second += sample[2 * i + 1] == '\0';
  }
  // Of 100 characters at least 50 must have a zero on the one side; with exactly 50, up to 6 on
  // the other side are let pass. The test for characters keeps an empty or one-byte sample from
  // counting as UTF-16.
  const auto utf16 = [characters](qsizetype zero_side, qsizetype other_side) {
    return characters > 0 && zero_side * 2 >= characters && other_side * 8 <= zero_side;
  };
  if (utf16(zero_second, zero_first))
    return {TextEncoding::Utf16LE, 0};
  if (utf16(zero_first, zero_second))
    return {TextEncoding::Utf16BE, 0};
  return {};
}

TextDecoder::TextDecoder(TextEncoding encoding)
{
  if (encoding != TextEncoding::Ansi)
    unicode_.emplace(unicode_encoding(encoding));
}

QString TextDecoder::decode(QByteArrayView piece)
{
  // The Unicode decoder keeps the state of a split character, so one TextDecoder must serve all
  // pieces of a file in order.
  return unicode_ ? unicode_->decode(piece) : from_ansi(piece);
}

QString decode_text(QByteArrayView bytes)
{
  const EncodingMark mark = text_encoding_of(bytes);
  return TextDecoder(mark.encoding).decode(bytes.sliced(mark.length));
}

QString user_report_path(const AppContext& ctx, const QString& name)
{
  // Only letters, digits and "_" of the user name make the folder's name.
  QString user = file_name_part(ctx.DCMB_USERNAME);
  if (user.isEmpty())
    user = QStringLiteral("_");
  return QDir(install_path(QStringLiteral("REPORTS"))).filePath(user + u'/' + name);
}

QString write_report(const QString& path, const QStringList& lines)
{
  const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  QDir().mkpath(QFileInfo(path).path());
  DocumentFile file(path);
  if (file.open())
    file.write(fits_code_page(text) ? to_ansi(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8());
  // The commit is tried whether or not the file opened, and its result alone decides what is
  // returned.
  return file.commit() ? QString() : file.failure();
}

} // namespace bottling
