/*
 * Turns a finished card into its two outputs: fixed-width printer lines and the fields of a
 * data-file record. form3a_card_lines puts the header, column headings, month lines, arrears,
 * totals and certificate one after another, while a single counter feeds the remarks column down
 * the right-hand side. The cell helpers share the same column widths, so a change to one width has
 * to be made in the headings, amounts, blanks and rulings alike. a3dbf_fields works from the same
 * card but depends on the position of the fields, not on the layout.
 */
#include "statutory/form3a_layout.h"

#include "statutory/pf_cells.h"

#include <QLocale>

namespace {

using namespace pf_cells;

QString day_text(const QDate& d)
{
  return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy"));
}

const QStringList& column_headings()
{
  // The widths between the bars are six times 9, then 15 and 22; with the closing bar a line has
  // 99 characters. The month, arrear and total lines are built to the same widths.
  static const QStringList lines{
    dashes(98),
    QStringLiteral("         |Worker's Share     |Employer's Share   |         |No. of Days    |                      |"),
    QStringLiteral("         |-------------------|-------------------|Refund   |               |                      |"),
    QStringLiteral("Month    |Amount of|         |         |         |    of   | period of non |REMARKS               |"),
    QStringLiteral("         |  Wages  |  E.P.F  |  E.P.F  |  E.P.S  | Advance |  contributing |                      |"),
    QStringLiteral("         |   Rs.   |         |         |         |         |service(if any)|                      |"),
    QStringLiteral("    1    |    2    |    3    |  4(a)   |   4(b)  |    5    |       6       |          7           |"),
    QStringLiteral("---------|---------|---------|---------|---------|---------|---------------|----------------------"),
  };
  return lines;
}

const QStringList& certificate()
{
  static const QStringList lines{
    QStringLiteral(" Certified that the difference between the total of the contribution shown under col(3) and of"),
    QStringLiteral(" the above table and that arrived on the total wages shown in col. (2) at the  prescribed rate"),
    QStringLiteral(" is solely due to the rounding off of contribution to the nearest One Rupee under the rules."),
    QString(),
    QString(),
    QStringLiteral("Date _______________                                                  Signature of the employer"),
    QStringLiteral("                                                                           (Office Seal)"),
    QString(),
    QStringLiteral("NOTE : i) In respect of form (3A) sent to the Regional  Office during  the course of the currency  "
                   "period for  the purpose of final"),
    QStringLiteral("          settlement of the accounts of the members who had left service details of date and  reason "
                   "for leaving  service should be"),
    QStringLiteral("      furnished under col. 7(a) & (b)"),
    QStringLiteral("      ii) In respect of those who are not members of the pension fund the employers share of "
                   "contribution to the EPF will be 8-1/3%"),
    QStringLiteral("          or 10% as the case may be & is to be shown under column 4(a)."),
    QString(QChar(12)),
  };
  return lines;
}

QString remark_text(int k)
{
  // The position in this list is the line of the remarks column, so an entry added or removed
  // moves all that follow. The empty ninth entry, below "(a) Date of leaving service", is the
  // place where form3a_remark puts the date. The 26 entries are just what a twelve-month card
  // without arrears uses up.
  static const QStringList texts{
    QStringLiteral("EPF A/c No.1 and"), QStringLiteral("Pension Fund A/c"), QStringLiteral("No.10."),
    QStringLiteral("(Vide note below)"), {}, {}, QStringLiteral(" (a) Date of"), QStringLiteral(" leaving service"),
    {}, {}, QStringLiteral(" (b) Reason for"), QStringLiteral("leaving service"), {}, {}, {}, {},
    QStringLiteral(" (c) Certified that"), QStringLiteral(" the total amount of"), QStringLiteral(" contribution (both"),
    QStringLiteral("shares) indicated"), QStringLiteral(" in this 3A ie.,"), QStringLiteral("Rs."),
    QStringLiteral(" has already been"), QStringLiteral(" remitted in full"), QStringLiteral(" EPF A/c No.1 and"),
    QStringLiteral(" Pension Fund A/c"),
  };
  // Past the end of the list the text is empty, and form3a_remark pads it to a blank cell; a card
  // with many arrear lines runs on this way.
  return k >= 1 && k <= texts.size() ? texts[k - 1] : QString();
}

// The amount cells of a line: wages, worker's share, employer's EPF and pension shares.
QString amounts(const AppContext& ctx, double wages, double pf, double employer, double pension)
{
  // Nine places with two decimals hold amounts up to 999999.99.
  return cell(ctx, wages, 9, 2) + kBar + cell(ctx, pf, 9, 2) + kBar + cell(ctx, employer, 9, 2) + kBar +
         cell(ctx, pension, 9, 2) + kBar;
}

// The four amount cells of a line without values.
QString empty_cells()
{
  // Four times nine blanks and a bar make 40 characters, as wide as the line from amounts(), so
  // the bars stay in line.
  QString s;
  for (int i = 0; i < 4; ++i)
    s += blanks(9) + kBar;
  return s;
}

QString ruling_cells()
{
  // Gives 76 characters, six columns of 10 and one of 16 with their bars, and leaves out the
  // remarks column: the callers add a remark or, below the totals, dashes.
  QString s;
  for (int i = 0; i < 6; ++i)
    s += dashes(9) + kBar;
  return s + dashes(15) + kBar;
}

QStringList card_header(const AppContext& ctx, const Form3aHeading& h, const StatutoryMember& m)
{
  // Character 15 switches a dot-matrix printer to condensed print and is sent again at the top of
  // each card. In the numbered lines the labels take 26 places and the values 20, so that items 4
  // to 6 start in the same column; the label of item 3 is 26 characters long as it stands and
  // needs no padding.
  return {
    QString(QChar(15)) + blanks(30) + QStringLiteral("FORM 3-A (Revised)"),
    blanks(10) + QStringLiteral("The Employee's Provident Fund Scheme 1952 (Para 35 & 42) and The Employees'"),
    blanks(28) + QStringLiteral("Pension Scheme, 1995 (Para 1)"),
    blanks(11) + QStringLiteral("Contribution Card For Currency Period From ") + day_text(h.from) + QStringLiteral(" To ") +
      day_text(h.to),
    cell(ctx, QStringLiteral("1. Account No : "), 26) + QStringLiteral(" : ") + cell(ctx, h.establishment + m.pfno, 20) +
      blanks(3) + QStringLiteral("4. Name of Establishment") + QStringLiteral(" : ") + h.company_name,
    cell(ctx, QStringLiteral("2. Name/Surname : "), 26) + QStringLiteral(" : ") + cell(ctx, m.spaced_name(), 20) +
      blanks(3) + QStringLiteral("5. Statutory rate of contribution") + QStringLiteral(" : ") + cell(ctx, m.pfpcnt, 5, 2),
    QStringLiteral("3. Father's/Husband's Name") + QStringLiteral(" : ") + cell(ctx, m.father_name, 20) + blanks(3) +
      cell(ctx, QStringLiteral("6. Voluntary Higher rate of employee,s Contribution (if any) : "), 60) +
      QStringLiteral(" : "),
    QString(),
    QString(),
  };
}

} // namespace

