#include "desktop_keys.h"

#include "common/app_context.h"
#include "common/windows/qt_services.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <deque>

namespace {

const QStringList kKeysAtABurstsPace{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("2")};

} // namespace

std::unique_ptr<QProcess> start_pressing_on_desktop(const QStringList& keys)
{
  auto xdotool = std::make_unique<QProcess>();
  xdotool->start(QStringLiteral("xdotool"), kKeysAtABurstsPace + keys);
  return xdotool;
}

void press_on_desktop(const QStringList& keys)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), kKeysAtABurstsPace + keys);
  // Waited for without the event loop: the program reads none of the keys meanwhile. xdotool ends
  // once the server has taken every key.
  ASSERT_TRUE(xdotool.waitForFinished(120000)) << "xdotool did not end";
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

void type_on_desktop_as_read(const QString& text)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("2")} + keys_of(text));
  ASSERT_TRUE(xdotool.waitForStarted()) << "xdotool did not start";
  ASSERT_TRUE(wait_until([&] { return xdotool.state() == QProcess::NotRunning; }, QStringLiteral("xdotool to end")));
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

QStringList keys_of(const QString& text)
{
  QStringList keys;
  for (const QChar c : text) {
    if (c == u'\n')
      keys << QStringLiteral("Return");
    else if (c == u' ')
      keys << QStringLiteral("space");
    else if (c == u'*')
      keys << QStringLiteral("asterisk");
    else if (c == u'.')
      keys << QStringLiteral("period");
    else
      keys << QString(c);
  }
  return keys;
}

void type_on_desktop(const QString& text)
{
  press_on_desktop(keys_of(text));
}

bool wait_until(const std::function<bool()>& reached, const QString& what)
{
  QDeadlineTimer deadline(60000);
  while (!reached()) {
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "waited a minute for " << what.toStdString();
      return false;
    }
    QTest::qWait(5);
  }
  return true;
}

bool has_keyboard(const QWidget* window)
{
  return window && QApplication::activeWindow() == window && window->windowHandle()
         && QGuiApplication::focusWindow() == window->windowHandle();
}

QWidget* question_with_keyboard(const QString& text)
{
  QWidget* up = QApplication::activeModalWidget();
  if (!up || !has_keyboard(up))
    return nullptr;
  for (const QLabel* label : up->findChildren<QLabel*>())
    if (label->text().contains(text))
      return up;
  return nullptr;
}

struct DesktopSteps::Impl {
  struct Step {
    QString what;
    std::function<bool()> state;
    std::function<void()> action;
  };
  std::deque<Step> steps;
  QTimer timer;
  bool acting = false;
};

DesktopSteps::DesktopSteps() : impl_(new Impl)
{
  impl_->timer.setInterval(10);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    if (impl_->acting || impl_->steps.empty() || !impl_->steps.front().state())
      return;
    const Impl::Step step = impl_->steps.front();
    impl_->steps.pop_front();
    impl_->acting = true;
    step.action();
    impl_->acting = false;
  });
  impl_->timer.start();
}

DesktopSteps::~DesktopSteps()
{
  delete impl_;
}

DesktopSteps& DesktopSteps::then(const QString& what, std::function<bool()> state, std::function<void()> action)
{
  impl_->steps.push_back({what, std::move(state), std::move(action)});
  return *this;
}

bool DesktopSteps::done() const
{
  return impl_->steps.empty() && !impl_->acting;
}

QString DesktopSteps::waiting_for() const
{
  return impl_->steps.empty() ? QString() : impl_->steps.front().what;
}

struct QuestionsSeen::Impl final : QObject {
  Impl() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->windowModality() != Qt::NonModal) {
        QStringList shown;
        for (const QLabel* label : w->findChildren<QLabel*>())
          if (!label->text().isEmpty())
            shown << label->text();
        texts << shown.join(u' ');
      }
    }
    return false;
  }
  QStringList texts;
};

QuestionsSeen::QuestionsSeen() : impl_(new Impl) {}
QuestionsSeen::~QuestionsSeen()
{
  delete impl_;
}
QStringList QuestionsSeen::texts() const
{
  return impl_->texts;
}

struct QuestionsClosed::Impl {
  QTimer timer;
};

QuestionsClosed::QuestionsClosed() : impl_(new Impl)
{
  QObject::connect(&impl_->timer, &QTimer::timeout, [] {
    if (QWidget* up = QApplication::activeModalWidget())
      up->close();
  });
  impl_->timer.start(50);
}

QuestionsClosed::~QuestionsClosed()
{
  delete impl_;
}

void ask_on_the_desktop(AppContext& ctx)
{
  ctx.ui = make_qt_user_interface();
}
