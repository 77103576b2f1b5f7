#include "common/windows/busy_wait.h"

#include "common/services.h"

#include <QCursor>
#include <QGuiApplication>

BusyWait::BusyWait(UserInterface& ui, const QString& what) : ui_(ui)
{
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ui_.wait_begins(what);
}

BusyWait::~BusyWait()
{
  ui_.wait_ends();
  QGuiApplication::restoreOverrideCursor();
}
