/*
 * Checks the two steps from SendKeys notation to typed keys. key_records() turns the text into
 * key-down and key-up records, and key_events() turns those into Qt key events with modifiers and
 * text. Both take the state of caps lock and must be given the same one: the first decides by it
 * whether a letter needs Shift, and the second works out from it which letter appears.
 */
#include "common/key_sending.h"

#include <gtest/gtest.h>

namespace {

constexpr int Up = keyflag::KeyUp;
constexpr int Ext = keyflag::Extended;
constexpr int Uni = keyflag::Unicode;

// The two helpers differ on purpose: a key-down has scan code 0 and may carry flags, a key-up has
// the layout's scan code and KeyUp alone.
KeyRecord down(int code, int flags = 0) { return {code, 0, flags}; }
KeyRecord up(int code) { return {code, layout_scan_code(code), Up}; }

// Key codes of the records, with "+"/"-" for down/up, for readable comparisons.
QString strokes(const QList<KeyRecord>& records)
{
  // "+36e" is Home going down with the extended flag. Scan codes and the Unicode flag do not show
  // in this form, so they have tests of their own below.
  QStringList parts;
  for (const KeyRecord& r : records)
    parts << QStringLiteral("%1%2%3").arg(r.flags & Up ? QLatin1Char('-') : QLatin1Char('+')).arg(r.vk)
                 .arg(r.flags & Ext ? QStringLiteral("e") : QString());
  return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(SendKeys, BuildsTheRecordsOfTheKeyNotation)
{
  struct Case { const char* label; const char* keys; bool caps; const char* expected; };
  // Modifiers are released in the reverse order of pressing: "^%x" presses 17 and 18, types 88,
  // then lets go of 18 and 17. A letter gets Shift (16) when its case differs from what caps lock
  // gives, so with caps lock on "a" needs it and "A" does not. After a dropped bracket or brace
  // the rest is read as plain text, which is why "{TAB" types three capitals.
  const Case cases[] = {
    {"tab", "{TAB}", false, "+9 -9"},
    {"f4", "{F4}", false, "+115 -115"},
    {"home then shift+end", "{Home}+{End}", false, "+36e -36 +16 +35e -35 -16"},
    {"repeat count with extended flag", "{LEFT 3}", false, "+37e -37 +37e -37 +37e -37"},
    {"names in any case", "{left}", false, "+37e -37"},
    {"group under shift gets no second shift", "+(ab)", false, "+16 +65 -65 +66 -66 -16"},
    {"capitals under shift", "+(AB)", false, "+16 +65 -65 +66 -66 -16"},
    {"braced plus typed with shift", "{+}", false, "+16 +187 -187 -16"},
    {"tilde is enter", "~", false, "+13 -13"},
    {"small letter", "a", false, "+65 -65"},
    {"capital letter needs shift", "A", false, "+16 +65 -65 -16"},
    {"caps lock on: small letter sent with shift", "a", true, "+16 +65 -65 -16"},
    {"caps lock on: capital without shift", "A", true, "+65 -65"},
    {"unknown name sends its first character", "{ABC}", false, "+16 +65 -65 -16"},
    {"closing brace by braces", "{}}", false, "+16 +221 -221 -16"},
    {"ctrl and alt prefixes", "^%x", false, "+17 +18 +88 -88 -18 -17"},
    {"lone bracket dropped", "(", false, ""},
    {"empty group drops the bracket, the closing one is typed", "()", false, "+16 +48 -48 -16"},
    {"unclosed brace dropped", "{TAB", false, "+16 +84 -84 -16 +16 +65 -65 -16 +16 +66 -66 -16"},
    {"missing count means once", "{TAB 0}", false, "+9 -9"},
    {"enter by name", "{ENTER}", false, "+13 -13"},
    {"delete is extended", "{DEL}", false, "+46e -46"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(strokes(key_records(QString::fromLatin1(c.keys), c.caps)), QString::fromLatin1(c.expected)) << c.label;
}

TEST(SendKeys, KeyUpCarriesTheScanCodeAndNoExtendedFlag)
{
  const QList<KeyRecord> records = key_records(QStringLiteral("{HOME}"), false);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0], down(vk::Home, Ext));
  // The scan code is written out here, so the layout table is checked against a fixed number; the
  // Tab line below compares with the table itself through up().
  EXPECT_EQ(records[1], (KeyRecord{vk::Home, 0x47, Up}));
  EXPECT_EQ(key_records(QStringLiteral("{TAB}"), false)[1], up(vk::Tab));
}

TEST(SendKeys, CharactersWithoutAKeyGoAsUnicode)
{
  // Such a character has key code 0 and travels in the scan code field. The Unicode flag stands on
  // the key-up as well, unlike the extended flag, which a key-up drops.
  const QList<KeyRecord> expected{{0, 0x20AC, Uni}, {0, 0x20AC, Uni | Up}};
  EXPECT_EQ(key_records(QString(QChar(0x20AC)), false), expected);
  const QList<KeyRecord> accented{{0, 0xE9, Uni}, {0, 0xE9, Uni | Up}};
  EXPECT_EQ(key_records(QString(QChar(0xE9)), false), accented);
}

TEST(SendKeys, LongRepeatsAreNotCut)
{
  // 300 repeats of one key-down and one key-up make 600 records.
  EXPECT_EQ(key_records(QStringLiteral("{RIGHT 300}"), false).size(), 600);
}

TEST(SendKeys, RecordsBecomeKeyEventsWithTheirModifiers)
{
  const QList<KeyEventSpec> events = key_events(key_records(QStringLiteral("{Home}+{End}a+b"), false), false);
  struct Expected { bool press; int key; Qt::KeyboardModifiers mods; const char* text; };
  // The modifiers are those in force after the event: pressing Shift already reports it, and
  // releasing it reports none. A letter's release repeats the text of its press.
  const Expected expected[] = {
    {true, Qt::Key_Home, Qt::NoModifier, ""},   {false, Qt::Key_Home, Qt::NoModifier, ""},
    {true, Qt::Key_Shift, Qt::ShiftModifier, ""}, {true, Qt::Key_End, Qt::ShiftModifier, ""},
    {false, Qt::Key_End, Qt::ShiftModifier, ""}, {false, Qt::Key_Shift, Qt::NoModifier, ""},
    {true, Qt::Key_A, Qt::NoModifier, "a"},     {false, Qt::Key_A, Qt::NoModifier, "a"},
    {true, Qt::Key_Shift, Qt::ShiftModifier, ""}, {true, Qt::Key_B, Qt::ShiftModifier, "B"},
    {false, Qt::Key_B, Qt::ShiftModifier, "B"}, {false, Qt::Key_Shift, Qt::NoModifier, ""},
  };
  // Stops the test on a different count, since the loop indexes events by the length of expected.
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(events[i].press, expected[i].press) << i;
    EXPECT_EQ(events[i].qt_key, expected[i].key) << i;
    EXPECT_EQ(events[i].modifiers, expected[i].mods) << i;
    EXPECT_EQ(events[i].text, QString::fromLatin1(expected[i].text)) << i;
  }
}

TEST(SendKeys, KeyEventsTypeWhatTheNotationMeans)
{
  struct Case { const char* label; QString keys; bool caps; int key; QString text; };
  // The key expected is the one Shift turns it into: "!" is Key_Exclam and Shift with Tab is
  // Key_Backtab. For "a" under caps lock the records hold Shift, and the two cancel out to a small
  // letter.
  const Case cases[] = {
    {"shifted digit", QStringLiteral("!"), false, Qt::Key_Exclam, QStringLiteral("!")},
    {"plus", QStringLiteral("{+}"), false, Qt::Key_Plus, QStringLiteral("+")},
    {"enter", QStringLiteral("~"), false, Qt::Key_Return, QStringLiteral("\r")},
    {"shift+tab goes back", QStringLiteral("+{TAB}"), false, Qt::Key_Backtab, QStringLiteral("\t")},
    {"caps lock keeps small letters small", QStringLiteral("a"), true, Qt::Key_A, QStringLiteral("a")},
    {"ctrl+c gives its control character", QStringLiteral("^c"), false, Qt::Key_C, QStringLiteral("\x03")},
    {"unicode", QString(QChar(0x20AC)), false, Qt::Key_unknown, QString(QChar(0x20AC))},
  };
  for (const Case& c : cases) {
    const QList<KeyEventSpec> events = key_events(key_records(c.keys, c.caps), c.caps);
    // Finds the first press that is not itself a modifier, as "!" and "^c" begin with Shift or
    // Ctrl going down.
    const auto typed = std::find_if(events.begin(), events.end(), [](const KeyEventSpec& e) {
      return e.press && e.qt_key != Qt::Key_Shift && e.qt_key != Qt::Key_Control && e.qt_key != Qt::Key_Alt;
    });
    ASSERT_NE(typed, events.end()) << c.label;
    EXPECT_EQ(typed->qt_key, c.key) << c.label;
    EXPECT_EQ(typed->text, c.text) << c.label;
  }
}
