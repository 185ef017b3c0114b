/*
 * Drives non-blocking sockets through a level-triggered epoll loop: Run hands events to Accept,
 * OnReadable and OnWritable, and Sweep acts on deadlines that have passed. Bytes go from recv into
 * a connection's `in`, through its parser in Process to the two handlers, and return as reply text
 * in `out`, which Respond starts sending at once. After a reply the connection either resets its
 * parser for the next request or lingers briefly and closes. Listen must succeed before Run.
 * Several of these calls can end in Close, which destroys the Connection, so a caller must not use
 * its reference afterwards without looking the descriptor up again.
 */
#include "app/presence/http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace estrada {

namespace {
constexpr size_t kReadChunk = 16 * 1024;
// Also the longest epoll_wait sleeps, so a deadline is noticed up to about 100 ms late, or later
// if a handler is slow.
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
constexpr const char* kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The port is left out, so all connections from one host share a single count in perAddress_.
std::string PeerAddress(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
  } else if (a.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
  }
  return text;
}

std::string ErrorJson(const std::string& why) {
  std::string out = R"({"error":")";
  for (char c : why) {
    if (c == '"' || c == '\\') out.push_back('\\');
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, compare
    // below 0x20 and be turned into a space.
    out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  }
  return out + "\"}";
}

}  // namespace

// Everything held for one client. Requests are parsed only in Reading; Writing sends `out`;
// Lingering discards input until the peer closes or time runs out. The struct does not close its
// descriptor, so whoever erases it must.
struct HttpServer::Connection {
  enum class Phase { Reading, Writing, Lingering };
  int fd = -1;
  std::string address;
  HttpRequestParser parser;
  std::string in;  // bytes read but not yet taken by the parser
  std::string out;
  size_t sent = 0;
  Phase phase = Phase::Reading;
  bool closeAfterWrite = false;
  bool started = false;  // the head deadline is running
  uint32_t events = 0;   // what epoll watches now
  // One deadline serves whichever phase is current, and is set anew at each change of phase.
  Clock::time_point deadline;
  explicit Connection(HttpLimits limits) : parser(limits) {}
};

HttpServer::HttpServer(HttpServerLimits limits, HeadHandler onHead, Handler onRequest)
    : limits_(limits), onHead_(std::move(onHead)), onRequest_(std::move(onRequest)) {}

// Run has already closed its sockets and set listen_ to -1 if it ran to the end, so nothing is
// closed twice. The epoll and eventfd descriptors stay open until here, which lets Stop write to
// wake_ even after Run has returned.
HttpServer::~HttpServer() {
  for (auto& [fd, c] : connections_) ::close(fd);
  if (listen_ >= 0) ::close(listen_);
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
}

int HttpServer::Listen(const std::string& address, int port, std::string* error) {
  // Reads errno before close can overwrite it, and puts listen_ back to -1, the value that makes
  // Run return at once.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    return -1;
  };
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The numeric flags rule out a name lookup, so a host name is refused here instead of blocking
  // on DNS.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    if (error) *error = "\"" + address + "\" is not a numeric address";
    return -1;
  }
  listen_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) {
    freeaddrinfo(found);
    return fail("socket");
  }
  // SO_REUSEADDR only lets a restarted server past its old connections in TIME_WAIT; without
  // SO_REUSEPORT a port another listener holds is refused rather than shared.
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc = ::bind(listen_, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (rc != 0) return fail("bind");
  if (::listen(listen_, SOMAXCONN) != 0) return fail("listen");
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &len);
  // Asked of the socket because port 0 lets the kernel choose; the caller learns the real number
  // only from this.
  int boundPort = bound.ss_family == AF_INET6
                      ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                      : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);

  // Every connection is a descriptor: take what the hard limit allows and stay below it.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    if (files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &files);
      ::getrlimit(RLIMIT_NOFILE, &files);
    }
    const size_t spare = 64;
    // With a limit of 1024 descriptors the cap becomes min(4096, 960) = 960, leaving 64 for the
    // listener, epoll, the eventfd and the rest of the process. At 128 or fewer the subtraction
    // would leave too little or wrap around, so the cap is 64.
    if (files.rlim_cur != RLIM_INFINITY)
      limits_.maxConnections = std::min<size_t>(
          limits_.maxConnections, files.rlim_cur > spare * 2 ? files.rlim_cur - spare : spare);
  }

  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) return fail("epoll");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = listen_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
  ev.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  running_ = true;
  return boundPort;
}

void HttpServer::Stop() {
  // The flag is set before the write, so the loop finds it when it wakes; without the write it
  // would notice only at the next timeout. Nothing clears the flag, so a stopped server cannot run
  // again.
  stop_ = true;
  if (wake_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }
}

