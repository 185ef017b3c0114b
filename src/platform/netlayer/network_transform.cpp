/*
 * Packs object poses into fixed-size batch entries and back, and moves the copies of an object
 * that another peer drives. On the authority, SampleIfDue decides when a pose is due and stores it
 * in latest_; on a copy, AddSnapshot puts incoming poses in a buffer ordered by tick, and Update
 * calls Apply to move the transform along a playback clock. That clock runs in the sender's tick
 * time, not local time. latest_ serves both roles: the baseline for velocity when sampling, and
 * the test for stale or teleporting poses when receiving.
 */
#include "platform/netlayer/network_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/netlayer/network_manager.h"

namespace estrada {

namespace {
constexpr float kRotationRange = 0.70710678f;  // the three smallest components lie within ±1/√2
constexpr uint32_t kRotationSteps = 1023;

// Maps the range onto 0..1023, clamping what rounding pushed outside it. Zero lands on 511.5,
// which rounds to 512 and comes back as about 0.0007.
uint32_t Quantise(float v) {
  const float t = std::clamp((v + kRotationRange) / (2 * kRotationRange), 0.0f, 1.0f);
  return static_cast<uint32_t>(std::lround(t * kRotationSteps));
}
float Dequantise(uint32_t q) {
  return static_cast<float>(q) / kRotationSteps * (2 * kRotationRange) - kRotationRange;
}
float QuatDot(Quat a, Quat b) {
  return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Bits 30-31 hold the index of the dropped component; the other three follow in x, y, z, w order
// at bits 20, 10 and 0. UnpackRotation must walk them in the same order.
uint32_t PackRotation(Quat q) {
  float c[4] = {q.x, q.y, q.z, q.w};
  float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
  // Written as a negated test so that a NaN length also ends here. The result is the identity
  // rotation: index 3 drops w, and the three others are zero.
  if (!(len > 1e-6f) || !std::isfinite(len))
    return 3u << 30 | Quantise(0) << 20 | Quantise(0) << 10 | Quantise(0);
  int largest = 0;
  for (int i = 0; i < 4; ++i) {
    // Dividing inside the loop is fine because largest never exceeds i, so both compared values
    // are already normalised.
    c[i] /= len;
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  }
  // q and -q are the same rotation: make the dropped component positive.
  const float sign = c[largest] < 0 ? -1.0f : 1.0f;
  uint32_t packed = static_cast<uint32_t>(largest) << 30;
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    packed |= Quantise(c[i] * sign) << shift;
    shift -= 10;
  }
  return packed;
}

Quat UnpackRotation(uint32_t packed) {
  const int largest = static_cast<int>(packed >> 30);
  float c[4];
  float sum = 0;
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    c[i] = Dequantise((packed >> shift) & kRotationSteps);
    sum += c[i] * c[i];
    shift -= 10;
  }
  // The dropped component follows from unit length, and is positive because packing made it so.
  // Rounding, or arbitrary bits from the wire, can bring the sum above 1 (three components at full
  // range give 1.5), so the root is guarded against a negative argument.
  c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
  return Quat{c[0], c[1], c[2], c[3]}.normalized();
}

// The count goes out before the entries, so the caller must append exactly that many: the decoder
// rejects a packet whose length disagrees.
void BeginTransformBatch(uint16_t count, std::vector<uint8_t>& out) {
  out.push_back(kTransformBatchKind);
  WriteStream s(out);
  SerializeUint16(s, count);
}

namespace {

void WriteEntry(WriteStream& s, TransformSnapshot e) {
  uint32_t rot = PackRotation(e.rotation);
  SerializeUint32(s, e.netId);
  SerializeUint32(s, e.tick);
  SerializeVector3(s, e.position);
  SerializeUint32(s, rot);
  SerializeVector3(s, e.velocity);
}

}  // namespace

void EncodeTransformEntry(const TransformSnapshot& entry, TransformEntryBytes& out) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kTransformBatchEntryBytes);
  WriteStream s(bytes);
  WriteEntry(s, entry);
  // The copy has no bound of its own: WriteEntry must produce exactly the size of the array, so a
  // change to its fields needs the same change in kTransformBatchEntryBytes.
  std::copy(bytes.begin(), bytes.end(), out.begin());
}

