/*
 * Implements the program's service interfaces on the real desktop: boxes and progress windows
 * through Qt, files and printing through other programs, and the clock, machine and speech through
 * the system. The classes stay private to this code; callers get them from the factory functions
 * as their interfaces, or all together in a filled AppContext. The questions to the user are
 * modal: each runs an event loop of its own and returns only once it is answered or closed, so
 * other handlers may run meanwhile.
 */
#include "common/windows/qt_services.h"

#include "common/app_context.h"
#include "common/windows/frm_alert.h"
#include "common/windows/frm_progressbar.h"
#include "common/windows/wait_window.h"
#include "common/windows/web_translator.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#ifdef BRIM_HAVE_SPEECH
#include <QTextToSpeech>
#endif

#include <unistd.h>

namespace {

// Room the desktop's title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleBarExtras = 160;

// A box as narrow as a short message would have its title cut by the desktop's title bar: the box
// is made wide enough for the whole title.
void fit_title(QMessageBox& box)
{
  // A box laid out in some other way is left at its own width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid)
    return;
  QFont title_font = box.font();
  // Measured in bold, so that a desktop drawing its titles in bold still has room.
  title_font.setBold(true);
  const int wanted = QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  // An empty spacer of no height, in a new row across all columns, forces the width without moving
  // anything. A title 300 pixels wide asks for 460. The title must be set before this is called.
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// A box the user must answer in the middle of a wait shows the ordinary pointer over it, not the
// busy one; the wait's pointer comes back when the box is answered.
class OrdinaryPointer {
public:
  // Qt keeps override cursors on a stack: the arrow is pushed only over a waiting pointer, and the
  // destructor pops only what was pushed here. Outside a wait neither does anything.
  OrdinaryPointer() : waiting_(QGuiApplication::overrideCursor() != nullptr)
  {
    if (waiting_)
      QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~OrdinaryPointer()
  {
    if (waiting_)
      QGuiApplication::restoreOverrideCursor();
  }
  OrdinaryPointer(const OrdinaryPointer&) = delete;
  OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

private:
  // Fixed at construction, so that push and pop stay paired whatever the pointer is by the end.
  bool waiting_;
};

// The progress window exists only while a counted loop runs; the wait window's object lives as
// long as this one.
class QtUserInterface final : public UserInterface {
public:
  explicit QtUserInterface(std::chrono::milliseconds wait_window_after) : wait_window_(wait_window_after) {}

  int message_box(const QString& prompt, int style, const QString& title) override
  {
    const OrdinaryPointer pointer;
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setText(prompt);
    // The style packs several choices into one number: these bits pick the icon, others the button
    // set and the default button. An unlisted value shows no icon.
    switch (style & 0x70) {
    case msgbox::Critical: box.setIcon(QMessageBox::Critical); break;
    case msgbox::Question: box.setIcon(QMessageBox::Question); break;
    case msgbox::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case msgbox::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice { const char* caption; int answer; QMessageBox::ButtonRole role; };
    // Indexed by the button set's number; the order inside a set is also what the default button's
    // number counts.
    static const std::vector<std::vector<Choice>> sets = {
      {{"OK", msgbox::Ok, QMessageBox::AcceptRole}},
      {{"OK", msgbox::Ok, QMessageBox::AcceptRole}, {"Cancel", msgbox::Cancel, QMessageBox::RejectRole}},
      {{"&Abort", msgbox::Abort, QMessageBox::RejectRole}, {"&Retry", msgbox::Retry, QMessageBox::AcceptRole},
       {"&Ignore", msgbox::Ignore, QMessageBox::AcceptRole}},
      {{"&Yes", msgbox::Yes, QMessageBox::YesRole}, {"&No", msgbox::No, QMessageBox::NoRole},
       {"Cancel", msgbox::Cancel, QMessageBox::RejectRole}},
      {{"&Yes", msgbox::Yes, QMessageBox::YesRole}, {"&No", msgbox::No, QMessageBox::NoRole}},
      {{"&Retry", msgbox::Retry, QMessageBox::AcceptRole}, {"Cancel", msgbox::Cancel, QMessageBox::RejectRole}},
    };
    // A set number of 6 or more falls back to the single OK button.
    const int set = msgbox::button_set(style) < 6 ? msgbox::button_set(style) : 0;
    // Counts from 0: 0x100 gives 1, which in the Yes, No, Cancel set is No. A number past the
    // set's last button matches none, and Qt is left to choose the default.
    const int default_index = (style & 0x300) >> 8;
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (size_t i = 0; i < sets[set].size(); ++i) {
      const Choice& c = sets[set][i];
      QPushButton* b = box.addButton(QString::fromLatin1(c.caption), c.role);
      buttons.emplace_back(b, c.answer);
      if (static_cast<int>(i) == default_index)
        box.setDefaultButton(b);
    }
    fit_title(box);
    box.exec();
    // The answer is found by the button itself, since exec's own result does not give these answer
    // numbers.
    for (const auto& [button, answer] : buttons)
      if (box.clickedButton() == button)
        return answer;
    // Reached when the box ended without one of the set's buttons being recorded as clicked.
    return msgbox::cancel_answer(style);
  }

  std::optional<QString> choose_file(const QString& title, const QString& folder, const QString& filter) override
  {
    const OrdinaryPointer pointer;
    const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
    // The dialog gives an empty name when cancelled; callers see that as no value.
    if (file.isEmpty())
      return std::nullopt;
    return file;
  }

  std::optional<QString> ask_input(const QString& prompt, const QString& title, const QString& default_text) override
  {
    const OrdinaryPointer pointer;
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, default_text, &ok);
    // Only the flag tells a cancelled box from an empty text that was accepted, which is a valid
    // answer.
    if (!ok)
      return std::nullopt;
    return text;
  }

  void timed_notice(const QString& text, int seconds, const QString& title) override
  {
    const OrdinaryPointer pointer;
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    // The box is the timer's context object: if the user answers first, the box is destroyed on
    // return and the timer never fires into it. The timer runs during exec, whose event loop
    // serves it.
    QTimer::singleShot(seconds * 1000, &box, &QMessageBox::accept);
    box.exec();
  }

  int choose(const QStringList& captions, const QString& message) override
  {
    const OrdinaryPointer pointer;
    FRM_ALERT alert(QApplication::activeWindow());
    alert.SETPARAMETER(captions, message);
    alert.exec();
    // Read after exec, while the form still exists; a result that is not a number gives 0.
    return alert.RETINDEX().toInt();
  }

  // One call for each event of a loop: its caption and total to open, an empty caption for a step,
  // "End" to finish. The window is made at the first call, over whichever window is active then.
  void show_progress(const QString& caption, int maximum) override
  {
    if (!progress_)
      progress_ = std::make_unique<FRM_PROGRESSBAR>(QApplication::activeWindow());
    progress_->advance(caption, maximum);
    // Asked after the call has been counted, so that the call ending the loop also closes the
    // window.
    if (!progress_->counter().running())
      progress_.reset(); // the next loop starts afresh
  }

  void wait_begins(const QString& what, const WaitCancel& cancel) override { wait_window_.begins(what, cancel); }
  void wait_ends() override { wait_window_.ends(); }
  void wait_cancelled() override { wait_window_.cancelled(); }

private:
  std::unique_ptr<FRM_PROGRESSBAR> progress_;
  WaitWindow wait_window_;
};

class SystemDesktop final : public Desktop {
public:
  bool open_file(const QString& path, const QString& program) override
  {
    // The program is a single executable name, not a command line, and the path goes to it as one
    // argument, spaces and all. True means only that it started, not that it could open the file.
    if (!program.isEmpty())
      return QProcess::startDetached(program, {path});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
  bool print_pdf(const QString& path, const QString& printer) override
  {
    QStringList args;
    // Without a printer name, lp uses its default destination.
    if (!printer.isEmpty())
      args << QStringLiteral("-d") << printer;
    // Ends the options, so that a path beginning with a dash is still read as a file.
    args << QStringLiteral("--") << path;
    // Waits for lp to end. Failing to start or crashing gives a negative code, hence false; true
    // means that lp took the job, not that it has been printed.
    return QProcess::execute(QStringLiteral("lp"), args) == 0;
  }
  bool open_url(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

class SystemClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class SystemMachine final : public Machine {
public:
  QString computer_name() const override { return QSysInfo::machineHostName().toUpper(); }
  QString user_name() const override
  {
    const QString user = qEnvironmentVariable("USER");
    // Falls back to LOGNAME when USER is unset or empty; with neither, the name is empty.
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
  }
  QString locale_name() const override { return QLocale::system().name(); }
  bool network_connected() const override
  {
    // One interface that is up and running, other than loopback, is enough. This does not show
    // that any particular server can be reached.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      const auto flags = i.flags();
      if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning)
          && !(flags & QNetworkInterface::IsLoopBack))
        return true;
    }
    return false;
  }
};

class SystemSpeech final : public Speech {
public:
  bool available() const override
  {
#ifdef BRIM_HAVE_SPEECH
    // The first call creates the speech engine. Without an application object there is none, and
    // the null test in front keeps the rest from being evaluated.
    return voice() && voice()->state() != QTextToSpeech::Error && !voice()->availableVoices().isEmpty();
#else
    return false;
#endif
  }
  void speak(const QString& text) override
  {
#ifdef BRIM_HAVE_SPEECH
    // Text is dropped silently when no voice can speak it.
    if (available())
      voice()->say(text);
#else
    Q_UNUSED(text);
#endif
  }

private:
#ifdef BRIM_HAVE_SPEECH
  // Makes the engine at first use and keeps it for later calls; gives null while there is no
  // application object. The member is mutable because available() is const and may be the first to
  // need it.
  QTextToSpeech* voice() const
  {
    if (!tts_ && qApp) {
      tts_ = std::make_unique<QTextToSpeech>();
      tts_->setVolume(1.0);
    }
    return tts_.get();
  }
  mutable std::unique_ptr<QTextToSpeech> tts_;
#endif
};

} // namespace

std::unique_ptr<UserInterface> make_qt_user_interface(std::chrono::milliseconds wait_window_after)
{
  return std::make_unique<QtUserInterface>(wait_window_after);
}
std::unique_ptr<Desktop> make_system_desktop() { return std::make_unique<SystemDesktop>(); }
std::unique_ptr<Clock> make_system_clock() { return std::make_unique<SystemClock>(); }
std::unique_ptr<Machine> make_system_machine() { return std::make_unique<SystemMachine>(); }
std::unique_ptr<Speech> make_system_speech() { return std::make_unique<SystemSpeech>(); }

// The order matters at the end: the translator is made from the settings, and the system name is
// read from the machine service, so both must be in place first. The caller owns the context.
std::unique_ptr<AppContext> make_desktop_context()
{
  auto ctx = std::make_unique<AppContext>();
  ctx->ui = make_qt_user_interface();
  ctx->desktop = make_system_desktop();
  ctx->clock = make_system_clock();
  ctx->machine = make_system_machine();
  ctx->speech = make_system_speech();
  ctx->data_sources = DataSources::load_default();
  ctx->logins = Logins::load_default();
  ctx->settings = ProgramSettings::load_default();
  ctx->translator = make_web_translator(ctx->settings);
  ctx->mSystemName = ctx->machine->computer_name();
  return ctx;
}
