#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "loans/loan_employees.h"
#include "loans/loan_pdf.h"
#include "loans/loan_sanction.h"
#include "loans/loan_types.h"
#include "loans/loan_window_mode.h"
#include "payroll/loan_records.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The loan window: requests entered and changed (requisition), decided and sanctioned (approval),
// paid out and repaid (cash), each in the mode of the menu item that opened it, with the chosen
// employee's loans, the shown loan's cash rows, and the slip and receipt printed as PDF files.
class FRM_EMPLOYEE_LOAN_REQUISITION final : public EntryWindow {
  Q_OBJECT
public:
  FRM_EMPLOYEE_LOAN_REQUISITION(AppContext& ctx, LoanMode mode);

  LoanMode loan_mode() const { return mode_; }

  // Identity and the employee's loans.
  QGroupBox* FRAM_ID;
  QLabel* LBL_LOAN_NUMBER;
  QLineEdit* txt_Ecode;
  QComboBox* DC_NAME;
  QLabel *LBL_DESIG, *LBL_CATEGORY, *LBL_DEPARTMENT, *LBL_LOCATION;
  QLabel *LBL_BASIC, *LBL_OS;
  RecordsetGrid* DBG_DETAIL;
  // Requisition.
  QGroupBox* FRAM_BTN;
  QPushButton *BTN_Add, *BTN_Edit, *BTN_Delete, *BTN_Cancel, *BTN_PRINT, *BTN_EXIT;
  QGroupBox* FRAM_DETAILS;
  QComboBox* CMB_LOAN_TYPE;
  QDateEdit* DTP_LOAN_DATE;
  QLineEdit* TXT_LOAN_REQUIRED;
  QLineEdit* TXT_REASON;
  QList<QComboBox*> DCMB_SURETY;
  QList<QComboBox*> DCMB_REMARK_BY;
  QList<QLineEdit*> TXT_REMARK;
  QPushButton *BTN_UPDATE, *BTN_ABORT;
  // Approval and sanction.
  QGroupBox* FRAM_STATUS;
  QComboBox* DCMB_PENDING;
  QGroupBox* FRAM_APPROVAL;
  QList<QRadioButton*> OPT_APPROVE;
  QComboBox* DCMB_HR_REMARK_BY;
  QLineEdit* TXT_HR_REMARK;
  QLineEdit* TXT_LOAN_NUMBER;
  QDateEdit* DTP_APPROVAL_DATE;
  QList<QComboBox*> DCMB_APPROVED_BY;
  QGroupBox* FRAM_SANCTIONED;
  QLineEdit *TXT_LOAN_SANCTIONED, *TXT_INTEREST, *TXT_INSTALLEMENTS;
  QDateEdit* DTP_DEDUCT_FROM;
  QLineEdit *TXT_CURRENT_LOAN, *TXT_OS, *TXT_TOTAL, *TXT_MONTHLY_INSTALLEMENT, *TXT_LOAN_BALANCE;
  QPushButton *BTN_LA_SAVE, *BTN_LA_ABORT;
  // Payments and receipts.
  QGroupBox* FRAM_CASH_RECOVERY;
  QComboBox* DCMB_CASH;
  RecordsetGrid* DBG_CASH;
  QPushButton *BTN_CASH_ADD, *BTN_CASH_ABORT;
  QGroupBox* FRAM_CASH_DATA;
  QComboBox* CMB_CASH;
  QDateEdit* DTP_CASH;
  QList<QLineEdit*> TXT_CASH;
  QPushButton* BTN_CASH_SAVE;

  // The slip of the shown loan, after asking "Print Loant Slip ?" when `ask`; then the mode's abort.
  void PRINT_LOAN_SLIP(bool ask);

private:
  // Building (frm_employee_loan_requisition.cpp).
  void build();
  void build_identity();
  void build_details();
  void build_approval();
  void build_cash();
  void lay_out();
  void lay_out_identity();
  void lay_out_details();
  void lay_out_status();
  void lay_out_cash();
  void load();
  void wire_checks();

  // The employee and the shown loan (loan_window_display.cpp).
  void select_employee(const QString& ecode);
  void show_loan();
  void show_cash_rows();
  void CLEAR_LOAN_FIELDS();
  // Empties the fields that show a request, as CLEAR_LOAN_FIELDS does.
  void clear_request_fields();
  const EmployeeLoan* shown_loan() const;
  const LoanType* type_of_code(const QString& code) const;
  const LoanType* chosen_type() const;
  QString person_text(const QString& ecode) const;
  void requisition_stage(RequisitionStage stage);
  DocumentEmployee document_employee() const;
  // The employee chosen in a list of braced names; none (after saying why) when the list is empty
  // or holds no such name.
  const LoanEmployee* chosen_in(const QList<LoanEmployee>& list, QComboBox* box, const QString& empty_message);
  // Shows the check's message and takes its replacement value; true when the field may be left.
  bool checked(const FieldCheck& check, QLineEdit* box);
  bool refused(LoanAction action);

  // Requisition (loan_window_requisition.cpp).
  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Delete_Click();
  void BTN_UPDATE_Click();
  void BTN_ABORT_Click();
  void BTN_PRINT_Click();
  bool code_check();
  bool name_check();
  bool loan_type_check();
  bool people_check(const QList<QComboBox*>& boxes, QComboBox* box, const QString& repeat_message);
  std::optional<QStringList> people_codes(const QList<QComboBox*>& boxes);

  // Approval (loan_window_approval.cpp).
  bool pending_check();
  void decision_defaults();
  bool sanctioned_check();
  bool interest_check();
  bool instalments_check();
  bool deduct_from_check();
  void CALC_LOAN_SANCTION();
  void BTN_LA_SAVE_Click();
  void BTN_LA_ABORT_Click();

  // Cash (loan_window_cash.cpp).
  bool cash_employee_check();
  void cash_button_caption(bool clicked);
  void BTN_CASH_ADD_Click();
  bool cash_type_check();
  bool cash_date_check();
  bool cash_amount_check();
  bool cash_remarks_check();
  void BTN_CASH_SAVE_Click();
  void BTN_CASH_ABORT_Click();
  void PRINT_LOAN_RECEIPT();

  void abort_mode();

  LoanMode mode_;
  LoanModeLayout layout_;
  QList<LoanType> LOAN_TYPES;
  QList<LoanEmployee> everyone_, people_, pending_, outstanding_;
  QList<EmployeeLoan> loans_;     // the history grid's rows, in its order
  Recordset history_;
  Recordset cash_;
  bool ADD_MODE = false;
  QString CASH_MODE;
  bool cash_reprints_ = false; // the cash button reprints the chosen receipt instead of adding
  LoanDocumentPrinter printer_;
};
