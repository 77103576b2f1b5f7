#pragma once

#include "common/system_log.h"

#include <QBoxLayout>
#include <QChar>
#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <type_traits>

class FormResizer;
class HeldField;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class RefusalMark;
class Recordset;
class RecordsetGrid;
struct AppContext;

// EntryWindow, the base of every entry window. What all windows share comes with it, so that a
// window built on it cannot miss it:
//  - fields made through it behave alike: Enter moves to the next field, typed keys are filtered
//    by the field's kind, the field with the focus shows its colours swapped, a list completes
//    what is typed from its items, a data-bound list opens as text is typed into it (never by being
//    reached, so that keys typed ahead stay with the field they were meant for);
//  - the main window shows it at its design position and size (twips, scaled to the screen and
//    kept inside the main window's area, also while another window is maximised); closing it
//    closes its frame there;
//  - its buttons show by the window's mode (View, Add, Edit) and the user's rights on its menu
//    item ("111" for SUPERVISOR);
//  - every handler connected through it reports its errors (ERROR_HANDLER unless the window says
//    otherwise) instead of letting them escape; its opening and closing are kept in the sign-in log
//    under the window's tag;
//  - a tab reached by a click or Ctrl+Tab gives the focus to its first field (reached_tabs.h);
//    a question a field's check asks, as every question of the program, takes only the keys typed
//    into it (input_queue.h);
//  - Escape closes it; while it holds an entry not saved (adding or editing, an entry part of its
//    own enabled, or what the window itself counts as such: has_unsaved_changes) it asks first;
//  - the Alt letters of its own buttons press them while it holds the focus, before the main
//    window's menu bar takes the same letters (button_letters.h);
//  - it carries the program's icon and is deleted when closed.
//
// How a window is built on it:
//
//   class FRM_GRADE final : public EntryWindow {
//     Q_OBJECT
//   public:
//     explicit FRM_GRADE(AppContext& ctx)
//       //            name,        caption, menu caption (rights), top, left, height, width (twips)
//       : EntryWindow(ctx, {"FRM_GRADE", "Grade", "Grade Master", {0, 0, 6000, 9000}})
//     {
//       DBG_GRADE = grid("DBG_GRADE", list_, 2);       // the Recordset member list_; 2 columns shown
//       TXT_CODE = text_field("TXT_CODE", 5);          // letters, digits, signs; at most 5
//       TXT_RATE = text_field("TXT_RATE", 7, Field::Number); // digits, "." and "-" only
//       DTP_WEF = date_field("DTP_WEF");
//       CMB_TYPE = list_field("CMB_TYPE", {"MONTHLY", "DAILY"});
//       BTN_Add = button("BTN_Add", "&Add", &FRM_GRADE::BTN_Add_Click, u'A');  // SET_BUTTONS letter:
//       BTN_Update = button("BTN_Update", "&Update", &FRM_GRADE::BTN_Update_Click, u'U'); // by mode, rights
//       BTN_Next = button("BTN_Next", "&Next", &FRM_GRADE::next, Shows::WhileBrowsing); // by mode only
//       BTN_EXIT = button("BTN_EXIT", "E&xit", &EntryWindow::close_window);       // always shown
//       FRAM_DATA = ...; entry_part(FRAM_DATA);       // enabled only while adding or editing
//       list_part(DBG_GRADE);                         // enabled only while browsing
//       // lay the controls out with Qt layouts; captions through label(caption, field)
//       on(DBG_GRADE, &RecordsetGrid::row_changed, "DBG_GRADE_RowColChange", [this] { show_row(); });
//       check_on_leave(TXT_CODE, "TXT_CODE_Validate", [this] { return code_known(); }); // else it keeps
//       skips_checks(BTN_EXIT);                       // the focus; Exit is reached without the check
//       guarded("Form_Load", [this] { load(); });
//       set_mode(Mode::View);
//     }
//   };
//
// A handler that moves the focus while a field is being left uses focus_later(); one that runs on
// Enter instead of moving on is given with on_enter().
//
// Register it under its name in src/app/module_windows.cpp; its menu item then opens it. Fields
// made by other means get the same behaviour through install(). A field's width follows the
// number of characters it takes, so maximising a window widens its lists, not its fields.
class EntryWindow : public QWidget {
  Q_OBJECT
public:
  // Position and size as designed, in twips (15 to a pixel on the 1024 x 768 design screen).
  struct Twips {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
  };
  struct Design {
    QString name;          // the window's name, FRM_...
    QString caption;
    QString menu_caption;  // the caption of its menu item, which keeps the user's rights; empty: all rights
    Twips geometry;
  };
  enum class Mode { View, Add, Edit };
  // When a button without a SET_BUTTONS letter shows.
  enum class Shows { Always, WhileBrowsing, WhileEditing };
  // What a field takes and does.
  enum class Field {
    Text,     // the printable characters; Enter moves on
    Number,   // digits, "." and "-"; Enter moves on
    AnyText,  // every key; Enter moves on
    Date,     // a date picker that takes a typed date (date_keys.h), reached by a click or the
              // keyboard; Enter moves on, its colours stay
    List,     // a combo box: completes what is typed from its items, which replaces the text
              // (selected as the field is reached); Enter moves on
    DataList, // the same, and its list opens as text is typed into it
    Check,    // a check box; Enter moves on
  };

