// Fonts, text runs, cells and links.
#include "pdf/druv_pdf.h"

#include <QDir>

#include <cmath>

using pdf::fx;

namespace {

constexpr const char* kFamilies[] = {"Helvetica", "Courier", "Times", "Symbol", "ZapfDingbats", "IDAutomationSC128XXS"};

bool is_standard_font(const QString& name)
{
  static const QStringList standard = {
    QStringLiteral("Courier"), QStringLiteral("Courier-Bold"), QStringLiteral("Courier-Oblique"),
    QStringLiteral("Courier-BoldOblique"), QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"),
    QStringLiteral("Helvetica-Oblique"), QStringLiteral("Helvetica-BoldOblique"), QStringLiteral("Times-Roman"),
    QStringLiteral("Times-Bold"), QStringLiteral("Times-Italic"), QStringLiteral("Times-BoldItalic"),
    QStringLiteral("Symbol"), QStringLiteral("ZapfDingbats")};
  return standard.contains(name);
}

// The standard font that stands in for a font the folder does not declare: Symbol and
// ZapfDingbats have no bold or slanted faces, and any other unknown face falls back to Helvetica.
QString stand_in_font(const QString& name)
{
  if (is_standard_font(name))
    return name;
  for (const char* family : {"Symbol", "ZapfDingbats"})
    if (name.startsWith(QLatin1String(family)))
      return QLatin1String(family);
  return QStringLiteral("Helvetica");
}

} // namespace

void DruvPDF::PDFPathConfiguration(const QString& sPathConfig)
{
  fonts_folder_ = sPathConfig;
  metrics_.clear();
  face_.reset();
}

void DruvPDF::PDFLoadAfm(const QString& sPathAFM)
{
  // The font list numbers the resources that pages already drawn name.
  if (!in_stage(Stage::Setup, "PDFLoadAfm"))
    return;
  const QStringList fonts = pdf::list_afm_fonts(sPathAFM);
  if (fonts.isEmpty())
    return;
  fonts_ = fonts;
  PDFPathConfiguration(sPathAFM);
}

const pdf::FontMetrics& DruvPDF::metrics(const QString& font_name)
{
  // Each font is looked up once per document: a document measures every text it writes.
  auto it = metrics_.find(font_name);
  if (it != metrics_.end())
    return it->second;
  const QString path = QDir(fonts_folder_).filePath(font_name + QStringLiteral(".afm"));
  pdf::FontMetrics read = pdf::afm_metrics(path);
  if (!read.found) {
    // Symbol and ZapfDingbats keep their own encoding also where no metric file says so.
    read.symbolic = font_name == u"Symbol" || font_name == u"ZapfDingbats";
    // Without metrics every width is 0 and cells, alignment and underlines go wrong: say so once.
    if (!missing_metrics_reported_) {
      missing_metrics_reported_ = true;
      refuse(QStringLiteral("Font metrics not found : "), QDir::toNativeSeparators(path),
             QStringLiteral("Text widths are taken as 0."), QStringLiteral("Font name - Druv PDF Creater 9.7"));
    }
  }
  return metrics_.emplace(font_name, std::move(read)).first->second;
}

QString DruvPDF::drawn_font(const QString& name) const
{
  // Before any font is chosen text goes in the first declared font.
  if (name.isEmpty())
    return fonts_.isEmpty() ? QStringLiteral("Helvetica") : fonts_.first();
  return fonts_.contains(name) ? name : stand_in_font(name);
}

const DruvPDF::Face& DruvPDF::face()
{
  if (!face_) {
    // A text operator must name a declared font: a stand-in is declared on demand.
    const QString name = drawn_font(font_name_);
    qsizetype j = fonts_.indexOf(name);
    if (j < 0) {
      fonts_ << name;
      j = fonts_.size() - 1;
    }
    face_ = Face{name, static_cast<int>(j) + 1, &metrics(name)};
  }
  return *face_;
}

long long DruvPDF::text_width(const QByteArray& ansi, const pdf::FontMetrics& metrics)
{
  long long sum = 0;
  for (char c : ansi)
    sum += metrics.widths[static_cast<unsigned char>(c)];
  return sum;
}

double DruvPDF::PDFGetStringWidth(const QString& text, pdf::ByRef<QString> font_name, int in_FSize)
{
  if (font_name->isEmpty())
    *font_name = font_name_;
  return text_width(pdf::to_ansi(text), metrics(drawn_font(*font_name))) * in_FSize / 1000.0;
}