QString form3a_remark(const AppContext& ctx, const Form3aCard& card, int k)
{
  if (k == 9 && card.date_of_leaving)
    return cell(ctx, *card.date_of_leaving, 22) + kBar;
  return cell(ctx, remark_text(k), 22) + kBar;
}

QStringList form3a_card_lines(const AppContext& ctx, const Form3aHeading& heading, const Form3aCard& card)
{
  QStringList lines = card_header(ctx, heading, card.member) + column_headings();
  // Each month uses two remarks, one on its values line and one on its ruling: month 1 takes 1 and
  // 2, month 12 takes 23 and 24. The ARREARS line then takes 25 and the ruling before the totals
  // 26, when no arrear lines come between. On a six-month card without arrears the column stops at
  // 14.
  int remark = 0;
  for (const Form3aMonth& m : card.months) {
    // A month without values prints blank cells, not zeros; the data file writes 0 for the same
    // month.
    const QString values = m.has_values ? amounts(ctx, m.wages, m.pf, m.employer, m.pension) : empty_cells();
    lines << cell(ctx, m.label, 9) + kBar + values + blanks(9) + kBar + blanks(15) + kBar +
               form3a_remark(ctx, card, ++remark);
    lines << ruling_cells() + cell(ctx, form3a_remark(ctx, card, ++remark), 30);
  }
  // The remarks go on where the month lines left them, so that the certificate's sentence is
  // completed on a card of a year.
  lines << QStringLiteral("ARREARS :") + kBar + empty_cells() + blanks(9) + kBar + blanks(15) + kBar + form3a_remark(ctx, card, ++remark);
  for (const Form3aArrear& a : card.arrears)
    lines << cell(ctx, a.label, 9) + kBar + amounts(ctx, a.wages, a.pf, a.employer, a.pension) + blanks(9) + kBar +
               blanks(15) + kBar + form3a_remark(ctx, card, ++remark);
  lines << ruling_cells() + form3a_remark(ctx, card, ++remark);
  // The totals line and the ruling after it take no remark, so the counter ends with the ruling
  // above.
  lines << cell(ctx, QStringLiteral("TOTAL :"), 9) + kBar +
             amounts(ctx, static_cast<double>(card.wages_total), static_cast<double>(card.employee_total),
                     static_cast<double>(card.employer_total), static_cast<double>(card.pension_total)) +
             blanks(9) + kBar + blanks(15) + kBar + blanks(22) + kBar;
  lines << ruling_cells() + dashes(22) + kBar;
  return lines + certificate();
}

