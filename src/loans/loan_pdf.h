#pragma once

#include "loans/loan_documents.h"

#include <QString>

struct AppContext;

// Writes the loan window's documents through the PDF writer and opens each in the PDF reader. A
// missing letterhead picture is reported once a session (pdf/letterhead.h).
class LoanDocumentPrinter {
public:
  // `fonts_folder` defaults to the install folder's FONTS.
  explicit LoanDocumentPrinter(AppContext& ctx, QString fonts_folder = {});

  // The page on an A4 sheet under the company's letterhead, framed; true when the file was written.
  bool print(const LoanPage& page, const QString& path);

private:
  AppContext& ctx_;
  QString fonts_folder_;
};