void DruvPDF::PDFSetFont(int code, int in_FontSize, int style)
{
  font_size_ = in_FontSize;
  italic_ = bold_ = false;
  face_.reset();
  if (code < 0 || code > 5) {
    refuse(QStringLiteral("Font name set incorrectly : "), QString::number(code),
           QStringLiteral("Font set to Times New Roman."), QStringLiteral("Font name - Druv PDF Creater 9.7"));
    font_name_ = QStringLiteral("Times-Roman");
    return;
  }
  const QString digits = QString::number(style);
  italic_ = digits.contains(u'1');
  bold_ = digits.contains(u'2');
  if (digits.contains(u'3'))
    underline_ = true;
  const QString family = QLatin1String(kFamilies[code]);
  const bool times = code == 2;
  if (italic_ && !bold_)
    font_name_ = times ? QStringLiteral("Times-Italic") : family + QStringLiteral("-Oblique");
  else if (italic_ && bold_)
    font_name_ = family + (times ? QStringLiteral("-BoldItalic") : QStringLiteral("-BoldOblique"));
  else if (bold_)
    font_name_ = family + QStringLiteral("-Bold");
  else
    font_name_ = times ? QStringLiteral("Times-Roman") : family;
}

void DruvPDF::point(QByteArray& out, double x, double y) const
{
  pdf::append_fixed(out, x * k_, 2);
  out += ' ';
  pdf::append_fixed(out, page_h() - y * k_, 2);
}

double DruvPDF::underline_length(const QByteArray& ansi) const
{
  const pdf::WidthTable& widths = face_->metrics->widths;
  const double tw = text_width(ansi, *face_->metrics) * font_size_ / 1000.0;
  const double blanks = ansi.count(' ');
  const double space = widths[' '] * font_size_ / 1000.0;
  double length = tw + blanks * space + word_spacing_ * blanks;
  if (word_spacing_ != 0)
    length -= (blanks + 1) * cell_margin_;
  return length;
}

void DruvPDF::PDFTextOut(const QString& text, pdf::ByRef<double> X, pdf::ByRef<double> Y)
{
  if (!in_stage(Stage::Drawing, "PDFTextOut"))
    return;
  // Every line of every document passes here: the text is converted into a kept buffer and the
  // operators are appended straight to the page.
  pdf::to_ansi(text, ansi_);
  if (*X == 0)
    *X = x_;
  if (*Y == 0)
    *Y = y_;
  const double x = *X, y = *Y;
  const int j = face().resource;
  if (font_size_ == 0)
    font_size_ = 10;
  const double H = page_h();

  {
    // Room for the colour, the operators, at most twelve numbers and the text with every byte
    // escaped.
    pdf::ByteSink o(page_, text_color_.size() + 12 * pdf::kFixedMost + 2 * ansi_.size() + 128);
    if (!text_color_.isEmpty())
      o << "q " << text_color_ << " \r\n";
    o << "%DEBUT_TEXT/%\r\nBT\r\n";
    if (rotation_ == 0) {
      o.fixed((x + left_margin_) * k_, 2) << ' ';
      o.fixed(H - y * k_, 2) << " Td\r\n";
    } else {
      const double a = rotation_ * 3.1416 / 180;
      for (double v : {std::cos(a), -std::sin(a), std::sin(a), std::cos(a)})
        o.fixed(v, 5) << ' ';
      o.fixed(x * k_, 2) << ' ';
      o.fixed(H - y * k_, 2) << " Tm\r\n";
    }
    o << "/F";
    o.fixed(j, 0) << ' ';
    o.fixed(font_size_, 2) << " Tf\r\n(";
    o.escaped(ansi_) << ") Tj\r\nET\r\n";
    if (underline_) {
      const double up = std::nearbyint(width_of("up"));
      const double length = underline_length(ansi_);
      o.fixed(std::nearbyint((x + left_margin_) * k_), 2) << ' ';
      o.fixed(H - y * k_ + up * font_size_ / 1000.0 - 2, 2) << ' ';
      o.fixed(length, 2) << ' ';
      o.fixed(-0.002 * length, 2) << " re f\r\n";
    }
    if (!text_color_.isEmpty())
      o << "Q\r\n";
    o << "%FIN_TEXT/%\r\n";
  }

  rotation_ = 0;
  underline_ = false;
  x_ = x + width_of(ansi_) / k_;
  y_ = y + font_size_ / k_;
}

