/*
 * Drives the writer through the stages Setup, Drawing and Ended, and keeps the state that drawing
 * members share: unit factor, margins, position and page slots. Output goes through write_block,
 * which counts bytes and buffers them for the temporary file; begin_object_at turns that count
 * into the offset of an object. PDFBeginDoc writes the header and the information object,
 * PDFNewPage closes one page and opens the next, and PDFEndDoc numbers and writes the remaining
 * objects, then commits the file. Rejected settings are reported through refuse and replaced by a
 * usable value.
 */
#include "pdf/druv_pdf.h"

#include "common/app_context.h"
#include "common/document_file.h"
#include "common/open_document.h"
#include "common/services.h"
#include "common/settings_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {

// Points per user unit, the factor held in k_. An inch is 72 points or 25.4 mm, so 10 mm come to
// about 28.35 points.
constexpr double kPoint = 1;
constexpr double kMillimetre = 72 / 25.4;
constexpr double kCentimetre = 72 / 2.54;

struct PageFormat {
  double width, height;
};
// The position in this table is the code PDFFormatPage takes, so the order is part of the
// interface, and its range check must follow any change in length. Entry 0 is also the initial
// size and the fallback for bad sizes.
constexpr PageFormat kFormats[] = {
  {595.28, 841.89}, // A4
  {841.89, 1190.55}, // A3
  {420.94, 595.28}, // A5
  {612, 792},       // Letter
  {612, 1008},      // Legal
};

// The page sizes readers accept, in points (3 points to 200 inches).
constexpr double kSmallestPage = 3;
constexpr double kLargestPage = 14400;
// Margins are kept as 16-bit whole numbers.
constexpr double kLargestMargin = 32767;

// Both limits are themselves accepted; infinities and NaN are not.
bool is_page_length(double value)
{
  return std::isfinite(value) && value >= kSmallestPage && value <= kLargestPage;
}

// Indexed by the numeric value of Stage, so the names must stay in the order of that enum.
const char* stage_name(int stage)
{
  static const char* const names[] = {"before PDFBeginDoc", "after PDFBeginDoc", "after PDFEndDoc"};
  return names[stage];
}

} // namespace

// The references are kept, not copied: the services and the reader path must outlive the writer.
DruvPDF::DruvPDF(UserInterface& ui, Desktop& desktop, const Clock& clock, QString& reader_path,
                 const QString& fonts_folder)
  : ui_(ui), desktop_(desktop), clock_(clock), reader_path_(reader_path),
    fonts_folder_(fonts_folder.isEmpty() ? install_path(QStringLiteral("FONTS")) : fonts_folder)
{
  PDFInit();
}

DruvPDF::DruvPDF(AppContext& ctx, const QString& fonts_folder)
  : DruvPDF(*ctx.ui, *ctx.desktop, *ctx.clock, ctx.PDF_READER_PATH, fonts_folder)
{
}

// An unfinished document's temporary file goes with the writer.
DruvPDF::~DruvPDF() = default;

// Restores the drawing defaults and rereads the font list. The stage and the output file are
// untouched, so calling it on an ended document does not open a new one.
void DruvPDF::PDFInit()
{
  if (fonts_folder_.isEmpty())
    fonts_folder_ = install_path(QStringLiteral("FONTS"));
  fonts_ = pdf::list_afm_fonts(fonts_folder_);
  metrics_.clear();
  // The face holds a pointer to font metrics, so it is dropped together with the metrics and
  // looked up again at the next text.
  face_.reset();
  offsets_.clear();
  page_links_.clear();
  slot_ = 1;
  underline_ = bold_ = italic_ = false;
  k_ = kCentimetre;
  // With centimetres, 28.346 / 28.35 rounds to a margin of 1 user unit; the cell margin below is
  // 28.346 * 0.1 = 2.83, kept as 3 points.
  const int margin = pdf::round_even_int(k_ / 28.35);
  PDFSetMargins(margin, margin, margin, margin);
  cell_margin_ = pdf::round_even_int(k_ * (margin / 10.0));
  line_width_ = 0.567;
  x_ = left_margin_;
  y_ = top_margin_;
  page_.clear();
  text_color_ = "0 g";
  line_color_ = "0 G";
  fill_color_ = "0 g";
  slots_ = {Slot{kFormats[0].width, kFormats[0].height, 'p'}};
  producer_.clear();
  subject_.clear();
  keywords_.clear();
  creator_.clear();
  author_.clear();
  title_.clear();
}

