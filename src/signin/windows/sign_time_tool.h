#pragma once

#include "common/self_sign_out.h"

// The sign-in's and sign-out's road to record_sign_time from a window: the write waits for the
// employee's month when another workstation is working it out, so it runs off the program's thread
// and a wait past the session's lock wait is told in words. True when written.
bool record_sign_time_from_window(AppContext& ctx, const SignTime& time);
