/*
 * Sends a text to the web translation page and turns the answer into plain text.
 * TRANSLATE_NARRATION prepares the text for TRANSLATE_AND_DECODE, which settles the source
 * language, has WEB_TRANSLATE make the request and repairs the characters that come back.
 * TRANSLATE_CACHED calls WEB_TRANSLATE directly behind an INI file, so its texts go without those
 * repairs. A failure travels up as nullopt, except from TRANSLATE_CACHED, which gives an empty
 * text. The calls on one object share the set of messages already shown.
 */
#include "common/web_translation.h"

#include "common/app_context.h"
#include "common/settings_files.h"

#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace {

const QString kPage = QStringLiteral("/translate_t");

// D800 to DFFF are the halves of UTF-16 pairs and no characters of their own, so they are refused
// like 0 and codes above 10FFFF.
bool is_valid_code_point(qint64 code)
{
  return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

} // namespace

QString LANGUAGE_CODE(const QString& name)
{
  static const QHash<QString, QString> codes = {
    {"Urdu", "ur"},      {"greek", "el"},    {"norwegian", "no"}, {"Persian", "fa"},   {"Hindi", "hi"},
    {"polish", "pl"},    {"Arabic", "ar"},   {"dutch", "nl"},     {"Portuguese", "pt"}, {"bulgarsk", "bg"},
    {"italian", "it"},   {"romanian", "ro"}, {"danish", "da"},    {"japansk", "ja"},   {"russian", "ru"},
    {"English", "en"},   {"kinisisk", "zh-CN"}, {"spanish", "es"}, {"finsk", "fi"},     {"koreansk", "ko"},
    {"swedish", "sv"},   {"French", "fr"},   {"czech", "cs"},     {"german", "de"},
  };
  if (name.size() < 3)
    return name;
  // "auto" will do for a source, but WEB_TRANSLATE refuses it for a target.
  return codes.value(name, QStringLiteral("auto"));
}

void SOURCE_FOR_SCRIPT(const QString& target, QString& source)
{
  static const QStringList scripts = {"Arabic", "bulgarsk", "czech", "greek", "japansk", "kinisisk",
                                      "russian", "Urdu", "Persian"};
  // The name set here must be spelled as in the table of LANGUAGE_CODE, where "dutch" gives "nl".
  if (scripts.contains(target))
    source = QStringLiteral("dutch");
}

QString DECODE_ENTITIES(QString& text)
{
  // The order matters: "/&gt;" comes before "&gt;" so that the slash goes too, and "&lt;br/&gt;"
  // ends as "<br>". "&amp;" is listed twice for text escaped twice: "&amp;amp;" becomes "&amp;",
  // then "&".
  static const QList<std::pair<QString, QString>> repairs = {
    {"&lt;", "<"},
    {"/&gt;", ">"},
    {"\n", "\r\n"},
    {"&gt;", ">"},
    {"&amp;", "&"},
    {"&amp;", "&"},
    {"#8212;", "-"},
    {QStringLiteral("\u00C3\u00A6"), QStringLiteral("\u00E6")},
    {QStringLiteral("\u00C3\u00B8"), QStringLiteral("\u00F8")},
    {QStringLiteral("\u00C3\u00A5"), QStringLiteral("\u00E5")},
    {QStringLiteral("\u00E2\u2020\u0090\u00C3\u2020\u006C"), QStringLiteral("\u00E6")},
    {"%C3%A6", QStringLiteral("\u00E6")},
    {QStringLiteral("\u00B6"), QStringLiteral("\u0153")},
    {QStringLiteral("\u00B1"), QStringLiteral("\u00B9")},
    {"&#347;", QStringLiteral("\u0153")},
    {"\"\"", "\""},
  };
  for (const auto& [from, to] : repairs)
    text.replace(from, to);
  return text;
}

