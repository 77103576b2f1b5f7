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

// The posting lists of the report windows: descriptions of departments ('D'), categories ('N'),
// grades ('G') and levels ('J'), by type, each in the order asked, duplicates next to each other
// removed.
struct PostingLists {
  QStringList departments;
  QStringList categories;
  QStringList grades;
  QStringList levels;
};
enum class PostingOrder { ByCode, ByDescription };
PostingLists posting_lists(db::Connection& conn, PostingOrder order);

// The descriptions chosen in each list; an empty list (nothing or everything chosen) does not
// narrow the employees.
using PostingFilter = PostingLists;

// " AND <alias>edepartment IN ($n, ...)" and the like for each narrowing list, its values
// appended to `params`.
QString posting_condition(const PostingFilter& filter, QList<Value>& params, const QString& alias = {});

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

  // First, middle and last name, each followed by one blank but the last: two blanks where the
  // middle name is missing, as the returns have always printed it.
  QString spaced_name() const;
  // The same without the blank of a missing middle name.
  QString full_name() const;
};

const db::RecordMap<StatutoryMember>& statutory_member_map();

// The order of the employees in the provident fund returns.
enum class MemberOrder { PfNumber, Name, Department };
QString member_order_sql(MemberOrder order);
