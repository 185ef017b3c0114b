/*
 * Holds sent packets in one queue, stamped with a delivery time, until Receive hands over those
 * whose time has come. Send draws loss, duplication and jitter from the seeded generator, so the
 * same settings and calls give the same result. With no delay set, a packet is due at the very
 * next Receive, even if the clock has not moved.
 */
#include "platform/netlayer/simulator.h"

#include <algorithm>

#include "platform/netlayer/transport.h"

namespace estrada {

NetworkSimulator::NetworkSimulator(NetSimSettings settings)
    : settings_(settings), rng_(settings.seed) {}

double NetworkSimulator::DelaySeconds() {
  double ms = settings_.latencyMs;
  if (settings_.jitterMs > 0) {
    ms += std::uniform_real_distribution<double>(0.0, settings_.jitterMs)(rng_);
  }
  return ms / 1000.0;
}

void NetworkSimulator::Send(NetChannel channel, std::vector<uint8_t> bytes) {
  std::uniform_real_distribution<double> percent(0.0, 100.0);
  if (channel == NetChannel::Reliable) {
    // Never before an earlier reliable packet: ordered delivery is the channel's promise.
    const double at = std::max(now_ + DelaySeconds(), lastReliableAt_);
    lastReliableAt_ = at;
    queue_.push_back({at, nextOrder_++, 0, {channel, std::move(bytes)}});
    return;
  }
  // The number is spent even if the packet is then lost, and both copies of a duplicate share it.
  // Numbers start at 1, so the first packet passes the check against newestDelivered_, which
  // starts at 0.
  const uint64_t sequence = nextSequence_++;
  if (settings_.lossPercent > 0 && percent(rng_) < settings_.lossPercent) return;
  const bool twice = settings_.duplicatePercent > 0 && percent(rng_) < settings_.duplicatePercent;
  if (twice) queue_.push_back({now_ + DelaySeconds(), nextOrder_++, sequence, {channel, bytes}});
  queue_.push_back({now_ + DelaySeconds(), nextOrder_++, sequence, {channel, std::move(bytes)}});
}

void NetworkSimulator::AdvanceTime(double now) {
  now_ = std::max(now_, now);
}

void NetworkSimulator::Receive(std::vector<SimPacket>& out) {
  // Packets not yet due stay in front; the due ones form the tail that is sorted, handed out and
  // erased.
  auto due = std::stable_partition(queue_.begin(), queue_.end(),
                                   [&](const Entry& e) { return e.deliverAt > now_; });
  std::sort(due, queue_.end(), [](const Entry& a, const Entry& b) {
    return a.deliverAt != b.deliverAt ? a.deliverAt < b.deliverAt : a.order < b.order;
  });
  for (auto it = due; it != queue_.end(); ++it) {
    if (it->packet.channel != NetChannel::Reliable && settings_.sequenced) {
      if (it->sequence <= newestDelivered_) continue;  // stale or a duplicate
      newestDelivered_ = it->sequence;
    }
    out.push_back(std::move(it->packet));
  }
  queue_.erase(due, queue_.end());
}

}  // namespace estrada
