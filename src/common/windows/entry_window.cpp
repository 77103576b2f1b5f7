#include "common/windows/entry_window.h"

#include "common/app_context.h"
#include "common/entry_behaviour.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/user_rights.h"
#include "common/windows/button_letters.h"
#include "common/windows/date_keys.h"
#include "common/windows/entry_field_filter.h"
#include "common/windows/entry_windows.h"
#include "common/windows/form_resizing.h"
#include "common/windows/held_field.h"
#include "common/windows/list_click_through.h"
#include "common/windows/program_icon.h"
#include "common/windows/reached_tabs.h"
#include "common/windows/recordset_grid.h"
#include "common/windows/refusal_mark.h"
#include "common/windows/send_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// A text box as wide as the characters it takes, whatever its font, so that it does not stretch
// with the window.
class SizedLineEdit final : public QLineEdit {
public:
  SizedLineEdit(int max_length, QWidget* parent) : QLineEdit(parent)
  {
    if (max_length > 0)
      setMaxLength(max_length);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override
  {
    QSize hint = QLineEdit::sizeHint();
    if (maxLength() >= 32767) // no limit given
      return hint;
    const QFontMetrics fm = fontMetrics();
    const int margins = hint.width() - fm.horizontalAdvance(QLatin1Char('x')) * 17; // QLineEdit's own
    const int per_character = std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
    hint.setWidth(margins + per_character * (std::max(maxLength(), 3) + 1));
    return hint;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// Eats the mouse press under way in a window and the release that ends it: the click that tried
// to leave a field which refused to be left does nothing where it landed (a button's action
// included). Installed while that press is delivered; gone after its release, or at the next press
// when a message box in between took the release.
class RefusedClick final : public QObject {
public:
  explicit RefusedClick(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == window_ || window_->isAncestorOf(widget)))
      return false;
    if (type == QEvent::MouseButtonRelease || pressed_) {
      deleteLater();
      qApp->removeEventFilter(this);
      return type == QEvent::MouseButtonRelease;
    }
    pressed_ = true;
    return true;
  }

private:
  QWidget* window_;
  bool pressed_ = false;
};

// Enter in a list that is open chooses the entry, as the list itself does, and then goes on as
// Enter in the field does (to the next field), instead of leaving the user in the field, where
// the next letters would be added to the entry chosen. Enter that reaches the field itself while
// its list is open is Enter in the list: the entry the list shows highlighted is taken. With none
// highlighted (what was typed begins no entry) the list closes and the typed text goes on. The
// keys typed after the Enter wait in the program's queue of input until the move is made.
class ListEnter final : public QObject {
public:
  explicit ListEnter(QComboBox* combo) : QObject(combo), combo_(combo)
  {
    combo->view()->installEventFilter(this);
    combo->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !combo_->view()->isVisible())
      return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
      return false;
    const QModelIndex highlighted = combo_->view()->currentIndex();
    if (watched != combo_) {
      // The list takes its entry as its Enter is offered as a shortcut, before the key is delivered.
      if (type == QEvent::ShortcutOverride) {
        if (!highlighted.isValid())
          combo_->hidePopup();
        QMetaObject::invokeMethod(
          this, [this] { enter_in_field(); }, Qt::QueuedConnection);
      }
      return false;
    }
    if (type != QEvent::KeyPress)
      return false;
    if (highlighted.isValid())
      combo_->setCurrentIndex(highlighted.row());
    combo_->hidePopup();
    QMetaObject::invokeMethod(
      this, [this] { enter_in_field(); }, Qt::QueuedConnection);
    return true;
  }

private:
  void enter_in_field()
  {
    if (combo_->view()->isVisible())
      return;
    combo_->setFocus(Qt::PopupFocusReason);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(combo_, &enter);
  }

  QComboBox* combo_;
};

} // namespace

EntryWindow::EntryWindow(AppContext& ctx, const Design& design, QWidget* parent)
  : QWidget(parent), ctx_(ctx), log_(ctx, module_tag(design.name)),
    rights_(design.menu_caption.isEmpty() ? QStringLiteral("111") : window_rights(ctx, design.menu_caption)),
    resizer_(new FormResizer(ctx.resize, this, design.geometry.top, design.geometry.left, design.geometry.height,
                             design.geometry.width))
{
  setObjectName(design.name);
  setWindowTitle(design.caption);
  setWindowIcon(program_icon());
  setAttribute(Qt::WA_DeleteOnClose);
  route_button_letters();
  follow_reached_tabs(this);
}

EntryWindow::~EntryWindow() = default;

