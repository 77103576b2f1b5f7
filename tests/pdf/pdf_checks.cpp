/*
 * Reads a written PDF back at byte level, runs external tools on it and compares rendered pages
 * with stored ones. parse_pdf goes from startxref to the cross-reference table and the trailer,
 * then visits the objects and collects complaints, giving up early only when the table cannot be
 * located. The lookups by object number use the offsets it filled, so they need a parsed file. The
 * layout accepted is the strict one of a single writer, not all that PDF allows.
 */
#include "pdf_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Byte offsets into the whole file; end is one past the last byte of data.
struct Span {
  qint64 begin;
  qint64 end;
};

// Standard output and standard error are kept apart because callers treat text on the latter as a
// complaint. A crash gives the exit code -1. Both pointers are written without a test for null.
QByteArray run(const QString& program, const QStringList& args, QByteArray* err, int* exit_code)
{
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  *err = p.readAllStandardError();
  *exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput();
}

// Where the data of the stream object at `start` lies, or nothing for an object without stream.
std::optional<Span> stream_span(const ParsedPdf& pdf, qint64 start, QStringList* errors, int number)
{
  const qint64 end_obj = pdf.bytes.indexOf("\r\nendobj\r\n", start);
  const qint64 stream_kw = pdf.bytes.indexOf("\r\nstream\r\n", start);
  // A stream keyword after this object's endobj belongs to a later object, so this one has no
  // stream.
  if (stream_kw < 0 || (end_obj >= 0 && stream_kw > end_obj))
    return std::nullopt;
  const QByteArray dict = pdf.bytes.mid(start, stream_kw - start);
  static const QRegularExpression direct(QStringLiteral("/Length (\\d+)(?! \\d+ R)"));
  static const QRegularExpression indirect(QStringLiteral("/Length (\\d+) 0 R"));
  qint64 length = -1;
  const QString text = QString::fromLatin1(dict);
  // The indirect form has to be tried first. On \"/Length 12 0 R\" the direct pattern can back up
  // to the single digit 1, after which its lookahead no longer sees a reference, and would give a
  // length of 1.
  if (const auto m = indirect.match(text); m.hasMatch()) {
    const int holder = m.captured(1).toInt();
    const qint64 at = pdf.offsets.value(holder, -1);
    const QByteArray prefix = QByteArray::number(holder) + " 0 obj\r\n";
    // The offset has to lead to the holder's own obj line; otherwise whatever number stands there
    // would be taken for a length.
    if (at < 0 || pdf.bytes.mid(at, prefix.size()) != prefix) {
      errors->append(QStringLiteral("object %1: length object %2 missing").arg(number).arg(holder));
      return std::nullopt;
    }
    const qint64 value_start = at + prefix.size();
    length = pdf.bytes.mid(value_start, pdf.bytes.indexOf("\r\n", value_start) - value_start).toLongLong();
  } else if (const auto d = direct.match(text); d.hasMatch()) {
    length = d.captured(1).toLongLong();
  } else {
    errors->append(QStringLiteral("object %1: stream without /Length").arg(number));
    return std::nullopt;
  }
  // The keyword with the line ends on both sides is 2 + 6 + 2 = 10 bytes long.
  const qint64 data = stream_kw + 10;
  // Both accepted endings are 11 bytes: endstream with its line end after it, or with one before
  // it. The length may thus include the final line end or leave it out. A mismatch is reported,
  // but the span is still returned.
  const QByteArray after = pdf.bytes.mid(data + length, 11);
  if (!after.startsWith("endstream\r\n") && !after.startsWith("\r\nendstream"))
    errors->append(QStringLiteral("object %1: /Length %2 does not end at endstream").arg(number).arg(length));
  return Span{data, data + length};
}

bool is_white(char c)
{
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0';
}

bool is_delimiter(char c)
{
  return is_white(c) || QByteArrayView("()<>[]{}/%").contains(c);
}

