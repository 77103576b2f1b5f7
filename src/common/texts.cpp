/*
 * Looks up captions by text number and supplies the locale and month names that dates and numbers
 * are written with. INIT_LANGUAGE stores the English name of the user_locale language in the
 * context, and GET_TEXT picks its table by that name, reading it from the program's resources on
 * first demand. An empty LANGUAGE_NAME selects an empty table, so INIT_LANGUAGE has to come first
 * if translations are to appear. MONTH_START_BEFORE stands apart and works from its own list of
 * abbreviations.
 */
#include "common/texts.h"

#include "common/app_context.h"

#include <QDate>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

const QStringList kEnglishMonths = {
  QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
  QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
  QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec"),
};

// A backslash before any other character yields that character, so a doubled backslash gives one;
// a lone backslash at the end of the text is kept.
QString unescape(const QString& text)
{
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    if (next == u'r')
      out += u'\r';
    else if (next == u'n')
      out += u'\n';
    else if (next == u't')
      out += u'\t';
    else
      out += next;
  }
  return out;
}

// The tables are part of the program and never change, so one copy per language serves every
// sign-in.
const QHash<qint64, QString>& language_table(const QString& language)
{
  static QMutex mutex;
  static QHash<QString, QHash<qint64, QString>> tables;
  QMutexLocker lock(&mutex);
  auto it = tables.find(language);
  if (it == tables.end()) {
    QHash<qint64, QString> table;
    QFile file(QStringLiteral(":/lang/") + language + QStringLiteral(".tsv"));
    if (!language.isEmpty() && file.open(QIODevice::ReadOnly))
      table = parse_language_table(QString::fromUtf8(file.readAll()));
    // A language without a file is stored as an empty table too, so the resource is looked for
    // once and not on every text.
    it = tables.insert(language, table);
  }
  return *it;
}

} // namespace

QLocale user_locale(const AppContext& ctx)
{
  if (!ctx.machine)
    return QLocale::system();
  // Report writers ask for every cell; the locale seldom changes between calls.
  thread_local QString last_name;
  // Name and locale are held per thread, so the cache needs no lock; a changed locale name
  // rebuilds the locale at the next call.
  thread_local QLocale last_locale;
  const QString name = ctx.machine->locale_name();
  if (name != last_name) {
    last_locale = QLocale(name);
    last_name = name;
  }
  return last_locale;
}

MonthNames MONTH_NAMES(const AppContext& ctx)
{
  const QLocale locale = user_locale(ctx);
  // English locales keep the three-letter forms: date cells are ten characters wide, and some
  // locales' data spell September "Sept".
  if (locale.language() == QLocale::English)
    return {kEnglishMonths, kEnglishMonths};
  MonthNames names{kEnglishMonths, {}};
  for (int month = 1; month <= 12; ++month) {
    QString name = locale.monthName(month, QLocale::ShortFormat);
    // The locale data marks some abbreviations with a full stop ("fev."); the short forms the
    // reports and dates carry have none.
    if (name.endsWith(u'.'))
      name.chop(1);
    // Appended in calendar order, so a month stands at index month - 1, which is how FORMAT_COLUMN
    // reads it.
    names.local << name;
  }
  return names;
}

bool INIT_LANGUAGE(AppContext& ctx)
{
  ctx.LANGUAGE_NAME = QLocale::languageToString(user_locale(ctx).language());
  return true;
}

QHash<qint64, QString> parse_language_table(const QString& tsv)
{
  QHash<qint64, QString> table;
  for (QString line : tsv.split(u'\n')) {
    if (line.endsWith(u'\r'))
      line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    const qsizetype tab = line.indexOf(u'\t');
    bool ok = false;
    const qint64 number = line.left(tab).trimmed().toLongLong(&ok);
    // Without a tab, left(-1) returns the whole line, so a line holding just "123" converts well
    // and only the tab test drops it.
    if (tab < 0 || !ok)
      continue;
    table.insert(number, unescape(line.mid(tab + 1)));
  }
  return table;
}

QString GET_TEXT(const QString& language, qint64 number, const QString& default_text)
{
  // An entry with an empty text counts as a missing one.
  const QString text = language_table(language).value(number);
  return text.isEmpty() ? default_text : text;
}

QString GET_TEXT(const AppContext& ctx, qint64 number, const QString& default_text)
{
  return GET_TEXT(ctx.LANGUAGE_NAME, number, default_text);
}

namespace {

int month_of_abbreviation(const QString& abbreviation)
{
  struct Month { const char* names; int number; bool contained; };
  static const Month months[] = {
    {"Jan", 1, false}, {"Feb,Fav", 2, true}, {"Mar", 3, false}, {"Apr,Abr", 4, true},
    {"May,Mai", 5, true}, {"Jun", 6, false}, {"Jul", 7, false}, {"Aug,Ago", 8, true},
    {"Sep,Set", 9, true}, {"Oct", 10, false}, {"Nov", 11, false}, {"Dec,Dez", 12, true},
  };
  for (const Month& m : months) {
    const QString names = QString::fromLatin1(m.names);
    // "Dez" is found inside "Dec,Dez" and gives 12, while "Jan" has to match whole; letter case
    // counts in both.
    if (m.contained ? names.contains(abbreviation) : names == abbreviation)
      return m.number;
  }
  return 0;
}

} // namespace

bool MONTH_START_BEFORE(const AppContext& ctx, const QString& abbreviation, const QString& year, const QDate& date)
{
  // Until the application is named, the date is compared with day zero of OLE Automation dates
  // instead of the month.
  if (ctx.APP_NAME.isEmpty())
    return date > QDate(1899, 12, 30);
  const int month = month_of_abbreviation(abbreviation);
  bool ok = false;
  const int y = year.trimmed().toInt(&ok);
  static const QStringList known = {QStringLiteral("DD/MM/YYYY"), QStringLiteral("MM/DD/YYYY"),
                                    QStringLiteral("YYYY/MM/DD")};
  // Every known format names the same day; others and unknown months have none.
  if (month == 0 || !ok || !known.contains(ctx.mDATE_FORMAT))
    return false;
  // Strictly before: "Mar" and "2024" give 1 March 2024, so 2 March answers true and 1 March
  // itself false.
  return QDate(y, month, 1) < date;
}
