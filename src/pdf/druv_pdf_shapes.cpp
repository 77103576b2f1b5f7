// Lines, shapes, dash patterns, draw modes and colours.
#include "pdf/druv_pdf.h"

#include <cmath>

using pdf::fx;

// Keeps the colours, dash pattern and draw mode as ready-made operator strings and draws lines and
// shapes with them. The setters only change members; nothing reaches the page until a shape copies
// them out, so a setting lasts until it is replaced. A shape writes its colours first, then
// path_state, then the path and the operator that paints it, and this order must hold. A colour
// without valid operands is reported and replaced by black under the same operator, so target is
// usable even when false is returned.
bool DruvPDF::set_color(QByteArray& target, const PdfColor& color, const char* op, const QString& complaint,
                        const QString& outcome, const QString& title)
{
  const std::optional<QByteArray> operands = color.operands();
  if (!operands) {
    refuse(complaint, color.text(), outcome, title);
    target = *PdfColor(0).operands() + ' ' + op;
    return false;
  }
  target = *operands + ' ' + op;
  return true;
}

void DruvPDF::PDFSetTextColor(const PdfColor& gColor)
{
  // Text is painted with the fill colour in PDF, hence the lower-case operator; upper-case RG
  // would colour only outlines.
  set_color(text_color_, gColor, "rg", QStringLiteral("Invalid HTMl color set"), QStringLiteral("Set color to  black."),
            QStringLiteral("Text Color Druv PDF Creater 9.7"));
}

void DruvPDF::PDFSetLineColor(const PdfColor& gColor)
{
  set_color(line_color_, gColor, "RG", QStringLiteral("Invalid line color set "),
            QStringLiteral("Setting line color to black."), QStringLiteral("Line Color - Druv PDF Creater 9.7"));
}

void DruvPDF::PDFSetDrawColor(const PdfColor& gColor)
{
  set_color(fill_color_, gColor, "rg", QStringLiteral("Invalid Draw Color set "), QStringLiteral("Using black."),
            QStringLiteral("Draw Color - Druv PDF Creater 9.7"));
}

void DruvPDF::PDFSetLineStyle(int pLineStyle)
{
  // Dash lengths in user units, written in whole points.
  static const QList<QList<double>> patterns = {{}, {16, 8}, {8, 7, 2, 7}, {8, 4, 2, 4, 2, 4}};
  // The check also guards the index into patterns, which has entries 0 to 3.
  if (pLineStyle < 0 || pLineStyle > 3) {
    refuse(QStringLiteral("Line style set incorrectly : "), QString::number(pLineStyle),
           QStringLiteral("Line style set to solid."), QStringLiteral("Line Style - Druv PDF Creater 9.7"));
    pLineStyle = 0;
  }
  // Solid is written out as an empty pattern, because a dash set by an earlier shape stays in
  // force on the page.
  if (pLineStyle == 0) {
    line_style_ = "[] 0 d";
    return;
  }
  line_style_ = "[";
  // Each length is cut, not rounded: style 1 with k_ = 2.8 turns 16 and 8 into 44.8 and 22.4 and
  // gives "[44 22 ] 0 d".
  for (double length : patterns[pLineStyle])
    line_style_ += QByteArray::number(static_cast<long long>(std::trunc(length * k_))) + ' ';
  line_style_ += "] 0 d";
}

void DruvPDF::PDFSetDrawMode(int pDrawMode)
{
  // The empty string draws the outline only, D fills only, and DB does both; mode_colour_lines and
  // mode_operator must agree on these codes.
  static const char* const modes[] = {"", "D", "DB"};
  if (pDrawMode < 0 || pDrawMode > 2) {
    refuse(QStringLiteral("Draw Mode set incorrectly : "), QString::number(pDrawMode),
           QStringLiteral("Draw mode set to normal"), QStringLiteral("Object Rectangle - Druv PDF Creater 9.7"));
    pDrawMode = 0;
  }
  draw_mode_ = modes[pDrawMode];
}

void DruvPDF::mode_colour_lines()
{
  // Only the colours the mode will use are written: the line colour for an outline, the fill
  // colour for a filling, both for DB.
  if (draw_mode_.isEmpty()) {
    line(line_color_);
    return;
  }
  line(fill_color_);
  if (draw_mode_ == "DB")
    line(line_color_);
}

QByteArray DruvPDF::mode_operator(bool curve) const
{
  if (draw_mode_ == "D")
    return curve ? "h f" : "f";
  // B does not close the path, unlike s and "h f", so polygon and ellipse return to their starting
  // point themselves.
  if (draw_mode_ == "DB")
    return "B";
  return "s";
}

// The dash pattern and the line width, set before a path begins: inside a path, between its
// construction and its painting, only path operators may stand.
void DruvPDF::path_state()
{
  line(line_style_);
  line(fx(line_width_ * k_) + " w");
}

void DruvPDF::draw_segment(const char* begin, const char* end, double x1, double y1, double x2, double y2)
{
  line(begin);
  line(line_color_);
  path_state();
  QByteArray& o = page_;
  point(o, x1, y1);
  o += " m\r\n";
  point(o, x2, y2);
  o += " l\r\nS\r\n";
  line(end);
}

void DruvPDF::PDFDrawLine(double x1, double y1, double x2, double y2)
{
  if (!in_stage(Stage::Drawing, "PDFDrawLine"))
    return;
  draw_segment("%DEBUT_LN/%", "%FIN_LN/%", x1, y1, x2, y2);
  // The position ends at the lower right corner of the box around the line, whatever its
  // direction: from (10, 50) to (40, 20) it becomes (40, 50).
  x_ = std::max(x1, x2);
  y_ = std::max(y1, y2);
}

