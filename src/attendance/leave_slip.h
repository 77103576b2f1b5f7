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

// The output file: the caption with blanks as "_", the user and the sign-in in the REPORTS folder,
// so that users and runs of one installation do not overwrite each other's slips.
QString slip_file(const AppContext& ctx, const QString& caption);

// The company's letterhead picture (LetterHead<company>.JPG, else LetterHead<company>Top.JPG in
// PICTURES); empty when neither exists.
QString letterhead_file(int company);

// Writes the slip and opens it in the PDF reader. A missing letterhead is reported once per run
// and the slip printed without it. Returns the file written, empty when it could not be.
QString PRINT_LEAVE_SLIP(AppContext& ctx, const LeaveSlip& slip);
