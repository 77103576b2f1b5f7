#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A web service on this machine's loopback (127.0.0.1, on a port of its own), so that a test reaches
// no network: it answers one request at a time on a thread of its own, whatever the program's thread
// is doing. Each request's target (its path and query, "/translate_t?sl=en&...") goes to `answer`,
// called on the service's thread, whose result is the body of a "200 OK" answer; nullopt sends no
// answer: the service waits until the client gives the request up (closes its connection). Stopped
// when destroyed.
class LocalHttpService {
public:
  using Answer = std::function<std::optional<QByteArray>(const QByteArray& target)>;
  explicit LocalHttpService(Answer answer);
  ~LocalHttpService();
  LocalHttpService(const LocalHttpService&) = delete;
  LocalHttpService& operator=(const LocalHttpService&) = delete;

  // "http://127.0.0.1:<port>"
  QUrl url() const;
  // The requests received so far, and the whole text of the last one.
  int requests() const { return requests_; }
  QByteArray last_request() const;

private:
  void serve();
  void answer_one(int client);

  Answer answer_;
  int listener_ = -1;
  int stop_[2] = {-1, -1}; // a pipe whose write end wakes the service to stop
  quint16 port_ = 0;
  std::atomic<int> requests_ = 0;
  mutable std::mutex mutex_;
  QByteArray last_request_;
  std::thread thread_;
};
