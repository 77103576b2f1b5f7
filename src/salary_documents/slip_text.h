#pragma once

#include "salary_documents/slip_content.h"

#include "common/document_file.h"

#include <QString>
#include <QStringList>

struct AppContext;

// The salary slips as a fixed-width text file for a dot-matrix printer (Epson control codes): the
// page length and condensed print set once, then every slip from the top of a new form. Ruled
// lines are 127 characters wide. The file is ANSI text with CR LF line ends.

// The lines of one slip (the first begins with the form feed).
QStringList slip_text_lines(const AppContext& ctx, const SlipSettings& settings, const SalarySlip& slip);

// The month's text file. It replaces an earlier file only when commit() completes it, so an
// unfinished or cancelled run leaves the earlier file as it was.
class SlipTextFile {
public:
  explicit SlipTextFile(const QString& path);
  void write(const QStringList& lines);
  // False when the file could not be written.
  bool commit();

private:
  DocumentFile file_;
};
