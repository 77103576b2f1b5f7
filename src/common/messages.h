#pragma once

#include <QString>

struct AppContext;

// How the system talks to the user: a message box that can also speak, a notice that closes
// itself and the progress of a long loop (the window of caller-captioned buttons is ctx.ui->choose).
// Everything goes through ctx.ui and ctx.speech, so tests script the answers.

// Whether a message of this mode shows a box (modes 1 and 2) and whether it is spoken: never with
// "Kill Sound" ticked or without an application name; else modes 2 and above always, the others
// only when sound is on.
bool message_shows_box(int mode);
bool message_is_spoken(int mode, bool sound_on, bool kill_sound, const QString& app_name);

// Speaks `spoken` (the prompt when it is empty) when the mode says so, then shows the box with the
// button style written as a number ("" for 0). Returns the button pressed, 0 when no box is shown.
int SHOW_MESSAGE(AppContext& ctx, int mode, const QString& prompt, const QString& buttons = {},
                 const QString& spoken = {});

// A notice with an OK button that closes itself after `seconds` (at least one).
void TIMED_POPUP(AppContext& ctx, const QString& text, int seconds, const QString& title);

// The first call of a loop shows the progress window with the caption and maximum (30 when not
// above 0), each later call steps it, "End" closes it.
void SHOW_PROGRESS(AppContext& ctx, const QString& caption, int maximum);
