#pragma once

#include "employees/salary_revision.h"
#include "employees/windows/employee_companion_window.h"
#include "employees/salary_head_lists.h"

#include <memory>

class QComboBox;
class QDateEdit;

// "EMPLOYEE CHANGES": the salary revisions of one employee, the current one first, with an
// amount per fixed salary head and the cost-to-company totals. A new revision closes the current
// one; only the current one is edited or deleted; after either, the window names the paid months
// the revision's dates cover and the computed months the change marked for computing again.
class FRM_EMPLOYEE_CHANGE final : public EmployeeCompanionWindow {
  Q_OBJECT
public:
  FRM_EMPLOYEE_CHANGE(AppContext& ctx, std::shared_ptr<const SalaryHeadLists> heads);

  QGroupBox* FRAM_CHANGE;
  QDateEdit* dtp_CHGDATE;
  QDateEdit* DTP_WET;
  QComboBox* CMB_LOCATION;
  QComboBox* CMB_GRADE;
  QComboBox* cmb_LEVEL;
  QComboBox* cmb_DEPARTMENT;
  QComboBox* CMB_DESIGNATION;
  QLineEdit* TXT_REMARK;
  QGroupBox* FRAM_SALARY_STRUCTURE;
  QList<QLabel*> LBL;     // the print name of each head
  QList<QLineEdit*> TXT;  // the amount of each head
  // Monthly (index 0) and yearly (index 1) totals.
  QLabel* LBL_TOTAL_BASIC[2];
  QLabel* LBL_TOTAL_ALLOWANCES[2];
  QLabel* LBL_TOTAL_CONTRIBUTION[2];
  QLabel* LBL_TOTAL_SALARY[2];
  QLabel* LBL_TOTAL_REIMBURSEMENT[2];
  QLabel* LBL_TOTAL_PERK[2];
  QLabel* LBL_TOTAL_CTC[2];
  QLabel* LBL_CTC_0;

protected:
  QString list_sql() const override;
  void rows_loaded() override;
  void show_row(int row) override;
  QString row_locked(int row, bool deleting) const override;
  void start_entry(bool adding) override;
  Outcome save_entry(bool adding) override;
  Outcome delete_entry(int row) override;

private:
  QWidget* build_entry();
  // The entries of the posting's lists, read as the window loads.
  void load_posting_lists();
  QWidget* build_heads();
  QWidget* build_totals();
  void show_totals();
  void fill_posting(const QString& location, const QString& grade, const QString& level, const QString& department,
                    const QString& designation);
  // Names, once the revision was saved or deleted, the paid months from the month of the day shown
  // (or of the day the revision began before it was changed, `before`, when earlier) to the end
  // shown (or its end before, when later), which stay as they were paid, and the months of
  // `computed` (the employee's computed months before the change) that the change marked for
  // computing again.
  void tell_months(const QList<QDate>& computed, const std::optional<SalaryRevision>& before = std::nullopt);
  // The current revision as it was read, before it is changed.
  std::optional<SalaryRevision> revision_read(int rowpos) const;

  QList<FixedHead> heads_;
  QList<SalaryRevision> revisions_;
};
