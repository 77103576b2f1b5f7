#pragma once

#include "db/db_connection.h"
#include "payroll/loan_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds of loan a company offers: PARAMETER rows of TYPE "LOAN" kept by the lookup-list editor.
// A type decides the salary column through which its loans are recovered (the loan field) and
// whether a new loan takes over the outstanding of the older ones.

struct LoanType {
  QString description;              // the name shown in the loan-type lists
  QString code;                     // ABVR, stored in LOAN_TYPE
  QString nature;                   // the nature word: the first seven characters of LINE1, trimmed
  std::optional<QString> recovery;  // LINE2: "MERGE IN LOAN", "SHOW AS SEPERATE LOAN" or Null
  QString field;                    // LOAN_FIELD of its loans
  bool merges = false;
};

inline const QString kMergeInLoan = QStringLiteral("MERGE IN LOAN");
inline const QString kSeparateLoan = QStringLiteral("SHOW AS SEPERATE LOAN");

// The nature word of a LINE1 text ("LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)" gives "LOAN").
QString loan_nature_word(const QString& line1);

// A type with its loan field and merge mark worked out: a grant is recovered through "GRANT" and
// never merges; an advance or loan shown as a separate loan through its own code; everything else
// through "LOAN", merging when LINE2 says so.
LoanType make_loan_type(const QString& description, const QString& code, const QString& line1,
                        const std::optional<QString>& line2);

// The company's loan types in name order.
QList<LoanType> read_loan_types(db::Connection& conn);

// Why the loan type of a request is refused: it names the field, and, when the company has no loan
// type yet, where loan types are kept.
QString loan_type_refusal(const QList<LoanType>& types);

// The loan fields the status report offers: "ADVANCE", "GRANT" and "LOAN", then the code of each
// advance, grant or separately shown loan type that no entry already equals or begins with
// (letter case aside).
QStringList status_report_fields(const QList<LoanType>& types);
