#pragma once
// A connectionless ping of game servers: one small UDP datagram to a server's own port, answered
// by the server's socket itself without a connection (NetServer answers it inside its datagram
// hook), so a list of servers can show how far each one is without taking a player's place.
//
// Wire form, both ways exactly kPingBytes: 0xFF 0xFF (a header ENet never sends: peer 0xFFF with
// the compression flag, which our hosts never use), four marker bytes ("PING" asked, "PONG"
// answered), then a 10-byte token the answer echoes unchanged. An answer is never larger than the
// question, and the server answers a bounded number a second in all and from any one address.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace estrada {

inline constexpr size_t kPingBytes = 16;
inline constexpr size_t kPingTokenBytes = kPingBytes - 6;

// True when `datagram` is a ping question; `answer` is then the server's reply to it.
bool IsPingQuestion(std::span<const uint8_t> datagram);
std::array<uint8_t, kPingBytes> PingAnswer(std::span<const uint8_t> question);
std::array<uint8_t, kPingBytes> PingQuestion(std::span<const uint8_t, kPingTokenBytes> token);
// The token of an answer; nothing when `datagram` is no answer.
std::optional<std::array<uint8_t, kPingTokenBytes>> PingAnswerToken(
    std::span<const uint8_t> datagram);

// What a server answers: this many pings a second in all, and this many from one address; the
// rest are dropped unanswered (and counted in the log once a second).
struct PingBudget {
  int perSecond = 200;
  int perAddressPerSecond = 10;
};

// Pings a set of ports on one host, without blocking: Start, then Poll once a frame until done().
// Each port is asked up to `tries` times, `retryMs` apart, so one lost datagram does not mark a
// server as silent; the first answer gives its round trip. A port with no answer by `timeoutMs`
// is NoAnswer.
class ServerPing {
 public:
  enum class State { Waiting, Answered, NoAnswer };
  struct Result {
    State state = State::Waiting;
    uint32_t roundTripMs = 0;  // Answered only
  };
  struct Options {
    uint32_t timeoutMs = 2000;
    uint32_t retryMs = 500;
    int tries = 3;
  };

  ServerPing() = default;
  ~ServerPing();
  ServerPing(const ServerPing&) = delete;
  ServerPing& operator=(const ServerPing&) = delete;

  // False (logged) when the host does not resolve or no socket can be opened: every port is then
  // NoAnswer at once. A second Start forgets the first.
  bool Start(const std::string& host, const std::vector<uint16_t>& ports, Options options);
  bool Start(const std::string& host, const std::vector<uint16_t>& ports) {
    return Start(host, ports, Options{});
  }
  // Reads what has arrived, sends the retries due and marks the ports past their time.
  void Poll();
  bool done() const;
  // Waiting for a port that was never asked.
  Result result(uint16_t port) const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Target {
    uint16_t port = 0;
    Result result;
    int sent = 0;
    Clock::time_point sentAt[4]{};
  };
  void Close();
  void Send(size_t target);

  int socket_ = -1;  // an ENet UDP socket
  uint32_t host_ = 0;  // the resolved address (ENet's form)
  Options options_;
  Clock::time_point started_{};
  std::array<uint8_t, 6> session_{};  // random: answers to another ping are ignored
  std::vector<Target> targets_;
};

}  // namespace estrada
