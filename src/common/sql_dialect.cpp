#include "common/sql_dialect.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/dates.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/query_executor.h"
#include "db/catalog.h"
#include "db/recordset.h"
#include "common/texts.h"
#include "common/value_format.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace {

bool oracle_mode(const AppContext& ctx)
{
  return ctx.DB_TYPE == u"ORACLE";
}

bool access_mode(const AppContext& ctx)
{
  return ctx.DB_TYPE == u"ACCESS";
}

QDateTime sql_date_value(const Value& value)
{
  if (value.isNull() || value.isEmpty() || value.toString().trimmed().isEmpty())
    return QDate(kNoDateYear, 1, 1).startOfDay();
  // Numbers are day numbers: stored dates and date arithmetic in the data hold them so.
  if (value.isNumeric() && value.type() != Value::Type::Boolean)
    return value.toDateTime();
  if (const auto dt = date_of(value))
    return *dt;
  throw std::invalid_argument(QStringLiteral("Not a date: %1").arg(value.toString()).toStdString());
}

} // namespace

QString SQL_DATE(const AppContext& ctx, const Value& value, bool with_time, bool quoted)
{
  const QDateTime dt = sql_date_value(value);
  const QDate day = dt.date();
  const bool month_names = !quoted || access_mode(ctx);
  const MonthNames months = month_names ? MONTH_NAMES(ctx) : MonthNames{};
  QString text;
  if (month_names)
    text = QStringLiteral("%1-%2-%3")
             .arg(day.day(), 2, 10, QChar(u'0'))
             .arg(months.local[day.month() - 1])
             .arg(day.year(), 4, 10, QChar(u'0'));
  else
    text = day.toString(QStringLiteral("yyyyMMdd"));
  if (with_time) {
    const QTime t = dt.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // A literal must read the same on any server, so it carries the English designators.
    const QLocale designators = quoted ? QLocale(QLocale::English, QLocale::UnitedStates) : user_locale(ctx);
    text += QStringLiteral(" %1:%2:%3 %4")
              .arg(hour12, 2, 10, QChar(u'0'))
              .arg(t.minute(), 2, 10, QChar(u'0'))
              .arg(t.second(), 2, 10, QChar(u'0'))
              .arg(t.hour() < 12 ? designators.amText() : designators.pmText());
  }
  if (quoted) {
    const QChar delimiter = access_mode(ctx) ? u'#' : u'\'';
    text = delimiter + text + delimiter;
  }
  // Only the forms with month names have anything to replace.
  if (month_names && portuguese_variant(ctx.mCOMPANY_NUMBER)) {
    for (int m = 0; m < 12; ++m)
      text.replace(months.local[m], months.english[m]);
  }
  return text;
}

QString text_equals(const QString& column, int parameter)
{
  return QStringLiteral("upper(rtrim(%1)) = upper(rtrim($%2))").arg(column).arg(parameter);
}

QString CONVERT_SQL(const AppContext& ctx, const QString& sql)
{
  if (!oracle_mode(ctx))
    return sql;
  // Plain replacements in this order: "TOP 100" must go before "TOP 1" can match inside it.
  static const std::pair<const char*, const char*> steps[] = {
    {" + ", "||"},          {"[", "\""},           {"]", "\""},          {"TOP 100 PERCENT", ""},
    {"TOP 100", ""},        {"TOP 1", ""},         {"ISNULL(", "NVL("},  {"STR(", "TO_CHAR("},
    {"INSTRING(", "INSTR("}, {"SUBSTRING(", "SUBSTR("}, {"UCASE(", "UPPER("}, {"LEN(", "LENGTH("},
  };
  QString text = sql;
  for (const auto& [from, to] : steps)
    text.replace(QLatin1String(from), QLatin1String(to));
  if (!text.endsWith(u';'))
    text += u';';
  return text;
}

