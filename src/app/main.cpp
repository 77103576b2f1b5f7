#include "common/app_context.h"
#include "common/qt_services.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QLabel>

// Until the sign-in window exists the program shows the data sources this workstation knows.
int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brimvaletta"));
  auto ctx = make_desktop_context();

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Brimvaletta"));
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel(QStringLiteral("Data sources in %1:").arg(install_path(QStringLiteral("DATA/pg_service.conf"))), central));
  auto* list = new QListWidget(central);
  list->setObjectName(QStringLiteral("LST_DATA_SOURCES"));
  list->addItems(ctx->data_sources.names());
  layout->addWidget(list);
  window.setCentralWidget(central);
  window.resize(640, 400);
  window.show();
  return QApplication::exec();
}
