/*
 * Ties loan requests and cash entries to their tables, and gives meaning to what a request row
 * stores as plain text. The six surety columns are handled as one list, in column order both ways.
 * A status is read by content: blank means pending, and approval is decided through same_status.
 */
#include "payroll/loan_records.h"

// Always six entries, empty ones included, so that an entry's position tells its column.
QStringList EmployeeLoan::sureties() const
{
  return {surety1_ecode, surety2_ecode, surety3_ecode, surety4_ecode, surety5_ecode, surety6_ecode};
}

void EmployeeLoan::set_sureties(const QStringList& codes)
{
  QString* members[] = {&surety1_ecode, &surety2_ecode, &surety3_ecode, &surety4_ecode, &surety5_ecode, &surety6_ecode};
  // value() gives an empty string past the end of the list: two codes fill the first two columns
  // and clear the other four, while a seventh code is ignored.
  for (int i = 0; i < 6; ++i)
    *members[i] = codes.value(i);
}

// Trimmed first, so a status padded with nothing but blanks still counts as pending.
bool EmployeeLoan::pending() const { return status.trimmed().isEmpty(); }

bool EmployeeLoan::approved() const { return same_status(status, loan_status::Approved); }

bool same_status(const QString& stored, const QString& status)
{
  QString s = stored;
  // Only blanks at the end are dropped, and only from the stored text: "APPROVED  " matches
  // "Approved", " Approved" does not. `status` must therefore come without trailing blanks.
  while (s.endsWith(u' '))
    s.chop(1);
  return s.compare(status, Qt::CaseInsensitive) == 0;
}

const db::RecordMap<EmployeeLoan>& employee_loan_map()
{
  // RECOVERED_AMOUNT is the one column listed as read-only, since it belongs to the payroll
  // engine; listing it as an ordinary column would let a saved request carry an old amount.
  static const db::RecordMap<EmployeeLoan> map = db::RecordMap<EmployeeLoan>(QStringLiteral("employee_loan"))
    .key("rowpos", &EmployeeLoan::rowpos)
    .column("company", &EmployeeLoan::company)
    .column("ecode", &EmployeeLoan::ecode)
    .column("loan_type", &EmployeeLoan::loan_type)
    .column("loan_field", &EmployeeLoan::loan_field)
    .column("loan_date", &EmployeeLoan::loan_date)
    .column("loan_required", &EmployeeLoan::loan_required)
    .column("reason", &EmployeeLoan::reason)
    .column("surety1_ecode", &EmployeeLoan::surety1_ecode)
    .column("surety2_ecode", &EmployeeLoan::surety2_ecode)
    .column("surety3_ecode", &EmployeeLoan::surety3_ecode)
    .column("surety4_ecode", &EmployeeLoan::surety4_ecode)
    .column("surety5_ecode", &EmployeeLoan::surety5_ecode)
    .column("surety6_ecode", &EmployeeLoan::surety6_ecode)
    .column("remark1_by", &EmployeeLoan::remark1_by)
    .column("remark2_by", &EmployeeLoan::remark2_by)
    .column("remark1", &EmployeeLoan::remark1)
    .column("remark2", &EmployeeLoan::remark2)
    .column("status", &EmployeeLoan::status)
    .column("hr_remark_by", &EmployeeLoan::hr_remark_by)
    .column("hr_remark", &EmployeeLoan::hr_remark)
    .column("loan_number", &EmployeeLoan::loan_number)
    .column("approval_date", &EmployeeLoan::approval_date)
    .column("approved1_by", &EmployeeLoan::approved1_by)
    .column("approved2_by", &EmployeeLoan::approved2_by)
    .column("loan_sanctioned", &EmployeeLoan::loan_sanctioned)
    .column("interest_pcnt", &EmployeeLoan::interest_pcnt)
    .column("recovery_months", &EmployeeLoan::recovery_months)
    .column("start_date", &EmployeeLoan::start_date)
    .column("previous_loan_amount", &EmployeeLoan::previous_loan_amount)
    .column("total_loan_amount", &EmployeeLoan::total_loan_amount)
    .read_only("recovered_amount", &EmployeeLoan::recovered_amount);
  return map;
}

const db::RecordMap<LoanCash>& loan_cash_map()
{
  // Built once, on the first call, and handed out by reference afterwards.
  static const db::RecordMap<LoanCash> map = db::RecordMap<LoanCash>(QStringLiteral("employee_loan_cash"))
    .key("rowpos", &LoanCash::rowpos)
    .column("company", &LoanCash::company)
    .column("ecode", &LoanCash::ecode)
    .column("loan_number", &LoanCash::loan_number)
    .column("rec_no", &LoanCash::rec_no)
    .column("rec_date", &LoanCash::rec_date)
    .column("type", &LoanCash::type)
    .column("rec_amount", &LoanCash::rec_amount)
    .column("remarks", &LoanCash::remarks)
    .column("euser", &LoanCash::euser)
    .column("edate", &LoanCash::edate)
    .column("esystem", &LoanCash::esystem);
  return map;
}
