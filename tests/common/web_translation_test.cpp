/*
 * Follows a narration through web translation: language names become codes, the tidied text goes
 * out in a query, and the translation is cut from the answered page and cleaned. The fixture's
 * tests give WebTranslation a scripted translator whose queued answers and recorded requests stand
 * in for the network. The last tests use the desktop's translator against an HTTP service on this
 * machine, and fetch from a second thread because it refuses to ask on the program's thread.
 */
#include "common/web_translation.h"
#include "common/windows/web_translator.h"

#include "support/local_http_service.h"
#include "support/test_doubles.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The page has an earlier "> after dir="ltr", so the text must be looked for from the span's title
// onwards, up to </span>.
QByteArray page_with(const QString& translation)
{
  return "<html><div id=\"result_box\" dir=\"ltr\"><span title=\"source\" onmouseover=\"x\">" + translation.toUtf8()
         + "</span></div></html>";
}

// Takes everything after "&text=" (6 characters), still percent-encoded. This works because the
// text is the last parameter of the query.
QByteArray query_text(const QByteArray& query)
{
  return query.mid(query.indexOf("&text=") + 6);
}

class WebTranslationTest : public ::testing::Test {
protected:
  TestContext t;
  // Built from the context inside t, so t has to stay declared before it.
  WebTranslation run{t.ctx};
};

