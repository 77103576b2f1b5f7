#include "common/windows/web_translator.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int kTimeoutMs = 30000;

class WebTranslator final : public Translator {
public:
  explicit WebTranslator(QUrl base) : base_(std::move(base)) {}

  bool enabled() const override { return base_.isValid() && !base_.host().isEmpty() && base_.path().isEmpty(); }

  std::optional<QByteArray> get(const QString& path, const QByteArray& encoded_query, QString* error) override
  {
    if (!enabled()) {
      if (error)
        *error = QStringLiteral("no translation host is set");
      return std::nullopt;
    }
    QUrl url = base_;
    url.setPath(path);
    url.setQuery(QString::fromLatin1(encoded_query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VBTagEdit"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished())
      wait.exec();
    if (reply->error() != QNetworkReply::NoError) {
      if (error)
        *error = reply->errorString();
      return std::nullopt;
    }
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
