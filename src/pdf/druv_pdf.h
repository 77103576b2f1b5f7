#pragma once

#include "pdf/afm_metrics.h"
#include "pdf/by_ref.h"
#include "pdf/jpeg_info.h"
#include "pdf/pdf_color.h"
#include "pdf/pdf_format.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class DocumentFile;

struct AppContext;
class Clock;
class Desktop;
class UserInterface;

// The PDF writer: one PDF 1.3 file per instance, written page by page straight to disk, with the
// standard Type 1 fonts measured from ".afm" files, text, cells, links, lines and shapes, JPEG
// pictures, bookmarks, viewer settings and an optional watermark on every page. Positions are in
// user units from the top-left corner of the page.
//
// Calling order: create, set the document properties and the file name, PDFBeginDoc, draw (with
// PDFNewPage between pages), PDFEndDoc. One instance writes one document; a call out of that order
// is refused with a message and changes nothing. The document is written to a temporary file
// beside the output path and takes its place only when PDFEndDoc completes it, so an unfinished or
// failed document never leaves a broken file behind.
//
// Members that replace an argument (an X or Y of 0, an ry of 0, a margin of -1, an empty font
// name or link target, a w or h of 0 of a picture) hand the new value back to a caller's variable
// (pdf::ByRef).
class DruvPDF {
public:
  // `reader_path` is the PDF reader program (PDF_READER_PATH): read and corrected by PDFEndDoc.
  // `fonts_folder` defaults to the install folder's FONTS.
  DruvPDF(UserInterface& ui, Desktop& desktop, const Clock& clock, QString& reader_path,
          const QString& fonts_folder = {});
  explicit DruvPDF(AppContext& ctx, const QString& fonts_folder = {});
  ~DruvPDF();
  DruvPDF(const DruvPDF&) = delete;
  DruvPDF& operator=(const DruvPDF&) = delete;

  // Fonts folder and font list.
  void PDFPathConfiguration(const QString& sPathConfig);
  void PDFLoadAfm(const QString& sPathAFM);

  // Viewer settings and watermark.
  void PDFSetViewerPreferences(int pViewerPref);
  void PDFWatermark(const QString& sWatermark);
  void PDFSetZoomMode(int pZoomMode);
  std::optional<int> PDFGetZoomMode() const { return zoom_mode_; }
  void PDFUseThumbs(bool boThumbs) { thumbs_ = boThumbs; }
  void PDFUseOutlines(bool boOutlines) { outlines_ = boOutlines; }
  void PDFSetLayoutMode(int pLayoutMode);
  std::optional<int> PDFGetLayoutMode() const { return layout_mode_; }

  // Units and page sizes.
  void PDFSetUnit(int unit);
  QString PDFGetUnit() const;
  void PDFOrientation(int orientation);
  void PDFFormatPage(int code);
  void PDFFormatPage(const QList<double>& size); // width and height in points
  int PDFPageNumber() const { return page_number_; }
  int PDFNbPage() const { return stage_ == Stage::Ended ? page_number_ : 1; }
  void PDFPageHeight(double in_PageHeight);
  double PDFGetPageHeight() const;
  void PDFPageWidth(double in_PageWidth);
  double PDFGetPageWidth() const;

  // Document information.
  void PDFProducer(const QString& text) { producer_ = text; }
  void PDFSubject(const QString& text) { subject_ = text; }
  void PDFKeywords(const QString& text) { keywords_ = text; }
  void PDFCreator(const QString& text) { creator_ = text; }
  void PDFAuthor(const QString& text) { author_ = text; }
  void PDFTitle(const QString& text) { title_ = text; }

  // Output file and what happens after PDFEndDoc.
  void PDFFileName(const QString& path);
  QString PDFGetFileName() const { return output_path_; }
  void PDFConfirm(bool boConfirm) { confirm_ = boConfirm; }
  void PDFView(bool boView) { view_ = boView; }

  // Margins and position. Margins are whole user units (points for the cell margin).
  void PDFSetLeftMargin(double in_left);
  double PDFGetLeftMargin() const { return left_margin_; }
  void PDFSetRightMargin(double in_right);
  double PDFGetRightMargin() const { return right_margin_; }
  void PDFSetTopMargin(double in_top);
  double PDFGetTopMargin() const { return top_margin_; }
  void PDFSetBottomMargin(double in_bottom);
  double PDFGetBottomMargin() const { return bottom_margin_; }
  void PDFSetCellMargin(double in_cell);
  double PDFGetCellMargin() const { return cell_margin_; }
  void PDFSetMargins(int in_left, int in_top, pdf::ByRef<int> in_right = -1, pdf::ByRef<int> in_bottom = -1);
  int PDFGetX() const { return pdf::round_even_int(x_); }
  int PDFGetY() const { return pdf::round_even_int(y_); }

