#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

struct AppContext;

// Captions and messages by text number in the user's language. The texts of a language live in
// resources/lang/<language>.tsv (one "number<TAB>text" a line; "\r", "\n", "\t" and "\\" escapes;
// lines starting with "#" are comments), compiled into the program and read once per language.
// The English text is always the caller's default, so English needs no table.

// The user's locale for dates and numbers: the machine's locale.
QLocale user_locale(const AppContext& ctx);

// Month abbreviations: English "Jan" to "Dec", and those of the user's locale.
struct MonthNames {
  QStringList english;
  QStringList local;
};
MonthNames MONTH_NAMES(const AppContext& ctx);

// Sets LANGUAGE_NAME to the English name of the user's language ("English", "French",
// "Portuguese"). The texts are part of the program, so this cannot fail.
bool INIT_LANGUAGE(AppContext& ctx);

// The text of a number in the language of LANGUAGE_NAME; the default when there is none.
QString GET_TEXT(const AppContext& ctx, qint64 number, const QString& default_text);
QString GET_TEXT(const QString& language, qint64 number, const QString& default_text);

// Reads a language table; malformed lines are skipped.
QHash<qint64, QString> parse_language_table(const QString& tsv);

// True when the first day of the month named by an English or Portuguese abbreviation, in the
// year given, lies before the date, the day built by the company's date format.
bool MONTH_START_BEFORE(const AppContext& ctx, const QString& abbreviation, const QString& year, const QDate& date);
