// A month from an empty company to its salary slips and journal, through the windows that are
// there. Where a window of the road is not built yet, its work is done as that window would save
// it, and said so below: the salary structure (heads), the employee master (employees and their
// revisions), the attendance register (the days of the month) and the monthly data (keyed amounts).
#include "golden_file.h"
#include "slip_window_fixture.h"

#include "attendance/windows/frm_leave_master.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"
#include "pdf/pdf_checks.h"
#include "salary_documents/slip_run.h"
#include "support/result_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

class MonthEndToEnd : public SlipWindowTest {
protected:
  // The leave types through the leave master window, in force from 1 March 2025.
  void leave_types_in_window()
  {
    auto* w = open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER"));
    ASSERT_NE(w, nullptr);
    for (const auto& [description, code] : {std::pair{"PRESENT", "WRK"}, std::pair{"Week Day Off", "WDO"},
                                            std::pair{"Leave", "LOP"}, std::pair{"Casual", "CL"}}) {
      QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
      ASSERT_EQ(focused(), w->DTP_WEF);
      QTest::keyClicks(focused(), QStringLiteral("01"));
      press_enter();
      press_enter();
      press_enter();
      ASSERT_EQ(focused(), w->TXT_DESCRIPTION);
      QTest::keyClicks(focused(), QString::fromLatin1(description));
      press_enter();
      QTest::keyClicks(focused(), QString::fromLatin1(code));
      if (QLatin1String(code) == QLatin1String("CL"))
        screenshot(QStringLiteral("month_end_to_end_leave_type"));
      QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
      ASSERT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
    }
    QTest::mouseClick(w->BTN_Exit, Qt::LeftButton);
    settle();
  }

  // Stand-in for the attendance register: every day of March marked, Sundays off; Asha took a
  // casual leave on the 12th, Vinod a day without pay on the 18th.
  void attendance()
  {
    conn().exec(QStringLiteral(
      "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
      "SELECT 1, e, d::date, CASE WHEN EXTRACT(DOW FROM d) = 0 THEN 'WDO' "
      "WHEN e = 'E01' AND EXTRACT(DAY FROM d) = 12 THEN 'CL' "
      "WHEN e = 'E02' AND EXTRACT(DAY FROM d) = 18 THEN 'LOP' ELSE 'WRK' END, 0, '__:__', '__:__' "
      "FROM unnest(ARRAY['E01', 'E02', 'E03']) e, generate_series(DATE '2025-03-01', DATE '2025-03-31', INTERVAL '1 day') d"));
  }

  // Stand-in for the monthly data window: Asha's advance recovery of 1,500 keyed for March.
  void monthly_data()
  {
    const QList<SalaryHead> heads =
      LOAD_SALARY_STRUCTURE(conn(), 1, QDate(2025, 3, 1), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                            {}, {QStringLiteral("Loan")});
    ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(ctx(), QStringLiteral("E01"), heads, QDate(2025, 3, 1)));
    conn().exec(QStringLiteral("UPDATE employee_salary SET adv = 1500 WHERE ecode = 'E01' AND mth = '20250301'"));
  }

  QString net_pay(const QString& code)
  {
    return conn()
      .exec(QStringLiteral("SELECT to_char(basic + hra - pf - COALESCE(adv, 0), 'FM999999990.00') FROM employee_salary "
                           "WHERE ecode = $1"),
            {Value(code)})
      .text(0, 0);
  }
};

TEST_F(MonthEndToEnd, FromLeaveTypesToSlipsAndTheJournal)
{
  conn().exec(QStringLiteral("UPDATE brimvaletta SET leave_detail = 1, salary_slip_type = 'Horizontal x 3'"));
  leave_types_in_window();
  ASSERT_EQ(column_of(conn(), QStringLiteral("SELECT lcode FROM pay_leave_master ORDER BY seq")),
            (QStringList{QStringLiteral("WRK"), QStringLiteral("WDO"), QStringLiteral("LOP"), QStringLiteral("CL")}));

  // Stand-in for the salary structure window: the heads, and a keyed advance recovery.
  heads();
  head(QStringLiteral("ADV"), QStringLiteral("D"), [](SalaryHead& h) { h.col_name = QStringLiteral("ADVANCE"); });
  // Stand-in for the employee master: three employees with their salary revisions.
  employee(QStringLiteral("E01"), QStringLiteral("Asha"), QStringLiteral("Kulkarni"), QStringLiteral("ACCOUNTS"), 30000, 5000);
  employee(QStringLiteral("E02"), QStringLiteral("Vinod"), QStringLiteral("Patil"), QStringLiteral("WORKS"), 18600, 3100);
  employee(QStringLiteral("E03"), QStringLiteral("Meera (Jr)"), QStringLiteral("Joshi"), QStringLiteral("WORKS"), 12000, 0);
  attendance();
  monthly_data();

  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  screenshot(QStringLiteral("month_end_to_end_slip_window"));
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'\n').toStdString();
  ASSERT_EQ(w->last_run().slips, 3);

  // The month as the engine left it: Vinod's day without pay comes off his fixed heads.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, wrk, wdo, lop, cl, basic, hra, pf, adv, epf, calculated "
                                           "FROM employee_salary ORDER BY ecode")),
            (Rows{{"E01", "25", "5", "0", "1", "30000", "5000", "3600", "1500", "3900", "1"},
                  {"E02", "25", "5", "1", "0", "18000", "3000", "2160", "<null>", "2340", "1"},
                  {"E03", "26", "5", "0", "0", "12000", "0", "1440", "<null>", "1560", "1"}}));

  // The PDF: a sound file, with the names, heads, amounts and net pay in words.
  const QString pdf = slip_pdf_path(1);
  EXPECT_EQ(external_check_errors(pdf), QStringList());
  const QString text = extracted_text(pdf);
  for (const QString& expected :
       {QStringLiteral("Asha Kulkarni"), QStringLiteral("Vinod Patil"), QStringLiteral("Meera (Jr) Joshi"),
        QStringLiteral("BASIC"), QStringLiteral("HRA"), QStringLiteral("ADVANCE"), QStringLiteral("EMPLOYER PF"),
        QStringLiteral("Net Payable : ") + net_pay(QStringLiteral("E01")),
        QStringLiteral("Net Payable : ") + net_pay(QStringLiteral("E02")),
        QStringLiteral("Rupees Twenty Nine Thousand Nine Hundred Only"),
        QStringLiteral("Rupees Eighteen Thousand Eight Hundred Forty Only")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();

  // The journal: one voucher dated the month's last day whose debits and credits agree.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*), sum(debit), sum(credit) FROM ledger WHERE vctp = 'JVSAL' "
                                           "AND vcdt = '20250331' AND vcno = 20250331")),
            (Rows{{"9", "75800.00", "75800.00"}}));

  // The printer text, byte for byte.
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  QFile file(slip_text_path(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  expect_golden(file.readAll(), QStringLiteral("MONTH_END_TO_END.TXT"));
  screenshot(QStringLiteral("month_end_to_end_done"));
}

} // namespace
