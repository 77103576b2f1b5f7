/*
 * Builds the cell formats of the report's row kinds as plain values. The builders start from a
 * default CellStyle and set just the fields their row needs; with_white_font changes a copy of the
 * style it is given. No state is kept between calls, so their order does not matter.
 */
#include "reports/report_row_styles.h"

#include <algorithm>

namespace {

void all_borders(CellStyle& s, LineStyle line, quint32 color = kAutomaticColor)
{
  s.top = s.bottom = s.left = s.right = BorderLine{line, color};
}

} // namespace

CellStyle banner_style(BannerKind kind)
{
  struct Banner {
    HAlign align;
    double size;
    quint32 color;
    quint32 fill;
  };
  static constexpr Banner banners[] = {
    {HAlign::Right, 6, kPaletteLavender, kPaletteWhite}, // <CS>
    {HAlign::Center, 16, kRed, kPaletteWhite},           // <CH>
    {HAlign::Center, 7, kRed, kPaletteWhite},            // <CA>
    {HAlign::Center, 10, kPaletteDarkRed, 0x8287AF},     // <RI>, on (130, 135, 175)
  };
  // The kind's numeric value is the index, so the table must stay in the order of BannerKind's
  // enumerators.
  const Banner& b = banners[static_cast<int>(kind)];
  CellStyle s;
  s.bold = true;
  s.v_align = VAlign::Center;
  s.h_align = b.align;
  s.font_size = b.size;
  s.font_color = b.color;
  s.fill = b.fill;
  return s;
}

CellStyle header_style()
{
  CellStyle s;
  s.bold = true;
  s.v_align = VAlign::Center;
  s.h_align = HAlign::Center;
  all_borders(s, LineStyle::Double);
  s.fill = kHeaderGrey;
  s.wrap = true;
  return s;
}

CellStyle heading_style(HeadingFamily family, int level)
{
  CellStyle s;
  s.bold = true;
  // Held to 0..255 so that the shade cannot spill out of its colour byte: level 3 gives 90 (0x5A),
  // hence 0x00FF5A for Green and 0x5AFF00 for YellowGreen, and from level 9 on it stays 255.
  const auto shade = static_cast<quint32>(std::min(255, 30 * std::max(0, level)));
  switch (family) {
  case HeadingFamily::MainTitle: s.fill = 0x00FF00; break;
  case HeadingFamily::Green: s.fill = 0x00FF00 | shade; break;
  case HeadingFamily::YellowGreen: s.fill = (shade << 16) | 0x00FF00; break;
  }
  return s;
}

CellStyle total_style()
{
  CellStyle s;
  s.bold = true;
  s.fill = kHeaderGrey;
  return s;
}

CellStyle remark_style()
{
  CellStyle s;
  s.bold = true;
  s.font_size = 10;
  s.font_color = kPaletteDarkRed;
  s.v_align = VAlign::Center;
  s.h_align = HAlign::Left;
  s.wrap = true;
  return s;
}

CellStyle with_white_font(CellStyle style)
{
  style.font_color = kPaletteWhite;
  return style;
}

CellStyle negative_data_style()
{
  CellStyle s;
  s.fill = kPaletteBlack;
  s.font_color = kPaletteWhite;
  s.bold = true;
  return s;
}
