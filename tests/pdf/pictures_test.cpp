/*
 * Embeds small JPEG files through the writer and checks the resulting picture objects, the drawing
 * operators and the messages for refused files. The fixture tests make their JPEGs in the
 * temporary folder, call PDFImage between start() and finish(), and compare the parsed file with
 * the source bytes. Refusals are read from the prompts that the test context collects, in the
 * order of the calls. The last two tests skip the writer and give hand-built bytes straight to
 * parse_jpeg.
 */
#include "pdf_fixture.h"

#include <QImage>
#include <QImageWriter>

namespace {

// A file that can't be opened reads as an empty array, so callers notice it only through their own
// comparisons.
QByteArray read_all(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_all(const QString& path, const QByteArray& data)
{
  QFile f(path);
  // A failed ASSERT leaves only this helper: the test is marked as failed but runs on after the
  // call.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

} // namespace

class PdfPictures : public PdfWriterFixture {
protected:
  // A JPEG file made here, a colour gradient (or grey) of the given size.
  QString make_jpeg(const QString& name, int width, int height, bool grey = false)
  {
    // The pixel format decides the colour space under test: Grayscale8 is expected to end up as
    // /DeviceGray, RGB32 as /DeviceRGB.
    QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 128));
    const QString file = dir.filePath(name);
    EXPECT_TRUE(image.save(file, "JPG", 90));
    return file;
  }

  // One string "title|text" for each prompt, in the order shown, so that a single comparison
  // covers wording, number and order.
  std::vector<QString> refusals() const
  {
    std::vector<QString> texts;
    for (const Prompt& p : t.ui->prompts)
      texts.push_back(p.title + u'|' + p.text);
    return texts;
  }
};

TEST_F(PdfPictures, JpegIsCopiedUnchangedIntoAPictureObject)
{
  const QString logo = make_jpeg(QStringLiteral("logo.jpg"), 40, 20);
  start();
  // Both sizes are passed by reference and come back filled in: 4 wide at 40 x 20 pixels gives 4 *
  // 20 / 40 = 2.
  double w = 4, h = 0;  // the height follows the picture's proportions
  pdf->PDFImage(logo, 1, 2, w, h);
  EXPECT_DOUBLE_EQ(w, 4);
  EXPECT_DOUBLE_EQ(h, 2);
  // The position moves to the picture's far corner: 1 + 4 across and 2 + 2 down.
  EXPECT_EQ(pdf->PDFGetX(), 5);
  EXPECT_EQ(pdf->PDFGetY(), 4);
  const ParsedPdf parsed = finish();
  const QByteArray file = read_all(logo);
  const int object = parsed.find_object("/Name /ImgJPEG1>>");
  ASSERT_GT(object, 0);
  EXPECT_TRUE(parsed.object(object).startsWith(
      QByteArray::number(object) + " 0 obj\r\n<</Type /XObject\r\n/Subtype /Image\r\n/Filter [/DCTDecode ]\r\n"
      "/Width 40\r\n/Height 20\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n/Length "
      + QByteArray::number(file.size()) + "\r\n/Name /ImgJPEG1>>\r\nstream\r\n"));
  // The stream must equal the file byte for byte: the JPEG is embedded as it is, not decoded and
  // packed again.
  EXPECT_EQ(parsed.stream(object), file);
  EXPECT_TRUE(parsed.object(object).endsWith("\r\nendstream\r\nendobj\r\n"));
  EXPECT_TRUE(page_lines(parsed, 1).contains("q"));
  // A unit is 72 / 2.54 = 28.35 points, and PDF counts y from the bottom of the page. The matrix
  // therefore holds the size 4 x 2 as 113.39 x 56.69 and the lower left corner: 841.89 - (2 + 2) *
  // 28.35 = 728.50.
  EXPECT_TRUE(page_lines(parsed, 1).contains("113.39 0 0 56.69 28.35 728.50 cm /ImgJPEG1 Do Q"));
  EXPECT_TRUE(parsed.bytes.contains("/XObject << \r\n/ImgJPEG1 " + QByteArray::number(object) + " 0 R\r\n>>"));
}

