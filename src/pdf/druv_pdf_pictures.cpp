// JPEG pictures: checked, measured from their headers and copied unchanged into the file.
#include "pdf/druv_pdf.h"

#include "common/services.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Measures JPEG files and places them on the current page. Both uses check the file name first and
// then go through load_picture, which shows a message when the file cannot be used. Measuring
// keeps nothing, while PDFImage appends the picture to pictures_ and writes only an operator that
// names its position there. The order of pictures_ must therefore not change once a page has drawn
// from it.
const QString kImageTitle = QStringLiteral("Image File - Druv PDF Creater 9.7");
const QString kReadTitle = QStringLiteral("File Image - Druv PDF Creater 9.7");

bool has_extension(const QString& name)
{
  // Only the last part of the path counts: in "a.b/photo" the dot belongs to the folder, so there
  // is no extension.
  return QFileInfo(name).fileName().contains(u'.');
}

} // namespace

// An empty result means the message has already been shown, so callers simply give up.
std::optional<pdf::JpegInfo> DruvPDF::load_picture(const QString& file)
{
  const pdf::JpegRead read = pdf::read_jpeg(file);
  switch (read.error) {
  case pdf::JpegRead::Error::None:
    return read.info;
  case pdf::JpegRead::Error::NotJpeg:
  case pdf::JpegRead::Error::Unusable:
    ui_.message_box(QStringLiteral("File Image is non JPEG\r\nCannot add image to PDF file."), msgbox::Critical,
                    kReadTitle);
    break;
  case pdf::JpegRead::Error::BadMarkers:
    ui_.message_box(QStringLiteral("Invalid JPEG marker\r\nCannot add iamge to PDF file."), msgbox::Critical,
                    kReadTitle);
    break;
  case pdf::JpegRead::Error::BadResolution:
    ui_.message_box(QStringLiteral("Invalid image resolution%1Valid resolution is: 0, 1, 2.\r\nCannot add image to PDF file.")
                        .arg(read.bad_unit),
                    msgbox::Critical, kReadTitle);
    break;
  }
  return std::nullopt;
}

// PDFImageWidth and PDFImageHeight accept only the upper-case endings.
static bool measurable(UserInterface& ui, const QString& name)
{
  if (!has_extension(name)) {
    ui.message_box(QStringLiteral("File %1 does not have an extension\r\nInvalid filename specified.").arg(name),
                   msgbox::Critical, kImageTitle);
    return false;
  }
  if (!name.endsWith(QStringLiteral("JPEG")) && !name.endsWith(QStringLiteral("JPG"))) {
    ui.message_box(QStringLiteral("Image format not supported.\r\nOnly JPEG images are supported.\r\n"
                                  "Impossible to include image in PDF file."),
                   msgbox::Critical, kImageTitle);
    return false;
  }
  return true;
}

// The result is in pixels, not in user units, and 0 stands for a failure.
double DruvPDF::PDFImageWidth(const QString& pFileName)
{
  if (!measurable(ui_, pFileName))
    return 0;
  const auto info = load_picture(pFileName);
  return info ? info->width : 0;
}

double DruvPDF::PDFImageHeight(const QString& pFileName)
{
  if (!measurable(ui_, pFileName))
    return 0;
  const auto info = load_picture(pFileName);
  return info ? info->height : 0;
}

void DruvPDF::PDFImage(const QString& pFileName, double X, double Y, pdf::ByRef<double> w_given,
                       pdf::ByRef<double> h_given, const QString& URLLink)
{
  if (!in_stage(Stage::Drawing, "PDFImage"))
    return;
  if (!has_extension(pFileName)) {
    ui_.message_box(QStringLiteral("File %1 does not have an extension\r\nInvalid filename specified.").arg(pFileName),
                    msgbox::Critical, kImageTitle);
    return;
  }
  // Compared in upper case, so "photo.jpg" is accepted here.
  const QString upper = pFileName.toUpper();
  if (!upper.endsWith(QStringLiteral("JPEG")) && !upper.endsWith(QStringLiteral("JPG"))) {
    ui_.message_box(QStringLiteral("Image format not supported.\r\nOnly JPEG images are supported.\r\n"
                                   "Impossible to include image in PDF file."),
                    msgbox::Critical, kImageTitle);
    return;
  }
  std::optional<pdf::JpegInfo> info = load_picture(pFileName);
  if (!info)
    return;
  double& w = *w_given;
  double& h = *h_given;
  // With no size given, one pixel becomes one point. With one side given, the other follows the
  // proportions: a 400 by 200 picture with h = 50 gets w = 100.
  if (w == 0 && h == 0) {
    w = info->width / k_;
    h = info->height / k_;
  } else if (w == 0) {
    w = info->width * h / info->height;
  } else if (h == 0) {
    h = info->height * w / info->width;
  }
  // Appended only after every check, so a refused file takes no number; info is moved from here on
  // and must not be read again.
  pictures_.append(std::move(*info));
  const int i = static_cast<int>(pictures_.size());
  QByteArray& o = page_;
  o += "q\r\n";
  // The matrix stretches the unit square a picture fills and moves its lower left corner. Y runs
  // down from the top: with page_h() 800, k_ 2, Y 100 and h 50 that corner lies at 800 - 300 =
  // 500.
  pdf::append_fixed(o, w * k_, 2);
  o += " 0 0 ";
  pdf::append_fixed(o, h * k_, 2);
  o += ' ';
  pdf::append_fixed(o, X * k_, 2);
  o += ' ';
  pdf::append_fixed(o, page_h() - (Y + h) * k_, 2);
  o += " cm /ImgJPEG" + QByteArray::number(i) + " Do Q\r\n";
  if (!URLLink.isEmpty())
    link(X, Y, QString(), URLLink, LinkSource::Picture, std::trunc(w), std::trunc(h));
  // Set after link(), which moves the position itself through PDFTextOut.
  x_ = X + w;
  y_ = Y + h;
}