// Callers must return at once on false, before touching any state; that is what makes a refused
// call harmless to the document.
bool DruvPDF::in_stage(Stage required, const char* member)
{
  if (stage_ == required)
    return true;
  refuse(QStringLiteral("Call out of order : "),
         QLatin1String(member) + u' ' + QLatin1String(stage_name(static_cast<int>(stage_))),
         QStringLiteral("The call is ignored."), QStringLiteral("Calling order - Druv PDF Creater 9.7"));
  return false;
}

void DruvPDF::refuse(const QString& complaint, const QString& value, const QString& outcome, const QString& title)
{
  ui_.message_box(complaint + value + QStringLiteral(".\r\n") + outcome, msgbox::Critical, title);
}

// Only the factor changes. Margins and position keep their numbers, so a left margin of 1 set
// under centimetres means 1 mm after a switch to millimetres; choose the unit first.
void DruvPDF::PDFSetUnit(int unit)
{
  switch (unit) {
  case 0: k_ = kPoint; break;
  case 1: k_ = kMillimetre; break;
  case 2: k_ = kCentimetre; break;
  default:
    refuse(QStringLiteral("Incorrect Unit of Measure : "), QString::number(unit), QStringLiteral("Using centimeter "),
           QStringLiteral("Error in measurement unit - Druv PDF Creater 9.7"));
    k_ = kCentimetre;
  }
}

// Comparing doubles exactly works because k_ is assigned these very constants, never a computed
// value.
QString DruvPDF::PDFGetUnit() const
{
  if (k_ == kPoint)
    return QStringLiteral("pt");
  if (k_ == kMillimetre)
    return QStringLiteral("mm");
  if (k_ == kCentimetre)
    return QStringLiteral("cm");
  return {};
}

// Landscape swaps the slot's present sides after rounding them to whole points: A4 at 595.28 by
// 841.89 becomes 842 by 595. Choose the format first, since PDFFormatPage overwrites both sides
// and leaves the orientation letter alone.
void DruvPDF::PDFOrientation(int orientation)
{
  Slot& s = slots_[slot_ - 1];
  double w = pdf::round_even_int(s.width);
  double h = pdf::round_even_int(s.height);
  char letter = 'p';
  if (orientation == 0) {
    std::swap(w, h);
    letter = 'l';
  } else if (orientation != 1) {
    refuse(QStringLiteral("Orientation set incorrectly: "), QString::number(orientation),
           QStringLiteral("Orientation set to portrait."), QStringLiteral("Error in orientation - Druv PDF Creater 9.7"));
  }
  s = Slot{w, h, letter};
}

void DruvPDF::PDFFormatPage(int code)
{
  Slot& s = slots_[slot_ - 1];
  if (code < 0 || code > 4) {
    refuse(QStringLiteral("Format page set incorrectly : "), QString::number(code),
           QStringLiteral("Format page set to A4."), QStringLiteral("Format Page - Druv PDF Creater 9.7"));
    code = 0;
  }
  s.width = kFormats[code].width;
  s.height = kFormats[code].height;
}

void DruvPDF::PDFFormatPage(const QList<double>& size)
{
  Slot& s = slots_[slot_ - 1];
  // One bad side rejects the pair: both sides then become A4, so a valid width is not combined
  // with a default height.
  if (size.size() != 2 || !is_page_length(size[0]) || !is_page_length(size[1])) {
    QStringList parts;
    for (double v : size)
      parts << QString::number(v);
    refuse(QStringLiteral("Format page set incorrectly : "), parts.join(QStringLiteral(", ")),
           QStringLiteral("Format page set to A4"), QStringLiteral("Format Page - Druv PDF Creater 9.7"));
    s.width = kFormats[0].width;
    s.height = kFormats[0].height;
    return;
  }
  s.width = size[0];
  s.height = size[1];
}

