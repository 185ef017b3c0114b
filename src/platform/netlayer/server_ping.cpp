/*
 * Measures the round trip to several UDP ports of one host, and also builds the answers for the
 * side being asked. Start resolves the host, opens one socket and sends a first question per port;
 * Poll must then be called repeatedly to read answers, repeat questions and expire targets, and it
 * closes the socket once none is waiting. Each question carries a token with the session bytes,
 * target index and try number, which the answer echoes, so one socket can serve all targets.
 */
#include "platform/netlayer/server_ping.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/engine/log.h"

namespace estrada {

namespace {

constexpr uint8_t kHead[2] = {0xFF, 0xFF};
constexpr char kQuestion[4] = {'P', 'I', 'N', 'G'};
constexpr char kAnswer[4] = {'P', 'O', 'N', 'G'};

// The exact size is tested first, which keeps the byte reads after it in bounds.
bool Is(std::span<const uint8_t> d, const char (&marker)[4]) {
  return d.size() == kPingBytes && d[0] == kHead[0] && d[1] == kHead[1] &&
         std::memcmp(d.data() + 2, marker, 4) == 0;
}

std::array<uint8_t, kPingBytes> Datagram(const char (&marker)[4], const uint8_t* token) {
  std::array<uint8_t, kPingBytes> d{};
  d[0] = kHead[0];
  d[1] = kHead[1];
  std::memcpy(d.data() + 2, marker, 4);
  std::memcpy(d.data() + 6, token, kPingTokenBytes);
  return d;
}

// The static runs its initialiser once, so a failure is remembered and not retried; the matching
// shutdown is registered only on success.
bool EnetReady() {
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

}  // namespace

bool IsPingQuestion(std::span<const uint8_t> datagram) {
  return Is(datagram, kQuestion);
}

// Copies the token without a length test, so the datagram must already have passed IsPingQuestion.
std::array<uint8_t, kPingBytes> PingAnswer(std::span<const uint8_t> question) {
  return Datagram(kAnswer, question.data() + 6);
}

std::array<uint8_t, kPingBytes> PingQuestion(std::span<const uint8_t, kPingTokenBytes> token) {
  return Datagram(kQuestion, token.data());
}

std::optional<std::array<uint8_t, kPingTokenBytes>> PingAnswerToken(
    std::span<const uint8_t> datagram) {
  if (!Is(datagram, kAnswer)) return std::nullopt;
  std::array<uint8_t, kPingTokenBytes> token{};
  std::memcpy(token.data(), datagram.data() + 6, kPingTokenBytes);
  return token;
}

ServerPing::~ServerPing() {
  Close();
}

void ServerPing::Close() {
  if (socket_ >= 0) enet_socket_destroy(socket_);
  socket_ = -1;
}

// Calling it again abandons the run in progress. On failure every target becomes NoAnswer, so
// done() is true at once and callers need no separate path.
bool ServerPing::Start(const std::string& host, const std::vector<uint16_t>& ports,
                       Options options) {
  Close();
  options_ = options;
  options_.tries = std::clamp(options_.tries, 1, 4);
  started_ = Clock::now();
  targets_.clear();
  for (uint16_t p : ports) targets_.push_back(Target{p});
  auto silent = [this] {
    for (Target& t : targets_) t.result.state = State::NoAnswer;
    return false;
  };
  ENetAddress address{};
  if (!EnetReady() || enet_address_set_host(&address, host.c_str()) != 0) {
    Log::Warning("server ping: could not resolve \"" + host + "\"");
    return silent();
  }
  host_ = address.host;
  socket_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  // Poll reads until nothing is left, so a blocking socket would stall its caller there.
  if (socket_ < 0 || enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1) != 0) {
    Log::Warning("server ping: could not open a UDP socket");
    Close();
    return silent();
  }
  std::random_device rd;
  // Fresh bytes for each run let Poll ignore answers that belong to another one.
  for (uint8_t& b : session_) b = static_cast<uint8_t>(rd());
  for (size_t i = 0; i < targets_.size(); ++i) Send(i);
  return true;
}

void ServerPing::Send(size_t i) {
  Target& t = targets_[i];
  std::array<uint8_t, kPingTokenBytes> token{};
  std::copy(session_.begin(), session_.end(), token.begin());
  // The index goes low byte first: target 300 is stored as 44 and 1, and Poll rebuilds it as 44 +
  // 256. The try number counts from 0 and matches the slot in sentAt that is filled below.
  token[6] = static_cast<uint8_t>(i);
  token[7] = static_cast<uint8_t>(i >> 8);
  token[8] = static_cast<uint8_t>(t.sent);
  const auto question = PingQuestion(token);
  ENetAddress to{};
  to.host = host_;
  to.port = t.port;
  ENetBuffer buffer{};
  buffer.data = const_cast<uint8_t*>(question.data());
  buffer.dataLength = question.size();
  // A send that fails (no route) is only a try that gets no answer.
  enet_socket_send(socket_, &to, &buffer, 1);
  t.sentAt[t.sent] = Clock::now();
  ++t.sent;
}

void ServerPing::Poll() {
  if (socket_ < 0) return;
  const auto now = Clock::now();
  uint8_t data[64];
  // Bounded: a flood of stray datagrams costs a frame at most this many reads.
  for (int reads = 0; reads < 256; ++reads) {
    ENetAddress from{};
    ENetBuffer buffer{};
    buffer.data = data;
    buffer.dataLength = sizeof data;
    const int n = enet_socket_receive(socket_, &from, &buffer, 1);
    // Zero means nothing is waiting and a negative value is an error; either ends the reading for
    // this call.
    if (n <= 0) break;
    auto token = PingAnswerToken(std::span<const uint8_t>(data, static_cast<size_t>(n)));
    if (!token || from.host != host_ || !std::equal(session_.begin(), session_.end(), token->begin()))
      continue;
    const size_t i = (*token)[6] | (*token)[7] << 8;
    const int attempt = (*token)[8];
    if (i >= targets_.size()) continue;
    Target& t = targets_[i];
    // Refuses an answer from a port other than the one asked, one naming a try not yet sent, and
    // repeats after the first accepted answer.
    if (t.port != from.port || attempt >= t.sent || t.result.state != State::Waiting) continue;
    // Read once a frame, so the figure holds up to a frame's wait on top of the way there and
    // back: close enough to tell a near server from a far one.
    t.result.state = State::Answered;
    // Timed from the try the answer names: with questions at 0 and 500 ms, an answer to the second
    // read at 540 ms gives 40, not 540.
    t.result.roundTripMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.sentAt[attempt])
            .count());
  }
  // Expiry comes after the reads, so an answer already queued still counts in a late call. The
  // timeout runs from Start for all targets together, while retries are spaced by the number sent:
  // with retryMs at 300, the second goes at 300 ms and the third at 600 ms.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  for (size_t i = 0; i < targets_.size(); ++i) {
    Target& t = targets_[i];
    if (t.result.state != State::Waiting) continue;
    if (elapsed.count() >= options_.timeoutMs) {
      t.result.state = State::NoAnswer;
    } else if (t.sent < options_.tries &&
               elapsed.count() >= static_cast<int64_t>(options_.retryMs) * t.sent) {
      Send(i);
    }
  }
  if (done()) Close();
}

// Also true when there are no targets.
bool ServerPing::done() const {
  for (const Target& t : targets_)
    if (t.result.state == State::Waiting) return false;
  return true;
}

// A port listed twice reports its first target; a port that was not asked gives a default result.
ServerPing::Result ServerPing::result(uint16_t port) const {
  for (const Target& t : targets_)
    if (t.port == port) return t.result;
  return {};
}

}  // namespace estrada
