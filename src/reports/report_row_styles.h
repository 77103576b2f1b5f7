#pragma once

#include "reports/report_text.h"
#include "reports/sheet_model.h"

// How each kind of report row is formatted in the workbook: the banners above the table, the
// grey double-bordered header cells, the green heading fills that turn bluer (<Hn>) or yellower
// (<Mn>) with the level, the grey totals, the dark red remarks, and negative amounts shown white
// on grey (sub-totals), on black (data rows) or on the heading's fill.

// Colours of the spreadsheet's standard palette that the rows use by number.
inline constexpr quint32 kPaletteBlack = 0x000000;   // index 1
inline constexpr quint32 kPaletteWhite = 0xFFFFFF;   // index 2
inline constexpr quint32 kPaletteDarkRed = 0x800000; // index 9
inline constexpr quint32 kPaletteLavender = 0xCCCCFF; // index 24
inline constexpr quint32 kHeaderGrey = 0xE7E6E6;
inline constexpr quint32 kRed = 0xFF0000;

CellStyle banner_style(BannerKind kind);
CellStyle header_style();
CellStyle heading_style(HeadingFamily family, int level);
CellStyle total_style();
CellStyle remark_style();
// A negative amount in a sub-total or heading row: the row's style with a white font.
CellStyle with_white_font(CellStyle style);
// A negative amount in a data row: white bold on black.
CellStyle negative_data_style();