void HttpServer::Run() {
  if (listen_ < 0) return;
  epoll_event events[256];
  auto lastSweep = Clock::now();
  while (!stop_) {
    // The timeout keeps Sweep running when no traffic arrives. An interrupted wait gives n = -1,
    // and the loop below is skipped.
    int n = ::epoll_wait(epoll_, events, 256, static_cast<int>(kSweepEvery.count()));
    const auto now = Clock::now();
    for (int i = 0; i < n && !stop_; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listen_) {
        Accept(now);
        continue;
      }
      // The counter is left unread: Stop is its only writer, and the loop conditions already see
      // stop_.
      if (fd == wake_) continue;
      auto it = connections_.find(fd);
      if (it == connections_.end()) continue;
      const uint32_t what = events[i].events;
      if (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) OnReadable(*it->second, now);
      // Looked up again because OnReadable may have closed the connection and freed the object
      // `it` pointed to.
      it = connections_.find(fd);
      if (it != connections_.end() && (what & EPOLLOUT)) OnWritable(*it->second, now);
    }
    if (now - lastSweep >= kSweepEvery) {
      Sweep(now);
      log_.Flush(now);
      lastSweep = now;
    }
  }
  for (auto& [fd, c] : connections_) ::close(fd);
  connections_.clear();
  perAddress_.clear();
  open_ = 0;
  ::close(listen_);
  listen_ = -1;
  running_ = false;
}

void HttpServer::Accept(Clock::time_point now) {
  // Empties the accept queue, ending when accept4 reports that nothing is waiting.
  for (;;) {
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    int fd =
        ::accept4(listen_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // ECONNABORTED concerns only a client that gave up while queued; the next one may be fine.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        log_.Write(LogLevel::Warning, "accept", "",
                   std::string("presence: accept failed: ") + std::strerror(errno));
      return;
    }
    std::string address = PeerAddress(from);
    // operator[] creates a zero entry for a new address, which a refusal below has to remove
    // again.
    size_t& fromThere = perAddress_[address];
    if (connections_.size() >= limits_.maxConnections || fromThere >= limits_.maxPerAddress) {
      const bool full = connections_.size() >= limits_.maxConnections;
      log_.Write(
          LogLevel::Warning, full ? "full" : "per address", address,
          "presence: refused a connection from " + address +
              (full ? ": the server holds its limit of " + std::to_string(limits_.maxConnections) +
                          " connections"
                    : ": " + std::to_string(fromThere) + " connections already open from there"));
      // Without this, each new address turned away by a full server would leave an entry behind,
      // and no Close would ever remove it.
      if (fromThere == 0) perAddress_.erase(address);
      ::close(fd);
      continue;
    }
    ++fromThere;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Connection>(limits_.request);
    c->fd = fd;
    c->address = std::move(address);
    c->deadline = now + limits_.idleTimeout;
    c->events = EPOLLIN;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    connections_[fd] = std::move(c);
    open_ = connections_.size();
  }
}

// Gives back the address's slot and destroys the Connection, so references to it dangle on return.
// The descriptor is passed by value, which keeps it usable while its owner is erased.
void HttpServer::Close(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  auto count = perAddress_.find(it->second->address);
  if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  connections_.erase(it);
  open_ = connections_.size();
}

// Only one direction is watched at a time. Asking for EPOLLIN while writing would wake the loop
// again and again for input that OnReadable declines to take.
void HttpServer::Watch(Connection& c) {
  uint32_t want = c.phase == Connection::Phase::Writing ? EPOLLOUT : EPOLLIN;
  if (want == c.events) return;
  epoll_event ev{};
  ev.events = want;
  ev.data.fd = c.fd;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
  c.events = want;
}

void HttpServer::OnReadable(Connection& c, Clock::time_point now) {
  char buffer[kReadChunk];
  if (c.phase == Connection::Phase::Writing) return;
  // One read per event keeps a busy client from holding the loop; whatever is left in the socket
  // is reported again by the next epoll_wait.
  ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    Close(c.fd);
    return;
  }
  if (c.phase == Connection::Phase::Lingering) return;  // a refused body, thrown away
  c.in.append(buffer, static_cast<size_t>(n));
  Process(c, now);
}

