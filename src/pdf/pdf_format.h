#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

// Number and text forms of the PDF writer's output. The writer composes its lines as bytes, so these
// append straight to a byte buffer and keep the hot drawing path free of QString formatting.
namespace pdf {

// A number with a fixed count of decimals ("###0.00" and friends): "." as separator, "-" for
// negatives, halves rounded away from zero, never "-0.00".
void append_fixed(QByteArray& out, double value, int decimals);
// The same written at `out`, which has room for kFixedMost bytes; returns the end of what it wrote.
inline constexpr int kFixedMost = 400;
char* write_fixed(char* out, double value, int decimals);
QByteArray fixed(double value, int decimals);
// A position or length in points, as the drawing operators take it.
inline QByteArray fx(double value)
{
  return fixed(value, 2);
}
// A reference to object `n` of the file.
inline QByteArray ref(int n)
{
  return QByteArray::number(n) + " 0 R";
}

// A number with at most 15 significant digits, without trailing zeros and without exponent.
QByteArray significant(double value);

// The text in the Windows ANSI code page (1252); characters it lacks become "?". The second form
// fills a buffer that the caller keeps, sparing an allocation per text on the drawing path.
QByteArray to_ansi(QStringView text);
void to_ansi(QStringView text, QByteArray& out);
// The ANSI code of one character, or '?' when the code page lacks it.
unsigned char ansi_code(QChar c);
inline unsigned char ansi_byte(QChar c)
{
  return c.unicode() < 0x80 ? static_cast<unsigned char>(c.unicode()) : ansi_code(c);
}

// Text for a string in parentheses: "\" doubled, then "(" and ")" escaped.
QByteArray escape_string(const QByteArray& ansi);

// Appends to a byte buffer through a pointer, for the lines every text of a document passes
// through: room for at most `most` bytes is made at once, and what was not used is given back
// when the sink goes.
class ByteSink {
public:
  ByteSink(QByteArray& out, qsizetype most) : out_(out)
  {
    const qsizetype start = out.size();
    out.resize(start + most);
    p_ = out.data() + start;
  }
  ~ByteSink() { out_.resize(p_ - out_.data()); }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  ByteSink& operator<<(char c)
  {
    *p_++ = c;
    return *this;
  }
  ByteSink& operator<<(QByteArrayView bytes)
  {
    std::memcpy(p_, bytes.data(), static_cast<size_t>(bytes.size()));
    p_ += bytes.size();
    return *this;
  }
  // Takes kFixedMost bytes of the room at most.
  ByteSink& fixed(double value, int decimals)
  {
    p_ = write_fixed(p_, value, decimals);
    return *this;
  }
  // Takes twice the text's length at most.
  ByteSink& escaped(QByteArrayView ansi)
  {
    for (const char c : ansi) {
      if (c == '\\' || c == '(' || c == ')')
        *p_++ = '\\';
      *p_++ = c;
    }
    return *this;
  }

private:
  QByteArray& out_;
  char* p_ = nullptr;
};
// Information texts and bookmark titles are written as they stand; only a text that would end its
// string early (an unbalanced parenthesis or a backslash) is escaped, so that the file stays valid.
QByteArray string_safe(const QByteArray& ansi);
// The inside of a PDF text string (document information, bookmark titles), which readers decode
// as PDFDocEncoding or, after its byte-order mark, as UTF-16BE: plain ASCII stays as it is (see
// string_safe), any other text is written in UTF-16BE with its mark, escaped.
QByteArray text_string(QStringView text);

// Rounds half to even, as the margins and page sizes are stored; a value that is not a finite
// number gives 0 and one beyond the range of int its nearest end.
int round_even_int(double value);

} // namespace pdf
