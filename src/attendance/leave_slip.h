#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

struct AppContext;

// The slip of a saved leave application: one A4 page holding four framed copies of the
// application (H.R, Accounts, File and Clerk), each with lines for the employee's and the
// manager's signatures, under the company's letterhead, written as PDF and opened in the reader.

struct LeaveSlip {
  QString caption; // the window's caption, the slip's heading
  int number = 0;
  QDateTime dated;
  QString ecode;
  QString name;
  QString designation;
  QString category;
  QString department;
  QString leave_description;
  QString reason;
  QDate from;
  QDate to;
};

// One text of the slip: its size in points, place in centimetres from the top left, and text.
struct SlipText {
  int size = 0;
  double x = 0;
  double y = 0;
  QString text;
  bool operator==(const SlipText&) const = default;
};

// The texts of the four copies, in the order they are written. Dates carry English month names.
QList<SlipText> slip_texts(const AppContext& ctx, const LeaveSlip& slip);

// The output file in the REPORTS folder: the caption with blanks as "_", the user and the time of
// printing, never a file already there (two slips printed in one second get " (2)"), so that no
// slip replaces another.
QString slip_file(const AppContext& ctx, const QString& caption);

// Writes the slip and opens it in the PDF reader. A missing letterhead is reported once per run
// and the slip printed without it. Returns the file written, empty when it could not be.
QString PRINT_LEAVE_SLIP(AppContext& ctx, const LeaveSlip& slip);
