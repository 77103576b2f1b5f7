#pragma once

#include "db/db_connection.h"
#include "db/recordset.h"
#include "payroll/salary_head.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// What the salary structure window needs beyond defining, changing and deleting heads: the lists
// it offers, the ready-made procedure calls, and the test of a formula when its field is left.

// The position of a type letter in the type list ("A" 0, "B" 1, "C" 2, "E" 3, "D" 4, "X" 5), -1
// for anything else; the letter of a type caption in any letter case, empty for anything else.
int head_type_position(const QString& letter);
QString head_type_letter(const QString& caption);
// The type captions in the order of the list.
QStringList head_type_captions();

// The company's heads in the order of the window's list (type, sequence, start of validity): start,
// end, type caption, sequence, nature, name and print name shown, the key after them.
inline constexpr int kStructureListShownColumns = 7;
Recordset salary_structure_list(db::Connection& conn, int company);

// An account a head may post to: the payable and contra accounts are taken from the accounts of
// the salary, payable and employee groups, by name.
struct AccountChoice {
  QString code;
  QString name;
};
QList<AccountChoice> salary_head_accounts(db::Connection& conn);

// The ready-made procedure calls offered for a formula head.
inline const QString kSlabProcedure = QStringLiteral(
  "PAY_SLAB_SP @Company,@SalaryDate,@SalaryHead,@SALARY,@AgeMoreThan,@DependentsLessThan,@Married");
inline const QString kSlabFormula =
  QStringLiteral("((ISNULL(BASIC,0)+ISNULL(HRA,0)-SALARY_FROM) *(CAST(PERCENTAGE AS FLOAT)/100))+ISNULL(ADDL_AMT,0)");
inline const QString kNightShiftProcedure = QStringLiteral("NIGHT_SHIFT_COUNT  @Company,@EmployeeCode,@FromDate,@ToDate,@Time");

// The formula fields that are tried against the database when they are left.
enum class FormulaField { Query, Calcval, Calcmethod };

// Tries the field of the head (as typed, not yet saved) the way the salary run will use it: the
// head's statement as the engine builds it for its type, with the engine's own placeholders
// filled with test values (the company, the current month, a salary of 10000000), once over a row
// of Nulls; the base expression of a tax slab on its own. It runs under the company login inside
// a read-only transaction that is rolled back, with a statement time-out, so a formula can change
// nothing and cannot hang the window. Empty when it runs, or when the field is empty; else the
// database's message. The connection must not be inside a transaction.
QString formula_test_problem(AppContext& ctx, const SalaryHead& head, FormulaField field);

// Why a Formula Based head cannot be saved as it stands, in the words of the window's fields: its
// amount is worked out from "Salary Payment Calculation Formula", or from the stored procedure
// named above it (a tax slab's procedure fills the payment formula, which it then needs as well);
// the "Actual Calculation Formula" is only a tax slab's taxable salary, which works out no amount.
// Empty when it can (and for heads that are not formula based, or of a type never computed).
QString formula_field_problem(const SalaryHead& head);

// The question after a failed test: Yes accepts the text as it is.
QString formula_test_question(FormulaField field, const QString& problem);
