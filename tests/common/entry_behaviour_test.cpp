/*
 * Pins down the plain functions behind the entry fields without a window or a database: which keys
 * pass, which buttons show, and how typed or pasted text is matched to a list. The codes that
 * key_press_code gives, such as 13, 8, 27 and 3, are the ones VALIDATE_KEYPRESS and ENTER_TO_TAB
 * decide on. The two button functions return lists of names with a visible flag, which shown()
 * turns into text for comparison. Larger sets of cases are tables, and a failing row identifies
 * itself in the message.
 */
#include "common/entry_behaviour.h"

#include <gtest/gtest.h>

TEST(ValidateKeypress, FiltersKeysByFieldKind)
{
  // extra holds further characters a field lets through; it widens both kinds of field, as the
  // slash and the accented letter show.
  struct Case { const char* label; int code; bool numeric; const char* extra; bool no_enter_move; KeyAction expected; };
  const Case cases[] = {
    {"digit in numeric", '1', true, "", false, KeyAction::Pass},
    {"point in numeric", '.', true, "", false, KeyAction::Pass},
    {"minus in numeric", '-', true, "", false, KeyAction::Pass},
    {"backspace in numeric", 8, true, "", false, KeyAction::Pass},
    {"letter in numeric", 'a', true, "", false, KeyAction::Drop},
    {"slash in numeric", '/', true, "", false, KeyAction::Drop},
    {"slash as extra in numeric", '/', true, "/", false, KeyAction::Pass},
    {"letter in text", 'a', false, "", false, KeyAction::Pass},
    {"blank in text", ' ', false, "", false, KeyAction::Pass},
    {"tilde in text", '~', false, "", false, KeyAction::Pass},
    {"accented letter in text", 0xE9, false, "", false, KeyAction::Drop},
    {"accented letter as extra", 0xE9, false, "\xC3\xA9", false, KeyAction::Pass},
    {"escape in text", 27, false, "", false, KeyAction::Drop},
    {"ctrl+c in text", 3, false, "", false, KeyAction::Drop},
    {"ctrl+v in text", 22, false, "", false, KeyAction::Drop},
    {"enter moves on", 13, false, "", false, KeyAction::MoveToNextField},
    {"enter moves on in numeric", 13, true, "", false, KeyAction::MoveToNextField},
    {"enter without move is dropped", 13, false, "", true, KeyAction::Drop},
    {"backspace without move", 8, false, "", true, KeyAction::Pass},
  };
  // extra is read as UTF-8, so the bytes C3 A9 become the one character E9 that the key code
  // stands for; read as Latin-1 they would be two other characters.
  for (const Case& c : cases)
    EXPECT_EQ(VALIDATE_KEYPRESS(c.code, c.numeric, QString::fromUtf8(c.extra), c.no_enter_move), c.expected) << c.label;
}

// Escape (27) and ctrl+c (3) pass here although VALIDATE_KEYPRESS drops them: this function turns
// Enter into a move and leaves the filtering to others.
TEST(EnterToTab, OnlyEnterMovesOn)
{
  EXPECT_EQ(ENTER_TO_TAB(13), KeyAction::MoveToNextField);
  for (const int code : {8, 27, 3, int('a'), 0xE9})
    EXPECT_EQ(ENTER_TO_TAB(code), KeyAction::Pass) << code;
}

