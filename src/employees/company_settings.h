#pragma once

#include "db/db_connection.h"

#include <QString>

// The settings of the company row that the employee windows follow.
struct CompanySettings {
  bool numeric_codes = false;  // AUTO_EMP_CODE: code fields take only the keys of a number
  bool accounts_control = false; // AC_CONTROL set: the employee's account lists are open
  QString currency;            // the company currency
  QString country;             // COMP_COUNTRY, offered for a blank nationality
  double pf_pcnt = 0;          // PF_PCNT + EPS_PCNT
  double employee_esi_pcnt = 0;
  double employer_esi_pcnt = 0;
};

// The company's row; a missing row or setting counts as not set (0, empty).
CompanySettings company_settings(db::Connection& conn, int company);
