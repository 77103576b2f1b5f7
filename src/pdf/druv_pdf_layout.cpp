// The objects of the file outside the drawing: page content and length objects, fonts, page tree,
// resources, pictures, page objects and the cross-reference table.
#include "pdf/druv_pdf.h"

using pdf::ref;

namespace {

// Writes the numbered objects around the drawn content and the table that locates them. A page's
// content takes an even number and its length the odd one after it, while the other writers count
// up from a number the caller passes. The writers announce an object's position through
// begin_object_at before its block goes out, and write_xref lists the positions held in offsets_,
// so it has to come after them. The first numbers given to the writers must match those given to
// the objects that refer to them, or references lead to the wrong object.
QByteArray num(qint64 n)
{
  return QByteArray::number(n);
}

} // namespace

void DruvPDF::close_page(bool more_pages)
{
  // Page 1 owns objects 2 and 3, page 2 owns 4 and 5; write_page_objects relies on this when it
  // points /Contents at 2 * p.
  const int c = 2 * page_number_;
  // Later pages are framed by marker comments; the last page, closed by PDFEndDoc, is not.
  begin_object_at(c, 0);
  write_block(num(c) + " 0 obj\r\n<< /Length " + ref(c + 1) + "\r\n >>\r\nstream\r\n");
  write_block(page_);
  write_block(more_pages ? QByteArrayLiteral("endstream\r\nendobj\r\n%FIN_OBJ/%\r\n\r\n")
                         : QByteArrayLiteral("endstream\r\nendobj\r\n\r\n"));
  QByteArray length;
  if (more_pages)
    length += "%DEBUT_OBJ/%\r\n";
  // The marker line stands before the object in the same block, so its 14 bytes are passed along:
  // the offset must hit the object number, not the comment.
  begin_object_at(c + 1, length.size());
  length += num(c + 1) + " 0 obj\r\n" + num(page_.size()) + "\r\nendobj\r\n";
  if (more_pages)
    length += "%FIN_OBJ/%\r\n";
  length += "\r\n";
  write_block(length);
  page_.resize(0); // keeps its room for the next page
}

void DruvPDF::write_font_objects(int first_number)
{
  for (int i = 0; i < fonts_.size(); ++i) {
    const int n = first_number + i;
    begin_object_at(n, 0);
    // Symbol and ZapfDingbats have no letters under WinAnsi's names: they keep their own encoding.
    const QByteArray encoding = metrics(fonts_[i]).symbolic ? "" : "/Encoding /WinAnsiEncoding\r\n";
    // Font names count from 1, as in write_resources and in the numbers that face() hands to the
    // text operators.
    write_block(num(n) + " 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F" + num(i + 1) + "\r\n/BaseFont /"
                + fonts_[i].toLatin1() + "\r\n" + encoding + ">>\r\nendobj\r\n\r\n");
  }
}

void DruvPDF::write_page_tree(int number, int first_page_object)
{
  QByteArray block = "%DEBUT_OBJ/%\r\n";
  begin_object_at(number, block.size());
  block += num(number) + " 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n";
  // Pages are numbered without gaps, so first_page_object must equal the first_number of
  // write_page_objects: from 20, three pages give 20, 21 and 22.
  for (int p = 0; p < page_number_; ++p)
    block += ref(first_page_object + p) + "\r\n";
  block += "]\r\n/Count " + num(page_number_) + "\r\n>>\r\nendobj\r\n\r\n";
  write_block(block);
}

void DruvPDF::write_resources(int number, int first_font, int first_picture)
{
  QByteArray block = num(number) + " 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n";
  // The position in pictures_ plus one is the number PDFImage has already written into the page.
  for (int i = 0; i < pictures_.size(); ++i)
    block += "/ImgJPEG" + num(i + 1) + " " + ref(first_picture + i) + "\r\n";
  block += ">>\r\n/Font << \r\n";
  for (int i = 0; i < fonts_.size(); ++i)
    block += "/F" + num(i + 1) + " " + ref(first_font + i) + " \r\n";
  block += ">>\r\n>>\r\nendobj\r\n\r\n";
  begin_object_at(number, 0);
  write_block(block);
}

void DruvPDF::write_picture_objects(int first_number)
{
  for (int i = 0; i < pictures_.size(); ++i) {
    const pdf::JpegInfo& info = pictures_[i];
    const int n = first_number + i;
    begin_object_at(n, 0);
    write_block(num(n) + " 0 obj\r\n<</Type /XObject\r\n/Subtype /Image\r\n/Filter [/DCTDecode ]\r\n/Width "
                + num(info.width) + "\r\n/Height " + num(info.height) + "\r\n/ColorSpace /" + info.color_space.toLatin1()
                + "\r\n/BitsPerComponent " + num(info.bits_per_component) + "\r\n/Length " + num(info.data.size())
                + "\r\n/Name /ImgJPEG" + num(i + 1) + ">>\r\nstream\r\n");
    write_block(info.data);
    // This line break only separates the data from endstream and is not counted in /Length.
    write_block(QByteArrayLiteral("\r\nendstream\r\nendobj\r\n\r\n"));
  }
}

void DruvPDF::write_page_objects(int first_number, int tree, int resources)
{
  // Every page takes the size of the first page-size slot.
  const QByteArray media_box =
      "/MediaBox [ 0 0 " + pdf::significant(slots_[0].width) + " " + pdf::significant(slots_[0].height) + "]\r\n";
  for (int p = 1; p <= page_number_; ++p) {
    const int n = first_number + p - 1;
    QByteArray block = num(n) + " 0 obj\r\n<< /Type /Page\r\n/Parent " + ref(tree) + "\r\n" + media_box
                       + "/Resources " + ref(resources) + "\r\n";
    // Links are listed from 0 but pages from 1; a list is needed for every page, even an empty
    // one.
    const QList<Link>& links = page_links_[p - 1];
    if (!links.isEmpty()) {
      block += "/Annots [";
      // link() has already converted the corners to points and escaped the target, so neither is
      // converted again here.
      for (const Link& l : links)
        block += "<</Type /Annot /Subtype /Link /Rect [" + pdf::significant(l.x1) + " " + pdf::significant(l.y1) + " "
                 + pdf::significant(l.x2) + " " + pdf::significant(l.y2) + "] /Border [0 0 0] /A <</S /URI /URI ("
                 + l.target + ")>>>>\r\n";
      block += "]\r\n";
    }
    block += "/Contents " + ref(2 * p) + "\r\n>>\r\nendobj\r\n%FIN_OBJ/%\r\n\r\n";
    begin_object_at(n, 0);
    write_block(block);
  }
}

void DruvPDF::write_xref(int size, int catalog)
{
  // Taken before the table is written, because startxref must give the position of the word xref.
  const qint64 start = byte_total_;
  QByteArray block;
  block.reserve(size * 20 + 160);
  // Entry 0 heads the list of free objects, so size is the highest object number plus one.
  block += "xref\r\n0 " + num(size) + "\r\n0000000000 65535 f\r\n";
  char entry[24];
  for (int i = 1; i < size; ++i) {
    // Readers reach an entry by multiplying its number, so each must be exactly 20 bytes, line
    // break included: offset 1234 gives "0000001234 00000 n" and two more bytes.
    std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offsets_.value(i)));
    block.append(entry, 20);
  }
  block += "trailer\r\n<< /Size " + num(size) + "\r\n/Root " + ref(catalog) + "\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n"
           + num(start) + "\r\n\r\n";
  write_block(block);
}
