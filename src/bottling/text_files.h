#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

struct AppContext;

// The text files of the bottling tools: the loading slips they read, which a terminal may write in
// UTF-8 or UTF-16 as well as in the Windows code page, and the reports they write for the user.

namespace bottling {

// How a file's text is held: told by its byte-order mark; without one, UTF-16 when its zero bytes
// show it (text_encoding_of), else the code page 1252.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct EncodingMark {
  TextEncoding encoding = TextEncoding::Ansi;
  int length = 0; // of the mark
};

// The encoding the first bytes of a file name by their byte-order mark.
EncodingMark encoding_by_mark(QByteArrayView start);

// How many first bytes of a file text_encoding_of looks at.
inline constexpr qint64 kEncodingSample = 4096;

// The encoding of a file's text from its first bytes (up to kEncodingSample): the one its
// byte-order mark names; without one, UTF-16 when at least half of its two-byte characters have a
// zero byte, on one side nearly always (an eighth of those on the other at most), as UTF-16 text
// of letters, digits, commas and line ends has (a code-page text has no zero bytes, or a stray one
// a terminal left); else the code page.
EncodingMark text_encoding_of(QByteArrayView start);

// Turns the bytes after the mark into text piece by piece: a character split between two pieces
// is read whole.
class TextDecoder {
public:
  explicit TextDecoder(TextEncoding encoding);
  QString decode(QByteArrayView piece);

private:
  std::optional<QStringDecoder> unicode_; // none: code page 1252
};

// The text of a whole file's bytes, mark and all, in the encoding text_encoding_of tells.
QString decode_text(QByteArrayView bytes);

// The user's own copy of a report, REPORTS/<user>/<name>: users of one installation do not
// overwrite each other's report.
QString user_report_path(const AppContext& ctx, const QString& name);

// Writes a report anew as a document, each line ended by CR LF: in code page 1252, as the reports
// have always been, unless a line holds a character the code page lacks (a name in Devanagari);
// then the whole file is UTF-8 behind its byte-order mark, so that every name stays as written.
// The reason it could not be written, naming the file, or nothing.
QString write_report(const QString& path, const QStringList& lines);

} // namespace bottling
