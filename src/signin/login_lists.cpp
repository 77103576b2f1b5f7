/*
 * Chooses which of the installation's login pairs serve a company number and lays them out as
 * three lists kept in step: the same index in each gives one server's login, password and place.
 */
#include "signin/login_lists.h"

#include "common/app_context.h"
#include "common/company_numbers.h"

QList<PairChoice> company_login_pairs(int company)
{
  if (company == 9002)
    return {{5, "CLOUD"}, {5, "LOCAL"}, {5, "OFFICE"}};
  if (several_login_sites(company)) {
    int cloud = 3;
    if (company > 9600)
      cloud = 2;
    else if (company == 501)
      cloud = 4;
    else if (company == 9003)
      cloud = 1;
    else if (company == 9009)
      cloud = 6;
    return {{cloud, "CLOUD"}, {company == 9003 ? 1 : 6, "LOCAL"}, {7, "OFFICE"}};
  }
  // Numbers 1000 to 1010 also meet the next test, so this range must come first.
  if (company >= 1000 && company <= 1010)
    return {{6, "LAN"}};
  if (company >= 101)
    return {{3, "CLOUD"}};
  return {};
}

LoginLists company_login_lists(const AppContext& ctx, int company)
{
  LoginLists lists;
  for (const PairChoice& choice : company_login_pairs(company)) {
    const LoginPair pair = ctx.logins.pair(choice.pair);
    lists.names << pair.login;
    lists.passwords << pair.password;
    lists.places << QString::fromLatin1(choice.place);
  }
  return lists;
}