  // Lines, shapes and colours.
  void PDFSetLineStyle(int pLineStyle);
  void PDFSetLineWidth(double pLineWidth) { line_width_ = pLineWidth; }
  void PDFSetDrawMode(int pDrawMode);
  void PDFDrawEllipse(double X, double Y, double rx, pdf::ByRef<double> ry = 0, const QString& URLLink = {});
  void PDFDrawPolygon(const QList<double>& pParam);
  void PDFDrawLineHor(double X, double Y, double w);
  void PDFDrawLineVer(double X, double Y, double h);
  void PDFDrawLine(double x1, double y1, double x2, double y2);
  void PDFDrawRectangle(double X, double Y, double w, double h, const QString& URLLink = {});
  void PDFSetTextColor(const PdfColor& gColor);
  QString PDFGetTextColor() const { return QString::fromLatin1(text_color_); }
  void PDFSetLineColor(const PdfColor& gColor);
  QString PDFGetLineColor() const { return QString::fromLatin1(line_color_); }
  void PDFSetDrawColor(const PdfColor& gColor);
  QString PDFGetDrawColor() const { return QString::fromLatin1(fill_color_); }

  // Fonts and text.
  void PDFSetFont(int code, int in_FontSize, int style = 0);
  double PDFGetStringWidth(const QString& text, pdf::ByRef<QString> font_name, int in_FSize);
  double PDFTextHeight() const { return font_size_ * k_; }
  void PDFSetRotation(double pAngle) { rotation_ = -pAngle; }
  void PDFTextOut(const QString& text, pdf::ByRef<double> X = 0, pdf::ByRef<double> Y = 0);
  void PDFSetAlignement(int gAlignement);
  QString PDFGetAlignement() const;
  void PDFSetBorder(int gBorder);
  void PDFSetFill(bool bFill) { fill_ = bFill; }
  void PDFCell(const QString& text, double X, double Y, double w, double h, const QString& URLLink = {});
  void PDFLink(pdf::ByRef<double> X, pdf::ByRef<double> Y, const QString& text, pdf::ByRef<QString> target = {});
  void PDFSetBookmark(const QString& text, int iLevel = 0, pdf::ByRef<double> Y = -1);

  // Pictures.
  double PDFImageWidth(const QString& pFileName);
  double PDFImageHeight(const QString& pFileName);
  void PDFImage(const QString& pFileName, double X, double Y, pdf::ByRef<double> w = 0, pdf::ByRef<double> h = 0,
                const QString& URLLink = {});

  // Document and pages.
  void PDFInit();
  void PDFBeginDoc();
  void PDFNewPage();
  void PDFEndPage();
  void PDFEndDoc();

  // After PDFEndDoc: prints the file on the named printer without showing it.
  bool PDFPrint(const QString& printer);

  // The declared fonts, "/F1" first.
  QStringList font_list() const { return fonts_; }
  QString current_font() const { return font_name_; }
  // False when the output file could not be created or written.
  bool written() const { return write_ok_; }

private:
  struct Slot {
    double width = 0;
    double height = 0;
    char orientation = 'p';
  };
  struct Link {
    double x1, y1, x2, y2; // points
    QByteArray target;     // escaped
  };
  struct Bookmark {
    QString text;
    int level = 0;
    int page = 1;
    double y = 0; // user units
    int parent = -1, prev = -1, next = -1, first = -1, last = -1;
  };
  // The face that text is drawn in: the current font when the folder declares it, else a
  // standard stand-in; measured with the same face's metrics.
  struct Face {
    QString name;
    int resource = 0; // n of "/Fn"
    const pdf::FontMetrics* metrics = nullptr;
  };
  enum class LinkSource { Direct, Picture, Rectangle, Ellipse };
  enum class Stage { Setup, Drawing, Ended };

  // Calling order: true when the call may go on, else the call is refused with a message.
  bool in_stage(Stage required, const char* member);