// The operators of a content stream in order, operands skipped.
QList<QByteArray> content_operators(const QByteArray& data)
{
  QList<QByteArray> ops;
  qsizetype i = 0;
  const qsizetype n = data.size();
  while (i < n) {
    const char c = data[i];
    // Array brackets are skipped one at a time, so what stands inside them is read like anything
    // else.
    if (is_white(c) || c == '[' || c == ']' || c == '{' || c == '}') {
      ++i;
    } else if (c == '%') {
      while (i < n && data[i] != '\r' && data[i] != '\n')
        ++i;
    } else if (c == '(') {
      // The depth starts at 0 and the opening bracket itself raises it to 1. In \"(a(b)c)\" it
      // goes 1, 2, 1, 0 and the loop stops at the last bracket. A backslash skips the byte after
      // it, so an escaped bracket is not counted.
      int depth = 0;
      for (; i < n; ++i) {
        if (data[i] == '\\')
          ++i;
        else if (data[i] == '(')
          ++depth;
        else if (data[i] == ')' && --depth == 0)
          break;
      }
      // Steps over the closing bracket the loop stopped at. After an unclosed string the index is
      // already past the end, which ends the outer loop.
      ++i;
    } else if (c == '<' || c == '>') {
      if (i + 1 < n && data[i + 1] == c) {
        i += 2; // a dictionary's brackets
      } else if (c == '<') {
        const qsizetype close = data.indexOf('>', i); // a hexadecimal string
        i = close < 0 ? n : close + 1;
      } else {
        ++i;
      }
    } else {
      const qsizetype start = i;
      // The first character is taken without a test. A name starts with a slash, which is a
      // delimiter itself, and without this step the scan would never move on.
      ++i;
      while (i < n && !is_delimiter(data[i]))
        ++i;
      const QByteArray token = data.mid(start, i - start);
      // Names and numbers are known by their first character, the three keywords by the whole
      // token. In \"1 0 0 RG\" only RG is left as an operator.
      const bool operand = c == '/' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || token == "true"
                           || token == "false" || token == "null";
      if (!operand)
        ops << token;
    }
  }
  return ops;
}

} // namespace

ParsedPdf parse_pdf(const QByteArray& bytes)
{
  ParsedPdf pdf;
  pdf.bytes = bytes;
  QStringList& errors = pdf.errors;
  if (!bytes.startsWith("%PDF-1.3\r\n"))
    errors << QStringLiteral("header is not %PDF-1.3 with CR LF");
  if (!bytes.endsWith("\r\n%%EOF\r\n"))
    errors << QStringLiteral("file does not end with the line %%EOF");
  // The last occurrence is used, because the same word could also stand in stream data further up.
  const qint64 sx = bytes.lastIndexOf("startxref\r\n");
  if (sx < 0) {
    errors << QStringLiteral("no startxref");
    return pdf;
  }
  const qint64 num_start = sx + 11;
  const qint64 num_end = bytes.indexOf("\r\n", num_start);
  pdf.xref_offset = bytes.mid(num_start, num_end - num_start).toLongLong();
  if (bytes.mid(num_end) != "\r\n\r\n%%EOF\r\n")
    errors << QStringLiteral("startxref offset not followed by an empty line and %%EOF");
  // Without a table there are no offsets to check anything against, so parsing ends here.
  if (bytes.mid(pdf.xref_offset, 6) != "xref\r\n") {
    errors << QStringLiteral("startxref does not point at xref");
    return pdf;
  }
  qint64 pos = pdf.xref_offset + 6;
  qint64 eol = bytes.indexOf("\r\n", pos);
  const QList<QByteArray> head = bytes.mid(pos, eol - pos).split(' ');
  // Only a single subsection that starts at object 0 is accepted.
  if (head.size() != 2 || head[0] != "0") {
    errors << QStringLiteral("bad xref subsection header");
    return pdf;
  }
  // The count includes the free entry 0, so a size of 8 means objects 1 to 7.
  pdf.size = head[1].toInt();
  pos = eol + 2;
  static const QRegularExpression entry(QStringLiteral("^\\d{10} 00000 n\r\n$"));
  // An entry is 10 + 1 + 5 + 1 + 1 + 2 = 20 bytes. The position moves on by 20 after a bad entry
  // as well, so one bad entry does not shift the reading of the next.
  for (int i = 0; i < pdf.size; ++i, pos += 20) {
    const QByteArray e = bytes.mid(pos, 20);
    if (i == 0) {
      if (e != "0000000000 65535 f\r\n")
        errors << QStringLiteral("xref entry 0 is not the free head");
      continue;
    }
    if (!entry.match(QString::fromLatin1(e)).hasMatch()) {
      errors << QStringLiteral("xref entry %1 is not 20 bytes of the form nnnnnnnnnn 00000 n").arg(i);
      continue;
    }
    pdf.offsets.insert(i, e.left(10).toLongLong());
  }
  static const QRegularExpression trailer(
      QStringLiteral("^trailer\r\n<< /Size (\\d+)\r\n/Root (\\d+) 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n$"));
  // The text from the end of the entries through the startxref line has to be the trailer and
  // nothing else, so stray bytes between them fail the match too. The size it states must agree
  // with the table.
  const auto m = trailer.match(QString::fromLatin1(bytes.mid(pos, sx + 11 - pos)));
  if (!m.hasMatch() || m.captured(1).toInt() != pdf.size)
    errors << QStringLiteral("trailer does not follow the cross-reference entries as laid out");
  else
    pdf.root = m.captured(2).toInt();

  QList<Span> binary;
  // This pass comes after all offsets are in, because a stream's length may be held by an object
  // with a higher number.
  for (auto it = pdf.offsets.cbegin(); it != pdf.offsets.cend(); ++it) {
    const QByteArray prefix = QByteArray::number(it.key()) + " 0 obj\r\n";
    if (bytes.mid(it.value(), prefix.size()) != prefix) {
      errors << QStringLiteral("xref offset of object %1 does not point at its obj line").arg(it.key());
      continue;
    }
    if (const auto span = stream_span(pdf, it.value(), &errors, it.key())) {
      binary << *span;
      const QByteArray dict = bytes.mid(it.value(), span->begin - it.value());
      // Image data is not made of operators, so the path rules are applied to the other streams
      // only.
      if (!dict.contains("/Subtype /Image"))
        for (const QString& e : path_errors(bytes.mid(span->begin, span->end - span->begin)))
          errors << QStringLiteral("object %1: %2").arg(it.key()).arg(e);
    }
  }
  // Outside stream data every line ends with CR LF.
  for (qint64 i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
    bool in_stream = false;
    for (const Span& s : binary)
      in_stream = in_stream || (i >= s.begin && i < s.end);
    // A line feed inside stream data is left alone. The test for 0 comes first, as there is no
    // byte before the first one.
    if (!in_stream && (i == 0 || bytes[i - 1] != '\r')) {
      errors << QStringLiteral("line feed without carriage return at byte %1").arg(i);
      // One report is enough: a file with wrong line ends would otherwise give one for each line.
      break;
    }
  }
  if (pdf.root > 0 && !pdf.object(pdf.root).contains("/Type /Catalog"))
    errors << QStringLiteral("/Root is not the catalog");
  return pdf;
}