QString CONVERT_FUNCTIONS(const AppContext& ctx, const QString& name, const QString& a1, const QString& a2,
                          const QString& a3)
{
  if (!oracle_mode(ctx)) {
    QString text = name + u'(' + a1;
    if (!a2.isEmpty())
      text += u',' + a2;
    if (!a3.isEmpty())
      text += u',' + a3;
    return text + u')';
  }
  // The Oracle forms still say SUBSTRING and INSTRING; CONVERT_SQL of the whole statement
  // finishes them.
  if (name == u"LEFT")
    return QStringLiteral("SUBSTRING(") + a1 + QStringLiteral(",1,") + a2 + u')';
  if (name == u"RIGHT")
    return QStringLiteral("SUBSTRING(") + a1 + QStringLiteral(",(") + a2 + QStringLiteral(")*-1)");
  if (name == u"DAY")
    return QStringLiteral("TO_CHAR(") + a1 + QStringLiteral(",'DD')");
  if (name == u"MONTH")
    return QStringLiteral("TO_CHAR(") + a1 + QStringLiteral(",'MM')");
  if (name == u"YEAR")
    return QStringLiteral("TO_CHAR(") + a1 + QStringLiteral(",'YYYY')");
  if (name == u"STR")
    return QStringLiteral("TO_CHAR(") + a1 + u')';
  if (name == u"CHARINDEX")
    return QStringLiteral("INSTRING(") + a2 + u',' + a1 + u')';
  if (name == u"UCASE")
    return QStringLiteral("UPPER(") + a1 + u')';
  return {};
}

QString SQL_QUOTE(const QString& text, bool double_quotes, bool keep_apostrophes)
{
  const bool apostrophe = text.contains(u'\'');
  if (!double_quotes && !keep_apostrophes) {
    if (!apostrophe)
      return text;
    return trim_blanks(text).replace(QStringLiteral("'"), QStringLiteral("''"));
  }
  if (!text.contains(u'"') && !(apostrophe && !keep_apostrophes))
    return text;
  QString out;
  for (const QChar c : trim_blanks(text)) {
    if (c == u'\'')
      out += keep_apostrophes ? QStringLiteral("'") : QStringLiteral("''");
    else if (c == u'"')
      out += QStringLiteral("\"\"\"");
    else
      out += c;
  }
  return out;
}

bool CHECK_NO_QUOTES(AppContext& ctx, const QString& text)
{
  if (!text.contains(u'\'') && !text.contains(u'"'))
    return false;
  SHOW_MESSAGE(ctx, 1, QStringLiteral("Please do not use Single (') or Double (\") Quotes in text"));
  return true;
}

namespace {

constexpr int kMaxNameBytes = 63;

// Keeps only what can stand in an unquoted table name.
QString name_characters(const QString& text)
{
  static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_]"));
  return QString(text).remove(other);
}

QString like_prefix(const QString& text)
{
  QString escaped = text;
  escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return escaped + u'%';
}

// Names of the relations of every kind beginning with `start`, in upper case (names fold to lower
// case in the catalogue). A failed look-up is reported and finds none.
QSet<QString> existing_names(AppContext& ctx, const QString& start)
{
  QSet<QString> names;
  try {
    for (const QString& name : db::catalog::relations_like(ctx.CS_BRIMVALETTA, {}, like_prefix(start.toLower())))
      names.insert(name.toUpper());
  } catch (const db::Error&) {
    ERROR_HANDLER(ctx, QStringLiteral("TmpTab"));
  }
  return names;
}

// The housekeeping drops only the work tables noted here, once they are older than the day they
// were made and their maker's sign-in has ended. A note that cannot be written leaves the table
// to be kept, never to be dropped, so it is logged and the work goes on.
void note_work_table(AppContext& ctx, const QString& name)
{
  try {
    ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("INSERT INTO work_table_dates (name, created, maker, stamp) VALUES ($1, $2, $3, $4) "
                     "ON CONFLICT (name) DO UPDATE SET created = EXCLUDED.created, maker = EXCLUDED.maker, "
                     "stamp = EXCLUDED.stamp"),
      {Value(name.toLower()), Value(ctx.clock->today()), Value(ctx.DCMB_USERNAME), Value(ctx.mLITM)});
  } catch (const db::Error& e) {
    qWarning("NEW_TEMP_TABLE: work table %s not noted: %s", qPrintable(name), qPrintable(e.message()));
  }
}