void EncodeTransformBatch(std::span<const TransformSnapshot> entries, std::vector<uint8_t>& out) {
  const size_t n = std::min<size_t>(entries.size(), 65535);
  BeginTransformBatch(static_cast<uint16_t>(n), out);
  WriteStream s(out);
  for (size_t i = 0; i < n; ++i) WriteEntry(s, entries[i]);
}

bool DecodeTransformBatch(std::span<const uint8_t> packet, std::vector<TransformSnapshot>& out,
                          std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "transform batch: " + why;
    return false;
  };
  if (packet.empty() || packet[0] != kTransformBatchKind) return fail("not a transform batch");
  ReadStream s(packet.subspan(1));
  uint16_t count = 0;
  if (!SerializeUint16(s, count)) return fail(s.error());
  // Checked before reserving, so a count alone cannot cause a large allocation. Two entries need
  // exactly 72 bytes after the head; trailing bytes fail as well as missing ones.
  if (s.remaining() != count * kTransformBatchEntryBytes) {
    return fail(std::to_string(count) + " entries need " +
                std::to_string(count * kTransformBatchEntryBytes) + " bytes, " +
                std::to_string(s.remaining()) + " present");
  }
  // From here on a failure leaves the entries decoded so far in the output, so callers may use it
  // only when the result is true.
  out.clear();
  out.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    TransformSnapshot e;
    uint32_t rot = 0;
    if (!SerializeUint32(s, e.netId) || !SerializeUint32(s, e.tick) ||
        !SerializeVector3(s, e.position) || !SerializeUint32(s, rot) ||
        !SerializeVector3(s, e.velocity)) {
      return fail(s.error());
    }
    if (e.netId == 0) return fail("netId 0");
    if (!Finite(e.position) || !Finite(e.velocity)) return fail("non-finite transform");
    e.rotation = UnpackRotation(rot);
    out.push_back(e);
  }
  return true;
}

// ---- NetworkTransform ----

bool NetworkTransform::HasAuthority() const {
  NetworkIdentity* id = netIdentity();
  if (!id || id->netId() == 0) return false;
  if (id->ownerConnection() == kServerOwner) return id->isServer();
  return id->isOwned();
}

void NetworkTransform::AddSnapshot(const TransformSnapshot& s) {
  if (latest_ && s.tick <= latest_->tick) return;  // late or repeated: the newer one stands
  const double t = s.tick * kSnapshotTickSeconds;
  if (latest_) {
    // A jump farther than the object could have moved is a teleport: snap instead of gliding
    // through whatever lies between.
    const double dt = t - latest_->tick * kSnapshotTickSeconds;
    // Only the older velocity counts: the sender's velocity across a teleport is the jump.
    const float reach = static_cast<float>(latest_->velocity.magnitude() * dt);
    // With the older velocity at 20 m/s and snapshots 5 ticks (0.1 s) apart, reach is 2 m, so by
    // default a step must exceed 32 m to count as a teleport. Clearing playing_ makes the code
    // below restart the clock from this snapshot.
    if (Distance(latest_->position, s.position) > teleportDistance + reach) {
      buffer_.clear();
      ++teleports_;
      playing_ = false;
      transform().SetPosition(s.position);
      transform().SetRotation(s.rotation);
    }
  }
  latest_ = s;
  buffer_.push_back(s);
  while (buffer_.size() > 32) buffer_.pop_front();
  if (!playing_) {
    playing_ = true;
    // Starting one delay behind gives the next snapshot time to arrive before playback needs it.
    playTime_ = t - interpolationDelay;
  }
}