QByteArray ParsedPdf::object(int number) const
{
  const qint64 at = offsets.value(number, -1);
  if (at < 0)
    return {};
  // The search for the end starts behind the stream data, so an endobj among those bytes is not
  // taken for the object's own.
  const QByteArray data = stream(number);
  qint64 from = at;
  if (!data.isNull())
    from = bytes.indexOf("\r\nstream\r\n", at) + 10 + data.size();
  const qint64 end = bytes.indexOf("endobj\r\n", from);
  // The 8 bytes added are endobj and its line end, which belong to the result; callers compare
  // against them.
  return bytes.mid(at, end + 8 - at);
}

// Gives a null array for an unknown object or one without a stream. The complaints are dropped
// here because parse_pdf has already collected them.
QByteArray ParsedPdf::stream(int number) const
{
  const qint64 at = offsets.value(number, -1);
  if (at < 0)
    return {};
  QStringList ignored;
  const auto span = stream_span(*this, at, &ignored, number);
  if (!span)
    return {};
  return bytes.mid(span->begin, span->end - span->begin);
}

// The needle is searched in the whole object, stream data included, and the first hit is returned.
// Object 0 is the free entry, so 0 can mean that nothing was found.
int ParsedPdf::find_object(const QByteArray& needle) const
{
  for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
    if (object(it.key()).contains(needle))
      return it.key();
  return 0;
}

QStringList external_check_errors(const QString& path)
{
  QStringList errors;
  QByteArray err;
  int code = 0;
  const QByteArray out = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &err, &code);
  // The text is searched for warnings as well as testing the exit code, so a warning counts as an
  // error here.
  if (code != 0 || out.contains("WARNING") || err.contains("WARNING"))
    errors << QStringLiteral("qpdf --check (exit %1): %2%3").arg(code).arg(QString::fromLocal8Bit(out), QString::fromLocal8Bit(err));
  run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &err, &code);
  // Any text on standard error counts, even when the tool exits with 0: it can complain about a
  // damaged file and still finish. The extracted text itself is not looked at.
  if (code != 0 || !err.isEmpty())
    errors << QStringLiteral("pdftotext (exit %1): %2").arg(code).arg(QString::fromLocal8Bit(err));
  for (const QString& tool : {QStringLiteral("pdffonts"), QStringLiteral("pdfinfo")}) {
    run(tool, {path}, &err, &code);
    if (code != 0 || !err.isEmpty())
      errors << QStringLiteral("%1 (exit %2): %3").arg(tool).arg(code).arg(QString::fromLocal8Bit(err));
  }
  return errors;
}

