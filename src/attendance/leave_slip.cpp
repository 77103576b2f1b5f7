/*
 * Prints the slip of a leave application in three steps: the letterhead picture, the texts, then
 * the ruled frames. slip_texts only works out what stands where, without touching the PDF, and
 * PRINT_LEAVE_SLIP writes its result in the order given. Texts and rulings both place copy n at
 * kCopyHeight * n, so moving a line in one function can need a matching move in the other.
 */
#include "attendance/leave_slip.h"

#include "attendance/attendance_log.h"
#include "common/app_context.h"
#include "common/document_file.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "pdf/druv_pdf.h"
#include "pdf/letterhead.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

const QStringList kCopies = {QStringLiteral("(H.R Copy)"), QStringLiteral("(Accounts Copy)"),
                             QStringLiteral("(File Copy)"), QStringLiteral("(Clerk Copy)")};
constexpr double kCopyHeight = 7;
constexpr int kCourier = 1;
constexpr int kBold = 2;

void draw_rulings(DruvPDF& pdf)
{
  pdf.PDFSetLineWidth(0.04);
  for (int n = 0; n < kCopies.size(); ++n) {
    const double a = kCopyHeight * n;
    pdf.PDFDrawLine(0.3, a + 3.3, 20.7, a + 3.3);
    pdf.PDFDrawLine(1, a + 7.5, 9, a + 7.5);
    pdf.PDFDrawLine(11, a + 7.5, 18.7, a + 7.5);
    // The frame ends at a + 8.6 and the next one starts at a + 9.6; the copy's name and the
    // caption stand in the gap above each frame.
    pdf.PDFDrawRectangle(0.3, a + 2.6, 20.4, 6);
  }
  // Drawing a frame leaves the text colour white: everything goes back to black.
  pdf.PDFSetLineWidth(0.567);
  pdf.PDFSetLineColor(PdfColor(0));
  pdf.PDFSetDrawColor(PdfColor(0));
  pdf.PDFSetTextColor(PdfColor(0));
}

} // namespace

QList<SlipText> slip_texts(const AppContext& ctx, const LeaveSlip& s)
{
  const QLocale english = QLocale::c();
  // Both end days count: 3 March to 5 March are 2 days apart and make 3 leave days.
  const qint64 days = s.from.daysTo(s.to) + 1;
  const QString total = FORMAT_COLUMN(ctx, Value(static_cast<double>(days)), 3, 0).trimmed();
  // A single arg call fills the three places in one pass, so a "%1" inside a name is not taken for
  // a place.
  const QString details = QStringLiteral("Designation : %1     Category : %2     Department : %3")
                            .arg(s.designation, s.category, s.department);
  QList<SlipText> texts;
  for (int n = 0; n < kCopies.size(); ++n) {
    const double a = kCopyHeight * n;
    texts << SlipText{10, 17.5, a + 2.4, kCopies[n]}
          << SlipText{18, 0.01, a + 2.5, ALIGN_TEXT(QString(s.caption), 54, QStringLiteral("C"))}
          << SlipText{16, 0.01, a + 3.1,
                      QStringLiteral("  Application Number : ")
                        + ALIGN_TEXT(QString::number(s.number), 10, QStringLiteral("L")) + QStringLiteral("   Dated :")
                        + english.toString(s.dated, QStringLiteral("dd-MMM-yyyy HH:mm"))}
          << SlipText{14, 0.4, a + 3.8,
                      QStringLiteral("  Employee Code : ") + ALIGN_TEXT(QString(s.ecode), 10, QStringLiteral("L"))
                        + QStringLiteral("Employee Name : ") + s.name}
          << SlipText{10, 0.4, a + 4.2, ALIGN_TEXT(QString(details), 100, QStringLiteral("C"))}
          << SlipText{14, 0.4, a + 5, QStringLiteral("   Leave Applied for :") + s.leave_description}
          << SlipText{14, 0.4, a + 5.5, QStringLiteral("    Reason for Leave :") + s.reason}
          << SlipText{14, 0.4, a + 6,
                      QStringLiteral("          Leave Days :") + day_text(s.from) + QStringLiteral(" To ")
                        + day_text(s.to) + QStringLiteral("   Total Days : ") + total}
          << SlipText{12, 0.4, a + 8,
                      QStringLiteral("      Signature of Employee                      Manager / Signature")};
  }
  return texts;
}

QString slip_file(const AppContext& ctx, const QString& caption)
{
  // A caption "Leave Slip" printed on 3 March 2025 at 14:30:05 gives a stem starting "Leave_Slip-"
  // and ending "-03032025143005".
  const QString stem = QStringLiteral("%1-%2-%3")
                         .arg(QString(caption).replace(u' ', u'_'), file_name_part(ctx.DCMB_USERNAME),
                              ctx.clock->now().toString(QStringLiteral("ddMMyyyyHHmmss")));
  return reserve_document_path(install_path(QStringLiteral("REPORTS")), stem, QStringLiteral(".PDF"));
}

QString PRINT_LEAVE_SLIP(AppContext& ctx, const LeaveSlip& slip)
{
  const QString letterhead = letterhead_picture_or_notice(ctx);
  DruvPDF pdf(ctx);
  pdf.PDFTitle(slip.caption);
  pdf.PDFFileName(slip_file(ctx, slip.caption));
  pdf.PDFLoadAfm(install_path(QStringLiteral("FONTS")));
  pdf.PDFView(true);
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
  // The picture takes the top 2 cm; without it the texts keep their places.
  if (!letterhead.isEmpty())
    pdf.PDFImage(letterhead, 0.01, 0, 21, 2);
  for (const SlipText& t : slip_texts(ctx, slip)) {
    pdf.PDFSetFont(kCourier, t.size, kBold);
    pdf.PDFTextOut(t.text, t.x, t.y);
  }
  draw_rulings(pdf);
  pdf.PDFEndDoc();
  // Asked after PDFEndDoc, so that a failed write returns an empty name.
  return pdf.written() ? pdf.PDFGetFileName() : QString();
}