void NetworkTransform::Apply(float dt) {
  if (!playing_ || buffer_.empty()) return;
  const double newest = buffer_.back().tick * kSnapshotTickSeconds;
  const double target = newest - interpolationDelay;
  playTime_ += dt;
  // Keep the playback clock near its target: a long stall or a burst resynchronises at once,
  // small drift is pulled back gently so motion never jumps.
  if (std::fabs(playTime_ - target) > 0.5) {
    playTime_ = target;
  } else {
    // Each call closes a tenth of the gap, so a clock 0.05 s off moves 0.005 s. While no snapshot
    // arrives the target stands still, and this pull also slows the clock.
    playTime_ += (target - playTime_) * 0.1;
  }
  // Drop snapshots that the playback has passed, keeping one before it.
  while (buffer_.size() > 2 && buffer_[1].tick * kSnapshotTickSeconds <= playTime_) {
    buffer_.pop_front();
  }
  const TransformSnapshot& a = buffer_.front();
  const double ta = a.tick * kSnapshotTickSeconds;
  if (buffer_.size() >= 2 && playTime_ >= ta) {
    const TransformSnapshot& b = buffer_[1];
    const double tb = b.tick * kSnapshotTickSeconds;
    // With snapshots at ticks 100 and 105 (2.0 s and 2.1 s) and the clock at 2.04 s, u is 0.4. The
    // divisor cannot be zero because AddSnapshot admits only rising ticks.
    const float u = static_cast<float>(std::clamp((playTime_ - ta) / (tb - ta), 0.0, 1.0));
    transform().SetPosition(Lerp(a.position, b.position, u));
    transform().SetRotation(Quat::Slerp(a.rotation, b.rotation, u));
    return;
  }
  // The clock is still before the oldest snapshot, as just after a start: hold that pose.
  if (playTime_ < ta) {
    transform().SetPosition(a.position);
    transform().SetRotation(a.rotation);
    return;
  }
  // Past the newest snapshot: dead reckoning for a moment, then hold.
  const float ahead = static_cast<float>(std::min(playTime_ - ta, double(maxExtrapolation)));
  transform().SetPosition(a.position + a.velocity * ahead);
  transform().SetRotation(a.rotation);
}

bool NetworkTransform::SampleIfDue(double now, uint32_t tick) {
  if (now - lastSent_ + 1e-6 < sendInterval) return false;
  const Vec3 p = transform().position();
  // The position is compared with the last one sent, not the last one looked at, so slow drift
  // adds up until it passes the threshold. The rotation threshold is about half a degree.
  const bool moved = !latest_ || Distance(p, lastPosition_) > 1e-4f ||
                     QuatDot(transform().rotation(), latest_->rotation) < 0.99999f;
  if (moved) lastChange_ = now;
  if (!moved && now - lastSent_ + 1e-6 < keepAliveInterval) return false;
  TransformSnapshot s;
  s.netId = netId();
  s.tick = tick;
  s.position = p;
  s.rotation = transform().rotation();
  const double dt = latest_ ? (tick - latest_->tick) * kSnapshotTickSeconds : 0;
  if (latest_ && dt > 0) {
    // The mean velocity since the last sent snapshot: 2 m over 5 ticks gives 20 m/s. A first
    // sample, or a second one in the same tick, keeps zero velocity.
    s.velocity = (p - latest_->position) * static_cast<float>(1.0 / dt);
    // A jump is no speed: dead reckoning from it would throw the copies far past the target.
    const float reach = static_cast<float>(latest_->velocity.magnitude() * dt);
    if (Distance(p, latest_->position) > teleportDistance + reach) s.velocity = Vec3{};
  }
  // These change only when the result is true, and the next call measures from them, so a caller
  // that gets true has to send latest().
  latest_ = s;
  lastPosition_ = p;
  lastSent_ = now;
  return true;
}

void NetworkTransform::Update() {
  // HasAuthority is also false for an object not on the network, hence the separate netId test. On
  // the authority, playback would overwrite the pose it is meant to report.
  if (netId() == 0 || HasAuthority()) return;
  Apply(gameObject()->engine().time().unscaledDeltaTime);
}

}  // namespace estrada
