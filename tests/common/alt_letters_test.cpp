// The Alt letters of captions shown together, given by one rule wherever captions are shown: the
// rule itself, the buttons of an entry window and the buttons of the message window agree on every
// case of the table (the main window's menu bar is held to the same table in the sign-in tests).
#include "common/alert_layout.h"
#include "common/alt_letters.h"
#include "common/windows/entry_window.h"
#include "support/alt_letter_cases.h"
#include "support/connected_context.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A window whose buttons bear the captions given, in that order, as a module window makes them.
class FRM_CAPTIONS final : public EntryWindow {
public:
  FRM_CAPTIONS(AppContext& ctx, const QStringList& captions)
    : EntryWindow(ctx, {QStringLiteral("FRM_CAPTIONS"), QStringLiteral("Captions"), {}, {0, 0, 3000, 9000}})
  {
    auto* layout = new QHBoxLayout(this);
    for (const QString& caption : captions) {
      buttons << button(QStringLiteral("BTN_%1").arg(buttons.size()), caption, &FRM_CAPTIONS::nothing);
      layout->addWidget(buttons.last());
    }
  }
  void nothing() {}
  QList<QPushButton*> buttons;
};

QStringList shown_captions(const QList<QPushButton*>& buttons)
{
  QStringList captions;
  for (const QPushButton* b : buttons)
    captions << b->text();
  return captions;
}

TEST(AltLetters, TheRuleTheWindowsButtonsAndTheMessageWindowAgreeOnEveryCase)
{
  ConnectedContext c;
  for (const AltLetterCase& k : alt_letter_cases()) {
    EXPECT_EQ(with_alt_letters(k.captions), k.marked) << k.label;

    FRM_CAPTIONS window(c.ctx, k.captions);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_captions(window.buttons), k.marked) << k.label << ": a window's buttons";

    QStringList alert;
    for (const AlertButton& b : alert_layout(k.captions).buttons)
      alert << b.caption;
    EXPECT_EQ(alert, k.marked) << k.label << ": the message window's buttons";
  }
}

// A button hidden gives its letter back, and the letters are given anew to those shown.
TEST(AltLetters, AButtonHiddenGivesItsLetterBack)
{
  ConnectedContext c;
  FRM_CAPTIONS window(c.ctx, {QStringLiteral("Excel"), QStringLiteral("Exit"), QStringLiteral("Exchange")});
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_captions(window.buttons), (QStringList{"&Excel", "E&xit", "Ex&change"}));
  window.buttons[0]->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_captions(window.buttons), (QStringList{"Excel", "E&xit", "&Exchange"}));
  window.buttons[0]->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_captions(window.buttons), (QStringList{"&Excel", "E&xit", "Ex&change"}));
}

TEST(AltLetters, TheLetterOfTheProgramsHabit)
{
  struct Case {
    const char* caption;
    QChar letter;
  } const cases[] = {{"Exit", u'X'},        {"EXIT", u'X'}, {"E&xit", u'X'},    {"Cancel", u'C'},     {"Save", u'S'},
                     {"View Report", u'R'}, {"Copy", u'O'}, {"Excel", QChar()}, {"Exit Now", QChar()}};
  for (const Case& k : cases)
    EXPECT_EQ(habit_letter(QString::fromLatin1(k.caption)), k.letter) << k.caption;
}

} // namespace
