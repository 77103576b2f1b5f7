#pragma once

#include "common/entry_behaviour.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The checks the employee master runs when the user leaves a field, without any window: the
// window reads the control, asks here, and shows what comes back. Nothing here writes to the
// database; the lookup rows that grow from a Yes are added by employee_checks.h.

// What becomes of a field the user leaves.
struct FieldVerdict {
  bool accepted = true; // the field may be left with `text`
  QString text;         // the field's text afterwards (completed, upper-cased or put in)
  QString message;      // shown first when not empty
  QString question;     // asked Yes/No with No as default when not empty; see answer_add_question
  bool stays = false;   // the focus stays in the field
};

// The list fields of the window and how each treats a text that is not one of its entries.
enum class ListField {
  Initial,       // CMB_INITIAL
  Religion,      // CMB_RELIGON
  SalaryType,    // CMB_SalaryType
  Account,       // CMB_Imperest (0 to 2)
  LoginId,       // CMB_LOGIN_ID
  PaymentMode,   // cmb_Mode
  WeekOffCount,  // CMB_WDOFF
  Currency,      // CMB_CURRENCY
  OvertimeBasis, // CMB_OTType
  BankName,      // CMB_BANKNAM
  City,          // CMB_CITY (0 and 1)
  State,         // CMB_STATE (0 and 1)
  Designation,   // CMB_Status(0) .. CMB_Status(6), in index order
  Category,
  Location,
  Department,
  Qualification,
  Grade,
  Level,
  Shift,         // CMB_Status(7)
  TimeSheet,     // CMB_Status(8)
  LeavingReason, // CMB_Status(9)
  // The qualification and family windows
  QualificationEntry, // CMB_QUAL
  Institution,        // CMB_INSTITUTION
  Sex,                // CMB_SEX
  Relationship,       // CMB_RELATION
  Posting,            // the revision window's location, grade, level, department and designation
};

// The list field behind CMB_Status(index), 0 to 9.
ListField status_list_field(int index);

// The lookup-list type whose entries the field offers ("I", "H", ...), or empty for lists that are
// no lookup list (fixed lists, bank names and time sheets, which live in the employee rows).
QString lookup_type(ListField field);

// Checks the text of a list field on leaving it. `company_value` is what the field gets when its
// rule puts in a company setting (the company currency). Entries compare without regard to letter
// case, and a typed beginning of an entry is completed to the first such entry.
FieldVerdict check_list_field(ListField field, const ComboState& combo, const QString& company_value = {});

// The answer to a verdict's question: Yes accepts the text (a time sheet cut to 20 characters),
// which then joins the list; No refuses it with "Invalid Selection" and keeps the focus.
FieldVerdict answer_add_question(ListField field, const QString& text, bool yes);

// Names: empty first or last name keep the focus; otherwise the name is put in proper case.
FieldVerdict check_first_name(const QString& text);
FieldVerdict check_last_name(const QString& text);
// Nationality: blank puts in the company's country and keeps the focus.
FieldVerdict check_nationality(const QString& text, const QString& company_country);
// The ticked weekdays must be as many as the week-off count says.
FieldVerdict check_week_off_days(const QString& count_text, int ticked);
// A basis other than "N/A" needs a rate.
FieldVerdict check_overtime_rate(const QString& basis, double rate);
// An empty provident fund number is named by the first ten characters of its caption; the focus
// may leave.
FieldVerdict check_pf_number_given(const QString& number, const QString& caption);
// Where provident fund numbers are numbers, a character that is none is refused as it is typed,
// with this message (never dropped without a word: the number would be stored changed).
QString pf_number_key_refused(QChar key);

// The numeric value of an entry field: blanks around it are ignored and an empty field is 0; any
// other text that is not one plain decimal number ("1-1", "5--", "1.2.3", "12a") is refused.
std::optional<double> entry_number(const QString& text);
// The message for a number field whose text is no number, or empty when it is one.
QString number_problem(const QString& caption, const QString& text);

// The service dates of the employee being entered.
struct ServiceDates {
  QDate birth;         // EDOB
  QDate group_joining; // EDOJGRP
  QDate joining;       // EDOJ
  QDate probation;     // EDOP
  QDate confirmation;  // EDOC
  QDate leaving;       // EDOL (31/12/2078 for none)
  bool contract = false;
};

enum class DateField { Birth, Joining, Probation, Confirmation, Leaving, GroupJoining };

// The date rules on leaving a date picker, applied to `dates` (the dates the rule moves are changed
// in place). Years are differences of the year numbers.
FieldVerdict leave_date(DateField field, ServiceDates& dates, const QDate& today);

// The dates a new employee starts with on the day of entry: joining and group joining that day,
// probation 6, confirmation 12, next increment 24 calendar months later, and the open leaving date.
struct NewEmployeeDates {
  QDate joining, group_joining, probation, confirmation, increment, leaving;
};
NewEmployeeDates new_employee_dates(const QDate& today);

// What a valid leaving date does to the window: after the salary month the reason is closed and
// shows "."; the "not paid" day 01/01/1900 is shown blank.
struct LeavingDateEffects {
  bool reason_closed = false;
  bool shown_blank = false;
};
LeavingDateEffects leaving_date_effects(const QDate& leaving, const QDate& work_date);

// The weekday numbers (0 Sunday to 6 Saturday) of a "+"-joined week-off text, and back.
QList<int> week_off_days(const QString& wdoff);
QString week_off_text(const QList<int>& days);

// A leaving date is stored only when its year is not above 3000; the reason "." is stored empty.
std::optional<QDate> stored_leaving_date(const QDate& shown);
QString stored_leaving_reason(const QString& shown);