void DruvPDF::PDFSetAlignement(int gAlignement)
{
  static const char* const codes[] = {"C", "L", "R", "FJ"};
  if (gAlignement < 0 || gAlignement > 3) {
    refuse(QStringLiteral("Invalid alignment set. : "), QString::number(gAlignement),
           QStringLiteral("Using left alignment."), QStringLiteral("Alignment - Druv PDF Creater 9.7"));
    gAlignement = 1;
  }
  alignment_ = QLatin1String(codes[gAlignement]);
}

QString DruvPDF::PDFGetAlignement() const
{
  if (alignment_ == u"C")
    return QStringLiteral("Center");
  if (alignment_ == u"R")
    return QStringLiteral("Right");
  return QStringLiteral("Left");
}

void DruvPDF::PDFSetBorder(int gBorder)
{
  static const char* const codes[] = {"0", "1", "T", "B", "L", "R"};
  if (gBorder >= 0 && gBorder <= 5) {
    border_ = QLatin1String(codes[gBorder]);
    return;
  }
  const QString digits = QString::number(gBorder);
  border_.clear();
  for (auto [digit, side] : {std::pair<char16_t, char16_t>{u'4', u'L'}, {u'5', u'R'}, {u'2', u'T'}, {u'3', u'B'}})
    if (digits.contains(QChar(digit)))
      border_ += QChar(side);
}

// A cell line's text starts two cell margins in from the left border (see cell_line) and must end
// one margin before the right border: this is the room for its text, in points.
static double cell_room(double w, double k, double margin)
{
  return w * k - 3 * margin;
}

QStringList DruvPDF::cell_lines(const QString& text, double w) const
{
  // A line breaks at its last blank when it has one, else before the character that overflows
  // (keeping at least one); a line break in the text always ends a line. Widths are summed exactly:
  // rounding after every character lets a line of wide letters run past the border.
  const double room = cell_room(w, k_, cell_margin_);
  const pdf::WidthTable& widths = face_->metrics->widths;
  QStringList lines;
  qsizetype start = 0;
  qsizetype last_blank = -1;
  long long running = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      lines << text.mid(start, i - start);
      if (lines.last().endsWith(u'\r'))
        lines.last().chop(1);
      start = i + 1;
      last_blank = -1;
      running = 0;
      continue;
    }
    running += widths[pdf::ansi_code(c)];
    if (c == u' ')
      last_blank = i;
    if (running * font_size_ / 1000.0 <= room || i == start)
      continue;
    if (last_blank >= start) {
      lines << text.mid(start, last_blank - start);
      start = last_blank + 1;
    } else {
      lines << text.mid(start, i - start);
      start = i;
    }
    // The rest is measured again from its own start.
    i = start - 1;
    last_blank = -1;
    running = 0;
  }
  lines << text.mid(start);
  return lines;
}

void DruvPDF::PDFCell(const QString& text, double X, double Y, double w, double h, const QString& URLLink)
{
  Q_UNUSED(URLLink);
  if (!in_stage(Stage::Drawing, "PDFCell"))
    return;
  if (font_size_ == 0)
    font_size_ = 10;
  face();
  const QStringList lines = cell_lines(text, w);

  const QString border = border_.isEmpty() ? QStringLiteral("0") : border_;
  const bool full_frame = border == u"1" || border == u"LRTB";
  const qsizetype n = lines.size();
  line("%DEBUT_CELL/%");
  double y = Y;
  for (qsizetype i = 0; i < n; ++i) {
    QString sides;
    if (n == 1) {
      sides = border;
    } else if (full_frame) {
      sides = QStringLiteral("LR");
      if (i == 0)
        sides += u'T';
      if (i == n - 1)
        sides += u'B';
    } else {
      if (i == 0 && border.contains(u'T'))
        sides += u'T';
      if (border.contains(u'L'))
        sides += u'L';
      if (border.contains(u'R'))
        sides += u'R';
      if (i == n - 1 && border.contains(u'B'))
        sides += u'B';
    }
    cell_line(lines[i], X, y, w, h, sides.isEmpty() ? QStringLiteral("0") : sides);
    y += h;
  }
  border_ = QStringLiteral("0");
  underline_ = false;
  if (alignment_ == u"FJ") {
    line("0 Tw");
    word_spacing_ = 0;
  }
  line("%FIN_CELL/%");
}

