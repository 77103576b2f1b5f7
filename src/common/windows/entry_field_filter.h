#pragma once

#include <QChar>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// What an entry field does with keys and focus. Installed once per field by the window that owns
// it; the filter is a child of the field and goes with it.
struct EntryFieldRules {
  enum class Keys { None, Validate, EnterToTab };
  Keys keys = Keys::Validate;
  bool numeric = false;        // digits, "." and "-" only
  QString extra;               // characters accepted besides
  bool no_enter_move = false;  // Enter is dropped instead of moving on
  bool highlight = true;       // the field swaps its colours while it has the focus
  bool open_list_on_typing = false; // a data-bound combo opens its list as text is typed into it
  bool select_on_focus = false;    // the whole text is selected, by mouse as by keyboard
  std::function<void()> on_enter; // when set, Enter runs it instead of moving on
  std::function<void(QChar)> on_refused; // when set, told of each character the field refuses
};

// The event filter form of VALIDATE_KEYPRESS, ENTER_TO_TAB and HIGHLIGHT_CONTROL, with the focus
// conventions that rest on key sending.
class EntryFieldFilter final : public QObject {
  Q_OBJECT
public:
  EntryFieldFilter(QWidget* field, EntryFieldRules rules);
  void set_on_enter(std::function<void()> on_enter) { rules_.on_enter = std::move(on_enter); }
  void set_on_refused(std::function<void(QChar)> on_refused) { rules_.on_refused = std::move(on_refused); }
  void set_select_on_focus(bool on) { rules_.select_on_focus = on; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  EntryFieldRules rules_;
};

// Set on a field while it gets the focus back because it could not be left: it never lost it as
// far as the user is concerned, so arriving selects nothing.
inline constexpr char kFocusBack[] = "brim_focus_back";

// Installs the rules on a field.
void install_entry_rules(QWidget* field, const EntryFieldRules& rules);
