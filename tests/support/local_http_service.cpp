/*
 * Runs a small HTTP server on the loopback address for tests. The constructor opens the listening
 * socket and the stop pipe, then starts a thread that accepts clients one after another, reads the
 * request up to the blank line and sends back what the answer function gives. Each wait for a
 * client or its data also watches the stop pipe, so destruction can end the thread. The last
 * request's text is shared between threads under a mutex.
 */
#include "support/local_http_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Waits until the socket can be read or the stop pipe is written to; false on the stop.
bool readable(int socket, int stop)
{
  // The stop wins when both are ready. A socket the peer has closed also counts as readable, and
  // the recv that follows then reports the end.
  pollfd fds[2] = {{socket, POLLIN, 0}, {stop, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0)
    if (errno != EINTR)
      return false;
  return (fds[1].revents & POLLIN) == 0;
}

} // namespace

LocalHttpService::LocalHttpService(Answer answer) : answer_(std::move(answer))
{
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads the chosen one back into
  // address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
      || listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0
      || pipe2(stop_, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "the local web service could not be started";
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, once the sockets, the pipe and the port are set, as the thread uses them without
  // a lock.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpService::~LocalHttpService()
{
  // The byte is never read out, so the pipe stays readable and every later wait sees the stop too.
  // The thread must be joined before the descriptors are closed, as it may still be polling them.
  if (stop_[1] >= 0) {
    const char stop = 0;
    (void)write(stop_[1], &stop, 1);
  }
  if (thread_.joinable())
    thread_.join();
  for (int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0)
      close(fd);
}

QUrl LocalHttpService::url() const
{
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

QByteArray LocalHttpService::last_request() const
{
  const std::lock_guard<std::mutex> lock(mutex_);
  return last_request_;
}

void LocalHttpService::serve()
{
  while (readable(listener_, stop_[0])) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    answer_one(client);
    close(client);
  }
}

void LocalHttpService::answer_one(int client)
{
  QByteArray request;
  char buffer[4096];
  // A request may arrive in several pieces, so reading goes on until the blank line that ends the
  // headers.
  while (!request.contains("\r\n\r\n")) {
    if (!readable(client, stop_[0]))
      return;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0)
      return;
    request.append(buffer, got);
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Stored before the count goes up, so a test that sees the new count finds this request's
    // text.
    last_request_ = request;
  }
  ++requests_;
  // "GET <target> HTTP/1.1"
  const QByteArray line = request.left(request.indexOf("\r\n"));
  const QList<QByteArray> parts = line.split(' ');
  const QByteArray target = parts.size() > 1 ? parts[1] : QByteArray();
  const std::optional<QByteArray> body = answer_(target);
  if (!body) {
    // No answer: kept until the client gives the request up.
    while (readable(client, stop_[0]) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
    return;
  }
  const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                            + QByteArray::number(body->size()) + "\r\nConnection: close\r\n\r\n" + *body;
  // send may take only part of the bytes, so the rest is sent from where it stopped. MSG_NOSIGNAL
  // turns a client that has gone into an error return instead of a SIGPIPE that would end the test
  // process.
  for (qsizetype sent = 0; sent < answer.size();) {
    const ssize_t n = send(client, answer.constData() + sent, static_cast<size_t>(answer.size() - sent), MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += n;
  }
}
