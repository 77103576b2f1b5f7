#pragma once

#include <QString>

struct AppContext;

namespace bottling_documents {

// Shows a printer text file: the calling window's report viewer.
class ReportViewer {
public:
  virtual ~ReportViewer() = default;
  virtual void show_file(const QString& path) = 0;
};

// The viewer that hands the file to the desktop (the program's text viewer or the user's editor).
class DesktopReportViewer final : public ReportViewer {
public:
  explicit DesktopReportViewer(AppContext& ctx) : ctx_(ctx) {}
  void show_file(const QString& path) override;

private:
  AppContext& ctx_;
};

} // namespace bottling_documents