// Advances the parser as far as the buffered bytes allow, until it needs more input or a reply has
// been started. Respond and Refuse may destroy `c`, so each is followed directly by a return.
void HttpServer::Process(Connection& c, Clock::time_point now) {
  using State = HttpRequestParser::State;
  for (;;) {
    HttpRequestParser& p = c.parser;
    if (p.state() == State::Head || p.state() == State::Body) {
      size_t used = p.Feed(c.in);
      // What the parser did not take stays for the next round: the body after a head, or a further
      // request sent early.
      c.in.erase(0, used);
      // Set once per request, at its first byte, and not moved by later ones. A client sending one
      // byte a second still has only headTimeout, 10 s by default, to finish its head.
      if (!c.started && p.Started()) {
        c.started = true;
        c.deadline = now + limits_.headTimeout;
      }
    }
    switch (p.state()) {
      case State::Failed:
        Refuse(c, p.errorStatus(), p.errorText(), now);
        return;
      case State::HeadReady: {
        if (std::optional<HttpResponse> early = onHead_(p.request())) {
          // A body we will not read leaves the connection out of step: close it after the reply.
          Respond(c, *early, p.request().hasBody || !p.request().keepAlive, now);
          return;
        }
        if (p.request().expectContinue) [[maybe_unused]]
          ssize_t n = ::send(c.fd, kContinue, std::strlen(kContinue), MSG_NOSIGNAL);
        p.ReadBody();
        c.deadline = now + limits_.bodyTimeout;
        // Goes round again because the body may already be in `in`, and epoll would not report
        // bytes that have left the socket. A body refused by ReadBody also reaches the Failed case
        // this way.
        continue;
      }
      case State::Complete: {
        // Runs on the loop's own thread, so a slow handler holds up every connection.
        HttpResponse r = onRequest_(p.request());
        const bool close = !p.request().keepAlive;
        Respond(c, r, close, now);
        return;
      }
      case State::Head:
      case State::Body:
        return;  // waiting for more bytes
    }
  }
}

void HttpServer::Respond(Connection& c, const HttpResponse& r, bool close, Clock::time_point now) {
  c.out = "HTTP/1.1 " + std::to_string(r.status) + " " + HttpStatusText(r.status) +
          "\r\nContent-Type: " + r.contentType +
          "\r\nContent-Length: " + std::to_string(r.body.size()) +
          "\r\nConnection: " + (close ? "close" : "keep-alive") + "\r\n\r\n" + r.body;
  c.sent = 0;
  c.closeAfterWrite = close;
  c.phase = Connection::Phase::Writing;
  c.deadline = now + limits_.writeTimeout;
  // Tries to send straight away, so a reply that fits the socket buffer needs no epoll round. `c`
  // may be gone when this returns.
  OnWritable(c, now);
}

void HttpServer::Refuse(Connection& c, int status, const std::string& why, Clock::time_point now) {
  log_.Write(LogLevel::Warning, "refused " + std::to_string(status), c.address,
             "presence: refused a request from " + c.address + " (" + std::to_string(status) +
                 "): " + why);
  // The connection closes in every case, since after a failed or unfinished request there is no
  // telling where the next one would begin.
  Respond(c, HttpResponse{status, ErrorJson(why)}, true, now);
}

void HttpServer::OnWritable(Connection& c, Clock::time_point now) {
  if (c.phase != Connection::Phase::Writing) return;
  while (c.sent < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The socket buffer is full; `sent` keeps the position, and EPOLLOUT resumes from there.
      Watch(c);
      return;
    }
    if (n <= 0) {
      Close(c.fd);
      return;
    }
    c.sent += static_cast<size_t>(n);
  }
  c.out.clear();
  c.sent = 0;
  if (c.closeAfterWrite) {
    // Closing with unread bytes would reset the connection and could destroy the reply before
    // the client reads it: stop sending, drain for a moment, then close.
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Connection::Phase::Lingering;
    c.in.clear();
    c.deadline = now + limits_.lingerTime;
    Watch(c);
    return;
  }
  c.phase = Connection::Phase::Reading;
  // The parser must be reset before Process runs below, or it would still be in Complete and
  // answer the old request again.
  c.parser.Reset();
  c.started = false;
  c.deadline = now + limits_.idleTimeout;
  Watch(c);
  // These bytes are no longer in the socket, so no event would announce them; without this call
  // the request would sit until the idle deadline closed the connection.
  if (!c.in.empty()) Process(c, now);  // a request sent before this reply was written
}

void HttpServer::Sweep(Clock::time_point now) {
  // Collected first, because Refuse and Close can erase from connections_ and would invalidate the
  // iteration.
  std::vector<int> late;
  for (auto& [fd, c] : connections_)
    if (now >= c->deadline) late.push_back(fd);
  for (int fd : late) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) continue;
    Connection& c = *it->second;
    // Only a request that has begun gets a 408. An idle connection, a stalled reply or a finished
    // linger is closed without a word.
    if (c.phase == Connection::Phase::Reading && c.started) {
      Refuse(c, 408, "the request took too long to arrive", now);
    } else {
      Close(fd);
    }
  }
}

}  // namespace estrada
