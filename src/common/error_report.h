#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

struct AppContext;
class Recordset;

// The central report of run-time errors that a routine does not handle itself: it tells the user
// and writes the error into its own SYSTEM_LOG row. A few known errors are passed over or get a
// short message of their own.

// Error numbers with their own treatment.
namespace error_number {
inline const QString ResumeWithoutError = QStringLiteral("20");
inline const QString InvalidUseOfNull = QStringLiteral("94");
inline const QString InvalidProcedureCall = QStringLiteral("5");
inline const QString Overflow = QStringLiteral("6");
inline const QString DivisionByZero = QStringLiteral("11");
inline const QString InternalError = QStringLiteral("51");
inline const QString Spreadsheet = QStringLiteral("1004");
inline const QString StillProcessing = QStringLiteral("20520");
inline const QString ProviderFailure = QStringLiteral("-2147467259");
// A text the database cannot keep (one holding a NUL character): no fault of the program.
inline const QString TextNotKept = QStringLiteral("22021");
} // namespace error_number

// The program's name as the source of its own errors.
inline const QString kProgramName = QStringLiteral("Brimvaletta");

// An error as the report shows it. The number is a text: database errors carry their SQLSTATE
// (or the provider's number). An empty number (or "0") means no error.
struct ErrorInfo {
  QString number;
  QString description;
  QString source;
  int line = 0;
  bool connection_lost = false;
};

// An error raised with a number of its own (the program's numbered errors, such as 20520).
class NumberedError : public std::runtime_error {
public:
  NumberedError(QString number, const QString& description, QString source = kProgramName, int line = 0);
  const ErrorInfo& info() const { return info_; }

private:
  ErrorInfo info_;
};

// The report's view of an exception: NumberedError as it is; db::Error with its number (SQLSTATE
// or provider number, a lost connection included; 51 when it has neither) and "PostgreSQL" as source; invalid arguments
// and ranges as error 5, overflows as error 6, anything else as error 51, from the program. A null
// pointer gives no error.
ErrorInfo error_info(const std::exception_ptr& error);

// Reports the error: passes over 20 and 94, shows 1004, 22021 and 20520 with their own messages,
// reconnects and requeries the given recordset on -2147467259, and shows and logs any other. A
// lock wait run out or a deadlock broken (SQLSTATE 55P03, 40P01) is told in words
// (kept_out_message, naming `doing`) and not logged, being another workstation's work. A
// lost connection, no fault of the program, is told in words (connection_lost_message, naming
// `doing`, "working" when empty), so that the user learns that the work did not reach the database,
// and logged on a fresh connection; the given recordset is then read again on it. Never throws.
void ERROR_HANDLER(AppContext& ctx, const ErrorInfo& error, const QString& procedure_name = {}, Recordset* rs = nullptr,
                   const QString& doing = {});

// The same for the exception being handled; call it from a catch block. Outside one it does
// nothing, as there is no error pending.
void ERROR_HANDLER(AppContext& ctx, const QString& procedure_name = {}, Recordset* rs = nullptr,
                   const QString& doing = {});
