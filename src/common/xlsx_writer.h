#pragma once

#include "common/sheet_model.h"

#include <QString>

#include <optional>

// Writes a laid-out workbook as an .xlsx file (libxlsxwriter), one cell format per distinct
// style. Rows are streamed to disk in order, so the writer holds little beyond the workbook.
// False, with the reason in `error`, when the file cannot be written.
bool write_xlsx(const Workbook& book, const QString& path, QString* error = nullptr);

// The size of a PNG, JPEG, BMP or GIF picture in pixels as a spreadsheet shows it (at 96 dots
// per inch); nullopt for a file that is missing or of another kind.
struct PictureSize {
  double width = 0;
  double height = 0;
};
std::optional<PictureSize> picture_size(const QString& path);

// Pixels of a column of the given width (in digit widths) and of a row of the given height.
int column_pixels(double width);
int row_pixels(double height_points);
