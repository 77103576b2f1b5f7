/*
 * Runs the sign-in's two writes through run_tool and reduces what comes back to a plain yes or no
 * for the sign-in window.
 */
#include "signin/windows/sign_in_tools.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"

bool write_company_opening_from_window(AppContext& ctx, const CompanyOpening& opening)
{
  const std::optional<bool> written = run_tool(ctx, QStringLiteral("Opening the company"),
                                               another_workstation_message(QStringLiteral("the company's settings")),
                                               &write_company_opening, opening);
  // run_tool gives an optional: an empty one means the write brought back no answer, and it counts
  // as not written, just like false.
  return written.value_or(false);
}

bool store_password_hash_from_window(AppContext& ctx, const StoredPassword& stored)
{
  const std::optional<bool> written = run_tool(ctx, QStringLiteral("Storing the password"),
                                               another_workstation_message(
                                                 QStringLiteral("the rights of %1").arg(stored.user_name)),
                                               &store_password_hash, stored);
  return written.value_or(false);
}
