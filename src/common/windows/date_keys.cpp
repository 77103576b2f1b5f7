/*
 * Takes over a date field's keys through an event filter and feeds printable ones to a DateTyping,
 * which works out the new date and the part typed into. The filter writes both back to the field,
 * so the selected section follows the typing. Focus, clicks and arrow keys make typing start
 * afresh at a part.
 */
#include "common/windows/date_keys.h"

#include "common/date_typing.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// The parts stand in the order the field shows them, so a part's index is also its section index.
QList<DateTyping::Part> parts_of(const QDateEdit* date)
{
  QList<DateTyping::Part> parts;
  for (int i = 0; i < date->sectionCount(); ++i) {
    const QDateTimeEdit::Section s = date->sectionAt(i);
    parts << (s == QDateTimeEdit::YearSection    ? DateTyping::Part::Year
              : s == QDateTimeEdit::MonthSection ? DateTyping::Part::Month
                                                 : DateTyping::Part::Day);
  }
  return parts;
}

class DateKeys final : public QObject {
public:
  // Typing begins with no parts; restart_, true from the start, has the first typed key load them.
  explicit DateKeys(QDateEdit* date) : QObject(date), date_(date), typing_({}, date->locale())
  {
    date->installEventFilter(this);
    if (auto* edit = date->findChild<QLineEdit*>())
      edit->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    switch (event->type()) {
    case QEvent::FocusIn:
      restart_ = true;
      return false;
    case QEvent::MouseButtonRelease:
      // Once the click has placed the cursor, the part under it is selected.
      if (watched != date_)
        QMetaObject::invokeMethod(
          this, [this] { select(date_->currentSectionIndex()); }, Qt::QueuedConnection);
      return false;
    case QEvent::KeyPress:
      // Only the field's own key presses are handled; its line edit is watched for clicks.
      return watched == date_ && key(*static_cast<QKeyEvent*>(event));
    default:
      return false;
    }
  }

private:
  bool key(const QKeyEvent& k)
  {
    const int last = date_->sectionCount() - 1;
    const bool plain = !(k.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    switch (k.key()) {
    // The date hands the focus on only from its last part forwards, or its first backwards.
    case Qt::Key_Tab:
      date_->setCurrentSectionIndex(last);
      return false;
    case Qt::Key_Backtab:
      date_->setCurrentSectionIndex(0);
      return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (!plain)
        return false;
      // Left in the first part and Right in the last stay put: with three parts, 2 + 1 is clamped
      // to 2.
      select(std::clamp(date_->currentSectionIndex() + (k.key() == Qt::Key_Right ? 1 : -1), 0, last));
      return true;
    default:
      break;
    }
    // Backspace, control combinations and the like stay with the field's own handling.
    if (!plain || k.text().isEmpty() || !k.text().front().isPrint())
      return false;
    // A section changed by other means than typing also starts the typing again there.
    if (restart_ || typing_.part() != date_->currentSectionIndex())
      restart(date_->currentSectionIndex());
    for (const QChar c : k.text()) {
      const QDate typed = typing_.type(c, date_->date());
      if (typed != date_->date())
        date_->setDate(typed);
    }
    // Typing may have moved on to another part, so the selection is set from it.
    date_->setSelectedSection(date_->sectionAt(typing_.part()));
    return true;
  }

  // Typing starts again at the part, which is selected.
  void select(int part)
  {
    restart(part);
    date_->setSelectedSection(date_->sectionAt(part));
  }
  void restart(int part)
  {
    typing_ = DateTyping(parts_of(date_), date_->locale());
    typing_.start_at(part);
    restart_ = false;
  }

  QDateEdit* date_;
  DateTyping typing_;
  bool restart_ = true;
};

} // namespace

void install_date_keys(QDateEdit* date)
{
  new DateKeys(date);
}
