/*
 * Checks the simulator through a manual clock: packets go in with Send, AdvanceTime moves the time
 * in seconds, and Receive appends whatever is due to the caller's vector. Each payload is its own
 * sequence number, so loss, copies and reordering can be read straight from the bytes that arrive.
 */
#include "platform/netlayer/simulator.h"

#include <gtest/gtest.h>

#include "platform/netlayer/transport.h"

namespace estrada {
namespace {

// Stores the low byte first, so 300 becomes 2C 01 00 00; SeqOf reverses it.
std::vector<uint8_t> Seq(uint32_t i) {
  return {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
}
uint32_t SeqOf(const std::vector<uint8_t>& b) {
  return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
}

TEST(NetworkSimulator, loss_hits_only_the_unreliable_channel_and_replays_with_its_seed) {
  NetSimSettings s;
  s.lossPercent = 25;
  s.seed = 11;
  auto run = [&](NetSimSettings settings) {
    NetworkSimulator sim(settings);
    for (uint32_t i = 0; i < 2000; ++i) {
      sim.Send(NetChannel::Unreliable, Seq(i));
      sim.Send(NetChannel::Reliable, Seq(i));
    }
    std::vector<SimPacket> got;
    sim.Receive(got);
    return got;
  };
  const auto got = run(s);
  uint32_t unreliable = 0, reliable = 0, lastReliable = 0;
  for (const auto& p : got) {
    if (p.channel == NetChannel::Reliable) {
      // The first packet has no predecessor, and lastReliable starts at 0, so it is compared with
      // 0 itself.
      EXPECT_EQ(SeqOf(p.bytes), reliable == 0 ? 0 : lastReliable + 1);  // all, in order
      lastReliable = SeqOf(p.bytes);
      ++reliable;
    } else {
      ++unreliable;
    }
  }
  EXPECT_EQ(reliable, 2000u);
  EXPECT_GT(unreliable, 1350u);  // 1500 expected at 25 % loss
  EXPECT_LT(unreliable, 1650u);
  const auto again = run(s);
  ASSERT_EQ(again.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(again[i].bytes, got[i].bytes);
}

TEST(NetworkSimulator, latency_holds_packets_until_their_time) {
  NetSimSettings s;
  s.latencyMs = 100;
  NetworkSimulator sim(s);
  sim.AdvanceTime(1.0);
  sim.Send(NetChannel::Reliable, Seq(1));
  std::vector<SimPacket> got;
  // Sent at 1.0 s with 100 ms latency, the packet is due at 1.1 s; this is one millisecond early.
  sim.AdvanceTime(1.099);
  sim.Receive(got);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(sim.InFlight(), 1u);
  sim.AdvanceTime(1.1);
  sim.Receive(got);
  EXPECT_EQ(got.size(), 1u);
}

TEST(NetworkSimulator, jitter_never_reorders_reliable_and_sequencing_drops_stale_unreliable) {
  NetSimSettings s;
  s.latencyMs = 20;
  s.jitterMs = 80;
  s.duplicatePercent = 30;
  s.seed = 3;
  for (bool sequenced : {true, false}) {
    s.sequenced = sequenced;
    NetworkSimulator sim(s);
    double t = 0;
    std::vector<SimPacket> got;
    for (uint32_t i = 0; i < 500; ++i) {
      sim.Send(NetChannel::Reliable, Seq(i));
      sim.Send(NetChannel::Unreliable, Seq(i));
      t += 0.005;
      sim.AdvanceTime(t);
      sim.Receive(got);
    }
    // One extra second is far beyond the longest delay of 20 + 80 ms, so nothing stays in flight.
    sim.AdvanceTime(t + 1);
    sim.Receive(got);
    int64_t lastR = -1, lastU = -1;
    int reordered = 0, duplicates = 0, reliable = 0;
    for (const auto& p : got) {
      const int64_t v = SeqOf(p.bytes);
      if (p.channel == NetChannel::Reliable) {
        EXPECT_EQ(v, lastR + 1);
        lastR = v;
        ++reliable;
      } else {
        // lastU is the highest number so far. For arrivals 4, 6, 5, 6 the 5 counts as reordered
        // and the second 6 as a duplicate, while a late copy of 5 would count as reordered too.
        if (v == lastU) ++duplicates;
        if (v < lastU) ++reordered;
        lastU = std::max(lastU, v);
      }
    }
    EXPECT_EQ(reliable, 500);
    if (sequenced) {
      EXPECT_EQ(reordered, 0);
      EXPECT_EQ(duplicates, 0);
    } else {
      EXPECT_GT(reordered, 0);  // raw datagrams: the receiver must cope
      EXPECT_GT(duplicates + reordered, 50);
    }
  }
}

}  // namespace
}  // namespace estrada