QString next_work_table_name(AppContext& ctx, QString root)
{
  // Room for at least one "1".
  root = root.left(kMaxNameBytes - 1).toUpper();
  // A numbered name is at most "_" and eight digits long.
  const QSet<QString> names = existing_names(ctx, root.left(kMaxNameBytes - 9));
  QString greatest;
  for (const QString& name : names)
    if (name.startsWith(root) && name > greatest)
      greatest = name;
  if (greatest.isEmpty())
    return root + u'1';
  if (greatest.size() + 1 <= kMaxNameBytes)
    return greatest + u'1';
  for (int k = 2;; ++k) {
    const QString suffix = u'_' + QString::number(k);
    const QString name = root.left(kMaxNameBytes - suffix.size()) + suffix;
    if (!names.contains(name))
      return name;
  }
}

} // namespace

QString NEW_TEMP_TABLE(AppContext& ctx, QString& prefix, const QString& head, const QString& tail)
{
  if (prefix.isEmpty()) {
    static const QRegularExpression dropped(QStringLiteral("[ ,.&']"));
    prefix = name_characters(QString(ctx.DCMB_USERNAME).remove(dropped));
  }
  if (name_characters(prefix) != prefix)
    throw std::invalid_argument(
      QStringLiteral("Work table prefix %1 may hold only letters, digits and underscores").arg(prefix).toStdString());

  QString name;
  if (ctx.APP_NAME.isEmpty()) {
    name = (QStringLiteral("TT") + prefix).left(kMaxNameBytes - 5) + QStringLiteral("00001");
  } else {
    static const QRegularExpression separators(QStringLiteral("[-/: \\\\]"));
    const QString stamp = name_characters(QString(ctx.mLITM).remove(separators));
    name = next_work_table_name(ctx, QStringLiteral("TT") + prefix + stamp);
  }
  note_work_table(ctx, name);
  if (!head.isEmpty())
    EXECUTESQLQUERY(ctx, head + u' ' + name + u' ' + tail, nullptr, ado::LockOptimistic, QStringLiteral("TmpTab"));
  return name;
}

void DROP_TABLE_IF_EXISTS(AppContext& ctx, const QString& name)
{
  if (name.isEmpty())
    return;
  if (!db::is_safe_identifier(name))
    throw std::invalid_argument(QStringLiteral("%1 is not a table name").arg(name).toStdString());
  // Only a table of that name goes, never a view or another kind of object.
  if (db::catalog::table_exists(ctx.CS_BRIMVALETTA, name))
    ctx.CS_BRIMVALETTA.exec(QStringLiteral("DROP TABLE ") + name);
}

QString SALARY_EXPRESSION(AppContext& ctx, QString& types)
{
  if (types.isEmpty())
    types = QStringLiteral("('A','B','D')");
  // The list goes into the statement as it stands, so it may only be a list of type letters.
  static const QRegularExpression type_list(QStringLiteral(R"(^\(\s*'[A-Z]'(\s*,\s*'[A-Z]')*\s*\)$)"));
  if (!type_list.match(types).hasMatch())
    throw std::invalid_argument(QStringLiteral("%1 is not a list of salary head types").arg(types).toStdString());
  Recordset rs;
  const QString sql = CONVERT_SQL(ctx, QStringLiteral("SELECT TP,DESCRIPTION FROM PAY_SALARY_STRUCTURE WHERE COMPANY=$1 "
                                                      "AND TP IN ")
                                         + types + QStringLiteral(" ORDER BY TP,CODE"));
  QString earnings;
  QString deductions;
  // A failed query has been reported by the executor and gives no heads.
  if (!EXECUTESQLQUERY(ctx, sql, &rs, ado::LockReadOnly,
                       QStringLiteral("EMP MAST"), {Value(ctx.mCOMPANY_NUMBER)}))
    return {};
  for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
    const QString type = rs.Fields(0).toString();
    const QString head = rs.Fields(1).toString();
    if (type != u"A" && type != u"B" && type != u"D")
      continue;
    if (!db::is_safe_identifier(head))
      throw std::invalid_argument(
        QStringLiteral("Salary head %1 cannot be used as a column name").arg(head).toStdString());
    const QString term = QStringLiteral("ISNULL(") + head + QStringLiteral(",0)");
    if (type == u"D")
      deductions += (deductions.isEmpty() ? QString() : QStringLiteral("-")) + term;
    else
      earnings += (earnings.isEmpty() ? QString() : QStringLiteral("+")) + term;
  }
  return deductions.isEmpty() ? earnings : earnings + u'-' + deductions;
}
