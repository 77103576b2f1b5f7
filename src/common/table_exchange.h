#pragma once

#include <QList>
#include <QString>

struct AppContext;

// Table data moved between the company database and comma-separated ANSI text files whose first
// line names the columns in brackets ([ECODE],[FNAME],[EDOJ]), and a file search below a folder.
// Decimal numbers use "." in both directions, whatever the machine's locale.

// Writes the rows of a query to a file: the header line, one line per row, then an empty line.
// Columns named (in brackets) in `leave_out`, and columns of a kind the file cannot carry, are
// left out. Integers and decimals print zero as "-", texts have "," written as ";", dates read
// "DD-MMM-YYYY" (Null as empty). Says "Data Downloaded TO " and the file; false when the query
// or the file failed (after saying why).
bool TABLE_DOWNLOAD(AppContext& ctx, const QString& query, const QString& file, const QString& leave_out = {});

// A column name as in the header line ("[ECODE]") and a value.
struct UploadValue {
  QString column;
  QString value;
};

// A check of one column's values. `words` may combine DEFAULT (an empty value takes the
// argument), VALUES (the value must occur in the argument, without regard to case; the allowed
// text is shown), NOTBLANK (an empty value takes the argument and must then not be empty) and
// QUERY (the value is looked up in a lookup table: characters 3-4 of the argument give its slot,
// characters from 7 on the start of the condition, "CODE=" or "NAME LIKE"; the value becomes the
// found row's first column) with UNIQUE (it must not be found) or ALLOWBLANK (an empty value is
// not looked up and one not found is accepted). A rule whose words are exactly DBTABLE is a
// lookup table: its argument is a SELECT and its slot its place in the list, counted from 0.
// A rule with an empty argument is never applied.
struct UploadRule {
  QString column;
  QString words;
  QString argument;
  QString allowed;
};

struct UploadRequest {
  QString file;
  QString table;
  QList<UploadValue> fixed_values = {}; // take the place of the file's value on every line
  QList<UploadValue> extra_columns = {}; // added to every line
  QList<UploadRule> rules = {};
  // A column whose uploaded values are collected (quoted, in apostrophes, joined by ",") into
  // `collected_keys`, which stand for "?CollectData?" in `before_insert`.
  QString key_column = {};
  QString before_insert = {};
  QString collected_keys = {}; // out
};

// Reads a file written by TABLE_DOWNLOAD (or in its form), checks every line by the rules and
// writes the problems of each faulty line to LOG/<table>_Upload_Error_Log.TXT. Only when no line
// is faulty is anything changed: the statement before insert and every insert run in one
// transaction, all or nothing. On success says "Data Uploaded TO " and the table and deletes the
// file. True when the data went in or the file held none; false when a line was faulty, a column
// is not in the table, or a statement failed (its description is shown and nothing is kept).
bool TABLE_UPLOAD(AppContext& ctx, UploadRequest& request);

// The first file below `folder` (its own files first, then each sub-folder's, then deeper)
// whose full path contains `name`, without regard to case; empty when none. `folder_count`
// counts the sub-folders looked at.
QString FIND_FILE_IN_FOLDERS(const QString& name, const QString& folder, long& folder_count);