QString decode_numeric_entities(const QString& text)
{
  static const QRegularExpression entity(QStringLiteral("&#(?:([0-9]{1,7})|[xX]([0-9A-Fa-f]{1,6}));"));
  QString out;
  qsizetype done = 0;
  for (auto it = entity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qint64 code = m.capturedLength(1) > 0 ? m.captured(1).toLongLong() : m.captured(2).toLongLong(nullptr, 16);
    // The reference stays in the text: `done` does not move, so the next piece copied takes it
    // along.
    if (!is_valid_code_point(code))
      continue;
    const char32_t c = static_cast<char32_t>(code);
    out += QStringView(text).mid(done, m.capturedStart() - done);
    // A code above FFFF becomes two QChars here. What is put out is not scanned again, so
    // "&#38;#60;" ends as "&#60;".
    out += QString::fromUcs4(&c, 1);
    done = m.capturedEnd();
  }
  out += QStringView(text).mid(done);
  return out;
}

long EXTRACT_RESULT(QString& page, const QString& end_text, QString& result, int cut)
{
  // Each marker is sought from the one before it, and a missing one makes the later positions -1.
  const qsizetype box = page.indexOf(QLatin1String("result_box"), 0, Qt::CaseInsensitive);
  const qsizetype span = box < 0 ? -1 : page.indexOf(QLatin1String("span title="), box, Qt::CaseInsensitive);
  const qsizetype third = span < 0 ? -1 : page.indexOf(QLatin1String("\">"), span, Qt::CaseInsensitive);
  const qsizetype close = span < 0 ? -1 : page.indexOf(QLatin1String("</span>"), span, Qt::CaseInsensitive);
  if (third < 0 || close < 0)
    return 0;
  if (close < third)
    return -1;
  // The marker is two characters long: with it at 26 and "</span>" at 30, the result is the 2
  // characters from 28, and 27 is returned.
  result = page.mid(third + 2, close - third - 2);
  if (cut == -1) {
    const qsizetype end = page.indexOf(end_text, close + 7);
    page = page.mid(end < 0 ? close + 7 : end + end_text.size());
  }
  return static_cast<long>(third + 1);
}

QByteArray translation_query(const QString& source_code, const QString& target_code, const QString& text)
{
  // Encoding keeps a "&" or "=" in the text from being read as part of the query: "a&b" is sent as
  // "a%26b".
  return "sl=" + QUrl::toPercentEncoding(source_code) + "&tl=" + QUrl::toPercentEncoding(target_code)
         + "&text=" + QUrl::toPercentEncoding(text);
}

long BREAK_BEFORE_CLOSING_TAGS(QString& text)
{
  long count = 0;
  // The break moves the "</" on by two, and the search resumes behind it, at + 4; from any earlier
  // the same tag would be found for ever.
  for (qsizetype at = text.indexOf(QLatin1String("</")); at >= 0; at = text.indexOf(QLatin1String("</"), at + 4)) {
    INSERT_AT(text, static_cast<int>(at) + 1, QStringLiteral("\r\n"));
    ++count;
  }
  return count;
}

void INSERT_AT(QString& text, int position, const QString& insert)
{
  // Positions below 1 insert at the start and those past the end append; unclamped, QString would
  // fill the gap with blanks.
  text.insert(std::clamp<qsizetype>(position - 1, 0, text.size()), insert);
}

void WebTranslation::report_once(const QString& message, int style)
{
  if (reported_.contains(message))
    return;
  reported_.insert(message);
  ctx_.ui->message_box(message, style, {});
}