TEST(KeyPressCode, NavigationKeysTypeNothing)
{
  struct Case { const char* label; int key; Qt::KeyboardModifiers mods; const char* text; int expected; };
  // -1 means that the key types nothing. Delete and Tab give it although they come with a text,
  // and ctrl+c gives 3 although its text is empty, so the text alone cannot decide the code.
  const Case cases[] = {
    {"letter", Qt::Key_A, Qt::NoModifier, "a", 'a'},
    {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
    {"ctrl+c", Qt::Key_C, Qt::ControlModifier, "", 3},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r", 13},
    {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
    {"delete with its control text", Qt::Key_Delete, Qt::NoModifier, "\x7f", -1},
    {"left arrow", Qt::Key_Left, Qt::NoModifier, "", -1},
    {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", -1},
    {"f4", Qt::Key_F4, Qt::NoModifier, "", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_press_code(c.key, c.mods, QString::fromLatin1(c.text)), c.expected) << c.label;
}

namespace {
// Joins the visible names in list order, so the expected strings fix the order too. Hidden buttons
// leave no trace here, which is why SetButtons counts the entries separately.
QString shown(const QList<ButtonVisibility>& buttons)
{
  QStringList names;
  for (const ButtonVisibility& b : buttons)
    if (b.visible)
      names << b.name;
  return names.join(QLatin1Char(' '));
}
} // namespace

TEST(SetButtons, FollowModeAndRights)
{
  // letters are the buttons asked about, rights has one digit each for add, edit and delete, and
  // touched is the number of entries returned, hidden ones included.
  struct Case { const char* label; bool browsing; const char* letters; const char* rights; const char* shown; int touched; };
  // In the first row "101" shows Add, Delete and Exit; Edit lacks its right and Update waits for
  // editing, yet all five letters are in the result. While editing, Update shows even though the
  // middle digit is 0. Rights of "1" answer for add alone, the absent digits count as 0. Q and Z
  // stand for no button and add no entry.
  const Case cases[] = {
    {"browsing, add and delete only", true, "AEDUX", "101", "BTN_Add BTN_Delete BTN_EXIT", 5},
    {"editing", false, "AEDUX", "101", "BTN_Update", 5},
    {"supervisor browsing", true, "AEDUX", "111", "BTN_Add BTN_Edit BTN_Delete BTN_EXIT", 5},
    {"no rights browsing", true, "AED", "000", "", 3},
    {"modify shows edit and modify", true, "EM", "010", "BTN_Edit BTN_MODIFY", 2},
    {"editing shows save and cancel", false, "ASCX", "111", "BTN_SAVE BTN_Cancel", 4},
    {"short rights count as denied", true, "AED", "1", "BTN_Add", 3},
    {"update and exit only", true, "UX", "111", "BTN_EXIT", 2},
    {"unknown letters untouched", true, "QZ", "111", "", 0},
  };
  for (const Case& c : cases) {
    const auto buttons = button_visibility(c.browsing, QString::fromLatin1(c.letters), QString::fromLatin1(c.rights));
    EXPECT_EQ(shown(buttons), QString::fromLatin1(c.shown)) << c.label;
    EXPECT_EQ(buttons.size(), c.touched) << c.label;
  }
}

TEST(ShowEditButtons, FollowModeAndRights)
{
  struct Case { bool mode; const char* rights; const char* shown; };
  // With mode true, CMD_UPDATE needs the add or the edit right: "100" and "010" show it, "001"
  // does not. With mode false, Update, Cancel and Exit show even without a single right.
  const Case cases[] = {
    {true, "111", "cmd_add CMD_Edit cmd_delete CMD_UPDATE"},
    {true, "001", "cmd_delete"},
    {true, "100", "cmd_add CMD_UPDATE"},
    {true, "010", "CMD_Edit CMD_UPDATE"},
    {false, "000", "CMD_UPDATE BTN_Cancel BTN_EXIT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(edit_button_visibility(c.mode, QString::fromLatin1(c.rights))), QString::fromLatin1(c.shown))
        << c.mode << c.rights;
}

TEST(CheckComboText, CompletesATypedBeginning)
{
  // Both items begin with "ab" when case is ignored. The first one, ABC, wins and replaces the
  // caller's text as well as the combo's own.
  ComboState combo{{QStringLiteral("ABC"), QStringLiteral("ABD")}, QStringLiteral("ab"), -1};
  QString text = QStringLiteral("ab");
  EXPECT_TRUE(check_combo_text(combo, text, false, {}));
  EXPECT_EQ(text, QStringLiteral("ABC"));
  EXPECT_EQ(combo.text, QStringLiteral("ABC"));
}

TEST(CheckComboText, AcceptsAndRejectsTypedValues)
{
  const QStringList items{QStringLiteral("Sales:;D01"), QStringLiteral("Stores:;d02"), QStringLiteral("Plain")};
  struct Case { const char* label; QStringList items; const char* combo_text; int selected; const char* text;
                bool blank; const char* separator; bool expected; const char* text_after; };
  // A blank passes only if it is allowed and the combo shows no text either, and an empty list
  // accepts what was typed. With a separator only the part behind it is compared: d01 finds D01,
  // but d02 does not even find the item whose code is d02, so codes must be stored in capitals to
  // be found. An item without the separator does not match, even when it equals the text.
  const Case cases[] = {
    {"empty text, blank allowed", items, "", -1, "", true, "", true, ""},
    {"empty text, blank refused", items, "", -1, "", false, "", false, ""},
    {"empty text but combo shows text", items, "x", -1, "", true, "", false, ""},
    {"empty list", {}, "", -1, "abc", true, "", true, "abc"},
    {"whole item in other case", items, "plain", -1, "plain", false, "", true, "plain"},
    {"no such item", items, "Zed", -1, "Zed", false, "", false, "Zed"},
    {"text equals the selected item", items, "Plain", 2, "Plain", false, "", true, "Plain"},
    {"code after separator", items, "D01", -1, "d01", false, ":;", true, "d01"},
    {"code with small letters never matches", items, "d02", -1, "d02", false, ":;", false, "d02"},
    {"separator missing in items", {QStringLiteral("A"), QStringLiteral("B")}, "A", -1, "A", false, ":;", false, "A"},
  };
  for (const Case& c : cases) {
    ComboState combo{c.items, QString::fromLatin1(c.combo_text), c.selected};
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(check_combo_text(combo, text, c.blank, QString::fromLatin1(c.separator)), c.expected) << c.label;
    // In this table the text must come back as typed: "plain" is accepted for the item Plain but
    // keeps its small letter.
    EXPECT_EQ(text, QString::fromLatin1(c.text_after)) << c.label;
  }
}

TEST(FindComboItem, MatchesTheBeginningOfTheItemOrCode)
{
  // "10 Ten" comes before "1 One" because it also begins with 1: a search for 1 must stop there,
  // at index 0.
  const QStringList numbers{QStringLiteral("10 Ten"), QStringLiteral("1 One")};
  const QStringList coded{QStringLiteral("Sales:;D01"), QStringLiteral("Stores:;D02"), QStringLiteral("XD03")};
  struct Case { const char* label; QStringList items; const char* code; const char* separator; bool first; bool index;
                const char* expected; };
  // The result is the item's text or, with index set, its position in digits. When nothing
  // matches, that is empty text or the count, "3" for three items, so a caller must compare the
  // index with the count before using it. With first set, a missing code gives the first item or
  // "0" instead, but an empty code still gives empty text.
  const Case cases[] = {
    {"beginning of the first item wins", numbers, "1", "", false, false, "10 Ten"},
    {"as index", numbers, "1", "", false, true, "0"},
    {"exact case", numbers, "1 o", "", false, false, ""},
    {"empty code", numbers, "", "", true, false, ""},
    {"empty code as index", numbers, "", "", true, true, "0"},
    {"code after the separator", coded, "D02", ":;", false, false, "Stores:;D02"},
    {"code after the separator as index", coded, "D02", ":;", false, true, "1"},
    {"item without separator read from its second character", coded, "D03", ":;", false, false, "XD03"},
    {"missing, first asked for", coded, "D09", ":;", true, false, "Sales:;D01"},
    {"missing, first asked for, index", coded, "D09", ":;", true, true, "0"},
    {"missing, index is the count", coded, "D09", ":;", false, true, "3"},
    {"missing gives empty text", coded, "D09", ":;", false, false, ""},
    {"not found inside the item", {QStringLiteral("D02 Sales")}, "02", "", false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_combo_item(c.items, QString::fromLatin1(c.code), QString::fromLatin1(c.separator), c.first, c.index),
              QString::fromLatin1(c.expected)) << c.label;
}

TEST(FindListItem, WithoutSeparatorFindsTheCodeAnywhere)
{
  const QStringList items{QStringLiteral("D01 Stores"), QStringLiteral("D02 Sales")};
  // "02" stands inside "D02 Sales", which is enough here but not for find_combo_item, which wants
  // it at the beginning.
  EXPECT_EQ(find_list_item(items, QStringLiteral("02"), {}, false, false), QStringLiteral("D02 Sales"));
  EXPECT_EQ(find_list_item(items, QStringLiteral("02"), {}, false, true), QStringLiteral("1"));
  EXPECT_EQ(find_list_item(items, QStringLiteral("09"), {}, false, true), QStringLiteral("2"));
  EXPECT_EQ(find_list_item({QStringLiteral("Sales:;XD02")}, QStringLiteral("D02"), QStringLiteral(":;"), false, false),
            QString()) << "with a separator the code must begin there";
}

TEST(ClipboardKeys, PasteIntoANumericFieldDropsThousandsCommas)
{
  // Only the bare number is left: the comma, the unit and the closing zero of 1,234.50 Rs are
  // gone. A text field takes the paste unchanged.
  EXPECT_EQ(pasted_text(QStringLiteral("1,234.50 Rs"), true), QStringLiteral("1234.5"));
  EXPECT_EQ(pasted_text(QStringLiteral("1,234"), false), QStringLiteral("1,234"));
  EXPECT_EQ(clipboard_action('A'), ClipboardAction::SelectAll);
  EXPECT_EQ(clipboard_action('B'), ClipboardAction::None);
}
