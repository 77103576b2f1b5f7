/*
 * Converts between UTF-16 text and single bytes through one table, and writes and reads lines on
 * top of that. The reader keeps a buffer and a position in it: next_bytes() hands out slices of
 * the buffer and refills it when no line end is left, and next() turns those slices into text.
 */
#include "common/ansi_text.h"

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
  0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ansi_byte(char16_t c)
{
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return static_cast<char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c)
      return static_cast<char>(0x80 + i);
  return '?';
}

} // namespace

QByteArray to_ansi(QStringView text)
{
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : text)
    *out++ = ansi_byte(c.unicode());
  return bytes;
}

QString from_ansi(QByteArrayView bytes)
{
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = QChar(u >= 0x80 && u < 0xA0 ? kHighControls[u - 0x80] : char16_t(u));
  }
  return text;
}

void AnsiTextWriter::write(QStringView text)
{
  file_.write(to_ansi(text));
}

void AnsiTextWriter::write_line(QStringView text)
{
  QByteArray bytes = to_ansi(text);
  bytes += "\r\n";
  file_.write(bytes);
}

bool AnsiLineReader::open()
{
  return file_.open(QIODevice::ReadOnly);
}

std::optional<QString> AnsiLineReader::next()
{
  const auto bytes = next_bytes();
  if (!bytes)
    return std::nullopt;
  return from_ansi(*bytes);
}

std::optional<QByteArrayView> AnsiLineReader::next_bytes()
{
  constexpr qint64 kChunk = 1 << 16;
  for (;;) {
    const qsizetype lf = buffer_.indexOf('\n', pos_);
    if (lf >= 0 || at_end_) {
      // A file that ends in LF gives no further empty line.
      if (lf < 0 && pos_ >= buffer_.size())
        return std::nullopt;
      const qsizetype end = lf >= 0 ? lf : buffer_.size();
      qsizetype stop = end;
      if (stop > pos_ && buffer_[stop - 1] == '\r')
        --stop;
      const QByteArrayView line = QByteArrayView(buffer_).sliced(pos_, stop - pos_);
      pos_ = lf >= 0 ? lf + 1 : buffer_.size();
      ++line_number_;
      return line;
    }
    // Drops the lines already given, which ends the life of the earlier slice, and keeps an
    // unfinished line for the next chunk to complete.
    buffer_.remove(0, pos_);
    pos_ = 0;
    const QByteArray chunk = file_.isOpen() ? file_.read(kChunk) : QByteArray();
    // An unopened file or a failed read counts as the end too; the loop then runs once more to
    // give a last line without LF.
    if (chunk.isEmpty())
      at_end_ = true;
    buffer_ += chunk;
  }
}
