#pragma once
// Movement of a network object as a whole. The peer with authority over the object (the owning
// client, or the server for objects it keeps) sends its pose on the unreliable channel a few
// times a second; every other copy buffers the snapshots and plays them back a little in the
// past, interpolating between the two around its playback time, so that a lost or late
// snapshot costs smoothness, not correctness.
//
// The server forwards snapshots to each client in batches under a byte budget per client,
// nearest vehicles first (see NetworkManager); the batch layout lives here:
//   uint8 kind (kTransformBatchKind), uint16 count, then per entry:
//   uint32 netId, uint32 tick, vector3 position, uint32 packed rotation, vector3 velocity
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/netlayer/network_behaviour.h"

namespace estrada {

// A message kind after those of message.h: the server's batched movement snapshots.
inline constexpr uint8_t kTransformBatchKind = 11;
inline constexpr size_t kTransformBatchEntryBytes = 4 + 4 + 12 + 4 + 12;
// Seconds per tick of a snapshot (the physics step).
inline constexpr double kSnapshotTickSeconds = 0.02;

struct TransformSnapshot {
  uint32_t netId = 0;
  uint32_t tick = 0;  // the sender's physics step number
  Vec3 position{};    // metres, world space
  Quat rotation{};
  Vec3 velocity{};  // metres per second, world space
};

// Smallest-three rotation packing: 2 bits for the largest component, 10 bits for each other
// one (about 0.1 degrees), so a rotation costs 4 bytes instead of 16.
uint32_t PackRotation(Quat q);
Quat UnpackRotation(uint32_t packed);

// Appends one batch packet. Entries past 65535 are not written.
void EncodeTransformBatch(std::span<const TransformSnapshot> entries, std::vector<uint8_t>& out);
// The same in two steps, for a sender that encodes each entry once and copies it into the
// batches of many receivers: the packet's head for `count` entries, then each entry's bytes.
using TransformEntryBytes = std::array<uint8_t, kTransformBatchEntryBytes>;
void EncodeTransformEntry(const TransformSnapshot& entry, TransformEntryBytes& out);
void BeginTransformBatch(uint16_t count, std::vector<uint8_t>& out);
// Decodes a whole batch packet; false (with `error`) when it is short, long or non-finite.
bool DecodeTransformBatch(std::span<const uint8_t> packet, std::vector<TransformSnapshot>& out,
                          std::string* error);

class NetworkTransform : public NetworkBehaviour {
 public:
  float sendInterval = 0.1f;        // seconds between the authority's snapshots
  float interpolationDelay = 0.1f;  // seconds the playback runs behind the newest snapshot
  float keepAliveInterval = 1.0f;   // seconds: an unchanged pose is still resent this often
  float teleportDistance = 30.0f;   // metres beyond what the velocity explains: snap, no glide
  float maxExtrapolation = 0.25f;   // seconds of dead reckoning when snapshots stop coming

  // Whether this peer decides where the object is (and so sends its pose).
  bool HasAuthority() const;

  // Receiving side: buffers a snapshot (older than the newest is dropped).
  void AddSnapshot(const TransformSnapshot& s);
  // Moves the transform to the playback time; called every frame on copies without authority.
  void Apply(float dt);
  size_t bufferedSnapshots() const { return buffer_.size(); }
  int teleports() const { return teleports_; }
  // The newest pose known here: received, or sampled from the transform on the authority.
  const std::optional<TransformSnapshot>& latest() const { return latest_; }

  // Authority side: samples the transform when a snapshot is due; true when one should go.
  bool SampleIfDue(double now, uint32_t tick);

  void Update() override;

 private:
  std::deque<TransformSnapshot> buffer_;
  std::optional<TransformSnapshot> latest_;
  double playTime_ = 0;  // seconds, in the sender's tick clock
  bool playing_ = false;
  int teleports_ = 0;
  double lastSent_ = -1e9;
  double lastChange_ = -1e9;
  Vec3 lastPosition_{};
};

}  // namespace estrada
