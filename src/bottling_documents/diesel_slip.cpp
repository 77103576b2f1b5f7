/*
 * Lays out a diesel slip as printer text and writes it to a file. PRINT_DIESEL_SLIP opens the
 * file, has diesel_issue copy the current row, and writes the lines diesel_slip_lines makes of it.
 * The layout rests on one sum: the left copy fills 78 characters and two blanks follow, so the
 * right copy starts 80 characters in.
 */
#include "bottling_documents/diesel_slip.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_header.h"
#include "common/ansi_text.h"
#include "common/app_context.h"

namespace bottling_documents {

namespace {

// The two copies of a line, joined by two blanks.
QString two_up(const QString& left, const QString& right)
{
  return left + blanks(2) + right;
}

// A double-width title: the left copy ends the double width, the right copy runs to the line end.
QString double_width_title(const QString& text, const QString& right_code)
{
  // 39 double-width characters take the room of 78 normal ones, so a title's right copy starts
  // where that of the plain lines does.
  return two_up(escp::kDoubleWidth + ALIGN_TEXT(QString(text), 39, QStringLiteral("CR")) + kDoubleWidthOff,
                escp::kDoubleWidth + ALIGN_TEXT(QString(text), 39, right_code));
}

QString document_reference(const DieselIssue& issue)
{
  return issue.fill_empty.toString() + u'/' + issue.series.toString() + u'/' + issue.sn.toString();
}

} // namespace

DieselIssue diesel_issue(const Recordset& rs)
{
  const auto f = [&](const char* name) { return rs.Fields(QString::fromLatin1(name)); };
  // The order is that of DieselIssue's fields; they all have the type Value, so the compiler would
  // not notice two swapped names.
  return {f("CHDATE"), f("SLNO"), f("VEHNO"), f("KMREADING"), f("FILL_EMPTY"),
          f("SERIES"), f("SN"),   f("DCITY"), f("DISTANCE"),  f("QTYI")};
}

QStringList diesel_slip_lines(const AppContext& ctx, const DieselIssue& issue, const QString& remark)
{
  // Fixed widths make this half 68 characters: 19 + 10 + 21 + 11 + 7. The vehicle and destination
  // halves come to 68 too, and ten blanks added below bring the left copy to 78.
  const QString dated = QStringLiteral("Dated            : ") + cell(ctx, issue.chdate, 10) + blanks(21)
                        + QStringLiteral("Number   : ") + cell(ctx, issue.slno, 7);
  const QString vehicle = QStringLiteral("Vehicle Number   : ") + cell(ctx, issue.vehno, 30)
                          + QStringLiteral(" Reading  : ") + cell(ctx, issue.kmreading, 7);
  const QString against = QStringLiteral("Against Document : ") + cell(ctx, document_reference(issue), 20);
  const QString destination = QStringLiteral("Destination City : ") + cell(ctx, issue.dcity, 30)
                              + QStringLiteral(" Distance : ") + cell(ctx, issue.distance, 7);
  const QString signatures =
    blanks(10) + QStringLiteral("Issued By : ") + ctx.DCMB_USERNAME + blanks(10) + QStringLiteral(" Authorise By");
  const QString issued = QStringLiteral("Issue Diesel : ") + issue.qtyi.toString() + QStringLiteral(" Ltrs");
  // The printer's page is 24 lines long and prints condensed.
  QStringList lines = {
    QString(escp::kEsc) + u'C' + QChar(24) + escp::kCondensedOn
      + double_width_title(ctx.mCOMPANY_NAME, QStringLiteral("C")),
  };
  const QString address = ctx.RS_BRIMVALETTA.Fields(QStringLiteral("COMPANY_ADDRESS")).toString();
  lines << two_up(ALIGN_TEXT(QString(address), 78, QStringLiteral("CR")), ALIGN_TEXT(QString(address), 78, QStringLiteral("C")));
  lines << QString() << double_width_title(QStringLiteral("Diesel Issue Slip"), QStringLiteral("C")) << QString();
  lines << two_up(dated + blanks(10), dated) << QString();
  lines << two_up(vehicle + blanks(10), vehicle);
  // The left half stays 68 wide here, so 2 + 29 blanks put the right remark at 99, which is 19
  // into its copy, under the vehicle number as on the left.
  lines << two_up(blanks(19) + cell(ctx, remark, 49), blanks(29) + cell(ctx, remark, 47));
  lines << two_up(against + blanks(39), against) << QString();
  lines << two_up(destination + blanks(10), destination) << QString();
  lines << double_width_title(issued, QStringLiteral("CR"));
  for (int i = 0; i < 5; ++i)
    lines << QString();
  // The slip uses 20 of the page's 24 lines; the form feed in the last one moves the paper on to
  // the next page.
  lines << two_up(signatures + blanks(23), signatures + escp::kFormFeed);
  return lines;
}

bool PRINT_DIESEL_SLIP(const AppContext& ctx, const Recordset& issue, const QString& path, const QString& remark)
{
  AnsiTextWriter file(path);
  if (!file.open())
    return false;
  for (const QString& line : diesel_slip_lines(ctx, diesel_issue(issue), remark))
    file.write_line(line);
  // Single writes are not checked; the caller gets the result of closing the file.
  return file.close();
}

} // namespace bottling_documents