// Checks one side by itself, unlike the list form of PDFFormatPage: a width of 300 stays when the
// height is refused and becomes 841.89.
double DruvPDF::page_length(double value, const QString& which, double fallback)
{
  if (is_page_length(value))
    return value;
  refuse(which + QStringLiteral(" set incorrectly : "), QString::number(value), which + QStringLiteral(" set to A4."),
         QStringLiteral("Page Size - Druv PDF Creater 9.7"));
  return fallback;
}

void DruvPDF::PDFPageHeight(double in_PageHeight)
{
  slots_[slot_ - 1].height = page_length(in_PageHeight, QStringLiteral("Page height"), kFormats[0].height);
}

double DruvPDF::PDFGetPageHeight() const
{
  return slots_[slot_ - 1].height;
}

void DruvPDF::PDFPageWidth(double in_PageWidth)
{
  slots_[slot_ - 1].width = page_length(in_PageWidth, QStringLiteral("Page width"), kFormats[0].width);
}

double DruvPDF::PDFGetPageWidth() const
{
  return slots_[slot_ - 1].width;
}

// Negative values pass, down to -32767. The limit is tested before rounding, so the conversion to
// int cannot overflow.
int DruvPDF::margin_value(double value, const QString& which, int fallback)
{
  if (std::isfinite(value) && std::fabs(value) <= kLargestMargin)
    return pdf::round_even_int(value);
  refuse(which + QStringLiteral(" set incorrectly : "), QString::number(value),
         which + QStringLiteral(" set to %1.").arg(fallback), QStringLiteral("Margins - Druv PDF Creater 9.7"));
  return fallback;
}

void DruvPDF::PDFSetLeftMargin(double in_left)
{
  left_margin_ = margin_value(in_left, QStringLiteral("Left margin"), 1);
}

void DruvPDF::PDFSetRightMargin(double in_right)
{
  right_margin_ = margin_value(in_right, QStringLiteral("Right margin"), 1);
}

void DruvPDF::PDFSetTopMargin(double in_top)
{
  top_margin_ = margin_value(in_top, QStringLiteral("Top margin"), 1);
}

void DruvPDF::PDFSetBottomMargin(double in_bottom)
{
  bottom_margin_ = margin_value(in_bottom, QStringLiteral("Bottom margin"), 1);
}

void DruvPDF::PDFSetCellMargin(double in_cell)
{
  cell_margin_ = margin_value(in_cell, QStringLiteral("Cell margin"), 3);
}

void DruvPDF::PDFSetMargins(int in_left, int in_top, pdf::ByRef<int> in_right, pdf::ByRef<int> in_bottom)
{
  // -1 means "same as the opposite side": PDFSetMargins(2, 3) gives right 2 and bottom 3.
  // Assigning through ByRef also hands the result to a caller's variable.
  if (*in_right == -1)
    *in_right = in_left;
  if (*in_bottom == -1)
    *in_bottom = in_top;
  PDFSetLeftMargin(in_left);
  PDFSetTopMargin(in_top);
  PDFSetRightMargin(*in_right);
  PDFSetBottomMargin(*in_bottom);
}

void DruvPDF::PDFFileName(const QString& path)
{
  if (!in_stage(Stage::Setup, "PDFFileName"))
    return;
  out_.reset(); // a file named before is dropped unwritten
  write_ok_ = false;
  output_path_ = path;
  if (path.isEmpty())
    return;
  // Only a regular file is ever replaced: whatever else stands at the path (a folder, a device, a
  // link to elsewhere) is left alone and no file is written.
  const QFileInfo existing(path);
  // The link test comes first and stands alone because exists() follows links and is false for one
  // whose target is missing.
  if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
    refuse(QStringLiteral("Output path is not a file : "), QDir::toNativeSeparators(path),
           QStringLiteral("No PDF file will be written."), QStringLiteral("File Name - Druv PDF Creater 9.7"));
    output_path_.clear();
    return;
  }
  out_ = std::make_unique<DocumentFile>(path);
  // From here until the document is completed, write_ok_ being true implies that out_ is set;
  // flush_pending relies on it. If opening fails, the document can still be drawn, and PDFEndDoc
  // reports the failure.
  write_ok_ = out_->open();
  pending_.resize(0);
}

