#pragma once

#include <QString>

struct AppContext;

// The government GST portals, opened in the user's web browser, and the GST set-up of the company.

// What the desktop answers, in the terms of the shell the callers were written for: above 32 when
// the page was handed to the browser.
inline constexpr long kPageOpened = 42;
inline constexpr long kPageNotOpened = 31;

// Opens the address (empty: the e-way-bill portal's login page) with "?param1=" and "&param2="
// and the URL-encoded parameters appended (a second parameter without a first is left out). Only
// http and https addresses are opened; any other is refused with a message. The final address is
// handed back in `address`.
long OPEN_WEB_PAGE(AppContext& ctx, QString& address, const QString& first, const QString& second);
// The same with the e-invoice portal's home page as the default address.
long OPEN_EINVOICE_PAGE(AppContext& ctx, QString& address, const QString& first, const QString& second);

// The GST state codes of the two parties of a document from the states list (PARAMETER type U,
// LINE1 by state name; a listed state without a code gives "0"). A party whose state is not listed
// keeps the code passed in; when one party has a code the other takes it, and when neither has,
// both take the code of the company's state (COMP_STATE), or stay empty.
void RESOLVE_STATE_CODES(AppContext& ctx, QString& first_party, QString& second_party, QString& first_code,
                         QString& second_code, const QString& first_state, const QString& second_state);

// True when the company's state, its GST number and every state's code are set. Gives Rajasthan
// its code 08 when it lacks one. Otherwise shows what is missing in one message and gives False.
bool CHECK_GST_DATA(AppContext& ctx);
