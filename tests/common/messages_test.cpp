/*
 * Covers what the user is told: message boxes with speech, timed notices, the layout of an alert
 * window and the progress counter. The message cases run against a test context whose doubles
 * record prompts and spoken texts and hand back prepared answers. The layout and counter cases
 * check plain arithmetic on returned structures, and one progress case goes through the context to
 * its user interface double.
 */
#include "common/messages.h"

#include "common/alert_layout.h"
#include "common/progress_counter.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ShowMessage, ModesDecideBoxAndSpeech)
{
  struct Case { const char* label; int mode; bool sound_on; bool kill; const char* app; bool box; bool spoken; };
  // Modes 1 and 2 show a box. Modes 2 and 3 speak even with the sound off, the others just when
  // SOUND_ON is set. CHK_KillSound and an empty APP_NAME silence speech but leave the box as the
  // mode has it.
  const Case cases[] = {
    {"mode 1, sound off", 1, false, false, "PAYROLL", true, false},
    {"mode 1, sound on", 1, true, false, "PAYROLL", true, true},
    {"mode 2 always speaks", 2, false, false, "PAYROLL", true, true},
    {"mode 3 speaks only", 3, false, false, "PAYROLL", false, true},
    {"mode 0, sound off", 0, false, false, "PAYROLL", false, false},
    {"mode -1, sound on", -1, true, false, "PAYROLL", false, true},
    {"kill sound silences mode 2", 2, true, true, "PAYROLL", true, false},
    {"no application name, no speech", 3, true, false, "", false, false},
  };
  for (const Case& c : cases) {
    // A new context per case, because the doubles collect prompts and speech.
    TestContext t;
    t.ctx.SOUND_ON = c.sound_on;
    t.ctx.CHK_KillSound = c.kill;
    t.ctx.APP_NAME = QString::fromLatin1(c.app);
    // Without a box there is no button to report, and the answer is 0.
    const int answer = SHOW_MESSAGE(t.ctx, c.mode, QStringLiteral("Saved"));
    EXPECT_EQ(t.ui->of_kind(Prompt::Kind::MessageBox).size(), c.box ? 1 : 0) << c.label;
    EXPECT_EQ(answer, c.box ? msgbox::Ok : 0) << c.label;
    EXPECT_EQ(t.speech->spoken, c.spoken ? QStringList{QStringLiteral("Saved")} : QStringList()) << c.label;
  }
}

TEST(ShowMessage, AButtonsValueBeyondWholeNumbersIsRefused)
{
  TestContext t;
  // The buttons come as a text that is turned into a whole number. 1E+20 is a valid number but far
  // beyond int, and it throws before a box is shown.
  EXPECT_THROW(SHOW_MESSAGE(t.ctx, 1, QStringLiteral("Saved"), QStringLiteral("1E+20")), std::overflow_error);
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST(ShowMessage, KillSoundGivesAPlainOkBox)
{
  TestContext t;
  t.ctx.SOUND_ON = true;
  t.ctx.CHK_KillSound = true;
  // Mode 1 with the sound on would speak, but the kill switch comes first. An empty buttons text
  // means style 0.
  EXPECT_EQ(SHOW_MESSAGE(t.ctx, 1, QStringLiteral("Record Saved"), QString()), 1);
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].style, 0);
  EXPECT_TRUE(t.speech->spoken.isEmpty());
}

TEST(ShowMessage, SpeaksTheSpokenTextAndReturnsTheAnswer)
{
  TestContext t;
  // The answer is queued before the call, since the box is answered while SHOW_MESSAGE runs.
  t.ui->answer(msgbox::No);
  // The text 36 is read as the sum of the YesNo and Question styles. The last argument replaces
  // the message in speech, not in the box.
  EXPECT_EQ(SHOW_MESSAGE(t.ctx, 2, QStringLiteral("Delete the record?"), QStringLiteral("36"),
                         QStringLiteral("Are you sure")), msgbox::No);
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::YesNo | msgbox::Question);
  EXPECT_EQ(t.speech->spoken, QStringList{QStringLiteral("Are you sure")});
}

TEST(TimedPopup, NoWaitBecomesOneSecond)
{
  TestContext t;
  TIMED_POPUP(t.ctx, QStringLiteral("Retrying"), 0, QStringLiteral("Connection"));
  TIMED_POPUP(t.ctx, QStringLiteral("Retrying"), 3, QStringLiteral("Connection"));
  const auto notices = t.ui->of_kind(Prompt::Kind::TimedNotice);
  ASSERT_EQ(notices.size(), 2);
  // For a timed notice the recorded style is the waiting time in seconds: 0 is raised to 1, while
  // 3 is kept.
  EXPECT_EQ(notices[0].style, 1);
  EXPECT_EQ(notices[1].style, 3);
  EXPECT_EQ(notices[0].title, QStringLiteral("Connection"));
}