void DruvPDF::PDFBeginDoc()
{
  if (!in_stage(Stage::Setup, "PDFBeginDoc"))
    return;
  stage_ = Stage::Drawing;
  page_number_ = 1;
  byte_total_ = 0;
  offsets_ = {0};
  page_links_.clear();
  pictures_.clear();

  write_block(QByteArrayLiteral("%PDF-1.3\r\n"));
  QByteArray info;
  info += "1 0 obj\r\n<<\r\n";
  // The properties are read here, so values set after PDFBeginDoc do not reach the file.
  info += "/Producer (" + pdf::text_string(producer_) + ")\r\n";
  info += "/Author (" + pdf::text_string(author_) + ")\r\n";
  info += "/CreationDate (D:" + clock_.now().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")\r\n";
  info += "/Creator (" + pdf::text_string(creator_) + ")\r\n";
  info += "/Keywords (" + pdf::text_string(keywords_) + ")\r\n";
  info += "/Subject (" + pdf::text_string(subject_) + ")\r\n";
  info += "/Title (" + pdf::text_string(title_) + ")\r\n";
  info += "/ModDate ()\r\n>>\r\nendobj\r\n\r\n";
  // The offset is recorded before the block is written, while byte_total_ still marks its start:
  // the header line is 10 bytes long, so object 1 starts at 10.
  begin_object_at(1, 0);
  write_block(info);
  begin_page_content();
}

void DruvPDF::begin_page_content()
{
  page_.clear();
  // One link list per page, added even when the page gets no links, so that the lists stay in step
  // with the page numbers.
  page_links_.append(QList<Link>());
  if (page_number_ > 1)
    line("%DEBUT_OBJ/%");
  // Content paints in order, so the watermark goes in first and later drawing lies over it.
  if (watermark_on_)
    draw_watermark();
}

void DruvPDF::PDFNewPage()
{
  if (!in_stage(Stage::Drawing, "PDFNewPage"))
    return;
  x_ = left_margin_;
  y_ = top_margin_;
  // The page is closed while page_number_ still names it; begin_page_content then needs the
  // increased number to tell a later page from the first.
  close_page(true);
  ++page_number_;
  begin_page_content();
}

// Moves size settings on to the next slot, which starts as a copy of the last one. Without this
// call, a size set for the next page changes the current slot instead. slot_ counts from 1, hence
// the slot_ - 1 in the accessors.
void DruvPDF::PDFEndPage()
{
  ++slot_;
  if (slot_ > slots_.size())
    slots_.append(slots_.last());
}

void DruvPDF::write_block(const QByteArray& block)
{
  // A document is mostly small blocks: they go to the file 64 KB at a time, so that writing
  // costs the system a call per 64 KB instead of one or two per block.
  constexpr qsizetype kChunk = 1 << 16;
  // Bytes are counted even when no file is being written, so offsets do not depend on the state of
  // the output.
  byte_total_ += block.size();
  if (!write_ok_)
    return;
  pending_ += block;
  if (pending_.size() >= kChunk)
    flush_pending();
}

// The first failed write clears write_ok_ for good: later blocks are counted but no longer kept,
// and complete_file reports the failure.
void DruvPDF::flush_pending()
{
  if (write_ok_ && !pending_.isEmpty() && !out_->write(pending_))
    write_ok_ = false;
  pending_.resize(0); // keeps its room for the next chunk
}

// For an object inside a larger block, the second argument is its distance from the block's start:
// with 500 bytes written, an object 40 bytes in is recorded at 540. The list grows as needed, so
// objects may be written out of number order.
void DruvPDF::begin_object_at(int number, qsizetype offset_in_block)
{
  if (offsets_.size() <= number)
    offsets_.resize(number + 1);
  offsets_[number] = byte_total_ + offset_in_block;
}

