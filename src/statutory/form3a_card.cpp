/*
 * Builds a member's contribution card in two passes over the same return months: the first makes
 * one line per month from the regular groups, the second adds the arrear groups. Both passes find
 * their groups by the wage month of the return month and add to the same four totals. The arrears
 * must come second, because last_pension_share keeps the value of whichever line was added last.
 */
#include "statutory/form3a_card.h"

#include "common/value_format.h"
#include "employees/open_end.h"
#include "statutory/statutory_period.h"

#include <QLocale>

QString form3a_month_label(const QDate& month)
{
  return QLocale::c().monthName(month.month(), QLocale::ShortFormat) + u'.' + QString::number(month.year());
}

namespace {

bool in_service(const StatutoryMember& m, const QDate& wage_month)
{
  // Whole months are compared: someone who joined on 20 April and left on 3 June is in service for
  // April, May and June. Without a joining date the answer is false; without a leaving date
  // service runs to the open end.
  const QDate joined = m.edoj ? ReturnMonth::of(*m.edoj).first : QDate();
  const QDate left = ReturnMonth::of(m.edol.value_or(kOpenEndDate)).first;
  return joined.isValid() && joined <= wage_month && wage_month <= left;
}

void add_month(Form3aCard& card, Form3aMonth& line, const QList<PfGroup>& regular, const PfSettings& s)
{
  line.has_values = true;
  for (const PfGroup& g : regular) {
    line.wages_raw += g.wages.value_or(0);
    line.pf += g.pf;
    // The shares are worked out per group, since each group carries its own pfpcnt; only then are
    // they summed.
    line.employer += pf_share(g.pf, s.pf_pcnt, g.pfpcnt);
    line.pension += pf_share(g.pf, s.eps_pcnt, g.pfpcnt);
  }
  line.wages = ROUND_OFF(line.wages_raw);
  card.wages_total = add_to_total(card.wages_total, line.wages);
  card.employee_total = add_to_total(card.employee_total, ROUND_OFF(line.pf));
  card.employer_total = add_to_total(card.employer_total, line.employer);
  card.pension_total = add_to_total(card.pension_total, line.pension);
  card.last_pension_share = line.pension;
}

void add_arrear(Form3aCard& card, const PfGroup& g, const QString& label, const PfSettings& s)
{
  Form3aArrear line{label, g.wages.value_or(0), g.pf, pf_share(g.pf, s.pf_pcnt, g.pfpcnt),
                    pf_share(g.pf, s.eps_pcnt, g.pfpcnt)};
  card.wages_total = add_to_total(card.wages_total, line.wages);
  // The card's worker's share column adds the arrear's deduction, as it adds each month's.
  card.employee_total = add_to_total(card.employee_total, ROUND_OFF(line.pf));
  card.employer_total = add_to_total(card.employer_total, line.employer);
  card.pension_total = add_to_total(card.pension_total, line.pension);
  card.arrears_employer_total += line.employer + line.pension;
  card.last_pension_share = line.pension;
  card.arrears << line;
}

} // namespace

Form3aCard form3a_card(const StatutoryMember& member, const QList<PfGroup>& groups, const QDate& from, int months,
                       const QDate& period_end, const PfSettings& settings)
{
  Form3aCard card;
  card.member = member;
  // Leaving on the last day of the period does not count as leaving before its end: for a period
  // to 31 March, 30 March is shown and 31 March is not.
  if (member.edol.value_or(kOpenEndDate) < period_end)
    card.date_of_leaving = member.edol;
  const QDate first = ReturnMonth::of(from).first;
  for (int i = 0; i < months; ++i) {
    const QDate month = first.addMonths(i);
    const QDate wages_of = wage_month(month);
    QList<PfGroup> regular;
    for (const PfGroup& g : groups)
      if (g.mth == wages_of && g.regular())
        regular << g;
    Form3aMonth line;
    line.label = form3a_month_label(month);
    if (!regular.isEmpty() && in_service(member, wages_of))
      add_month(card, line, regular, settings);
    // A month without values still gets its line, so the card has exactly `months` lines, on which
    // the data file's field count rests.
    card.months << line;
  }
  for (int i = 0; i < months; ++i) {
    const QDate month = first.addMonths(i);
    for (const PfGroup& g : groups) {
      if (g.mth != wage_month(month) || g.regular())
        continue;
      card.has_arrears = true;
      if (g.pf != 0)
        add_arrear(card, g, form3a_month_label(month), settings);
    }
  }
  return card;
}