  EntryWindow(AppContext& ctx, const Design& design, QWidget* parent = nullptr);
  ~EntryWindow() override;

  Mode mode() const { return mode_; }
  // "1" or "0" for add, modify and delete.
  const QString& rights() const { return rights_; }
  // Places the window at its design geometry scaled to the screen, within the area it is shown in;
  // the main window calls it once it has shown the window.
  void place();

  // Presses the button as its Alt letter does: the field with the focus is left first, and a field
  // that refuses to be left stops the button.
  void press_by_letter(QAbstractButton* b);

public slots:
  // Closes the window and, inside the main window, its frame.
  void close_window();

protected:
  void set_mode(Mode mode);

  // Fields, made with their object names and the behaviour of their kind. A text box of
  // `max_length` characters (0: any number) is as wide as they are.
  QLineEdit* text_field(const QString& name, int max_length = 0, Field kind = Field::Text);
  QDateEdit* date_field(const QString& name, const QString& format = QStringLiteral("dd/MM/yyyy"));
  QComboBox* list_field(const QString& name, const QStringList& items = {}, Field kind = Field::List);
  QCheckBox* check_field(const QString& name, const QString& caption);
  // The behaviour of a kind on a field made otherwise.
  void install(QWidget* field, Field kind);
  // A caption; beside a field it is named after it (LBL_<field>).
  QLabel* label(const QString& caption, QWidget* field = nullptr);
  // A field with its caption before it: in a grid the caption at (row, column) and the field in
  // the next column; in a box the two one after the other.
  void add_captioned(QGridLayout* grid, const QString& caption, QWidget* field, int row, int column);
  void add_captioned(QBoxLayout* box, const QString& caption, QWidget* field);
  // Caption-and-field pairs placed by a table: each caption at (row, column) with its field in the
  // next column (spanning `span` columns, aligned as given), or, with captions above, in the next row.
  struct Captioned {
    QString caption;
    QWidget* field;
    int row;
    int column;
    int span = 1;
    Qt::Alignment align = {};
  };
  enum class CaptionAt { Before, Above };
  void add_captioned(QGridLayout* grid, const QList<Captioned>& table, CaptionAt at = CaptionAt::Before);
  // The list of the window over a recordset the window keeps.
  RecordsetGrid* grid(const QString& name, Recordset& rs, int shown_columns);

  // A button whose click runs `handler`, shown by mode and rights as SET_BUTTONS shows the button
  // of `letter` (its name must be that button's), or, without a letter, as `shows` says.
  template <typename W>
  QPushButton* button(const QString& name, const QString& caption, void (W::*handler)(), QChar letter)
  {
    return connect_button(make_button(name, caption, letter, Shows::Always), handler);
  }
  template <typename W>
  QPushButton* button(const QString& name, const QString& caption, void (W::*handler)(), Shows shows = Shows::Always)
  {
    return connect_button(make_button(name, caption, {}, shows), handler);
  }
  // The button that cancels the window's long run: it has no handler of its own, as run_tool,
  // given it through ToolProgressView, takes its click while the run goes on.
  QPushButton* run_cancel_button(const QString& name, const QString& caption)
  {
    return make_button(name, caption, {}, Shows::Always);
  }

  // Parts enabled only while adding or editing, and only while browsing. A window whose entry has
  // steps of its own, rather than the modes, enables its entry parts itself (set_mode enables them
  // otherwise): either way the window holds an entry while one of them is enabled and shown.
  void entry_part(QWidget* part) { entry_parts_ << part; }
  void list_part(QWidget* part) { list_parts_ << part; }

