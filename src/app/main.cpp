#include "app/module_windows.h"
#include "common/app_context.h"
#include "common/windows/escaped_errors.h"
#include "common/windows/form_resizing.h"
#include "common/windows/program_application.h"
#include "common/windows/program_icon.h"
#include "common/windows/qt_services.h"
#include "common/window_registry.h"
#include "signin/windows/frm_login.h"

#include <QApplication>
#include <QTimer>

// The program starts at the sign-in window; it ends when the sign-in says so (Exit, "Sign Out",
// the third wrong password or an abandoned forced password change).
int main(int argc, char** argv)
{
  ProgramApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brimvaletta"));
  QApplication::setWindowIcon(program_icon());
  QApplication::setQuitOnLastWindowClosed(false);
  auto ctx = make_desktop_context();
  const EscapedErrorReport escaped_errors(*ctx);
  if (!ctx->logins.refusal().isEmpty()) {
    ctx->ui->message_box(ctx->logins.refusal(), msgbox::OkOnly | msgbox::Critical, QStringLiteral("Brimvaletta"));
    return 1;
  }

  // Menu items whose window this build does not have stay disabled.
  WindowRegistry registry;
  register_module_windows(registry);

  FRM_LOGIN login(*ctx, registry);
  QObject::connect(&login, &FRM_LOGIN::program_ended, &app, &QApplication::quit, Qt::QueuedConnection);
  login.show();
  CENTER_FORM(&login);
  QTimer::singleShot(0, &login, &FRM_LOGIN::activate);
  return QApplication::exec();
}
