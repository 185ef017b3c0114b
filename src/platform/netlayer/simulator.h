#pragma once
// A simulated network for tests: latency, jitter, loss and duplicates on one direction of a link.
// Time is passed in (AdvanceTime), never read from a clock, and the generator has its own seed,
// so a run replays exactly.
//
// The reliable channel is never lost, duplicated or reordered: reliability above UDP turns loss
// into extra delay, so a reliable packet only waits (and never overtakes an earlier one). Loss,
// duplicates and jitter hit the unreliable channel. With `sequenced` on (the default, as ENet
// delivers it) a packet older than one already delivered is dropped, duplicates included; with
// it off the receiver sees raw datagrams: late, reordered and doubled.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace estrada {

enum class NetChannel : uint8_t;

struct NetSimSettings {
  float latencyMs = 0;         // one-way, milliseconds
  float jitterMs = 0;          // uniform extra delay in [0, jitterMs], milliseconds
  float lossPercent = 0;       // unreliable packets dropped, percent
  float duplicatePercent = 0;  // unreliable packets sent twice, percent
  bool sequenced = true;       // drop unreliable packets older than the newest delivered
  uint64_t seed = 0x5eed;
};

struct SimPacket {
  NetChannel channel;
  std::vector<uint8_t> bytes;
};

class NetworkSimulator {
 public:
  explicit NetworkSimulator(NetSimSettings settings = {});

  void Send(NetChannel channel, std::vector<uint8_t> bytes);
  // Moves the simulated clock to `now` (seconds, never backwards).
  void AdvanceTime(double now);
  double Now() const { return now_; }
  // Appends every packet due by now, in delivery order.
  void Receive(std::vector<SimPacket>& out);
  size_t InFlight() const { return queue_.size(); }

  const NetSimSettings& settings() const { return settings_; }

 private:
  struct Entry {
    double deliverAt;
    uint64_t order;     // tie-break: send order
    uint64_t sequence;  // unreliable send sequence, for sequenced delivery
    SimPacket packet;
  };
  double DelaySeconds();

  NetSimSettings settings_;
  std::mt19937_64 rng_;
  double now_ = 0;
  double lastReliableAt_ = 0;
  uint64_t nextOrder_ = 0;
  uint64_t nextSequence_ = 1;
  uint64_t newestDelivered_ = 0;
  std::vector<Entry> queue_;
};

}  // namespace estrada