// Horizontal and vertical lines paint with the line colour also where a reader fills.
static QByteArray fill_of_line_colour(QByteArray colour)
{
  // RG is tested before G because it ends in G as well; the other way round, "1 0 0 RG" would
  // become "1 0 0 Rg".
  if (colour.endsWith("RG"))
    colour.replace(colour.size() - 2, 2, "rg");
  else if (colour.endsWith('G'))
    colour[colour.size() - 1] = 'g';
  return colour;
}

void DruvPDF::PDFDrawLineHor(double X, double Y, double w)
{
  if (!in_stage(Stage::Drawing, "PDFDrawLineHor"))
    return;
  // This replaces the fill colour for later shapes and cells too, until PDFSetDrawColor or another
  // such line sets it again.
  fill_color_ = fill_of_line_colour(line_color_);
  draw_segment("%DEBUT_LNH/%", "%FIN_LNH/%", X, Y, X + w, Y);
  x_ = X + w;
  y_ = Y;
}

void DruvPDF::PDFDrawLineVer(double X, double Y, double h)
{
  if (!in_stage(Stage::Drawing, "PDFDrawLineVer"))
    return;
  fill_color_ = fill_of_line_colour(line_color_);
  draw_segment("%DEBUT_LNV/%", "%FIN_LNV/%", X, Y, X, Y + h);
  x_ = X;
  y_ = Y + h;
}

void DruvPDF::PDFDrawRectangle(double X, double Y, double w, double h, const QString& URLLink)
{
  if (!in_stage(Stage::Drawing, "PDFDrawRectangle"))
    return;
  line("%DEBUT_RECT/%");
  mode_colour_lines();
  // The width is set before the path, so the rectangle is drawn with its own width (and no
  // painting operator is left without a path).
  path_state();
  QByteArray& o = page_;
  point(o, X, Y);
  // The height is negative because (X, Y) is the upper left corner while PDF counts upwards: h =
  // 30 with k_ = 2 gives -60.
  o += ' ' + fx(w * k_) + ' ' + fx(-h * k_) + " re " + mode_operator(false) + "\r\n";
  if (!URLLink.isEmpty()) {
    // The font size sets the height of the link area, which would be flat at 0; the default of 10
    // stays in force afterwards.
    if (font_size_ == 0)
      font_size_ = 10;
    link(std::trunc(X + 5), std::trunc(Y + h / 2), QString(), URLLink, LinkSource::Rectangle, std::nearbyint(w),
         font_size_ / k_);
  }
  line("%FIN_RECT/%");
  x_ = X;
  y_ = Y + h;
}

void DruvPDF::PDFDrawPolygon(const QList<double>& pParam)
{
  // An odd last number has no partner and is left out; a polygon needs two points at least.
  const qsizetype points = pParam.size() / 2;
  if (!in_stage(Stage::Drawing, "PDFDrawPolygon") || points < 2)
    return;
  mode_colour_lines();
  line("%DEBUT_POLY/%");
  path_state();
  QByteArray& o = page_;
  point(o, pParam[0], pParam[1]);
  o += " m\r\n";
  // Starts at 1 because point 0 was used by the m operator; seven numbers make three points, so
  // two lines are added here.
  for (qsizetype i = 1; i < points; ++i) {
    point(o, pParam[2 * i], pParam[2 * i + 1]);
    o += " l\r\n";
  }
  point(o, pParam[0], pParam[1]);
  o += " l\r\n";
  line(mode_operator(true));
  line("%FIN_POLY/%");
}

void DruvPDF::PDFDrawEllipse(double X, double Y, double rx, pdf::ByRef<double> ry_given, const QString& URLLink)
{
  if (!in_stage(Stage::Drawing, "PDFDrawEllipse"))
    return;
  // A height of 0 asks for a circle, and the height used is stored back through ry_given.
  if (*ry_given == 0)
    *ry_given = rx;
  const double ry = *ry_given;
  // rx and ry are the full width and height, not radii, and (X, Y) is the upper left corner of the
  // box around the ellipse.
  const double cx = X + rx / 2, cy = Y + ry / 2;
  // A quarter ellipse is closely matched by a Bezier curve whose handles are about 0.55 of the
  // half axis: rx = 40 gives 20 * 11 / 20 = 11.
  const double ox = rx / 2 * 11 / 20, oy = ry / 2 * 11 / 20;
  mode_colour_lines();
  path_state();
  QByteArray& o = page_;
  point(o, X, cy);
  o += " m\r\n";
  auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    point(o, x1, y1);
    o += ' ';
    point(o, x2, y2);
    o += ' ';
    point(o, x3, y3);
    o += " c\r\n";
  };
  // Each curve starts where the last one ended, so the order matters: left, top, right, bottom and
  // back to left.
  curve(X, cy - oy, cx - ox, Y, cx, Y);
  curve(cx + ox, Y, X + rx, cy - oy, X + rx, cy);
  curve(X + rx, cy + oy, cx + ox, Y + ry, cx, Y + ry);
  curve(cx - ox, Y + ry, X, cy + oy, X, cy);
  line(mode_operator(true));
  if (!URLLink.isEmpty()) {
    if (font_size_ == 0)
      font_size_ = 10;
    link(std::trunc(X - rx / 2), std::trunc(cy - oy), QString(), URLLink, LinkSource::Ellipse,
         width_of("LINK") / k_, font_size_ / k_);
  }
  // The position goes to the middle of the left edge, where the path began, and is set after
  // link() has moved it.
  x_ = X;
  y_ = Y + ry / 2;
}
