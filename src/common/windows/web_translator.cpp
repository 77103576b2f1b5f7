#include "common/windows/web_translator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kTimeoutMs = 30000;
// How often a request in flight asks whether its run was cancelled.
constexpr int kStopCheckMs = 100;

bool on_program_thread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

class WebTranslator final : public Translator {
public:
  explicit WebTranslator(QUrl base) : base_(std::move(base)) {}

  bool enabled() const override { return base_.isValid() && !base_.host().isEmpty() && base_.path().isEmpty(); }

  std::optional<QByteArray> get(const QString& path, const QByteArray& encoded_query, QString* error,
                                const std::function<bool()>& stopped) override
  {
    const auto fail = [error](const QString& why) -> std::optional<QByteArray> {
      if (error)
        *error = why;
      return std::nullopt;
    };
    if (!enabled())
      return fail(QStringLiteral("no translation host is set"));
    // The wait for the answer turns an event loop of its own: on the program's thread it would run
    // the windows' handlers under whatever asked (a transaction of it open, a window it is using).
    if (on_program_thread()) {
      qCritical("The translation service was asked on the program's thread");
      return fail(QStringLiteral("the translation service is asked by a tool's work only"));
    }
    QUrl url = base_;
    url.setPath(path);
    url.setQuery(QString::fromLatin1(encoded_query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VBTagEdit"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTimeoutMs);
    // Made first: it gives this thread the event dispatcher the network's objects need.
    QEventLoop wait;
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer stop_check;
    if (stopped) {
      QObject::connect(&stop_check, &QTimer::timeout, reply.get(), [&reply, &stopped] {
        if (stopped())
          reply->abort();
      });
      stop_check.start(kStopCheckMs);
    }
    if (!reply->isFinished())
      wait.exec();
    stop_check.stop();
    if (reply->error() != QNetworkReply::NoError)
      return fail(reply->errorString());
    return reply->readAll();
  }

private:
  QUrl base_;
};

} // namespace

std::unique_ptr<Translator> make_web_translator(const ProgramSettings& settings)
{
  const QString host = settings.translation_host.trimmed();
  return make_web_translator_at(host.isEmpty() ? QUrl() : QUrl(QStringLiteral("https://") + host, QUrl::StrictMode));
}

std::unique_ptr<Translator> make_web_translator_at(const QUrl& base)
{
  return std::make_unique<WebTranslator>(base);
}
