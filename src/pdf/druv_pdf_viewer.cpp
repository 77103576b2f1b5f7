// Watermark, bookmarks and the outline, and the viewer settings of the catalog.
#include "pdf/druv_pdf.h"

#include <QHash>

#include <algorithm>

using pdf::ref;

namespace {

// A text of at least min_length characters is drawn in size; draw_watermark divides its x sum by b
// and its y sum by a.
struct WatermarkRow {
  int min_length;
  int size;
  double b;
  double a;
};

// Font size and divisors by the length of the watermark text, longest first.
constexpr WatermarkRow kWatermarkRows[] = {
  {46, 30, 160, 50}, {41, 32, 160, 50}, {36, 36, 180, 50}, {31, 40, 180, 50}, {26, 50, 180, 50},
  {21, 56, 180, 50}, {16, 70, 160, 48}, {11, 90, 140, 48}, {6, 120, 120, 48}, {0, 180, 100, 46},
};

// sin and cos of 60 taken as radians: the placement rule of the watermark is built on them.
constexpr double kSin60 = -0.3048106211022167;
constexpr double kCos60 = -0.9524129804151563;

} // namespace

void DruvPDF::PDFWatermark(const QString& sWatermark)
{
  watermark_ = sWatermark;
  watermark_on_ = true;
}

// Needs slot_ to be at least 1. The font and text colour it sets are not restored here; only the
// rotation goes back, to 0.
void DruvPDF::draw_watermark()
{
  const qsizetype n = watermark_.size();
  const WatermarkRow* row = &kWatermarkRows[std::size(kWatermarkRows) - 1];
  // The first row the text reaches wins, so the order matters: 12 characters take {11, 90, 140,
  // 48}. The last row starts at 0 and catches even an empty text.
  for (const WatermarkRow& r : kWatermarkRows)
    if (n >= r.min_length) {
      row = &r;
      break;
    }
  PDFSetFont(0, row->size, 2);
  PDFSetTextColor(PdfColor(255, 192, 203));
  const double length = width_of(pdf::to_ansi(watermark_));
  const Slot& s = slots_[slot_ - 1];
  const double x = (s.height + length * kSin60) / row->b;
  const double y = (s.width - length * kCos60) / row->a;
  PDFSetRotation(60);
  PDFTextOut(watermark_, x, y);
  rotation_ = 0;
}

void DruvPDF::PDFSetZoomMode(int pZoomMode)
{
  zoom_mode_ = pZoomMode;
}

void DruvPDF::PDFSetLayoutMode(int pLayoutMode)
{
  if (pLayoutMode < 0 || pLayoutMode > 3) {
    // The message gets the refused number before it is replaced: 4 is reported as 4 and stored as
    // 0.
    refuse(QStringLiteral("Layout incorrect : "), QString::number(pLayoutMode),
           QStringLiteral("Layout will be set to simple single page."),
           QStringLiteral("Layout Mode - Druv PDF Creater 9.7"));
    pLayoutMode = 0;
  }
  layout_mode_ = pLayoutMode;
}

// The number is a row of decimal digits, not a bit mask: write_catalog reads 21 as hiding both
// menu bar and toolbar.
void DruvPDF::PDFSetViewerPreferences(int pViewerPref)
{
  viewer_prefs_ = pViewerPref;
}

void DruvPDF::PDFSetBookmark(const QString& text, int iLevel, pdf::ByRef<double> Y)
{
  if (!in_stage(Stage::Drawing, "PDFSetBookmark"))
    return;
  if (*Y == -1)
    *Y = y_;
  Bookmark b;
  b.text = text;
  b.level = iLevel;
  b.page = page_number_;
  b.y = *Y;
  // Grows in step with bookmarks_, so that write_outline finds a bookmark's page height under the
  // same index.
  bookmark_heights_.append(page_h());
  bookmarks_.append(b);
}