std::optional<QString> WebTranslation::WEB_TRANSLATE(const QString& text, const QString& source, const QString& target)
{
  const QString source_code = LANGUAGE_CODE(source);
  const QString target_code = LANGUAGE_CODE(target);
  if (target_code == QLatin1String("auto")) {
    report_once(QStringLiteral("Cant use autoDetect to the language you want to translate."), msgbox::OkOnly);
    return std::nullopt;
  }
  if (!ctx_.translator || !ctx_.translator->enabled()) {
    report_once(QStringLiteral("Web translation is off: no translation host is set in DATA/settings.conf."),
                msgbox::Exclamation);
    return std::nullopt;
  }
  if (ctx_.machine && !ctx_.machine->network_connected()) {
    report_once(QStringLiteral("You need a internet Connection to be translate your text."), msgbox::OkOnly);
    return std::nullopt;
  }
  QString error;
  const auto body = ctx_.translator->get(kPage, translation_query(source_code, target_code, text), &error, stopped_);
  if (!body) {
    // Asked again because a cancelled request also comes back without a body.
    if (stopped_ && stopped_())
      return std::nullopt;
    report_once(QStringLiteral("Could  not  translate  the  text,  sorry "), msgbox::OkOnly);
    return std::nullopt;
  }
  QString page = QString::fromUtf8(*body);
  QString result;
  // Both 0 (a marker missing) and -1 (markers out of order) count as no translation.
  if (page.isEmpty() || EXTRACT_RESULT(page, {}, result) <= 0) {
    report_once(QStringLiteral("The translation page held no translation."), msgbox::Critical);
    return std::nullopt;
  }
  return result;
}

std::optional<QString> WebTranslation::TRANSLATE_AND_DECODE(const QString& text, QString source, QString target)
{
  SOURCE_FOR_SCRIPT(target, source);
  std::optional<QString> translation = WEB_TRANSLATE(text, source, target);
  if (!translation)
    return std::nullopt;
  QString t = *translation;
  t.replace(QLatin1String(" &lt;br&gt;"), QLatin1String("\r\n"));
  DECODE_ENTITIES(t);
  // Runs after DECODE_ENTITIES, which turns escaped tags into "<br>", and before the numeric
  // references, so that a "<br>" spelled with those stays text.
  t.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
  return decode_numeric_entities(t);
}

std::optional<QString> WebTranslation::TRANSLATE_NARRATION(const QString& source, const QString& target,
                                                           const QString& text)
{
  if (text.isEmpty() || target == source)
    return text;
  QString sent = text.trimmed();
  // The blank after a full stop goes first: "R. 5" becomes "R.5", then "R 5"; the other way round
  // would leave two blanks.
  sent.replace(QLatin1String(". "), QLatin1String("."));
  sent.replace(QLatin1String("R."), QLatin1String("R "));
  std::optional<QString> translation = TRANSLATE_AND_DECODE(sent, source, target);
  if (!translation)
    return std::nullopt;
  QString tidy = translation->trimmed();
  tidy.replace(QLatin1String(" / "), QLatin1String("/"));
  // The literal stands for two backslashes between blanks, which become a single one.
  tidy.replace(QLatin1String(" \\\\ "), QLatin1String("\\"));
  return tidy;
}

QString WebTranslation::TRANSLATE_CACHED(const QString& text, const QString& language)
{
  if (language == QLatin1String("english"))
    return text;
  const QString cache = install_path(QStringLiteral("DATA/language.ini"));
  // An empty value counts as not cached, so the page is asked again.
  QString value = INI_READ(text, language, cache);
  if (!value.isEmpty())
    return value;
  const std::optional<QString> translation = WEB_TRANSLATE(text, QStringLiteral("english"), language);
  if (!translation || translation->isEmpty())
    return {}; // a failure is not remembered as a translation
  INI_WRITE(text, language, *translation, cache);
  return *translation;
}

QString INI_READ(const QString& section, const QString& key, const QString& file)
{
  QSettings ini(file, QSettings::IniFormat);
  return ini.value(section + u'/' + key).toString().left(255);
}

void INI_WRITE(const QString& section, const QString& key, const QString& value, const QString& file)
{
  // The value reaches the file at the latest when `ini` is destroyed at the end of the function.
  QSettings ini(file, QSettings::IniFormat);
  ini.setValue(section + u'/' + key, value);
}
