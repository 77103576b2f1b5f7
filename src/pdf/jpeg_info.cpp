#include "pdf/jpeg_info.h"

#include <QFile>

namespace pdf {

namespace {

int byte_at(const QByteArray& data, qsizetype i)
{
  return static_cast<unsigned char>(data[i]);
}

int be16(const QByteArray& data, qsizetype i)
{
  return byte_at(data, i) << 8 | byte_at(data, i + 1);
}

bool is_frame_header(int marker)
{
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC3 || marker == 0xC5
      || marker == 0xC6 || marker == 0xC7;
}

} // namespace

JpegRead parse_jpeg(const QByteArray& data)
{
  JpegRead result;
  const qsizetype n = data.size();
  if (n < 250) {
    result.error = JpegRead::Error::NotJpeg;
    return result;
  }
  if (byte_at(data, 0) != 0xFF || byte_at(data, 1) != 0xD8 || byte_at(data, n - 2) != 0xFF
      || byte_at(data, n - 1) != 0xD9) {
    result.error = JpegRead::Error::BadMarkers;
    return result;
  }
  JpegInfo& info = result.info;
  int components = 0;
  // Segment walk over the headers. It ends at the start of the scan: past it lies entropy-coded
  // data, whose bytes could pass for a frame header and spoil the picture's size.
  qsizetype p = 2;
  while (p + 3 < n - 1) {
    if (byte_at(data, p) != 0xFF)
      break;
    if (byte_at(data, p + 1) == 0xFF) { // fill bytes
      while (p + 3 < n - 1 && byte_at(data, p + 1) == 0xFF)
        ++p;
      continue;
    }
    const int marker = byte_at(data, p + 1);
    if (marker == 0xDA || marker == 0xD9)
      break;
    const int length = be16(data, p + 2);
    if (marker == 0xE0 && p + 11 < n) {
      const int unit = byte_at(data, p + 11);
      if (unit > 2) {
        result.error = JpegRead::Error::BadResolution;
        result.bad_unit = unit;
        return result;
      }
      static const char* const units[] = {"Dots", "Dots/inch (DPI)", "Dots/cm"};
      info.density_unit = QString::fromLatin1(units[unit]);
    } else if (is_frame_header(marker) && p + 9 < n) {
      info.height = be16(data, p + 5);
      info.width = be16(data, p + 7);
      components = byte_at(data, p + 9);
    }
    if (length < 2)
      break;
    p += 2 + length;
  }
  switch (components) {
  case 1: info.color_space = QStringLiteral("DeviceGray"); break;
  case 3: info.color_space = QStringLiteral("DeviceRGB"); break;
  case 4: info.color_space = QStringLiteral("DeviceCMYK"); break;
  default: break;
  }
  // A picture without a size or a colour model cannot be declared in a valid picture object.
  if (info.width <= 0 || info.height <= 0 || info.color_space.isEmpty()) {
    result.error = JpegRead::Error::Unusable;
    return result;
  }
  info.data = data;
  return result;
}

JpegRead read_jpeg(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    JpegRead result;
    result.error = JpegRead::Error::NotJpeg;
    return result;
  }
  return parse_jpeg(file.readAll());
}

} // namespace pdf