// Bookmark i becomes object first_number + i and the root follows them: three bookmarks from 10
// give 10 to 12 and root 13. All links are set before the writing starts, since /Next, /First and
// /Last point forward. Returns the root's number, or 0 when there are no bookmarks.
int DruvPDF::write_outline(int first_number, int first_page_object)
{
  if (bookmarks_.isEmpty())
    return 0;
  const int root = first_number + static_cast<int>(bookmarks_.size());
  // Tree links. A level deeper than one below the previous bookmark (or a first bookmark below the
  // top) would have no parent: it is taken as one level below the previous bookmark.
  QHash<int, int> last_at_level;
  int previous_level = 0;
  for (int i = 0; i < bookmarks_.size(); ++i) {
    Bookmark& b = bookmarks_[i];
    // Levels 0, 3, 1 become 0, 1, 1, and a negative level becomes 0.
    b.level = std::clamp(b.level, 0, i == 0 ? 0 : previous_level + 1);
    if (b.level == 0) {
      b.parent = -1;
    } else {
      b.parent = last_at_level.value(b.level - 1);
      Bookmark& parent = bookmarks_[b.parent];
      parent.last = i;
      // Only a step deeper starts a new list of children; last moves on with each child.
      if (b.level > previous_level)
        parent.first = i;
    }
    if (i > 0 && b.level <= previous_level) {
      b.prev = last_at_level.value(b.level);
      bookmarks_[b.prev].next = i;
    }
    last_at_level.insert(b.level, i);
    // Dropping the deeper levels leaves just the path from the top to this bookmark in the map.
    for (auto it = last_at_level.begin(); it != last_at_level.end();)
      it = it.key() > b.level ? last_at_level.erase(it) : std::next(it);
    previous_level = b.level;
  }
  int last_top = 0;
  for (int i = 0; i < bookmarks_.size(); ++i) {
    const Bookmark& b = bookmarks_[i];
    if (b.level == 0)
      last_top = i;
    // The destination's height is that of the slot numbered like the page, when there is one.
    const double H = b.page <= slots_.size() ? slots_[b.page - 1].height : bookmark_heights_[i];
    QByteArray block = QByteArray::number(first_number + i) + " 0 obj\r\n<</Title ("
                       + pdf::text_string(b.text) + ")\r\n/Parent "
                       + ref(b.parent < 0 ? root : first_number + b.parent) + "\r\n";
    if (b.prev >= 0)
      block += "/Prev " + ref(first_number + b.prev) + "\r\n";
    if (b.next >= 0)
      block += "/Next " + ref(first_number + b.next) + "\r\n";
    if (b.first >= 0)
      block += "/First " + ref(first_number + b.first) + "\r\n";
    if (b.last >= 0)
      block += "/Last " + ref(first_number + b.last) + "\r\n";
    // The destination counts up from the page's bottom, hence the subtraction: H 842, b.y 10 and
    // k_ 2 give 822.00. Pages must be consecutive objects, page 1 being first_page_object.
    block += "/Dest [" + ref(first_page_object + b.page - 1) + " /XYZ 0 " + pdf::fixed(H - b.y * k_, 2)
             + " null]\r\n/Count 0>>\r\nendobj\r\n\r\n";
    begin_object_at(first_number + i, 0);
    write_block(block);
  }
  begin_object_at(root, 0);
  write_block(QByteArray::number(root) + " 0 obj\r\n<</Type /Outlines /First " + ref(first_number) + "\r\n/Last "
              + ref(first_number + last_top) + ">>\r\nendobj\r\n\r\n");
  return root;
}

void DruvPDF::write_catalog(int number, int tree, int first_page_object, int outline_root)
{
  QByteArray block = QByteArray::number(number) + " 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages " + ref(tree) + "\r\n";
  const QByteArray first_page = ref(first_page_object);
  switch (zoom_mode_.value_or(0)) {
  case 0: block += "/OpenAction [" + first_page + " /Fit]\r\n"; break;
  case 1: block += "/OpenAction [" + first_page + " /FitH null]\r\n"; break;
  case 2: block += "/OpenAction [" + first_page + " /XYZ null null 1]\r\n"; break;
  // Other values are percentages: 150 gives a zoom of 1.50. An unset mode lands in case 0, so
  // zoom_mode_ holds a value here.
  default:
    block += "/OpenAction [" + first_page + " /XYZ null null " + pdf::fixed(*zoom_mode_ / 100.0, 2) + "]\r\n";
  }
  switch (layout_mode_.value_or(0)) {
  case 1: block += "/PageLayout /OneColumn\r\n"; break;
  case 2: block += "/PageLayout /TwoColumnLeft\r\n"; break;
  case 3: break;
  default: block += "/PageLayout /SinglePage\r\n"; break;
  }
  // One page mode only (a second key would make the catalog invalid): outlines win over
  // thumbnails, and the outline root is named only when there is one.
  if (outlines_) {
    if (outline_root > 0)
      block += "/Outlines " + ref(outline_root) + "\r\n";
    block += "/PageMode /UseOutlines\r\n";
  } else if (thumbs_) {
    block += "/PageMode /UseThumbs\r\n";
  }
  if (viewer_prefs_) {
    // A repeated digit still writes its key once, and digits without an entry below are ignored.
    const QString digits = QString::number(*viewer_prefs_);
    block += "/ViewerPreferences<<\r\n";
    for (auto [digit, key] : {std::pair<char16_t, const char*>{u'2', "/HideMenubar true"},
                              {u'1', "/HideToolbar true"},
                              {u'3', "/HideWindowUI true"},
                              {u'6', "/DisplayDocTitle true"},
                              {u'5', "/CenterWindow true"},
                              {u'4', "/FitWindow true"}})
      if (digits.contains(QChar(digit)))
        block += QByteArray(key) + "\r\n";
    block += ">>\r\n";
  }
  block += ">>\r\nendobj\r\n\r\n";
  begin_object_at(number, 0);
  write_block(block);
}
