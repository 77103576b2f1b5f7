#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;

// Translation of short texts (ledger narrations) through the public web translation page behind
// the Translator service, and the cleaning of its answer into plain text. A failed translation
// is no translation: it is reported once per run and never handed on as text to be stored.

// The code sent for a language name ("Hindi" "hi", "kinisisk" "zh-CN", ...; names compare
// exactly). Any other name gives "auto"; a name shorter than three characters is taken to be a
// code already.
QString LANGUAGE_CODE(const QString& name);
// Targets written in another script are translated from Dutch: the source becomes "dutch".
void SOURCE_FOR_SCRIPT(const QString& target, QString& source);
// The fixed character repairs of the page's answer, in their order; the text is repaired too.
QString DECODE_ENTITIES(QString& text);
// Numeric character references ("&#233;", "&#x915;") as their characters, any code point; other
// text, including "<", ">" and ";", stays as it is.
QString decode_numeric_entities(const QString& text);
// The position (from 1) of the third marker of the answer ("result_box", "span title=", a double
// quote and ">"), with the text up to "</span>" in `result`; -1 when "</span>" comes before it;
// 0 when a marker is missing. With cut -1 the page is cut after "</span>" and `end_text`.
long EXTRACT_RESULT(QString& page, const QString& end_text, QString& result, int cut = 0);
// The query of the page request: "sl", "tl" and "text", every character of the text that is not
// a plain letter, digit or "-._~" percent-encoded.
QByteArray translation_query(const QString& source_code, const QString& target_code, const QString& text);

// A carriage return and line feed before every "</"; the number put in.
long BREAK_BEFORE_CLOSING_TAGS(QString& text);
// Inserts `insert` before position `position` (from 1).
void INSERT_AT(QString& text, int position, const QString& insert);

// One run of translations, such as one pass over the ledger's narrations, made off the program's
// thread (a tool's work). A request in flight is given up once `stopped` (when given) answers true:
// the run was cancelled, which is no failure of the service and is not reported.
class WebTranslation {
public:
  explicit WebTranslation(AppContext& ctx, std::function<bool()> stopped = {}) : ctx_(ctx), stopped_(std::move(stopped))
  {
  }

  // The narration in the target language, tidied: the text itself when it is empty or the two
  // languages are the same; nullopt when the translation failed.
  std::optional<QString> TRANSLATE_NARRATION(const QString& source, const QString& target, const QString& text);
  // The translation with its characters repaired.
  std::optional<QString> TRANSLATE_AND_DECODE(const QString& text, QString source, QString target);
  // The translation as the page gives it.
  std::optional<QString> WEB_TRANSLATE(const QString& text, const QString& source, const QString& target);
  // From the cache DATA/language.ini (section the English text, key the language), else from the
  // page, stored in the cache when it came; the text itself for "english".
  QString TRANSLATE_CACHED(const QString& text, const QString& language);

private:
  void report_once(const QString& message, int style);

  AppContext& ctx_;
  std::function<bool()> stopped_;
  QSet<QString> reported_;
};

// The cache file: the value of a key in a section (at most 255 characters; empty when missing).
QString INI_READ(const QString& section, const QString& key, const QString& file);
void INI_WRITE(const QString& section, const QString& key, const QString& value, const QString& file);