TEST_F(PdfPictures, SizesFollowThePixelsAndTheAspectRatio)
{
  // The ending is in capitals because this file is also measured below, and PDFImageWidth refuses
  // a lower-case ".jpg".
  const QString wide = make_jpeg(QStringLiteral("WIDE.JPG"), 1600, 200);
  const QString grey = make_jpeg(QStringLiteral("grey.jpeg"), 283, 283, true);
  start();
  double w = 21, h = 0;
  pdf->PDFImage(wide, 0, 0, w, h);
  EXPECT_DOUBLE_EQ(h, 2.625);
  // Both must be zero again, or the sizes left by the first picture would count as requested ones.
  // With both zero a pixel is one point: 283 / 28.35 = 9.98.
  w = h = 0;
  pdf->PDFImage(grey, 1, 1, w, h);
  EXPECT_NEAR(w, 9.98, 0.01);
  EXPECT_DOUBLE_EQ(w, h);
  EXPECT_EQ(pdf->PDFImageWidth(wide), 1600);
  EXPECT_EQ(pdf->PDFImageHeight(wide), 200);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(parsed.object(parsed.find_object("/Name /ImgJPEG2>>")).contains("/ColorSpace /DeviceGray\r\n"));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfPictures, SameFileTwiceMakesTwoPictures)
{
  const QString logo = make_jpeg(QStringLiteral("logo.jpg"), 30, 30);
  start();
  pdf->PDFImage(logo, 1, 1, 2, 2);
  pdf->PDFNewPage();
  pdf->PDFImage(logo, 1, 1, 2, 2);
  const ParsedPdf parsed = finish();
  // Pictures are numbered by call and not by file, and the count runs on across pages.
  EXPECT_GT(parsed.find_object("/Name /ImgJPEG2>>"), parsed.find_object("/Name /ImgJPEG1>>"));
  EXPECT_TRUE(page_lines(parsed, 2).contains("56.69 0 0 56.69 28.35 756.85 cm /ImgJPEG2 Do Q"));
}

TEST_F(PdfPictures, ProgressiveFramesAreAccepted)
{
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(QColor(10, 120, 200));
  const QString logo = dir.filePath(QStringLiteral("prog.jpg"));
  QImageWriter writer(logo, "jpeg");
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(image));
  // Makes sure that the image plugin really wrote a progressive frame (marker FF C2); with a
  // baseline file the test would prove nothing.
  ASSERT_GT(read_all(logo).indexOf("\xFF\xC2"), 0);
  start();
  double w = 0, h = 0;
  pdf->PDFImage(logo, 1, 1, w, h);
  EXPECT_DOUBLE_EQ(w, 30 / (72 / 2.54));
  EXPECT_DOUBLE_EQ(h, w);
  finish();
}