  // Writing.
  void write_block(const QByteArray& block);
  void flush_pending();
  void begin_object_at(int number, qsizetype offset_in_block);
  void begin_page_content();
  void close_page(bool more_pages);
  void write_font_objects(int first_number);
  void write_page_tree(int number, int first_page_object);
  void write_resources(int number, int first_font, int first_picture);
  void write_picture_objects(int first_number);
  void write_page_objects(int first_number, int tree, int resources);
  int write_outline(int first_number, int first_page_object);
  void write_catalog(int number, int tree, int first_page_object, int outline_root);
  void write_xref(int size, int catalog);
  bool complete_file();
  void finish_viewing();

  // Checked settings.
  int margin_value(double value, const QString& which, int fallback);
  double page_length(double value, const QString& which, double fallback);

  // Drawing helpers.
  void line(const QByteArray& text) { page_.append(text).append("\r\n"); }
  void point(QByteArray& out, double x, double y) const;
  double page_h() const { return slots_[slot_ - 1].height; }
  void mode_colour_lines();
  QByteArray mode_operator(bool curve) const;
  void path_state();
  void draw_segment(const char* begin, const char* end, double x1, double y1, double x2, double y2);
  void draw_watermark();
  void link(double X, double Y, const QString& text, const QString& target, LinkSource source, double bw,
            double bh);
  QStringList cell_lines(const QString& text, double w) const;
  void cell_line(const QString& text, double x, double y, double w, double h, const QString& border);
  double underline_length(const QByteArray& ansi) const;

  // Fonts.
  const Face& face();
  QString drawn_font(const QString& name) const;
  const pdf::FontMetrics& metrics(const QString& font_name);
  double width_of(const QByteArray& ansi) { return text_width(ansi, *face().metrics) * font_size_ / 1000.0; }
  static long long text_width(const QByteArray& ansi, const pdf::FontMetrics& metrics);

  void refuse(const QString& complaint, const QString& value, const QString& outcome, const QString& topic);
  bool set_color(QByteArray& target, const PdfColor& color, const char* op, const QString& complaint,
                 const QString& outcome, const QString& title);
  std::optional<pdf::JpegInfo> load_picture(const QString& file);

  UserInterface& ui_;
  Desktop& desktop_;
  const Clock& clock_;
  QString& reader_path_;

  QString fonts_folder_;
  QStringList fonts_;
  std::map<QString, pdf::FontMetrics> metrics_; // by font name, read once per folder
  std::optional<Face> face_;                    // worked out at the first text after a font change
  bool missing_metrics_reported_ = false;
  double k_ = 72 / 2.54;
  QList<Slot> slots_;
  int slot_ = 1;
  int left_margin_ = 1, top_margin_ = 1, right_margin_ = 1, bottom_margin_ = 1;
  int cell_margin_ = 3;
  double x_ = 1, y_ = 1;
  double line_width_ = 0.567;
  QByteArray line_style_;
  QByteArray draw_mode_;
  QByteArray text_color_ = "0 g", line_color_ = "0 G", fill_color_ = "0 g";
  QString font_name_;
  int font_size_ = 0;
  bool italic_ = false, bold_ = false, underline_ = false;
  QString alignment_;
  QString border_;
  bool fill_ = false;
  double word_spacing_ = 0;
  double rotation_ = 0;
  QString producer_, subject_, keywords_, creator_, author_, title_;
  std::optional<int> zoom_mode_, layout_mode_, viewer_prefs_;
  bool thumbs_ = false, outlines_ = false;
  QString watermark_;
  bool watermark_on_ = false;
  bool confirm_ = false, view_ = false;

  QString output_path_;
  std::unique_ptr<DocumentFile> out_; // the temporary file that becomes the output file
  bool write_ok_ = false;
  QByteArray pending_; // written blocks not yet in the file
  Stage stage_ = Stage::Setup;
  int page_number_ = 1;
  qint64 byte_total_ = 0;
  QList<qint64> offsets_; // by object number; entry 0 unused
  QByteArray page_;       // the open page's content lines
  QByteArray ansi_;       // the text being drawn, in the ANSI code page
  QList<QList<Link>> page_links_;
  QList<pdf::JpegInfo> pictures_; // placed pictures, in memory until PDFEndDoc
  QList<Bookmark> bookmarks_;
  QList<double> bookmark_heights_; // height of the current slot when each bookmark was set
};