  // Runs a handler; an error it raises is reported, never passed on.
  template <typename Fn>
  void guarded(const QString& procedure, Fn&& fn)
  {
    try {
      fn();
    } catch (...) {
      report_error(procedure);
    }
  }
  // Connects a signal to a handler run through guarded(); the handler may take the signal's
  // arguments or none.
  template <typename Sender, typename Signal, typename Fn>
  void on(Sender* sender, Signal signal, const QString& procedure, Fn fn)
  {
    connect(sender, signal, this, [this, procedure, fn](auto&&... args) {
      guarded(procedure, [&] {
        if constexpr (std::is_invocable_v<Fn&, decltype(args)...>)
          fn(args...);
        else
          fn();
      });
    });
  }
  // Enter in the field runs the handler instead of moving to the next field.
  void on_enter(QWidget* field, const QString& procedure, std::function<void()> handler);
  // A field whose text the window proposes (an abbreviation made from the description): the text is
  // selected whenever the field is reached, by keyboard or by a click, so that typing replaces it.
  void proposes(QWidget* field);
  // The handler runs whenever the field is reached (by keyboard, by a click or as its window comes
  // back to the front). It is the window's to the end: it never runs once the window is being
  // destroyed, as a handler connected to the application's focus changes would.
  void on_focus_in(QWidget* field, const QString& procedure, std::function<void()> handler);
  // A character the field's kind refuses is not dropped silently: the handler says why.
  void on_refused_key(QWidget* field, const QString& procedure, std::function<void(QChar)> handler);
  // The check of a field as it is left (Enter, Tab, a click elsewhere): when it returns false the
  // field keeps the focus, and no other field's check runs on the way back. Clicking a button
  // given to skips_checks() (Cancel, Exit) leaves the field unchecked.
  void check_on_leave(QWidget* field, const QString& procedure, std::function<bool()> check);
  void skips_checks(QWidget* button) { unchecked_targets_ << button; }
  // A list that takes only its entries (an account list): leaving it with a text that is none of
  // them (a typed beginning completes to the first entry it begins, CHECK_COMBO_TEXT), or with none,
  // says "Invalid Selection", naming the field by its caption, and keeps the focus, so that the
  // entry a typed text replaced is never taken for it. A list with no entry at all says
  // `none_yet` besides (what to define first, and where), and may be left empty with Shift+Tab.
  void takes_only_entries(QComboBox* list, const QString& none_yet = {});
  // Puts the focus on a field that must be filled or corrected and marks it, so that the user sees
  // which field a message is about (a field that refuses to be left is marked the same way). The
  // mark goes when the field is left and accepts its value, or the window changes its mode.
  void refuse(QWidget* field);
  // Moves the focus once the change of focus under way is over (a handler of a field being left
  // cannot move it for good before then); `back` for a field that could not be left.
  void focus_later(QWidget* target, bool back = false);

  // The report of an error a handler raised, from within its catch: ERROR_HANDLER with the
  // procedure "<window>.<procedure>". A window whose errors have a message of their own overrides it.
  virtual void report_error(const QString& procedure);

  // True while the window holds what the user entered and has not saved (adding or editing, or an
  // entry part enabled and shown): Escape asks before it closes the window. A window whose fields
  // are always open for entry tells its own.
  virtual bool has_unsaved_changes() const;

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  AppContext& ctx_;

private:
  QPushButton* make_button(const QString& name, const QString& caption, QChar letter, Shows shows);
  // The caption of the label beside the field, else its name.
  QString caption_of(const QWidget* field) const;
  // True when the focus leaves the field because the user moved it within this window.
  bool user_leaves(const QObject* field, Qt::FocusReason reason);
  // The field is being left: its check, and its mark set or taken away by the outcome.
  void leaving(QWidget* field, Qt::FocusReason reason);
  void mark(QWidget* field);
  void unmark(QObject* field);
  template <typename W>
  QPushButton* connect_button(QPushButton* b, void (W::*handler)())
  {
    on(b, &QPushButton::clicked, b->objectName() + QStringLiteral("_Click"),
       [this, handler] { (static_cast<W*>(this)->*handler)(); });
    return b;
  }

  WindowLogGuard log_;
  QString rights_;
  FormResizer* resizer_;
  Mode mode_ = Mode::View;
  QString letters_;                          // the buttons SET_BUTTONS governs
  QList<QPair<QPushButton*, Shows>> shown_;  // the other buttons that follow the mode
  QList<QWidget*> entry_parts_;
  QList<QWidget*> list_parts_;
  struct LeaveCheck {
    QString procedure;
    std::function<bool()> check;
  };
  QHash<QObject*, LeaveCheck> leave_checks_;
  struct FocusHandler {
    QString procedure;
    std::function<void()> handler;
  };
  QHash<QObject*, FocusHandler> focus_handlers_;
  QList<QWidget*> unchecked_targets_;
  QHash<QObject*, QPointer<RefusalMark>> marks_;
  QPointer<HeldField> held_;               // the marked field that keeps the keyboard
  int focus_moves_pending_ = 0;
  bool reaching_ = false;                  // a field's handler runs as it is reached
  int refusals_ = 0;                       // fields that could not be left, so far
  const QObject* tabbing_from_ = nullptr;  // the field a Tab (or an Enter) was pressed in
  Qt::FocusReason leaving_by_ = Qt::OtherFocusReason; // how the field being checked is left
};
