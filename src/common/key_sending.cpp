/*
 * Parses key notation into a flat list of press and release records, then replays that list into
 * key events, so the second step knows the modifiers only from the order of the records. Both
 * steps use the same layout tables: layout_key goes from character to key and Shift, layout_char
 * goes back, and the two must agree for text to come out as written. Both must also be given the
 * same Caps Lock state, since the parser inverts Shift for plain letters and the replay inverts it
 * back.
 */
#include "common/key_sending.h"

#include "db/value.h"

#include <QHash>

#include <cmath>

std::optional<NamedKey> named_key(const QString& name)
{
  // Filled on the first call. The lookup upper-cases the name, so "{Home}" finds HOME, and an
  // alias added here must be in capitals to be found.
  static const QHash<QString, NamedKey> names = [] {
    QHash<QString, NamedKey> h;
    const auto add = [&h](std::initializer_list<const char*> aliases, int code, bool extended) {
      for (const char* a : aliases)
        h.insert(QString::fromLatin1(a), NamedKey{code, extended});
    };
    add({"BACKSPACE", "BS", "BKSP"}, 8, false);
    add({"BREAK"}, 19, true);
    add({"PAUSE"}, 19, false);
    add({"CAPSLOCK"}, 20, false);
    add({"DELETE", "DEL"}, 46, true);
    add({"DOWN"}, 40, true);
    add({"UP"}, 38, true);
    add({"LEFT"}, 37, true);
    add({"RIGHT"}, 39, true);
    add({"END"}, 35, true);
    add({"HOME"}, 36, true);
    add({"PGDN"}, 34, true);
    add({"PGUP"}, 33, true);
    add({"INS", "INSERT"}, 45, true);
    add({"ENTER"}, 13, false);
    add({"ESC"}, 27, false);
    add({"HELP"}, 47, false);
    add({"NUMLOCK"}, 144, true);
    add({"SCROLLLOCK"}, 145, false);
    add({"PRINT"}, 42, true);
    add({"PRTSC", "PRTSCN", "PRINTSCRN", "PRINTSCREEN"}, 44, true);
    add({"SELECT"}, 41, false);
    add({"TAB"}, 9, false);
    // F1 becomes 112 and F16 becomes 127.
    for (int f = 1; f <= 16; ++f)
      h.insert(QStringLiteral("F%1").arg(f), NamedKey{111 + f, false});
    return h;
  }();
  const auto it = names.constFind(name.toUpper());
  if (it == names.constEnd())
    return std::nullopt;
  return *it;
}