TEST_F(PdfPictures, RefusedPicturesLeaveThePageAlone)
{
  const QString good = make_jpeg(QStringLiteral("good.jpg"), 40, 40);
  const QByteArray jpeg = read_all(good);
  const QString tiny = dir.filePath(QStringLiteral("tiny.JPG"));
  // Two cuts of the same good file end in different messages: 200 bytes are refused as no JPEG at
  // all, 300 bytes as having an invalid marker.
  write_all(tiny, jpeg.left(200));
  const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
  write_all(cut, jpeg.left(300));
  QByteArray bad_unit = jpeg;
  // Byte 13 follows the start marker (2 bytes), the APP0 marker (2), its length (2), "JFIF" with
  // its zero (5) and the version (2). The valid units are 0, 1 and 2.
  bad_unit[13] = 3;  // JFIF density unit
  const QString unit = dir.filePath(QStringLiteral("unit.jpg"));
  write_all(unit, bad_unit);
  start();
  pdf->PDFImage(tiny, 1, 1);
  pdf->PDFImage(cut, 1, 1);
  pdf->PDFImage(unit, 1, 1);
  // This file and logo.png are never created: the name alone decides these two refusals.
  // missing.jpg has an accepted ending and fails only on its content, with the same text as the
  // 200-byte file.
  pdf->PDFImage(dir.filePath(QStringLiteral("noextension")), 1, 1);
  pdf->PDFImage(dir.filePath(QStringLiteral("logo.png")), 1, 1);
  pdf->PDFImage(dir.filePath(QStringLiteral("missing.jpg")), 1, 1);
  EXPECT_EQ(pdf->PDFImageWidth(good), 0);  // lower-case ending refused when measuring
  const std::vector<QString> expected = {
    QStringLiteral("File Image - Druv PDF Creater 9.7|File Image is non JPEG\r\nCannot add image to PDF file."),
    QStringLiteral("File Image - Druv PDF Creater 9.7|Invalid JPEG marker\r\nCannot add iamge to PDF file."),
    QStringLiteral("File Image - Druv PDF Creater 9.7|Invalid image resolution3Valid resolution is: 0, 1, 2.\r\n"
                   "Cannot add image to PDF file."),
    QStringLiteral("Image File - Druv PDF Creater 9.7|File %1 does not have an extension\r\nInvalid filename specified.")
        .arg(dir.filePath(QStringLiteral("noextension"))),
    QStringLiteral("Image File - Druv PDF Creater 9.7|Image format not supported.\r\nOnly JPEG images are supported.\r\n"
                   "Impossible to include image in PDF file."),
    QStringLiteral("File Image - Druv PDF Creater 9.7|File Image is non JPEG\r\nCannot add image to PDF file."),
    QStringLiteral("Image File - Druv PDF Creater 9.7|Image format not supported.\r\nOnly JPEG images are supported.\r\n"
                   "Impossible to include image in PDF file."),
  };
  // Seven refusals, one for each call above, the measuring call included.
  EXPECT_EQ(refusals(), expected);
  pdf->PDFImage(good, 1, 1);  // the first picture that passes is number 1
  const ParsedPdf parsed = finish();
  EXPECT_GT(parsed.find_object("/Name /ImgJPEG1>>"), 0);
  EXPECT_EQ(parsed.find_object("/Name /ImgJPEG2>>"), 0);
}

TEST(JpegHeaders, ScanDataIsNotReadAsHeaders)
{
  // A minimal frame followed by scan bytes that look like another frame header.
  QByteArray data("\xFF\xD8", 2);
  // The explicit length is needed because the bytes contain zeros, at which a plain C string would
  // end. The frame says height 00 10 = 16, width 00 20 = 32 and three components.
  data += QByteArray("\xFF\xC0\x00\x11\x08\x00\x10\x00\x20\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
  data += QByteArray("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);
  // A reader that searched on for FF C0 after the start of scan would report 0x7F7F = 32639 for
  // both sides and two components.
  data += QByteArray("\xFF\xC0\x00\x11\x08\x7F\x7F\x7F\x7F\x02", 10);
  data += QByteArray(300, '\x55');
  data += QByteArray("\xFF\xD9", 2);
  const pdf::JpegRead read = pdf::parse_jpeg(data);
  ASSERT_EQ(read.error, pdf::JpegRead::Error::None);
  EXPECT_EQ(read.info.width, 32);
  EXPECT_EQ(read.info.height, 16);
  EXPECT_EQ(read.info.color_space, QStringLiteral("DeviceRGB"));
}

TEST(JpegHeaders, UnknownComponentCountIsRefused)
{
  QByteArray data("\xFF\xD8", 2);
  // A well-formed frame with two components: its length 00 0E = 14 is 8 + 2 * 3. Only the
  // component count sets it apart from a usable picture.
  data += QByteArray("\xFF\xC0\x00\x0E\x08\x00\x10\x00\x20\x02\x01\x22\x00\x02\x11\x01", 16);
  data += QByteArray("\xFF\xDA\x00\x02", 4);
  data += QByteArray(300, '\x55');
  data += QByteArray("\xFF\xD9", 2);
  EXPECT_EQ(pdf::parse_jpeg(data).error, pdf::JpegRead::Error::Unusable);
}
