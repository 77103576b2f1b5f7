#pragma once

#include <QStringList>

struct AppContext;

// The database logins of the installation come from DATA/logins.conf (pairs 1 to 7); the lists
// below only say which pair serves which company and server place.

inline constexpr int kStartupLoginPairs = 7;

// Login lists for OPEN_CONNECTION: entry 0 the cloud server, 1 a local one, 2 an office one (a
// one-entry list serves every place).
struct LoginLists {
  QStringList names;
  QStringList passwords;
  QStringList places;
};

// The pair numbers and places that serve a company number (empty for company 100).
struct PairChoice {
  int pair;
  const char* place;
};
QList<PairChoice> company_login_pairs(int company);

// The lists for a company, filled from the installation's pairs.
LoginLists company_login_lists(const AppContext& ctx, int company);
