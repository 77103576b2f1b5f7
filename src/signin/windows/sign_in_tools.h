#pragma once

#include "signin/company_choice.h"
#include "signin/user_check.h"

// The sign-in's writes from its window, each on a connection of its own (run_tool), so that the
// program's thread only reads while it delivers the sign-in's keys and clicks: what opening the
// company writes, and a password stored anew in the hashed form. A wait past the session's lock wait
// (another workstation holding the company row, say) is told in words. True when written.
bool write_company_opening_from_window(AppContext& ctx, const CompanyOpening& opening);
bool store_password_hash_from_window(AppContext& ctx, const StoredPassword& stored);
