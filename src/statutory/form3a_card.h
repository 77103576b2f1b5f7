#pragma once

#include "statutory/pf_rules.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One member's Form 3A contribution card for a currency period: a line per return month (its
// wage month is the month before), the arrears paid in the period, the totals, and what the data
// file needs besides.

struct Form3aMonth {
  QString label;          // "Apr.2019"
  bool has_values = false;
  double wages_raw = 0;   // the wage formula's sum
  double wages = 0;       // rounded
  double pf = 0;          // the member's share
  double employer = 0;    // employer's EPF share
  double pension = 0;     // pension fund share
};

struct Form3aArrear {
  QString label;
  double wages = 0;
  double pf = 0;
  double employer = 0;
  double pension = 0;
};

struct Form3aCard {
  StatutoryMember member;
  std::optional<QDate> date_of_leaving; // shown when the member left before the period's end
  QList<Form3aMonth> months;
  bool has_arrears = false;             // an arrear row was found, with or without a deduction
  QList<Form3aArrear> arrears;
  long long wages_total = 0;
  long long employee_total = 0;
  long long employer_total = 0;
  long long pension_total = 0;
  double arrears_employer_total = 0;    // employer and pension shares of the arrears
  double last_pension_share = 0;
};

// "Apr.2019".
QString form3a_month_label(const QDate& month);

// The card of a member from the groups of the period's wage months (PfRows::CardRows): `from` is
// the first return month, `months` their number, `period_end` the period's last day. A month counts
// every regular group of its wage month; each arrear group with a deduction is a line of its own.
Form3aCard form3a_card(const StatutoryMember& member, const QList<PfGroup>& groups, const QDate& from, int months,
                       const QDate& period_end, const PfSettings& settings);
