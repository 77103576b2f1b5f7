// The scalar functions that views use to clean and split names and document numbers, the helpers
// that views and the suite's routines share (lists, cases, account names), and the compatibility
// functions that let salary formulas keep the expressions users already know; and the signal that
// something stands in the way of work done at once (db/in_the_way.h).
#include "db/in_the_way.h"
#include "schema/account.h"
#include "schema/derived_objects.h"

namespace schema {
namespace {

// Keeps blanks, digits and ASCII letters; trailing blanks of the argument do not count, and a
// result with nothing but blanks is Null.
const char* const kRemoveSpecialChars =
  "CREATE FUNCTION removespecialchars(s varchar) RETURNS varchar LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT CASE WHEN rtrim(r) = '' THEN NULL ELSE r END "
  "FROM (SELECT regexp_replace(rtrim(s, ' '), '[^ 0-9A-Za-z]', '', 'g') AS r) x $f$";

const char* const kGetAllNumbers =
  "CREATE FUNCTION getallnumbersfromstring(stralphanumeric varchar) RETURNS varchar "
  "LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT COALESCE(regexp_replace(stralphanumeric, '[^0-9]', '', 'g'), '0') $f$";

// The series is the text before the last group of digits that follows a non-digit: found from the
// end as the first digit that has a non-digit before it.
const char* const kSeriesPosition =
  "CREATE FUNCTION brim_series_length(s varchar) RETURNS integer LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT length(rtrim(s, ' ')) - "
  "COALESCE(length(substring(reverse(s) FROM '^(.*?)[0-9][^0-9]')) + 1, 0) $f$";

const char* const kGetSeries =
  "CREATE FUNCTION getseriesfromstring(stralphanumeric varchar) RETURNS varchar "
  "LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT COALESCE(ltrim(left(stralphanumeric, brim_series_length(stralphanumeric)), ' '), '') $f$";

const char* const kGetEndNumber =
  "CREATE FUNCTION getendnumberfromstring(stralphanumeric varchar) RETURNS varchar "
  "LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT COALESCE(substr(stralphanumeric, "
  "length(rtrim(ltrim(left(stralphanumeric, brim_series_length(stralphanumeric)), ' '), ' ')) + 1, 10), '0') $f$";

// isnull(a, b) for numbers, texts and dates alike: the pair takes the type both fit.
const char* const kIsNull =
  "CREATE FUNCTION isnull(a anycompatible, b anycompatible) RETURNS anycompatible "
  "LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE(a, b)'";

// len() counts without trailing blanks.
const char* const kLen =
  "CREATE FUNCTION len(s text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
  "$f$ SELECT length(rtrim(s, ' ')) $f$";

// str() writes a number rounded to a whole number, right-aligned in ten places (ten asterisks when
// it needs more), as the text keys of the store documents are built.
const char* const kStr =
  "CREATE FUNCTION str(n numeric) RETURNS varchar LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT CASE WHEN length(round(n)::text) > 10 THEN repeat('*', 10) ELSE lpad(round(n)::text, 10) END $f$";

// A day and time as the document keys write it: "Jan  5 2024 12:00AM".
const char* const kDateTimeText =
  "CREATE FUNCTION brim_datetime_text(d timestamp) RETURNS varchar LANGUAGE sql STABLE AS $f$ "
  "SELECT to_char(d, 'Mon') || ' ' || lpad(to_char(d, 'FMDD'), 2) || ' ' || to_char(d, 'YYYY') || ' ' "
  "|| lpad(to_char(d, 'FMHH12'), 2) || ':' || to_char(d, 'MI') || to_char(d, 'AM') $f$";

// The non-empty elements of a comma-separated list a caller hands over, blanks and apostrophes round
// each dropped, so that '3,5' and '''3'',''5''' are the same list: routines compare with them as
// values and never paste the list into a statement.
const char* const kListItems =
  "CREATE FUNCTION brim_list_items(p_list text) RETURNS SETOF text LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT TRIM(BOTH ''' ' FROM x) FROM unnest(string_to_array(COALESCE(p_list, ''), ',')) x "
  "WHERE TRIM(BOTH ''' ' FROM x) <> '' $f$";

// The quantities of bottling lines in cases, each rule written once. The expressions are plain, so
// the server writes them into the statements that call them.
//
// Loose bottles as parts of a case of the pack; without a pack they count nothing.
const char* const kLooseCases =
  "CREATE FUNCTION brim_loose_cases(p_bottles numeric, p_pack numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT COALESCE(p_bottles / NULLIF(p_pack, 0), 0) $f$";
// Whole cases and the loose bottles as parts of a case; without a pack the loose bottles count
// nothing (the tax return, which takes the product's pack where the line has none).
const char* const kPackedCases =
  "CREATE FUNCTION brim_packed_cases(p_complete numeric, p_bottles numeric, p_pack numeric) RETURNS numeric "
  "LANGUAGE sql IMMUTABLE AS $f$ SELECT COALESCE(p_complete, 0) + brim_loose_cases(p_bottles, p_pack) $f$";
// Whole cases and the loose bottles over the pack, a missing or zero pack counting each loose bottle
// as a case (the stock rows and the sales reports).
const char* const kCases =
  "CREATE FUNCTION brim_cases(p_complete numeric, p_bottles numeric, p_pack numeric) RETURNS numeric "
  "LANGUAGE sql IMMUTABLE AS $f$ "
  "SELECT COALESCE(p_complete, 0) + COALESCE(p_bottles, 0) / COALESCE(NULLIF(p_pack, 0), 1) $f$";

// The name of an account (Null when there is none).
const char* const kAccountName =
  "CREATE FUNCTION brim_acname(p_mcode varchar) RETURNS varchar LANGUAGE sql STABLE AS $f$ "
  "SELECT min(a.acname) FROM acname a WHERE a.mcode = p_mcode $f$";

// Whether an account's group code (CONTROL) makes it a debtor or a creditor, whose bills are kept.
QString debtor_or_creditor_function()
{
  return QStringLiteral("CREATE FUNCTION brim_debtor_or_creditor(p_control varchar) RETURNS boolean LANGUAGE sql "
                        "IMMUTABLE AS $f$ SELECT %1 $f$")
    .arg(debtor_or_creditor_sql(QStringLiteral("p_control")));
}

const char* const kGetDate =
  "CREATE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE AS 'SELECT LOCALTIMESTAMP'";

DerivedObject function(const char* name, const QString& sql)
{
  const QString n = QString::fromLatin1(name);
  return {kHelper, DerivedObject::Kind::Function, n, QString(),
          [n](DerivedContext&) { return QStringList{n}; },
          [sql](DerivedContext&) { return QStringList{sql}; }};
}

} // namespace

QList<DerivedObject> sql_function_objects()
{
  return {
    function("removespecialchars", kRemoveSpecialChars),
    function("getallnumbersfromstring", kGetAllNumbers),
    function("brim_series_length", kSeriesPosition),
    function("getseriesfromstring", kGetSeries),
    function("getendnumberfromstring", kGetEndNumber),
    function("isnull", kIsNull),
    function("len", kLen),
    function("getdate", kGetDate),
    function("str", kStr),
    function("brim_datetime_text", kDateTimeText),
    function("brim_list_items", kListItems),
    function("brim_loose_cases", kLooseCases),
    function("brim_packed_cases", kPackedCases),
    function("brim_cases", kCases),
    function("brim_acname", kAccountName),
    function("brim_debtor_or_creditor", debtor_or_creditor_function()),
    function("brim_in_the_way", db::in_the_way_function()),
  };
}

} // namespace schema