void EntryWindow::place()
{
  resizer_->place();
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!frame || !frame->mdiArea())
    return;
  // A window designed larger than the main window's area is cut down to it, so that all of it can
  // be reached; one that would stand out of it is moved in.
  const QSize area = frame->mdiArea()->viewport()->size();
  QRect r = frame->geometry();
  r.setSize(r.size().boundedTo(area));
  r.moveTo(std::clamp(r.left(), 0, area.width() - r.width()), std::clamp(r.top(), 0, area.height() - r.height()));
  frame->setGeometry(r);
}

void EntryWindow::close_window() { close(); }

void EntryWindow::press_by_letter(QAbstractButton* b)
{
  // The button's Alt key leaves the field with the focus as a click does.
  if (b->focusPolicy() != Qt::NoFocus) {
    const int refusals = refusals_;
    b->setFocus(Qt::ShortcutFocusReason);
    if (refusals_ != refusals)
      return;
  }
  b->click();
}

void EntryWindow::keyPressEvent(QKeyEvent* event)
{
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  guarded(QStringLiteral("Form_KeyDown"), [this] {
    if (!has_unsaved_changes() || SHOW_MESSAGE(ctx_, 1, unsaved_changes_question(windowTitle()),
                                               QString::number(msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2))
                                    == msgbox::Yes)
      close_window();
  });
}

bool EntryWindow::has_unsaved_changes() const
{
  return mode_ != Mode::View || std::any_of(entry_parts_.begin(), entry_parts_.end(), [](const QWidget* part) {
           return part->isEnabled() && part->isVisible();
         });
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
  event->accept();
  // The frame goes with the window (closing the frame closes the window first, which lands here
  // again and is passed over by Qt, as the frame is closing already).
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->close();
}

void EntryWindow::set_mode(Mode mode)
{
  mode_ = mode;
  for (QObject* field : marks_.keys())
    unmark(field);
  const bool browsing = mode == Mode::View;
  if (!letters_.isEmpty())
    SET_BUTTONS(this, browsing, letters_, rights_);
  for (const auto& [b, shows] : std::as_const(shown_))
    b->setVisible(shows == Shows::Always || (shows == Shows::WhileBrowsing) == browsing);
  for (QWidget* part : std::as_const(entry_parts_))
    part->setEnabled(!browsing);
  for (QWidget* part : std::as_const(list_parts_))
    part->setEnabled(browsing);
}

