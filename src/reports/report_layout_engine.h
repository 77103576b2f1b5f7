#pragma once

#include "reports/report_layout.h"

#include <QHash>
#include <QList>

// The state of one layout run (report_layout.cpp lays out the rows, report_sheet_commands.cpp
// carries out the sheet commands and the column rules).
class ReportLayoutEngine {
public:
  ReportLayoutEngine(const QString& title, const LayoutOptions& options);
  // Finds the header block, and looks through the rest of the source for sheet commands that
  // may reach back over rows written earlier.
  void prescan(ReportLineSource& source);
  // Rows go on to `sink` once no later line can change them: those more than `window` rows
  // above the row written last, or, when the report has commands that reach back, none before
  // their sheet is complete.
  void stream_to(WorkbookSink* sink, int window);
  void run(ReportLineSource& source);
  Workbook finish();

private:
  struct RowStyle {
    quint32 normal = 0;
    quint32 negative = 0;
  };

  Sheet& sheet() { return book_.sheets[current_]; }
  void survey(const ReportLine& line);
  void hand_on_rows();
  // Hands sheet `index`'s rows before `before` on, their widths counted first through
  // `counted_row` (rows that can change no more) when the sheet is to be fitted.
  void hand_on(int index, int before, int counted_row);
  void hand_on_sheet(int index);
  void start_sheet(const ReportLine* new_sheet_line);
  QString free_default_name(int index) const;
  void process_row(ReportLine line, ReportLineSource& source);
  void write_header_block(std::optional<ReportLine> in_hand, ReportLineSource& source);
  void write_in_place(const ReportLine& line);
  void add_to_header_block(const ReportLine& line);

  void write_banner(const ReportLine& line);
  void write_header_row(const QList<ReportCell>& cells);
  void write_heading(const ReportLine& line);
  void write_cells_row(const ReportLine& line, const RowStyle& style);
  void write_data(const ReportLine& line);
  void write_remark(const ReportLine& line);
  void put(int row, int column, const ReportCell& cell, const RowStyle& style);
  // The last column of `span` columns from `first`, cut at the sheet's last column.
  int span_end(int first, int span);
  void note(const QString& text);
  void style_span(int row, int first, int last, quint32 style);
  quint32 with_decimals(quint32 style, int decimals);
  // The font of the row written last, over the columns it has ("[FN:name;size]").
  void SET_ROW_FONT(const FontSpec& font);

  // report_sheet_commands.cpp
  void run_command(const SheetCommand& command);
  CellRange clipped(const CellRange& range) const;
  void all_borders(const CellRange& range, quint32 color);
  void outline(const CellRange& range, quint32 color);
  bool has_column_rules() const;
  void apply_column_rules();

  LayoutOptions options_;
  WorkbookSink* sink_ = nullptr;
  int window_ = 0;
  bool reaching_commands_ = false; // a command that may reach back over rows written earlier
  int new_sheets_ahead_ = 0;        // <NEW SHEET> lines still to come, at most
  Workbook book_;
  int current_ = -1;
  QString sheet_name_;
  int row_ = 0;
  int first_data_row_ = 0;
  bool break_mark_ = false;
  bool columns_hidden_ = false;
  bool rows_hidden_ = false;
  QList<QList<ReportCell>> header_block_;
  QString last_header_text_; // the header block's last line, for the column rules
  int banner_width_ = 1;
  int last_header_column_ = 0;
  RowStyle plain_, header_, total_, sub_total_, remark_;
  QHash<quint64, quint32> decimal_styles_;
};