TEST(AlertLayout, ThreeCaptionsShareTheRow)
{
  // Three visible buttons divide a row of 6015 into widths of 2005, starting at 0, 2005 and 4010.
  const AlertLayout layout = alert_layout({QStringLiteral("N/A"), QStringLiteral("TDS"), QStringLiteral("Night Shift")});
  ASSERT_EQ(layout.buttons.size(), 3);
  // Each button an Alt key of its own: the second N-caption takes its next word's letter.
  const char* captions[] = {"&N/A", "&TDS", "Night &Shift"};
  for (int i = 0; i < 3; ++i) {
    const AlertButton& b = layout.buttons[i];
    EXPECT_EQ(b.caption, QString::fromLatin1(captions[i])) << i;
    EXPECT_TRUE(b.visible) << i;
    EXPECT_DOUBLE_EQ(b.geometry.width, 6015.0 / 3) << i;
    EXPECT_DOUBLE_EQ(b.geometry.left, 6015.0 / 3 * i) << i;
    EXPECT_DOUBLE_EQ(b.geometry.top, layout.buttons[0].geometry.top) << i;
  }
  EXPECT_DOUBLE_EQ(layout.form.width, 6030);
  EXPECT_DOUBLE_EQ(layout.label_font_points, 9.75);
}

TEST(AlertLayout, ALongCaptionWidensTheWindowAndEnlargesTheMessage)
{
  const QString long_caption(25, QLatin1Char('x'));
  const AlertLayout layout = alert_layout({QStringLiteral("Yes"), long_caption});
  // The 25-character caption adds 2500 to the form, the label and both boxes alike, and 2 points
  // to the font. The two buttons then share 8515, which is 4257.5 each.
  EXPECT_DOUBLE_EQ(layout.form.width, 6030 + 2500);
  EXPECT_DOUBLE_EQ(layout.label.width, 6015 + 2500);
  EXPECT_DOUBLE_EQ(layout.upper_box.width, 6015 + 2500);
  EXPECT_DOUBLE_EQ(layout.lower_box.width, 6015 + 2500);
  EXPECT_DOUBLE_EQ(layout.label_font_points, 9.75 + 2);
  EXPECT_DOUBLE_EQ(layout.buttons[1].geometry.width, (6015 + 2500) / 2.0);
}

TEST(AlertLayout, EmptyCaptionsHideTheirButtons)
{
  const QString long_caption(25, QLatin1Char('x'));
  // The long caption would widen the window as in the case before, but not behind an empty first
  // one.
  const AlertLayout layout = alert_layout({QString(), long_caption, QString()});
  EXPECT_FALSE(layout.buttons[0].visible);
  EXPECT_TRUE(layout.buttons[1].visible);
  EXPECT_FALSE(layout.buttons[2].visible);
  EXPECT_DOUBLE_EQ(layout.form.width, 6030) << "an empty first caption leaves the width";
}

TEST(ShowProgress, GrowsByATenthPastItsMaximum)
{
  TestContext t;
  // The first call starts the count at 0 and does not advance it. The 31st step after it passes
  // 30, so the maximum grows by 3 to 33.
  SHOW_PROGRESS(t.ctx, QStringLiteral("Preparing salary"), 30);
  for (int i = 0; i < 31; ++i)
    SHOW_PROGRESS(t.ctx, QStringLiteral("Preparing salary"), 30);
  EXPECT_EQ(t.ui->progress.maximum(), 33);
  EXPECT_EQ(t.ui->progress.value(), 31);
  // The caption "End" stops the counter and fills it up: the value jumps from 31 to the maximum of
  // 33.
  SHOW_PROGRESS(t.ctx, QStringLiteral("End"), 0);
  EXPECT_FALSE(t.ui->progress.running());
  EXPECT_EQ(t.ui->progress.value(), 33);
}

TEST(ProgressCounter, StartsAtThirtyAndGrowsSmallMaximaByOne)
{
  // Steps are the calls after the starting one. The growth is a tenth of the maximum but at least
  // 1: from 10, step 11 gives 11 and step 12 gives 12, while from 100, step 101 gives 110 at once.
  struct Case { const char* label; int maximum; int steps; int expected_max; int expected_value; };
  const Case cases[] = {
    {"no maximum means 30", 0, 30, 30, 30},
    {"negative maximum means 30", -5, 31, 33, 31},
    {"steps within the maximum", 10, 10, 10, 10},
    {"a maximum of 10 grows by 1", 10, 12, 12, 12},
    {"a maximum below 10 grows by 1", 5, 8, 8, 8},
    {"a maximum of 1", 1, 3, 3, 3},
    {"large maxima grow by a tenth", 100, 101, 110, 101},
  };
  for (const Case& c : cases) {
    ProgressCounter p;
    advance_progress(p, QStringLiteral("Work"), c.maximum);
    for (int i = 0; i < c.steps; ++i)
      advance_progress(p, QStringLiteral("Work"), c.maximum);
    EXPECT_EQ(p.maximum(), c.expected_max) << c.label;
    EXPECT_EQ(p.value(), c.expected_value) << c.label;
    // Whatever the growth, the value must not pass the maximum.
    EXPECT_LE(p.value(), p.maximum()) << c.label;
  }
}

TEST(ProgressCounter, EndLetsTheNextLoopStartAfresh)
{
  // One counter serves both loops. Without the "End" between them, the second loop would not start
  // at 0 with its own maximum of 50.
  ProgressCounter p;
  advance_progress(p, QStringLiteral("First"), 5);
  advance_progress(p, QStringLiteral("First"), 5);
  advance_progress(p, QStringLiteral("End"), 0);
  advance_progress(p, QStringLiteral("Second"), 50);
  EXPECT_TRUE(p.running());
  EXPECT_EQ(p.caption(), QStringLiteral("Second"));
  EXPECT_EQ(p.maximum(), 50);
  EXPECT_EQ(p.value(), 0);
}