TEST(WebTranslationCodes, LanguageNamesGiveTheirCodes)
{
  // Names match by exact case: "English" gives "en" but "english" falls back to "auto", as an
  // unknown name does. A code such as "hi" gives itself.
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {{"Urdu", "ur"}, {"kinisisk", "zh-CN"}, {"English", "en"}, {"english", "auto"}, {"hi", "hi"},
               {"Klingon", "auto"}};
  for (const Case& c : cases)
    EXPECT_EQ(LANGUAGE_CODE(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
  // The source is changed in place, and only for some targets: Hindi leaves it alone, greek turns
  // it into "dutch".
  QString source = QStringLiteral("English");
  SOURCE_FOR_SCRIPT(QStringLiteral("Hindi"), source);
  EXPECT_EQ(source, QStringLiteral("English"));
  SOURCE_FOR_SCRIPT(QStringLiteral("greek"), source);
  EXPECT_EQ(source, QStringLiteral("dutch"));
}

TEST(WebTranslationCodes, AnswerIsCleanedOfItsEntities)
{
  // One sample for each cleaning step: an ampersand escaped twice becomes one "&", "/>" loses its
  // slash, "#8212;" without its ampersand becomes "-", the two characters C3 A6 are the UTF-8
  // bytes of one letter and are joined again, a bare line feed gains a carriage return, and
  // doubled quotes become single.
  QString text = QStringLiteral("a &amp;amp; b &lt;c/&gt; #8212; \u00C3\u00A6\nx \"\"q\"\"");
  EXPECT_EQ(DECODE_ENTITIES(text), QStringLiteral("a & b <c> - \u00E6\r\nx \"q\""));
  // The argument itself is cleaned too, not just the returned copy.
  EXPECT_EQ(text, QStringLiteral("a & b <c> - \u00E6\r\nx \"q\""));
  // Any numeric reference becomes its character; other brackets and semicolons stay.
  EXPECT_EQ(decode_numeric_entities(QStringLiteral("caf&#233; &#2361;&#x939; a;b <b> &#xD800; &#abc;")),
            QStringLiteral("caf\u00E9 \u0939\u0939 a;b <b> &#xD800; &#abc;"));
  QString tags = QStringLiteral("<a>x</a><b></b>");
  // The return value counts the breaks put in, one for each closing tag; opening tags get none.
  EXPECT_EQ(BREAK_BEFORE_CLOSING_TAGS(tags), 2);
  EXPECT_EQ(tags, QStringLiteral("<a>x\r\n</a><b>\r\n</b>"));
}

TEST(WebTranslationCodes, ResultLiesBetweenTheMarkers)
{
  QString page = QString::fromUtf8(page_with(QStringLiteral("namaste")));
  QString result;
  EXPECT_GT(EXTRACT_RESULT(page, {}, result), 0);
  EXPECT_EQ(result, QStringLiteral("namaste"));
  // Markers are found in any case and without quotes around the id. Here the first "> comes after
  // </span>, so the end lies before the start and the result is -1, as distinct from 0 for a page
  // with no markers.
  QString early = QStringLiteral("<DIV ID=RESULT_BOX><SPAN TITLE=x></span>\">y");
  EXPECT_EQ(EXTRACT_RESULT(early, {}, result), -1);
  QString none = QStringLiteral("<html>busy</html>");
  EXPECT_EQ(EXTRACT_RESULT(none, {}, result), 0);
}

TEST_F(WebTranslationTest, NarrationIsSentTidiedAndComesBackCleaned)
{
  // On the way back the ends are trimmed, the spaces around "/" and "\" go, and the two
  // backslashes of the answer become one.
  t.translator->answer(page_with(QStringLiteral(" caf&#233; / R \\\\ 5 ")));
  EXPECT_EQ(run.TRANSLATE_NARRATION(QStringLiteral("English"), QStringLiteral("Hindi"), QStringLiteral(" Paid to R.S. Rao. Cash ")),
            QStringLiteral("caf\u00E9/R\\5"));
  ASSERT_EQ(t.translator->requests.size(), 1);
  EXPECT_EQ(t.translator->requests[0].path, QStringLiteral("/translate_t"));
  // Before sending, the ends are trimmed, the stop between the initials becomes a space and the
  // space after a stop is dropped: "R.S. Rao. Cash" goes out as "R S.Rao.Cash".
  EXPECT_EQ(t.translator->requests[0].query, QByteArray("sl=en&tl=hi&text=Paid%20to%20R%20S.Rao.Cash"));
}

TEST_F(WebTranslationTest, SameLanguageOrEmptyTextIsNotSent)
{
  // The text comes back untouched, with the space after its stop, so the tidying is skipped as
  // well as the request.
  EXPECT_EQ(run.TRANSLATE_NARRATION(QStringLiteral("Hindi"), QStringLiteral("Hindi"), QStringLiteral("x. y")),
            QStringLiteral("x. y"));
  // Empty text gives an empty string, not nullopt, which is kept for failures.
  EXPECT_EQ(run.TRANSLATE_NARRATION(QStringLiteral("English"), QStringLiteral("Hindi"), QString()), QString());
  EXPECT_TRUE(t.translator->requests.isEmpty());
}

TEST_F(WebTranslationTest, ScriptTargetsAreTranslatedFromDutchAndTheTextFullyEncoded)
{
  t.translator->answer(page_with(QStringLiteral("x")));
  ASSERT_TRUE(run.TRANSLATE_AND_DECODE(QStringLiteral("A&B=C+D#E% \u00E9\r\n"), QStringLiteral("English"),
                                       QStringLiteral("Urdu")));
  const QByteArray query = t.translator->requests[0].query;
  // English was asked for, but an Urdu target replaces the source with dutch, hence "nl".
  EXPECT_TRUE(query.startsWith("sl=nl&tl=ur&"));
  // Left bare, "&" and "#" would cut the text short and "+" could be read as a space. The accented
  // letter goes as its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(query_text(query), QByteArray("A%26B%3DC%2BD%23E%25%20%C3%A9%0D%0A"));
}

TEST_F(WebTranslationTest, FailuresGiveNoTranslationAndOneMessagePerRun)
{
  struct Case {
    const char* label;
    const char* target;
    std::function<void()> arrange;
    QString message; // none when the run was cancelled: its request given up is no failure
    bool cancelled = false;
  } cases[] = {
    {"unknown target", "Klingon", [] {}, QStringLiteral("Cant use autoDetect to the language you want to translate.")},
    {"no host set", "Hindi", [this] { t.translator->is_enabled = false; },
     QStringLiteral("Web translation is off: no translation host is set in DATA/settings.conf.")},
    {"no network", "Hindi", [this] { t.machine->network_up = false; },
     QStringLiteral("You need a internet Connection to be translate your text.")},
    {"request failed", "Hindi", [this] { t.translator->fail(), t.translator->fail(), t.translator->fail(); },
     QStringLiteral("Could  not  translate  the  text,  sorry ")},
    {"no markers", "Hindi",
     [this] {
       // One answer for each of the three rows asked below, so that no row finds the script empty.
       for (int i = 0; i < 3; ++i)
         t.translator->answer("<html>come back later</html>");
     },
     QStringLiteral("The translation page held no translation.")},
    {"request given up as the run was cancelled", "Hindi",
     [this] { t.translator->fail(), t.translator->fail(), t.translator->fail(); }, QString(), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new translator for each case drops answers the last case left queued. The old one is
    // destroyed here, so the plain pointer must be taken again before arrange uses it.
    t.ctx.translator = std::make_unique<ScriptedTranslator>();
    t.translator = static_cast<ScriptedTranslator*>(t.ctx.translator.get());
    t.machine->network_up = true;
    t.ui->prompts.clear();
    // A new run for each case, since a run shows its message once; an empty function means it is
    // never cancelled.
    WebTranslation each(t.ctx, c.cancelled ? std::function<bool()>([] { return true; }) : std::function<bool()>());
    c.arrange();
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(each.TRANSLATE_NARRATION(QStringLiteral("English"), QString::fromUtf8(c.target), QStringLiteral("Salary")),
                std::nullopt);
    // Three rows failed, yet there is one message, or none for the cancelled run.
    EXPECT_EQ(t.ui->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
}

TEST_F(WebTranslationTest, CacheKeepsTranslationsButNotFailures)
{
  QTemporaryDir dir;
  // Set for this test alone and unset at its end, because the directory is deleted with dir.
  qputenv("BRIMVALETTA_HOME", dir.path().toUtf8());
  t.translator->fail();
  EXPECT_EQ(run.TRANSLATE_CACHED(QStringLiteral("Salary"), QStringLiteral("Hindi")), QString());
  t.translator->answer(page_with(QStringLiteral("vetan")));
  EXPECT_EQ(run.TRANSLATE_CACHED(QStringLiteral("Salary"), QStringLiteral("Hindi")), QStringLiteral("vetan"));
  EXPECT_EQ(run.TRANSLATE_CACHED(QStringLiteral("Salary"), QStringLiteral("Hindi")), QStringLiteral("vetan"));
  EXPECT_EQ(run.TRANSLATE_CACHED(QStringLiteral("Salary"), QStringLiteral("english")), QStringLiteral("Salary"));
  // Four calls after the failed one would make five requests if nothing were kept.
  EXPECT_EQ(t.translator->requests.size(), 2);
  qunsetenv("BRIMVALETTA_HOME");
}

// The page as the desktop's translator gets it on a thread of its own, as a tool's work asks it, and
// what that thread was told.
struct Fetched {
  std::optional<QByteArray> body;
  QString error;
};
Fetched fetched_off_the_programs_thread(Translator& translator, const QByteArray& query,
                                        const std::function<bool()>& stopped = {})
{
  Fetched f;
  // The thread writes into f by reference, so it is joined before f is read or returned.
  std::thread work([&] { f.body = translator.get(QStringLiteral("/translate_t"), query, &f.error, stopped); });
  work.join();
  return f;
}

// The desktop's translator against a service on this machine: the request it sends and the body it
// reads. (The real one speaks HTTPS to the host of the settings; the scheme is the test's.)
TEST(WebTranslator, GetsThePageFromTheHostAndIsOffWithoutOne)
{
  LocalHttpService service([](const QByteArray&) { return page_with(QStringLiteral("vetan")); });
  auto translator = make_web_translator_at(service.url());
  ASSERT_TRUE(translator->enabled());
  const Fetched f = fetched_off_the_programs_thread(*translator, "sl=en&tl=hi&text=A%2BB%20C");
  ASSERT_TRUE(f.body) << f.error.toStdString();
  EXPECT_EQ(*f.body, page_with(QStringLiteral("vetan")));
  const QByteArray request = service.last_request();
  // The query must arrive exactly as given: decoding "%2B" would turn it into "+", and encoding it
  // again would make it "%252B".
  EXPECT_TRUE(request.startsWith("GET /translate_t?sl=en&tl=hi&text=A%2BB%20C HTTP/1.1\r\n")) << request.constData();
  EXPECT_TRUE(request.contains("User-Agent: VBTagEdit\r\n"));

  EXPECT_FALSE(make_web_translator(ProgramSettings{})->enabled());
  ProgramSettings settings;
  settings.translation_host = QStringLiteral("translate.example.org");
  EXPECT_TRUE(make_web_translator(settings)->enabled());
  // The setting takes a bare host name; one with a path leaves the translator off.
  settings.translation_host = QStringLiteral("host/with/path");
  EXPECT_FALSE(make_web_translator(settings)->enabled());
}

TEST(WebTranslator, FailedRequestGivesNoPage)
{
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // Read before the close, since a server that no longer listens reports port 0.
  const quint16 port = server.serverPort();
  server.close(); // nothing listens there now
  const Fetched f = fetched_off_the_programs_thread(*make_web_translator_at(
                                                      QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))),
                                                    "a=1");
  EXPECT_FALSE(f.body);
  EXPECT_FALSE(f.error.isEmpty());
}

// The wait for the service turns an event loop: the program's thread never waits there (a
// window's handler would run under whatever asked), and a request is given up as soon as the run
// that made it is cancelled, without waiting for the service.
TEST(WebTranslator, WaitsOffTheProgramsThreadOnlyAndGivesUpWhenStopped)
{
  // Atomic because the service's handler sets it while the fetching thread polls it.
  std::atomic<bool> stop = false;
  LocalHttpService service([&stop](const QByteArray&) -> std::optional<QByteArray> {
    stop = true; // the run is cancelled while the service works on the answer
    return std::nullopt;
  });
  auto translator = make_web_translator_at(service.url());
  QString error;
  // Called directly, this runs on the test's own thread, which counts as the program's: it fails
  // with an error before anything is sent.
  EXPECT_FALSE(translator->get(QStringLiteral("/translate_t"), "a=1", &error, {}));
  EXPECT_EQ(service.requests(), 0) << "asked on the program's thread";
  EXPECT_FALSE(error.isEmpty());

  const Fetched f = fetched_off_the_programs_thread(*translator, "a=1", [&stop] { return stop.load(); });
  EXPECT_FALSE(f.body);
  // Still one in all: the refused call sent nothing, and the request given up was not tried again.
  EXPECT_EQ(service.requests(), 1);
}

} // namespace