QString extracted_text(const QString& path)
{
  QByteArray err;
  int code = 0;
  return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, &err, &code));
}

// The raw mode keeps the order of the content stream, where extracted_text keeps the look of the
// page. White space is collapsed, so a phrase can be found across line breaks.
QString drawn_text(const QString& path)
{
  QByteArray err;
  int code = 0;
  return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")}, &err, &code))
    .simplified();
}

// Between a path's construction and its painting only path operators may stand (a colour or a
// line width there is an error that lenient readers forgive), and painting needs a path.
QStringList path_errors(const QByteArray& data)
{
  static const QList<QByteArray> construction = {"m", "l", "c", "v", "y", "h", "re"};
  // The operator n paints nothing but ends the path, so it belongs to this group.
  static const QList<QByteArray> painting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"};
  static const QList<QByteArray> clipping = {"W", "W*"};
  QStringList errors;
  bool in_path = false;
  for (const QByteArray& op : content_operators(data)) {
    if (construction.contains(op)) {
      in_path = true;
    } else if (painting.contains(op)) {
      if (!in_path)
        errors << QStringLiteral("painting operator %1 without a path").arg(QString::fromLatin1(op));
      in_path = false;
    } else if (in_path && !clipping.contains(op)) {
      // The path stays open after this error. In \"0 0 m 9 9 l 1 w S\" the w is reported once and
      // the S is accepted.
      errors << QStringLiteral("operator %1 inside a path").arg(QString::fromLatin1(op));
    }
  }
  return errors;
}

QList<QByteArray> content_lines(const QByteArray& stream)
{
  QList<QByteArray> lines = stream.split('\n');
  // A final line feed leaves an empty piece after the split, which is no line. \"q\\r\\nQ\\r\\n\"
  // gives q and Q.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (QByteArray& l : lines)
    if (l.endsWith('\r'))
      l.chop(1);
  return lines;
}

QImage rendered_page(const QString& pdf_path, const QString& png_base, int dpi)
{
  QProcess p;
  // With -singlefile the tool writes one page and adds only .png to the base name, without a page
  // number, which is the name loaded below.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), pdf_path, png_base});
  p.waitForFinished(60000);
  return QImage(png_base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Returns the share of pixels that differ by more than 64 of 255 grey levels, so slight changes in
// edge smoothing do not count. Both images must be 8-bit grey and of the same size, as the second
// is read at the first one's coordinates. The optional diff image is white with black where they
// differ.
double clearly_different(const QImage& a, const QImage& b, QImage* diff)
{
  if (diff) {
    *diff = QImage(a.size(), QImage::Format_Grayscale8);
    diff->fill(255);
  }
  qint64 count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* pa = a.constScanLine(y);
    const uchar* pb = b.constScanLine(y);
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(pa[x] - pb[x]) > 64) {
        ++count;
        if (diff)
          diff->scanLine(y)[x] = 0;
      }
  }
  return static_cast<double>(count) / (a.width() * a.height());
}

void expect_golden_page(const QString& pdf_path, const QString& golden, const QString& review_base)
{
  // The folder has to exist before the page is rendered into it.
  QDir().mkpath(QFileInfo(review_base).path());
  const QImage page = rendered_page(pdf_path, review_base, 72);
  ASSERT_FALSE(page.isNull());
  // With the variable set, the new page replaces the stored one before the comparison, which then
  // passes.
  if (qEnvironmentVariableIsSet("BRIM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(page.save(golden));
  }
  const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
  // The size is asserted first because clearly_different does not check it and would read outside
  // a smaller image.
  ASSERT_EQ(page.size(), expected.size());
  // Less than one pixel in a thousand may differ: on a page of 595 by 842 pixels that is at most
  // 500.
  EXPECT_LT(clearly_different(page, expected), 0.001) << "see " << review_base.toStdString() << ".png";
}
