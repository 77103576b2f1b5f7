#pragma once

#include <QByteArray>
#include <QString>

// The header facts of a JPEG file that a PDF picture object needs. The writer does not decode
// pictures: it checks the markers, reads the frame header and copies the file unchanged.
namespace pdf {

struct JpegInfo {
  int width = 0;
  int height = 0;
  QString color_space;  // "DeviceGray", "DeviceRGB" or "DeviceCMYK"
  int bits_per_component = 8;
  QString density_unit; // "Dots", "Dots/inch (DPI)" or "Dots/cm" when the file has a JFIF header
  QByteArray data;      // the whole file
};

struct JpegRead {
  enum class Error { None, NotJpeg, BadMarkers, BadResolution, Unusable };
  Error error = Error::None;
  int bad_unit = 0; // the density unit byte refused with BadResolution
  JpegInfo info;
};

JpegRead read_jpeg(const QString& path);
// The same from bytes already read.
JpegRead parse_jpeg(const QByteArray& data);

} // namespace pdf
