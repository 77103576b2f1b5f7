/*
 * Turns the PARAMETER rows of TYPE "LOAN" into LoanType records, and works out from such records
 * the fields the status report offers and the message for a refused type. read_loan_types hands
 * each row to make_loan_type, which settles the loan field and merge mark from the nature word and
 * LINE2. Nothing is kept between calls: the caller holds the list.
 */
#include "loans/loan_types.h"

#include "common/lookup_entry.h"

#include <algorithm>

QString loan_nature_word(const QString& line1) { return line1.left(7).trimmed(); }

LoanType make_loan_type(const QString& description, const QString& code, const QString& line1,
                        const std::optional<QString>& line2)
{
  LoanType t{description, code, loan_nature_word(line1), line2, {}, false};
  if (t.nature == QLatin1String("GRANT")) {
    t.field = kGrantField;
    return t;
  }
  // An empty word is a part of any text, so a type without a nature counts as a loan.
  const bool loan_like = QStringLiteral("ADVANCE,LOAN").contains(t.nature);
  // A Null LINE2 puts an advance or loan in the merged field without marking it as merging; the
  // mark needs the exact text of kMergeInLoan.
  t.field = loan_like && line2 && *line2 != kMergeInLoan ? code : kMergedField;
  t.merges = line2 && *line2 == kMergeInLoan;
  return t;
}

QList<LoanType> read_loan_types(db::Connection& conn)
{
  const db::Result r = conn.exec(QStringLiteral(
    "SELECT description, abvr, line1, line2 FROM parameter WHERE upper(type) = 'LOAN' ORDER BY description, rowpos"));
  // A Null LINE2 means something apart from an empty one, and the record keeps no Null text.
  const int line2_at = r.column_index(QStringLiteral("line2"));
  const QList<LookupEntry> entries = lookup_entry_map().read(r);
  QList<LoanType> types;
  // One row number serves both the entries and the result, so the Null test relies on the two
  // having the same order.
  for (int row = 0; row < entries.size(); ++row) {
    const LookupEntry& e = entries[row];
    types << make_loan_type(e.description, e.abvr, e.line1,
                            r.is_null(row, line2_at) ? std::nullopt : std::optional<QString>(e.line2));
  }
  return types;
}

QStringList status_report_fields(const QList<LoanType>& types)
{
  QStringList fields{QStringLiteral("ADVANCE"), kGrantField, kMergedField};
  for (const LoanType& t : types) {
    const bool listed = std::any_of(fields.cbegin(), fields.cend(), [&](const QString& f) {
      // The comparison runs one way: a code "LOA" is covered by "LOAN" and dropped, while "LOAN2"
      // is added. An empty code begins any text, so it is never added.
      return f.startsWith(t.code, Qt::CaseInsensitive);
    });
    const bool own_column = t.nature == QLatin1String("ADVANCE") || t.nature == QLatin1String("GRANT")
                            || (t.nature == QLatin1String("LOAN") && t.recovery == kSeparateLoan);
    if (!listed && own_column)
      fields << t.code;
  }
  return fields;
}

QString loan_type_refusal(const QList<LoanType>& types)
{
  if (types.isEmpty())
    return QStringLiteral("Invalid Selection: the company has no Loan Type yet. Loan types are kept in the list "
                          "\"Loans & Advances\" under System > Parameter.");
  return QStringLiteral("Invalid Selection: choose the Loan Type from its list.");
}