namespace {

// The punctuation keys of the layout: unshifted and shifted character of each.
struct PunctuationKey { int vk; char plain; char shifted; };
// Searched by character in layout_key and by key code in layout_char, so one row serves both
// directions.
constexpr PunctuationKey kPunctuation[] = {
  {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
  {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
  {0xDE, '\'', '"'},
};
// The index is the digit on the same key: position 2 holds '@', so '@' is key '2' with Shift.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

std::optional<LayoutKey> layout_key(QChar c)
{
  const char16_t u = c.unicode();
  // A letter's key code is its capital's character code: 'a' gives 65 without Shift, 'A' gives 65
  // with it.
  if (u >= 'a' && u <= 'z')
    return LayoutKey{u - 'a' + 'A', false, false};
  if (u >= 'A' && u <= 'Z')
    return LayoutKey{u, true, false};
  if (u >= '0' && u <= '9')
    return LayoutKey{u, false, false};
  for (int d = 0; d < 10; ++d)
    if (u == static_cast<char16_t>(kShiftedDigits[d]))
      return LayoutKey{'0' + d, true, false};
  for (const PunctuationKey& p : kPunctuation) {
    if (u == static_cast<char16_t>(p.plain))
      return LayoutKey{p.vk, false, false};
    if (u == static_cast<char16_t>(p.shifted))
      return LayoutKey{p.vk, true, false};
  }
  // '\r' is the Enter key, but '\n' has no case here, so plain sends it as a Unicode record.
  switch (u) {
  case ' ': return LayoutKey{0x20, false, false};
  case '\b': return LayoutKey{vk::Backspace, false, false};
  case '\t': return LayoutKey{vk::Tab, false, false};
  case '\r': return LayoutKey{vk::Enter, false, false};
  case 0x1B: return LayoutKey{vk::Escape, false, false};
  default: return std::nullopt;
  }
}

int layout_scan_code(int code)
{
  // Set-1 scan codes of the keys the layout and the key names reach.
  static const QHash<int, int> scans = [] {
    QHash<int, int> h;
    // Keys of one string have consecutive scan codes: the second starts at 0x10 with Q, so E, two
    // further on, gets 0x12.
    const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int starts[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
      for (int i = 0; rows[r][i]; ++i)
        h.insert(rows[r][i], starts[r] + i);
    const std::pair<int, int> others[] = {
      {0xBD, 0x0C}, {0xBB, 0x0D}, {0xDB, 0x1A}, {0xDD, 0x1B}, {0xBA, 0x27}, {0xDE, 0x28}, {0xC0, 0x29},
      {0xDC, 0x2B}, {0xBC, 0x33}, {0xBE, 0x34}, {0xBF, 0x35}, {0x20, 0x39},
      {vk::Backspace, 0x0E}, {vk::Tab, 0x0F}, {vk::Enter, 0x1C}, {vk::Shift, 0x2A}, {vk::Control, 0x1D},
      {vk::Alt, 0x38}, {vk::CapsLock, 0x3A}, {vk::Escape, 0x01}, {19, 0x45}, {33, 0x49}, {34, 0x51},
      {35, 0x4F}, {36, 0x47}, {37, 0x4B}, {38, 0x48}, {39, 0x4D}, {40, 0x50}, {44, 0x54}, {45, 0x52},
      {46, 0x53}, {144, 0x45}, {145, 0x46}, {122, 0x57}, {123, 0x58},
    };
    for (const auto& [code, scan] : others)
      h.insert(code, scan);
    // The run ends with F10 at 0x44. F11 and F12 (122 and 123) break it and stand in the list
    // above; higher function keys give 0.
    for (int f = 0; f < 10; ++f)
      h.insert(vk::F1 + f, 0x3B + f);
    return h;
  }();
  return scans.value(code, 0);
}

QChar layout_char(int code, bool shift)
{
  if (code >= 'A' && code <= 'Z')
    return QChar(shift ? code : code - 'A' + 'a');
  if (code >= '0' && code <= '9')
    return QLatin1Char(shift ? kShiftedDigits[code - '0'] : static_cast<char>(code));
  if (code == 0x20)
    return QLatin1Char(' ');
  for (const PunctuationKey& p : kPunctuation)
    if (p.vk == code)
      return QLatin1Char(shift ? p.shifted : p.plain);
  // Backspace, Tab, Enter and Escape end here too, although layout_key maps characters to them;
  // key_events takes their text from control_text.
  return {};
}

namespace {

bool is_ascii_letter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }

// Reads the key notation item by item, as the windows write it.
class KeyReader {
public:
  KeyReader(const QString& keys, bool caps_lock) : keys_(keys), caps_lock_(caps_lock) {}

  QList<KeyRecord> read()
  {
    // Each path through item moves pos_ forward, which is what ends this loop.
    while (pos_ < keys_.size())
      item();
    return records_;
  }

private:
  enum Held { HeldShift = 1, HeldCtrl = 2, HeldAlt = 4 };

  void item()
  {
    const QChar c = keys_.at(pos_);
    switch (c.unicode()) {
    case '+': modifier(vk::Shift, HeldShift); break;
    case '^': modifier(vk::Control, HeldCtrl); break;
    case '%': modifier(vk::Alt, HeldAlt); break;
    case '(': group(); break;
    case '{': braced(); break;
    case '~':
      ++pos_;
      stroke(vk::Enter, false, false, false);
      break;
    // A character without a meaning of its own in the notation, a stray '}' for instance, is typed
    // as itself.
    default:
      ++pos_;
      plain(c);
      break;
    }
  }

  // Recursion gives the modifier its scope: the next item is read between press and release. So
  // "^+a" gives Ctrl down, Shift down, A down, A up, Shift up, Ctrl up, and "+(ab)" holds Shift
  // over both letters. At the end of the text the modifier is pressed and released alone.
  void modifier(int code, int bit)
  {
    ++pos_;
    down(code, false);
    held_ |= bit;
    if (pos_ < keys_.size())
      item();
    up(code);
    held_ &= ~bit;
  }

  void group()
  {
    // The first ')' closes the group, so groups do not nest.
    const qsizetype close = keys_.indexOf(QLatin1Char(')'), pos_ + 1);
    if (close < 0 || close == pos_ + 1) {
      ++pos_; // a lone or empty bracket is dropped
      return;
    }
    // Characters in a group bypass item and lose any special meaning: "(a~)" types a tilde, not
    // Enter.
    for (qsizetype i = pos_ + 1; i < close; ++i)
      plain(keys_.at(i));
    pos_ = close + 1;
  }

  void braced()
  {
    // The search starts past the character after "{", so "{}}" names the closing brace.
    const qsizetype close = keys_.indexOf(QLatin1Char('}'), pos_ + 2);
    // With no closing brace only the "{" is skipped and the rest is read as ordinary notation, so
    // "{a" types a.
    if (close < 0) {
      ++pos_;
      return;
    }
    // Holds at least one character, because the search for the brace began two places on;
    // name.at(0) below relies on that.
    const QString inside = keys_.mid(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    // The first blank parts name from count: "{LEFT 3}" gives LEFT and 3. A leading blank leaves
    // the name empty, and the blank itself becomes the key, so "{ 3}" types three spaces.
    const qsizetype blank = inside.indexOf(QLatin1Char(' '));
    QString name = blank < 0 ? inside : inside.left(blank);
    if (name.isEmpty())
      name = inside.left(1);
    int repeat = 1;
    if (blank >= 0) {
      const QString count = inside.mid(blank + 1).section(QLatin1Char(' '), 0, 0);
      // A fraction is cut off, and a count below 1 still types the key once.
      repeat = qMax(1, checked_whole<int>(std::trunc(leading_number(count))));
    }
    if (const auto named = named_key(name)) {
      for (int i = 0; i < repeat; ++i)
        stroke(named->vk, false, named->extended, false);
      return;
    }
    // A name missing from the table is cut to its first character: "{abc}" types a.
    const auto key = layout_key(name.at(0));
    if (!key)
      return; // no key types it, and a braced key has no Unicode fallback
    for (int i = 0; i < repeat; ++i)
      stroke(key->vk, key->shift, false, key->ctrl_alt);
  }

  void plain(QChar c)
  {
    const auto key = c.unicode() < 256 ? layout_key(c) : std::nullopt;
    if (!key) {
      // The character travels in the scan field with key code 0: 'é' is sent as 233, once down and
      // once up.
      records_.append({0, c.unicode(), keyflag::Unicode});
      records_.append({0, c.unicode(), keyflag::Unicode | keyflag::KeyUp});
      return;
    }
    // With Caps Lock on, 'a' is sent with Shift and 'A' without. Digits and punctuation keep their
    // Shift, as Caps Lock acts on letters only.
    bool shift = key->shift;
    if (caps_lock_ && is_ascii_letter(c.unicode()))
      shift = !shift;
    stroke(key->vk, shift, false, key->ctrl_alt);
  }

  void stroke(int code, bool shift, bool extended, bool ctrl_alt)
  {
    // Inside a '+' scope Shift is already down. Pressing it again would also release it after this
    // key and end the scope early: in "+(Ab)" the b would lose its Shift.
    const bool press_shift = shift && !(held_ & HeldShift);
    if (press_shift)
      down(vk::Shift, false);
    if (ctrl_alt) {
      down(vk::Control, false);
      down(vk::Alt, false);
    }
    down(code, extended);
    up(code);
    if (ctrl_alt) {
      up(vk::Control);
      up(vk::Alt);
    }
    if (press_shift)
      up(vk::Shift);
  }

  // A press is recorded with scan code 0 and a release with the layout's scan code; the Extended
  // flag goes on the press alone. key_events copies the scan code as it finds it.
  void down(int code, bool extended) { records_.append({code, 0, extended ? keyflag::Extended : 0}); }
  void up(int code) { records_.append({code, layout_scan_code(code), keyflag::KeyUp}); }

  // A reference, so the string must outlive the reader; key_records builds and uses the reader
  // within one expression.
  const QString& keys_;
  const bool caps_lock_;
  qsizetype pos_ = 0;
  int held_ = 0;
  QList<KeyRecord> records_;
};

int qt_key_of(int code)
{
  static const QHash<int, int> keys = [] {
    QHash<int, int> h{
      {vk::Backspace, Qt::Key_Backspace}, {vk::Tab, Qt::Key_Tab}, {vk::Enter, Qt::Key_Return},
      {vk::Shift, Qt::Key_Shift}, {vk::Control, Qt::Key_Control}, {vk::Alt, Qt::Key_Alt},
      {19, Qt::Key_Pause}, {vk::CapsLock, Qt::Key_CapsLock}, {vk::Escape, Qt::Key_Escape},
      {33, Qt::Key_PageUp}, {34, Qt::Key_PageDown}, {vk::End, Qt::Key_End}, {vk::Home, Qt::Key_Home},
      {vk::Left, Qt::Key_Left}, {38, Qt::Key_Up}, {39, Qt::Key_Right}, {40, Qt::Key_Down},
      {41, Qt::Key_Select}, {42, Qt::Key_Print}, {44, Qt::Key_Print}, {vk::Insert, Qt::Key_Insert},
      {46, Qt::Key_Delete}, {47, Qt::Key_Help}, {vk::NumLock, Qt::Key_NumLock}, {145, Qt::Key_ScrollLock},
    };
    // Relies on both numberings being consecutive: 115 is F1 + 3, hence Key_F4.
    for (int f = 0; f < 16; ++f)
      h.insert(vk::F1 + f, Qt::Key_F1 + f);
    return h;
  }();
  return keys.value(code, Qt::Key_unknown);
}

QString control_text(int code)
{
  switch (code) {
  case vk::Backspace: return QStringLiteral("\b");
  case vk::Tab: return QStringLiteral("\t");
  case vk::Enter: return QStringLiteral("\r");
  case vk::Escape: return QStringLiteral("\x1b");
  default: return {};
  }
}

} // namespace

QList<KeyRecord> key_records(const QString& keys, bool caps_lock)
{
  return KeyReader(keys, caps_lock).read();
}

QList<KeyEventSpec> key_events(const QList<KeyRecord>& records, bool caps_lock)
{
  QList<KeyEventSpec> events;
  // Starts empty on each call, so a modifier counts only if its press is among these records;
  // splitting a batch over two calls would lose a held Shift.
  Qt::KeyboardModifiers mods;
  for (const KeyRecord& r : records) {
    const bool press = !(r.flags & keyflag::KeyUp);
    KeyEventSpec e;
    e.press = press;
    e.vk = r.vk;
    e.scan = r.scan;
    // Handled before the layout lookups, which have nothing to find for key code 0. Modifiers held
    // at this point still apply.
    if (r.flags & keyflag::Unicode) {
      e.qt_key = Qt::Key_unknown;
      e.text = QString(QChar(r.scan));
      e.modifiers = mods;
      events.append(e);
      continue;
    }
    const Qt::KeyboardModifier modifier = r.vk == vk::Shift     ? Qt::ShiftModifier
                                          : r.vk == vk::Control ? Qt::ControlModifier
                                          : r.vk == vk::Alt     ? Qt::AltModifier
                                                                : Qt::NoModifier;
    if (modifier != Qt::NoModifier)
      mods.setFlag(modifier, press); // a modifier's own press carries it, its release does not
    e.modifiers = mods;
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool letter = r.vk >= 'A' && r.vk <= 'Z';
    // With Caps Lock on, a plain 'a' arrives as key 65 with Shift held. Inverting Shift gives 'a'
    // again, while the event's modifiers still show Shift.
    const QChar typed = layout_char(r.vk, letter && caps_lock ? !shift : shift);
    if (!typed.isNull()) {
      // Qt numbers these keys by their character, letters by the capital: 'a' gives 65, which is
      // Key_A, and Shift with ';' gives the code of ':'.
      e.qt_key = typed.isLetter() ? typed.toUpper().unicode() : typed.unicode();
      const bool ctrl_only = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
      // Ctrl without Alt turns a letter into its control character: Ctrl+C gives 67 - 65 + 1 = 3.
      // Digits and punctuation keep their own text.
      e.text = ctrl_only && letter ? QString(QChar(r.vk - 'A' + 1)) : QString(typed);
    } else {
      // Qt has a separate key for Shift+Tab; its text is still the tab character.
      e.qt_key = r.vk == vk::Tab && shift ? Qt::Key_Backtab : qt_key_of(r.vk);
      e.text = control_text(r.vk);
    }
    events.append(e);
  }
  return events;
}