void DruvPDF::PDFEndDoc()
{
  if (!in_stage(Stage::Drawing, "PDFEndDoc"))
    return;
  close_page(false);

  const int P = page_number_;
  // Fonts may have joined the list while drawing (see font_resource), so count them now.
  const int F = static_cast<int>(fonts_.size());
  const int I = static_cast<int>(pictures_.size());
  // Numbers are fixed before writing because objects refer to each other ahead of their place in
  // the file. With 2 pages, 3 fonts and 1 picture: fonts 6 to 8, tree 9, resources 10, picture 11,
  // pages 12 and 13.
  const int first_font = 2 * P + 2;
  const int tree = 2 * P + F + 2;
  const int resources = tree + 1;
  const int first_picture = resources + 1;
  const int first_page_object = resources + I + 1;
  write_font_objects(first_font);
  write_page_tree(tree, first_page_object);
  write_resources(resources, first_font, first_picture);
  write_picture_objects(first_picture);
  write_page_objects(first_page_object, tree, resources);
  const int outline_root = write_outline(first_page_object + P, first_page_object);
  // The catalog takes the number after the outline root, or the outline's first number when there
  // is none (14 in the example above). It is the highest number, so the cross-reference size is
  // one more.
  const int catalog = outline_root > 0 ? outline_root + 1 : first_page_object + P;
  write_catalog(catalog, tree, first_page_object, outline_root);
  write_xref(catalog + 1, catalog);
  write_block(QByteArrayLiteral("%%EOF\r\n"));
  stage_ = Stage::Ended;
  pictures_.clear();

  const QString title = QStringLiteral("Generated PDF file - Druv PDF Creater 9.7");
  // Without an output path the document ends silently: no message and no viewer.
  if (output_path_.isEmpty())
    return;
  if (!complete_file()) {
    // Without this the caller would be told of a file that is not there.
    ui_.message_box(QStringLiteral("Unable to write file ") + QDir::toNativeSeparators(output_path_) + u'.',
                    msgbox::Critical, title);
    return;
  }
  if (confirm_)
    ui_.message_box(QStringLiteral("PDF file generated."), msgbox::OkOnly, title);
  finish_viewing();
}

bool DruvPDF::complete_file()
{
  // The complete document takes the output path in one step; a failed one is dropped.
  flush_pending();
  // The buffer must be flushed before this, or the last partial chunk would be lost. After an
  // earlier failure commit() is skipped, and releasing out_ drops the temporary file.
  write_ok_ = write_ok_ && out_->commit();
  out_.reset();
  return write_ok_;
}

// The reader is looked up even when viewing is off, so a wrong path is reported either way.
void DruvPDF::finish_viewing()
{
  QString program;
  if (!reader_path_.isEmpty()) {
    // The reader may be named by its path or, as is usual here, by a program name on the PATH.
    program = QFileInfo(reader_path_).isFile() ? reader_path_ : QStandardPaths::findExecutable(reader_path_);
    if (program.isEmpty()) {
      ui_.message_box(QStringLiteral("Wrong Adobe Reader Path Defined in file ")
                          + QDir::toNativeSeparators(install_path(QStringLiteral("DATA/ADOBEPATH.TXT"))) + u'.',
                      msgbox::OkOnly, QStringLiteral("Generated PDF file - Druv PDF Creater 9.7"));
      // The desktop's own PDF viewer stands in for the missing program from now on.
      reader_path_.clear();
    }
  }
  if (view_)
    open_document(ui_, desktop_, output_path_, program);
}

bool DruvPDF::PDFPrint(const QString& printer)
{
  // Once the stage is Ended, write_ok_ tells whether the commit succeeded, so only a completed
  // file is sent to the printer.
  if (stage_ != Stage::Ended || !write_ok_ || output_path_.isEmpty())
    return false;
  return desktop_.print_pdf(output_path_, printer);
}
