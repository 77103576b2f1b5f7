#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What every statutory return reads: the statutory salary head of a month, the employees of the
// company narrowed by their posting, and the lookup lists the windows filter by. Stored head
// formulas are the company's own SQL and run as they stand, as the payroll engine runs them;
// every other value reaches SQL bound.

// A statutory head in force over a whole month ('EPF', 'PF', 'ESI', 'NAPSA', a tax head): its
// name, which is also its column in the salary rows, and its two expressions over the salary rows.
struct StatutoryHead {
  QString description;
  QString calcval;
  QString calcmethod;
};

// The company's first deduction head computed by formula whose name is one of `names` (letter case
// aside), valid from the month's first day and beyond the next month's first day; none when no
// head qualifies or its name is no plain column name.
std::optional<StatutoryHead> statutory_head(db::Connection& conn, int company, const QDate& month,
                                            const QStringList& names);

// "$n, $m, ...": a placeholder for each value, the values appended to `params`.
QString bound_list(const QList<Value>& values, QList<Value>& params);

// The posting lists the windows narrow the employees by: descriptions of departments ('D'),
// categories ('N'), grades ('G') and levels ('J'), by type (letter case and blanks aside), each in
// the order asked, a Null first. The report windows' lists leave out an entry equal to the one
// before it; the registers' boxes keep every entry.
struct PostingLists {
  QStringList departments;
  QStringList categories;
  QStringList grades;
  QStringList levels;
};
enum class PostingOrder { ByCode, ByDescription };
enum class PostingRepeats { Removed, Kept };
PostingLists posting_lists(db::Connection& conn, PostingOrder order, PostingRepeats repeats = PostingRepeats::Removed);

// The descriptions chosen in each list; an empty list (nothing or everything chosen) does not
// narrow the employees.
using PostingFilter = PostingLists;

// " AND <alias>edepartment IN ($n, ...)" and the like for each narrowing list, its values
// appended to `params`: bound, never written into the text.
QString posting_condition(const PostingFilter& filter, QList<Value>& params, const QString& alias = {});

// First, middle and last name, a missing part as empty, joined by single blanks: two blanks where
// the middle name is missing, as the returns have always printed it.
QString spaced_name(const QString& first, const QString& middle, const QString& last);

// The same with each part's trailing blanks cut, as SQL over employee_master's columns, so that
// lists can be ordered by it: the name of the ESI statement and e-return, the attendance registers
// and the provident fund portal's annexures.
inline const QString kTrimmedNameSql = QStringLiteral(
  "rtrim(COALESCE(fname, '')) || ' ' || rtrim(COALESCE(mname, '')) || ' ' || rtrim(COALESCE(lname, ''))");

// An employee as the statutory returns read the employee record.
struct StatutoryMember {
  int company = 0;
  QString ecode;
  QString initial;
  QString fname;
  QString mname;
  QString lname;
  QString father_name;
  QString pfno;
  double pfpcnt = 0;
  std::optional<QDate> edob;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
  QString leaving_reason;
  QString edepartment;
  QString ecategory;
  QString egrade;
  QString elevel;
  bool casual = false;
  bool contract_employee = false;
  bool married = false;
  double gratuity_pcnt = 0;
  QString tpin;
  QString otherid;
  QString cphone;
  QString email;
  QString adhar;
  QString bankac;
  QString bankname;
  QString bankcode;
  QString padd1;
  QString padd2;
  QString pcity;
  QString pstate;
  QString ppin;

  QString spaced_name() const { return ::spaced_name(fname, mname, lname); }
  // kTrimmedNameSql of the record.
  QString trimmed_name() const;
  // The trimmed parts without the blank of a missing middle name.
  QString full_name() const;
};

const db::RecordMap<StatutoryMember>& statutory_member_map();

// The order of the employees in the provident fund returns.
enum class MemberOrder { PfNumber, Name, Department };
QString member_order_sql(MemberOrder order);