void EntryWindow::install(QWidget* field, Field kind)
{
  EntryFieldRules rules;
  switch (kind) {
  case Field::Number:
    rules.numeric = true;
    break;
  case Field::AnyText:
    rules.keys = EntryFieldRules::Keys::EnterToTab;
    break;
  case Field::Date:
    rules.keys = EntryFieldRules::Keys::EnterToTab;
    rules.highlight = false;
    // Enter and Tab leave the date.
    if (auto* date = qobject_cast<QDateEdit*>(field)) {
      install_date_keys(date);
      rules.on_enter = [] { SendKeys(QStringLiteral("{TAB}"), true); };
    }
    break;
  case Field::DataList:
    rules.open_list_on_typing = true;
    rules.select_on_focus = true;
    break;
  case Field::List:
    rules.select_on_focus = true;
    break;
  case Field::Text:
  case Field::Check:
    break;
  }
  install_entry_rules(field, rules);
  if (auto* combo = qobject_cast<QComboBox*>(field)) {
    // Typed text is completed from the items (the editable combo's own completion), never added.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(6);
    new ListEnter(combo);
    pass_clicks_outside_list(combo);
  }
  field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QLineEdit* EntryWindow::text_field(const QString& name, int max_length, Field kind)
{
  auto* box = new SizedLineEdit(max_length, this);
  box->setObjectName(name);
  install(box, kind);
  return box;
}

QDateEdit* EntryWindow::date_field(const QString& name, const QString& format)
{
  auto* date = new QDateEdit(this);
  date->setObjectName(name);
  date->setDisplayFormat(format);
  date->setCalendarPopup(true);
  install(date, Field::Date);
  return date;
}

QComboBox* EntryWindow::list_field(const QString& name, const QStringList& items, Field kind)
{
  auto* combo = new QComboBox(this);
  combo->setObjectName(name);
  combo->addItems(items);
  install(combo, kind);
  return combo;
}

QCheckBox* EntryWindow::check_field(const QString& name, const QString& caption)
{
  auto* check = new QCheckBox(caption, this);
  check->setObjectName(name);
  install(check, Field::Check);
  return check;
}

QLabel* EntryWindow::label(const QString& caption, QWidget* field)
{
  auto* l = new QLabel(caption, this);
  // Named, the caption is scaled with the controls.
  QString name = caption.simplified().toUpper();
  name.replace(QRegularExpression(QStringLiteral("[^A-Z0-9]+")), QStringLiteral("_"));
  l->setObjectName(QStringLiteral("LBL_") + (field ? field->objectName() : name));
  if (field)
    l->setBuddy(field);
  return l;
}

void EntryWindow::add_captioned(QGridLayout* grid, const QString& caption, QWidget* field, int row, int column)
{
  add_captioned(grid, {{caption, field, row, column}});
}

void EntryWindow::add_captioned(QGridLayout* grid, const QList<Captioned>& table, CaptionAt at)
{
  for (const Captioned& c : table) {
    grid->addWidget(label(c.caption, c.field), c.row, c.column);
    if (at == CaptionAt::Above)
      grid->addWidget(c.field, c.row + 1, c.column, 1, c.span, c.align);
    else
      grid->addWidget(c.field, c.row, c.column + 1, 1, c.span, c.align);
  }
}

void EntryWindow::add_captioned(QBoxLayout* box, const QString& caption, QWidget* field)
{
  box->addWidget(label(caption, field));
  box->addWidget(field);
}

RecordsetGrid* EntryWindow::grid(const QString& name, Recordset& rs, int shown_columns)
{
  auto* g = new RecordsetGrid(rs, shown_columns, this);
  g->setObjectName(name);
  return g;
}

QPushButton* EntryWindow::make_button(const QString& name, const QString& caption, QChar letter, Shows shows)
{
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setAutoDefault(false);
  // Enter on the button with the focus presses it (see eventFilter).
  b->installEventFilter(this);
  if (letter.isNull()) {
    if (shows != Shows::Always)
      shown_ << qMakePair(b, shows);
    return b;
  }
  // SET_BUTTONS finds a lettered button by the name that goes with its letter.
  const QList<ButtonVisibility> governed = button_visibility(true, QString(letter), QStringLiteral("111"));
  if (governed.size() != 1 || governed.first().name.compare(b->objectName(), Qt::CaseInsensitive) != 0)
    throw std::logic_error(QStringLiteral("%1 is not the button of the letter %2").arg(b->objectName(), letter).toStdString());
  letters_ += letter;
  return b;
}

void EntryWindow::on_enter(QWidget* field, const QString& procedure, std::function<void()> handler)
{
  if (auto* filter = field->findChild<EntryFieldFilter*>(QString(), Qt::FindDirectChildrenOnly))
    filter->set_on_enter([this, procedure, handler] { guarded(procedure, handler); });
}

void EntryWindow::proposes(QWidget* field)
{
  if (auto* filter = field->findChild<EntryFieldFilter*>(QString(), Qt::FindDirectChildrenOnly))
    filter->set_select_on_focus(true);
}

void EntryWindow::on_refused_key(QWidget* field, const QString& procedure, std::function<void(QChar)> handler)
{
  if (auto* filter = field->findChild<EntryFieldFilter*>(QString(), Qt::FindDirectChildrenOnly))
    filter->set_on_refused([this, procedure, handler](QChar c) { guarded(procedure, [&] { handler(c); }); });
}

void EntryWindow::check_on_leave(QWidget* field, const QString& procedure, std::function<bool()> check)
{
  leave_checks_.insert(field, {procedure, std::move(check)});
  field->installEventFilter(this);
}

void EntryWindow::on_focus_in(QWidget* field, const QString& procedure, std::function<void()> handler)
{
  focus_handlers_.insert(field, {procedure, std::move(handler)});
  field->installEventFilter(this);
}

void EntryWindow::takes_only_entries(QComboBox* list, const QString& none_yet)
{
  check_on_leave(list, list->objectName() + QStringLiteral("_Validate"), [this, list, none_yet] {
    QString text = list->currentText();
    if (CHECK_COMBO_TEXT(list, text, false, {}))
      return true;
    // With nothing to choose the clerk may go back past the field, left as empty as it was.
    const bool nothing_to_choose = list->count() == 0;
    if (nothing_to_choose && text.trimmed().isEmpty() && leaving_by_ == Qt::BacktabFocusReason)
      return true;
    QString refusal = QStringLiteral("Invalid Selection: ") + caption_of(list);
    if (nothing_to_choose && !none_yet.isEmpty())
      refusal += u'\r' + none_yet;
    ctx_.ui->message_box(refusal, msgbox::OkOnly, ctx_.APP_NAME);
    return false;
  });
}

QString EntryWindow::caption_of(const QWidget* field) const
{
  for (const QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == field)
      return l->text().remove(u'&').simplified();
  return field->objectName();
}

void EntryWindow::focus_later(QWidget* target, bool back)
{
  ++focus_moves_pending_;
  // The keys typed meanwhile wait in the program's queue of input until the move is made.
  QMetaObject::invokeMethod(
    this,
    [this, back, target = QPointer<QWidget>(target)] {
      if (target) {
        target->setProperty(kFocusBack, back);
        if (back)
          take_focus_with_text_selected(target);
        else
          target->setFocus();
        target->setProperty(kFocusBack, false);
      }
      --focus_moves_pending_;
    },
    Qt::QueuedConnection);
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event)
{
  if (auto* b = qobject_cast<QPushButton*>(watched)) {
    // Enter moves field by field to a button; Enter there is the keyboard user's click, as Space is.
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        b->click();
        return true;
      }
    }
  }
  // A field is not reached again as its window comes back from a question its handler asked, nor
  // as the window comes back while the focus is on its way elsewhere.
  if (event->type() == QEvent::FocusIn && !reaching_
      && (focus_moves_pending_ == 0 || static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason))
    if (const auto reached = focus_handlers_.constFind(watched); reached != focus_handlers_.cend()) {
      reaching_ = true;
      guarded(reached->procedure, reached->handler);
      reaching_ = false;
    }
  if (!leave_checks_.contains(watched) && !marks_.contains(watched))
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    tabbing_from_ = key == Qt::Key_Tab || key == Qt::Key_Backtab ? watched : nullptr;
  } else if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (user_leaves(watched, reason))
      leaving(static_cast<QWidget*>(watched), reason);
  }
  return false;
}

