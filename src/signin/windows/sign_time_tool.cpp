/*
 * Runs the attendance write through run_tool, its caption chosen by time.out; an empty result
 * counts as not written.
 */
#include "signin/windows/sign_time_tool.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"

bool record_sign_time_from_window(AppContext& ctx, const SignTime& time)
{
  const std::optional<bool> written = run_tool(
    ctx, time.out ? QStringLiteral("Recording the sign-out") : QStringLiteral("Recording the sign-in"),
    another_workstation_message(QStringLiteral("the attendance of %1").arg(time.ecode)), &record_sign_time, time);
  return written.value_or(false);
}
