/*
 * Supplies matching inputs for building a salary slip: heads, leave columns, settings, an employee
 * and rows of values. The parts meet by column name: a row is keyed by the lower-case description
 * of a head, such as "ptax" for PTAX, and by the codes in the leave list. A renamed head or code
 * must therefore change in the rows too. Each call returns a fresh value, so a test can alter its
 * copy without touching another's.
 */
#pragma once

#include "salary_documents/slip_content.h"
#include "support/test_doubles.h"

#include <QDate>

// Slips built without a database: heads, leave types and salary rows written out by hand, for
// the March 2024 (31 days) slips of company 12.
namespace samples {

// Without a print name the description doubles as the column caption, so PF prints as "PF" while
// PTAX is given "PROF TAX".
inline SalaryHead head(const char* tp, const char* name, bool fix, const char* print_name = nullptr)
{
  SalaryHead h;
  h.tp = QString::fromLatin1(tp);
  h.description = QString::fromLatin1(name);
  h.col_name = QString::fromLatin1(print_name ? print_name : name);
  h.fix = fix;
  h.salary_ac = QStringLiteral("A030801");
  return h;
}

// Basic salary; two allowances (one fixed); three deductions; one employer contribution.
inline SlipHeads heads()
{
  // The groups go in the order A, B, D, X, and the type letter in each head must agree with its
  // group.
  return SlipHeads::padded({head("A", "BASIC", true, "BASIC SALARY")},
                           {head("B", "HRA", true, "HOUSE RENT"), head("B", "OT", false, "OVERTIME")},
                           {head("D", "PF", false), head("D", "PTAX", false, "PROF TAX"), head("D", "ADV", false, "ADVANCE")},
                           {head("X", "EMPLOYER_PF", false, "EMPLOYER PF")});
}

inline QList<LeaveColumn> leaves()
{
  // The regular row has no "fl" key, so Festival stands for a listed leave type without a value.
  return {{QStringLiteral("PRESENT"), QStringLiteral("wrk")},   {QStringLiteral("Week Day Off"), QStringLiteral("wdo")},
          {QStringLiteral("Leave"), QStringLiteral("lop")},     {QStringLiteral("Casual"), QStringLiteral("cl")},
          {QStringLiteral("Earned"), QStringLiteral("el")},     {QStringLiteral("Festival"), QStringLiteral("fl")}};
}

inline SlipSettings settings()
{
  SlipSettings s;
  s.company_address = QStringLiteral("12 Harbour Road, Kochi");
  s.currency = QStringLiteral("INR");
  s.epf_no = QStringLiteral("KR/KCH/");
  s.slip_type = QStringLiteral("Horizontal x 3");
  s.note_name = QStringLiteral("Rupees");
  s.coin_name = QStringLiteral("Paise");
  s.journal_book_ac = QStringLiteral("JOURNAL");
  return s;
}

inline SlipEmployee employee(const char* code, const char* name)
{
  // The code must be set before the salary account, which ends in it: E7 gives L0401E7.
  SlipEmployee e;
  e.ecode = QString::fromLatin1(code);
  e.name = QString::fromLatin1(name);
  e.father = QStringLiteral("K. Raman");
  e.pfno = QStringLiteral("00417");
  e.edesignation = QStringLiteral("Accountant");
  e.edepartment = QStringLiteral("Accounts");
  e.currency = QStringLiteral("INR");
  e.epaymentmode = QStringLiteral("Bank");
  e.bankacname = QString::fromLatin1(name);
  e.bankac = QStringLiteral("0012004500");
  e.bankname = QStringLiteral("State Bank");
  e.salaryac = QStringLiteral("L0401") + e.ecode;
  return e;
}

// A regular row of March 2024: 26 days worked, 4 off, 1 without pay; a prorated basic, HRA in
// full, overtime, PF and professional tax.
inline RowValues regular_row()
{
  // The days add up to the month, 26 + 4 + 1 = 31, and basic is 31000 * 30 / 31 = 30000. Fixed
  // heads also carry their full rate under an "o" prefix. Null (cl, adv) and zero (el) are both
  // present on purpose of coverage. Inserting another spaid replaces the 1900 date.
  return {{QStringLiteral("salarytype"), Value(QStringLiteral("A"))},
          {QStringLiteral("wrk"), Value(26.0)},
          {QStringLiteral("wdo"), Value(4.0)},
          {QStringLiteral("lop"), Value(1.0)},
          {QStringLiteral("cl"), Value()},
          {QStringLiteral("el"), Value(0.0)},
          {QStringLiteral("obasic"), Value(31000.0)},
          {QStringLiteral("basic"), Value(30000.0)},
          {QStringLiteral("ohra"), Value(5000.0)},
          {QStringLiteral("hra"), Value(5000.0)},
          {QStringLiteral("ot"), Value(1250.5)},
          {QStringLiteral("pf"), Value(1800.0)},
          {QStringLiteral("ptax"), Value(200.0)},
          {QStringLiteral("adv"), Value()},
          {QStringLiteral("employer_pf"), Value(1950.0)},
          {QStringLiteral("spaid"), Value(QDate(1900, 1, 1))}};
}

// A salary arrear paid in March for February (working days 29).
inline RowValues salary_arrear()
{
  return {{QStringLiteral("salarytype"), Value(QStringLiteral("S"))},
          {QStringLiteral("salfrm"), Value(QDate(2024, 2, 1))},
          {QStringLiteral("salto"), Value(QDate(2024, 2, 29))},
          {QStringLiteral("wrk"), Value(29.0)},
          {QStringLiteral("obasic"), Value(1000.0)},
          {QStringLiteral("basic"), Value(1000.0)},
          {QStringLiteral("pf"), Value(120.0)}};
}

inline RowValues leave_arrear()
{
  // Both dates count, so the 10th to the 12th is three days; there is no wrk or obasic key.
  return {{QStringLiteral("salarytype"), Value(QStringLiteral("L"))},
          {QStringLiteral("salfrm"), Value(QDate(2024, 1, 10))},
          {QStringLiteral("salto"), Value(QDate(2024, 1, 12))},
          {QStringLiteral("basic"), Value(3000.0)}};
}

// A context for company 12 "Malabar Spices Ltd", dates day first.
inline void company_12(AppContext& ctx)
{
  // Stored output depends on both values: the 18-letter name centred in 66 characters leaves 24
  // blanks each side.
  ctx.mCOMPANY_NUMBER = 12;
  ctx.mCOMPANY_NAME = QStringLiteral("Malabar Spices Ltd");
}

} // namespace samples
