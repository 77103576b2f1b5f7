#pragma once

#include "signin/lookup_types.h"

#include <QString>
#include <QStringList>

// The rules every writer of a lookup list keeps for names, abbreviations and the lists kept in
// the detail columns, and the lines of the editor's entries list.

// A description or abbreviation as stored: every run of two blanks made one (one pass, so three
// blanks keep two), the blanks around it removed, upper case.
QString normalised_name(const QString& text);

// The abbreviation made from the description when the user leaves the abbreviation empty.
QString derived_abvr(const LookupType& type, const QString& description);
// The abbreviation of a warehouse or quality check as the field keeps it: without blanks (and for
// warehouses "/", "\", "-" and "."), at most 10 characters. Others unchanged.
QString cleaned_abvr(const LookupType& type, const QString& abvr);
// The abbreviation saved: the trimmed abbreviation, or the first 21 characters of the trimmed
// description when it is empty.
QString saved_abvr(const QString& abvr, const QString& description);

// True when every comma-separated part of the text has at most `limit` characters.
bool parts_fit(const QString& text, int limit);

// Status types of a quality check: each "," stored as ",," and shown again as ",".
QString stored_status_types(const QString& shown);
QString shown_status_types(const QString& stored);

// The nature of a loan type, read from the first seven characters of LINE1, trimmed.
enum class LoanNature { Unknown, Advance, Grant, Loan };
LoanNature loan_nature(const QString& nature_text);
// The recovery a nature fixes ("FULL WITH SALARY", "NOT RECOVERABLE"); empty for a loan, whose
// recovery the user chooses.
QString fixed_recovery(LoanNature nature);
// The salary column through which a loan type is deducted: the shared column LOAN for a loan
// merged in loan, else the abbreviation with every blank as "_"; empty for a grant.
QString loan_salary_column(const QString& nature_text, const QString& recovery, const QString& abvr);
inline const QString kSharedLoanColumn = QStringLiteral("LOAN");

// Lists kept in a detail column. "A,B," (each element followed by ","): its elements, trimmed;
// and the text of elements (an element listed twice is kept once).
QStringList comma_elements(const QString& text);
QString comma_terminated(const QStringList& elements);
// "'A','B'" (each element in apostrophes, joined by ","): its elements; and the text of elements.
QStringList quoted_elements(const QString& text);
QString quoted_list(const QStringList& elements);

// The series of warehouses (LINE1 inward, LINE4 outward): comma-separated, "." for none.
QStringList series_of(const QString& text);

// A line of the entries list: the code right-aligned in four characters, " -> " and the
// description; units show "from = factor to"; books their name and account.
QString entry_line(const LookupType& type, int code, const QString& description, const QString& abvr,
                   const QString& factor);
// The code of a line (the number in its first four characters); 0 for none.
int code_of_line(const QString& line);

// The highest code a list may hold: the editor shows codes in four characters.
inline constexpr int kLastCode = 9999;
