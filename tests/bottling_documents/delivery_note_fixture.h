#pragma once

// One company database for every delivery-note case: a bottler (company 101, Rajasthan) and a
// company of the other country (8005), their company and control rows, the states, two dealers
// (one of the company's state, one of another), a transporter, two products, and an install
// folder of its own with a letterhead and the standard fonts.

#include "bottling_documents/delivery_note_gst.h"

#include "pdf/page_boxes.h"
#include "support/connected_context.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace delivery_test {

// A report viewer that records what it was asked to show.
class RecordingViewer final : public bottling_documents::ReportViewer {
public:
  void show_file(const QString& path) override { shown << path; }
  QStringList shown;
};

// A document line: key and header columns first, then the line's own columns by name.
struct Line {
  QMap<QString, Value> columns;
};

class DeliveryNoteDatabase : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static TestContext& t() { return *context_; }
  static AppContext& ctx() { return context_->ctx; }
  static db::Connection& db() { return context_->ctx.CS_BRIMVALETTA; }
  static QString home_path(const QString& relative);

  // Signs in to the company: its company and control rows are opened as the sign-in opens them.
  static void sign_in(int company, const QString& name);
  // Adds a line of a document: `header` holds the document's columns, `line` the line's.
  static void add_line(const QMap<QString, Value>& header, const QMap<QString, Value>& line);

  // The run with the site texts of the test install folder and the standard fonts.
  QString print(const QString& kind, const QString& series, int number, int mode, int duplicate = 0,
                long long load_weight = 0);

  // The same document as the note of the years before GST.
  QString print_pre_gst(const QString& kind, const QString& series, int number, int mode, int duplicate = 0);

  // The printer text the viewer was shown equals the golden file byte for byte.
  void expect_golden_text(const char* name);
  // The drawn text holds the lines in this order (blanks collapsed).
  static void expect_text_in_order(const QString& text, const QStringList& lines);
  // The PDF passes the checks (no word of it off the paper or drawn over another word or a picture
  // either) and its drawn text holds the lines in this order.
  static void expect_lines_in_order(const QString& pdf, const QStringList& lines);
  // The PDF's first page matches the golden picture of that name.
  static void expect_page(const QString& pdf, const char* name);

  RecordingViewer viewer;

private:
  static std::unique_ptr<ConnectedContext> context_;
  static std::unique_ptr<QTemporaryDir> home_;
};

// The size in points of the Courier a word is set in, read from its width on the page.
double courier_size(const PlacedWord& word);

// The text of a file, read as the bytes of code page 1252.
QByteArray file_bytes(const QString& path);

} // namespace delivery_test
