/*
 * Decides from the mode whether a message is spoken, shown or both, then passes the work to the
 * context's speech and user interface objects. Speech is optional and skipped when absent, but
 * ctx.ui must be set.
 */
#include "common/messages.h"

#include "common/app_context.h"
#include "db/value.h"

#include <cmath>

bool message_shows_box(int mode) { return mode == 1 || mode == 2; }

bool message_is_spoken(int mode, bool sound_on, bool kill_sound, const QString& app_name)
{
  if (kill_sound || app_name.isEmpty())
    return false;
  // Mode 3 and above is therefore spoken without a box.
  return mode >= 2 || sound_on;
}

int SHOW_MESSAGE(AppContext& ctx, int mode, const QString& prompt, const QString& buttons, const QString& spoken)
{
  if (message_is_spoken(mode, ctx.SOUND_ON, ctx.CHK_KillSound, ctx.APP_NAME) && ctx.speech)
    ctx.speech->speak(spoken.isEmpty() ? prompt : spoken);
  if (!message_shows_box(mode))
    return 0;
  // The fraction is cut off, not rounded: 4.9 becomes style 4.
  const int style =
    checked_whole<int>(std::trunc(leading_number(buttons.isEmpty() ? QStringLiteral("0") : buttons)));
  return ctx.ui->message_box(prompt, style, {});
}

void TIMED_POPUP(AppContext& ctx, const QString& text, int seconds, const QString& title)
{
  // A notice must close by itself: no wait means the shortest one.
  ctx.ui->timed_notice(text, seconds > 0 ? seconds : 1, title);
}

void SHOW_PROGRESS(AppContext& ctx, const QString& caption, int maximum)
{
  ctx.ui->show_progress(caption, maximum);
}