void EntryWindow::leaving(QWidget* field, Qt::FocusReason reason)
{
  // A question the check asks takes only the keys typed into it; those typed ahead of it reach the
  // field the focus is in once this handler has returned and the way back below has been taken
  // (input_queue.h).
  // A marked field being left holds the keyboard no longer while it is checked: the field the
  // user left it for gets the focus back as the window comes back from the check's question.
  if (held_ && held_->field() == field)
    delete held_.data();
  bool passed = true;
  if (const auto it = leave_checks_.constFind(field); it != leave_checks_.constEnd()) {
    const LeaveCheck c = *it;
    leaving_by_ = reason;
    guarded(c.procedure, [&] { passed = c.check(); });
    leaving_by_ = Qt::OtherFocusReason;
  }
  if (passed) {
    unmark(field);
    return;
  }
  ++refusals_;
  mark(field);
  focus_later(field, true);
  if (reason == Qt::MouseFocusReason)
    new RefusedClick(this);
}

void EntryWindow::refuse(QWidget* field)
{
  mark(field);
  field->setFocus();
}

void EntryWindow::mark(QWidget* field)
{
  if (!marks_.value(field)) {
    field->installEventFilter(this);
    marks_.insert(field, new RefusalMark(field));
  }
  if (held_ && held_->field() == field)
    return;
  delete held_.data();
  held_ = new HeldField(this, field);
}

void EntryWindow::unmark(QObject* field)
{
  if (QPointer<RefusalMark> mark = marks_.take(field))
    delete mark.data();
  if (held_ && held_->field() == field)
    delete held_.data();
}

bool EntryWindow::user_leaves(const QObject* field, Qt::FocusReason reason)
{
  const bool tabbed = std::exchange(tabbing_from_, nullptr) == field;
  // On the way back to a field that could not be left nothing else is checked.
  if (focus_moves_pending_ > 0)
    return false;
  // Going into the field's own list or to another window is not leaving it: it is checked when
  // the user carries on in this window.
  QWidget* next = QApplication::focusWidget();
  if (!next || !isAncestorOf(next))
    return false;
  switch (reason) {
  case Qt::TabFocusReason:
  case Qt::BacktabFocusReason:
    // Tab or Enter; the focus also moves on by itself when a window changes its state or a
    // field is disabled, which is not the user leaving.
    return tabbed;
  case Qt::MouseFocusReason:
  case Qt::ShortcutFocusReason:
    return !unchecked_targets_.contains(next);
  default:
    return false;
  }
}

void EntryWindow::report_error(const QString& procedure)
{
  ERROR_HANDLER(ctx_, objectName() + u'.' + procedure, nullptr, QStringLiteral("working in \"%1\"").arg(windowTitle()));
}