QStringList a3dbf_fields(const AppContext& ctx, const QString& establishment, const Form3aCard& card)
{
  // Fills thirteen consecutive fields at a time. These runs, like the single blanks, hold later
  // fields in their places and cannot be shortened without shifting the rest of the record.
  const QStringList zeros(13, QStringLiteral("0"));
  const double wages_total = static_cast<double>(card.wages_total);
  const double employee_total = static_cast<double>(card.employee_total);
  const double pension_total = static_cast<double>(card.pension_total);
  const double employer_total = static_cast<double>(card.employer_total);
  const QString blank = QStringLiteral(" ");
  // A UAN has twelve digits: the member's number takes twelve places, where six would turn it into
  // asterisks.
  QStringList f{cell(ctx, establishment, 10), blank, cell(ctx, card.member.spaced_name(), 40),
                cell(ctx, card.member.pfno, 12), blank, blank, blank, cell(ctx, wages_total, 9, 2),
                cell(ctx, employee_total, 6), blank};
  // These are the unrounded wages, whereas the total that follows is the sum of the rounded ones,
  // so the two can differ slightly.
  for (const Form3aMonth& m : card.months)
    f << cell(ctx, m.has_values ? m.wages_raw : 0, 9, 2);
  f << cell(ctx, wages_total, 9, 2) << zeros << zeros;
  for (const Form3aMonth& m : card.months)
    f << cell(ctx, m.has_values ? m.pension : 0, 5);
  // With the fixed blocks of 10, 27, 16, 2 and 15 fields around the four month blocks, a
  // twelve-month card gives 70 + 48 = 118 fields.
  f << cell(ctx, pension_total, 5) << zeros << cell(ctx, employer_total + pension_total, 6)
    << cell(ctx, employee_total, 6);
  // The member's share is rounded month by month, the same way it went into employee_total, so the
  // fields agree with that total.
  for (const Form3aMonth& m : card.months)
    f << cell(ctx, m.has_values ? ROUND_OFF(m.pf) : 0, 5);
  f << QString() << cell(ctx, card.arrears_employer_total, 6);
  for (const Form3aMonth& m : card.months)
    f << cell(ctx, m.has_values ? m.pension : 0, 5);
  // This is the pension share of the last line added to the card: the last arrear with a deduction
  // if there is one, otherwise the last month with values.
  f << cell(ctx, card.last_pension_share, 5) << cell(ctx, card.arrears_employer_total, 6) << zeros;
  return f;
}
