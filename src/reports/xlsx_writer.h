#pragma once

#include "reports/sheet_model.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class DocumentFile;
struct lxw_workbook;
struct lxw_format;

// Writes a workbook as an .xlsx file (libxlsxwriter), one cell format per distinct style, as it
// is laid out: rows go to disk as they come, the rest of the sheets (column widths, column rules,
// pictures, protection) once the layout is done. The rows are written on a thread of their own,
// a few steps behind the layout. The file takes its name only once complete.
class XlsxStream final : public WorkbookSink {
public:
  XlsxStream(const QString& path, bool read_only_recommended);
  ~XlsxStream() override;
  void rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
            const QList<MergedArea>& merges) override;
  bool finish(const Workbook& book) override;
  // Why the workbook could not be written.
  QString error() const { return error_; }

private:
  struct Step;
  class Writer;
  static constexpr size_t kMostStepsQueued = 4;
  void write_steps();
  void stop_writing();

  std::unique_ptr<DocumentFile> document_;
  std::unique_ptr<Writer> writer_;
  QString error_;
  int sheets_sent_ = 0;
  qsizetype styles_sent_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Step> steps_;
  bool stopping_ = false;
};

// The library's cell format for a style, added to the workbook.
lxw_format* add_xlsx_format(lxw_workbook* wb, const CellStyle& style);

// Writes a workbook laid out whole. False, with the reason in `error`, when the file cannot be
// written.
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
