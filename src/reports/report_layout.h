#pragma once

#include "common/ansi_text.h"
#include "reports/report_text.h"
#include "reports/sheet_model.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Lays a report text file out as a formatted workbook: banners over the table, the header block
// written again at the top of every further sheet, headings, totals, data and remark rows with
// their formats, the sheet commands, and a new sheet whenever the current one is full.

// A sheet is full past this many rows (as the older spreadsheet format allowed).
inline constexpr int kSheetRowLimit = 65000;
// The most sheets the options' sheet count makes: as many as a new workbook may start with.
inline constexpr int kMostStartingSheets = 255;
// Rows held while a report streams into its workbook, beyond the row written last.
inline constexpr int kStreamWindow = 512;

struct LayoutOptions {
  int row_limit = kSheetRowLimit;
  QString sheet_password; // of <PROTECT>
  // The caller's options: an optional sheet count first, then column rules "A:op:C".
  QStringList options;
  int stream_window = kStreamWindow;
};

// Lines of a report text file, read one at a time.
class ReportLineSource {
public:
  virtual ~ReportLineSource() = default;
  virtual std::optional<ReportLine> next() = 0;
  virtual const QString& separator() const = 0;
  // The next line that may be a sheet command, the lines between passed over unread.
  virtual std::optional<ReportLine> next_command_candidate() { return next(); }
};

class ReportFileSource final : public ReportLineSource {
public:
  ReportFileSource(const QString& path, QString separator);
  std::optional<ReportLine> next() override;
  std::optional<ReportLine> next_command_candidate() override;
  const QString& separator() const override { return separator_; }

private:
  AnsiLineReader reader_;
  QString separator_;
};

class ReportTextSource final : public ReportLineSource {
public:
  ReportTextSource(QStringList lines, QString separator);
  std::optional<ReportLine> next() override;
  const QString& separator() const override { return separator_; }

private:
  QStringList lines_;
  QString separator_;
  qsizetype next_ = 0;
};

// The workbook of a report. `prescan` and `lines` read the same file from its start: the first
// finds the header block, the second lays the rows out. `title` names the first sheet.
Workbook lay_out_report(ReportLineSource& prescan, ReportLineSource& lines, const QString& title,
                        const LayoutOptions& options);
Workbook lay_out_report_text(const QStringList& lines, const QString& separator, const QString& title,
                             const LayoutOptions& options);

// Lays a report out into `sink` as it goes (the same workbook as lay_out_report's), holding only
// the rows that later lines can still change: the last rows, or the whole current sheet when the
// report has sheet commands other than <NEW SHEET>, which may reach any row of the sheet. Returns
// what is left of the workbook: its sheets without their rows, and its notes.
Workbook stream_report(ReportLineSource& prescan, ReportLineSource& lines, const QString& title,
                       const LayoutOptions& options, WorkbookSink& sink);
Workbook stream_report_file(const QString& path, const QString& separator, const QString& title,
                            const LayoutOptions& options, WorkbookSink& sink);

// A sheet name the spreadsheet accepts: characters it forbids (: \ / ? * [ ]) become "-",
// apostrophes at the ends go, at most 31 characters; empty when nothing is left.
QString valid_sheet_name(const QString& name);
