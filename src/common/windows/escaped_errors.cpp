#include "common/windows/escaped_errors.h"

#include "common/error_report.h"
#include "db/program_thread.h"

#include <QWidget>

#include <exception>
#include <utility>

namespace {

AppContext* reporting = nullptr;

// The receiver as the report names it: its window's name, and its own name or kind.
QString procedure_of(const QObject* receiver)
{
  const QString own = receiver->objectName().isEmpty() ? QString::fromLatin1(receiver->metaObject()->className())
                                                       : receiver->objectName();
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  if (!widget || widget->window() == widget || widget->window()->objectName().isEmpty())
    return own;
  return widget->window()->objectName() + u'.' + own;
}

// What the user was doing, as the report says it: working in the receiver's window, when it has a title.
QString doing_in(const QObject* receiver)
{
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  const QString title = widget ? widget->window()->windowTitle() : QString();
  return title.isEmpty() ? QString() : QStringLiteral("working in \"%1\"").arg(title);
}

} // namespace

EscapedErrorReport::EscapedErrorReport(AppContext& ctx) : before_(std::exchange(reporting, &ctx)) {}

EscapedErrorReport::~EscapedErrorReport()
{
  reporting = before_;
}

void tell_escaped_error(const QObject* receiver) noexcept
{
  const std::exception_ptr error = std::current_exception();
  const ErrorInfo info = error_info(error);
  const QString procedure = procedure_of(receiver);
  db::program_thread_fault(QStringLiteral("an error escaped the handler of %1: %2").arg(procedure, info.description));
  if (reporting)
    ERROR_HANDLER(*reporting, info, procedure, nullptr, doing_in(receiver));
}