void DruvPDF::cell_line(const QString& text, double x, double y, double w, double h, const QString& border)
{
  const QByteArray ansi = pdf::to_ansi(text);
  const int j = face().resource;
  const double H = page_h();
  const double m = cell_margin_;
  const QByteArray line_colour = line_color_.trimmed();
  if (!line_colour.isEmpty())
    line(line_colour);
  if (!fill_color_.isEmpty())
    line(fill_color_);

  QByteArray pending;
  if (fill_ || border == u"1") {
    const char* op = fill_ ? (border == u"1" ? "B" : "f") : "S";
    pending += fx(x * k_) + ' ' + fx(H - y * k_) + ' ' + fx(w * k_) + ' ' + fx(-h * k_) + " re " + op + '\r';
  }
  if (border != u"0" && border != u"1") {
    line(fx(line_width_ * k_) + " w");
    const QByteArray left = fx(x * k_), right = fx((x + w) * k_);
    const QByteArray top = fx(H - y * k_), bottom = fx(H - (y + h) * k_);
    if (border.contains(u'L', Qt::CaseInsensitive))
      pending += left + ' ' + top + " m " + left + ' ' + bottom + " l S\r";
    if (border.contains(u'T', Qt::CaseInsensitive))
      pending += left + ' ' + top + " m " + right + ' ' + top + " l S \r";
    if (border.contains(u'R', Qt::CaseInsensitive))
      pending += right + ' ' + top + " m " + right + ' ' + bottom + " l S \r";
    if (border.contains(u'B', Qt::CaseInsensitive))
      pending += left + ' ' + bottom + " m " + right + ' ' + bottom + " l S \r";
  }

  const double tw = width_of(ansi);
  const double tw_whole = std::nearbyint(tw);
  const double blanks = ansi.count(' ');
  double d = 2 * m;
  if (alignment_ == u"R") {
    d = std::nearbyint(w * k_ - m - tw_whole);
  } else if (alignment_ == u"C") {
    d = std::nearbyint((w * k_ - tw_whole) / 2);
  } else if (alignment_ == u"FJ") {
    // The blanks take up what the words leave of the line's room, so that the line ends where
    // right-aligned text ends.
    word_spacing_ = (cell_room(w, k_, m) - tw) / (blanks > 0 ? blanks : 1);
    line(pdf::fixed(word_spacing_, 3) + " Tw");
  }
  if (!pending.isEmpty())
    line(pending);

  const double base = H - (y * k_ + 0.5 * h * k_ + 0.3 * font_size_);
  const bool coloured = !text_color_.isEmpty();
  if (coloured)
    line("q " + text_color_ + ' ');
  if (underline_) {
    const double length = underline_length(ansi);
    line(fx(x * k_ + d) + ' ' + fx(base - 3) + ' ' + fx(length - m) + ' ' + fx(-0.002 * length) + " re f");
  }
  line("BT");
  line("/F" + QByteArray::number(j) + ' ' + QByteArray::number(font_size_) + " Tf");
  line(fx(x * k_ + d) + ' ' + fx(base) + " Td");
  line('(' + pdf::escape_string(ansi) + ") Tj");
  line("ET");
  if (coloured)
    line("Q");
  x_ = x + w;
  y_ = y + h;
}

void DruvPDF::PDFLink(pdf::ByRef<double> X, pdf::ByRef<double> Y, const QString& text, pdf::ByRef<QString> target)
{
  if (!in_stage(Stage::Drawing, "PDFLink"))
    return;
  if (*X == 0)
    *X = x_;
  if (*Y == 0)
    *Y = y_;
  if (target->isEmpty())
    *target = text;
  if (font_size_ == 0)
    font_size_ = 10;
  link(*X, *Y, text, *target, LinkSource::Direct, width_of(pdf::to_ansi(text)) / k_, font_size_ / k_);
}

void DruvPDF::link(double X, double Y, const QString& text, const QString& target, LinkSource source, double bw,
                   double bh)
{
  if (X == 0)
    X = x_;
  if (Y == 0)
    Y = y_;
  line("%DEBUT_LINK/%");
  underline_ = true;
  const QByteArray saved_colour = text_color_;
  if (source == LinkSource::Picture)
    text_color_ = *PdfColor(0xFF0000).operands() + " rg";
  PDFTextOut(source == LinkSource::Direct ? text : QString(), X, Y);
  underline_ = false;
  // The link's own colour must not leak into the caller's next text.
  text_color_ = saved_colour;
  // A link without a target has nowhere to lead; it gets no annotation.
  if (!target.isEmpty()) {
    const double x1 = X * k_;
    const double y1 = page_h() - Y * k_;
    page_links_.last().append(Link{x1, y1, x1 + bw * k_, y1 - bh * k_, pdf::escape_string(pdf::to_ansi(target))});
  }
  line("%FIN_LINK/%");
}
