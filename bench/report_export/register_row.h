#pragma once

#include <QString>

#include <cmath>

// What the register shows of the salary row of one employee and month the benchmark hands to its
// writer: the row's own figures and those the register works out from them.
struct RegisterPay {
  QString code;
  QString name;
  QString guardian;
  double wrk = 0;
  double lop = 0;
  double basic = 0;
  double hra = 0;
  double pf = 0;
  double ptax = 0;
  // Basic and house rent (the gross, actual and payable alike), less provident fund and
  // professional tax, as the register works them.
  double gross() const { return basic + hra; }
  double deductions() const { return pf + ptax; }
  double net() const { return gross() - deductions(); }
};

inline RegisterPay register_pay(int employee, int month)
{
  RegisterPay pay;
  pay.code = QStringLiteral("E%1").arg(employee, 5, 10, QLatin1Char('0'));
  pay.name = QStringLiteral("Employee Name %1").arg(employee);
  pay.guardian = QStringLiteral("Guardian %1").arg(employee);
  pay.wrk = 26.0 + (employee + month) % 5;
  pay.lop = employee % 3;
  pay.basic = 9000 + (employee % 97) * 125.5;
  pay.hra = pay.basic * 0.4;
  pay.pf = (employee % 13 == 0) ? pay.basic * 1.2 : pay.basic * 0.12;
  pay.ptax = 200;
  return pay;
}

// An amount as the register prints it, to the paisa.
inline double to_paisa(double amount)
{
  return std::round(amount * 100) / 100;
}
