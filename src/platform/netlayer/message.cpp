/*
 * Turns typed network messages into packets and back, where a packet is one kind byte followed by
 * the body that the message's own Serialize reads or writes. Encoding dispatches on the type held
 * in the NetMessage; decoding dispatches on the first byte and reports failure with a reason
 * instead of a message. State messages can also be packed several to a packet, and splitting such
 * a bundle gives back views that are still encoded and go through decoding one by one.
 */
#include "platform/netlayer/message.h"

#include <cmath>

#include "platform/engine/log.h"

namespace estrada {

namespace {

// After a false return `out` may already hold some fields that were read, so callers must not use
// it.
template <class T>
bool DecodeKind(std::span<const uint8_t> packet, T& out, std::string* error) {
  const char* name = MessageKindName(T::kKind);
  if (packet.empty()) {
    if (error) *error = "empty packet";
    return false;
  }
  if (packet[0] != static_cast<uint8_t>(T::kKind)) {
    if (error) *error = std::string("not a ") + name + " message";
    return false;
  }
  ReadStream s(packet.subspan(1));
  if (!out.Serialize(s)) {
    if (error) *error = std::string(name) + ": " + s.error();
    return false;
  }
  // The body must fill the packet exactly. Two messages simply joined together are refused here,
  // which is why bundles carry a length before each record.
  if (!s.AtEnd()) {
    if (error) {
      *error = std::to_string(s.remaining()) + " trailing bytes after " + name + " message";
    }
    return false;
  }
  return true;
}

// Appends to `out`, which may already hold other bytes. Both failure paths cut it back to its old
// size, so a refused message leaves nothing half written.
template <class T>
bool EncodeKind(const T& message, std::vector<uint8_t>& out, std::string* error) {
  const size_t before = out.size();
  out.push_back(static_cast<uint8_t>(T::kKind));
  WriteStream s(out);
  // Reading and writing share one Serialize, which has to be non-const to fill a message. With a
  // WriteStream it must leave the fields alone, since the caller passed a const message.
  if (!const_cast<T&>(message).Serialize(s)) {
    out.resize(before);
    if (error) *error = std::string(MessageKindName(T::kKind)) + ": " + s.error();
    return false;
  }
  // The kind byte counts towards the limit, but bytes that were in `out` before the call do not.
  if (out.size() - before > kMaxMessageBytes) {
    if (error) {
      *error = std::string(MessageKindName(T::kKind)) + " message of " +
               std::to_string(out.size() - before) + " bytes exceeds the packet limit of " +
               std::to_string(kMaxMessageBytes);
    }
    out.resize(before);
    return false;
  }
  return true;
}

template <class T>
std::optional<NetMessage> DecodeAs(std::span<const uint8_t> packet, std::string* error) {
  T m;
  if (!DecodeKind(packet, m, error)) return std::nullopt;
  return NetMessage(std::move(m));
}

}  // namespace

// One NaN or infinite component is enough to fail. For rotations the length is not looked at, so
// an all-zero quaternion passes.
bool TransformMessage::Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool TransformMessage::Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

const char* MessageKindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Connect:
      return "Connect";
    case MessageKind::Ready:
      return "Ready";
    case MessageKind::Ping:
      return "Ping";
    case MessageKind::Pong:
      return "Pong";
    case MessageKind::Spawn:
      return "Spawn";
    case MessageKind::Despawn:
      return "Despawn";
    case MessageKind::State:
      return "State";
    case MessageKind::Command:
      return "Command";
    case MessageKind::Rpc:
      return "Rpc";
    case MessageKind::Transform:
      return "Transform";
  }
  // Reached when an integer outside the enumerators was cast to MessageKind.
  return "unknown";
}

bool EncodeMessage(const NetMessage& message, std::vector<uint8_t>& out, std::string* error) {
  return std::visit([&](const auto& m) { return EncodeKind(m, out, error); }, message);
}

// On failure the result is an empty vector, because the encoder cuts its output back to the zero
// bytes it began with.
std::vector<uint8_t> EncodeMessage(const NetMessage& message) {
  std::vector<uint8_t> out;
  std::string error;
  if (!EncodeMessage(message, out, &error)) Log::Error("could not encode message: " + error);
  return out;
}

std::optional<MessageKind> PeekMessageKind(std::span<const uint8_t> packet) {
  if (packet.empty()) return std::nullopt;
  const uint8_t k = packet[0];
  // Relies on Connect having the lowest value and Transform the highest. A kind added beyond
  // either end needs this range moved, or its packets are reported as unknown.
  if (k < static_cast<uint8_t>(MessageKind::Connect) ||
      k > static_cast<uint8_t>(MessageKind::Transform)) {
    return std::nullopt;
  }
  return static_cast<MessageKind>(k);
}

bool DecodeConnect(std::span<const uint8_t> p, ConnectMessage& out, std::string* error) {
  if (!DecodeKind(p, out, error)) return false;
  // Compared after the whole body has been read, so on a mismatch `out` is filled, though the
  // message is refused.
  if (out.protocol != kNetProtocolVersion) {
    if (error) {
      *error = "protocol " + std::to_string(out.protocol) + ", expected " +
               std::to_string(kNetProtocolVersion);
    }
    return false;
  }
  return true;
}
bool DecodeReady(std::span<const uint8_t> p, ReadyMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodePing(std::span<const uint8_t> p, PingMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodePong(std::span<const uint8_t> p, PongMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeSpawn(std::span<const uint8_t> p, SpawnMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeDespawn(std::span<const uint8_t> p, DespawnMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeState(std::span<const uint8_t> p, StateMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeCommand(std::span<const uint8_t> p, CommandMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeRpc(std::span<const uint8_t> p, RpcMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}
bool DecodeTransform(std::span<const uint8_t> p, TransformMessage& out, std::string* error) {
  return DecodeKind(p, out, error);
}

std::optional<NetMessage> DecodeMessage(std::span<const uint8_t> packet, std::string* error) {
  if (packet.empty()) {
    if (error) *error = "empty packet";
    return std::nullopt;
  }
  const auto kind = PeekMessageKind(packet);
  if (!kind) {
    if (error) *error = "unknown message kind " + std::to_string(packet[0]);
    return std::nullopt;
  }
  switch (*kind) {
    // Goes through DecodeConnect rather than DecodeAs so that the protocol check applies here too.
    case MessageKind::Connect: {
      ConnectMessage m;
      if (!DecodeConnect(packet, m, error)) return std::nullopt;
      return NetMessage(m);
    }
    case MessageKind::Ready:
      return DecodeAs<ReadyMessage>(packet, error);
    case MessageKind::Ping:
      return DecodeAs<PingMessage>(packet, error);
    case MessageKind::Pong:
      return DecodeAs<PongMessage>(packet, error);
    case MessageKind::Spawn:
      return DecodeAs<SpawnMessage>(packet, error);
    case MessageKind::Despawn:
      return DecodeAs<DespawnMessage>(packet, error);
    case MessageKind::State:
      return DecodeAs<StateMessage>(packet, error);
    case MessageKind::Command:
      return DecodeAs<CommandMessage>(packet, error);
    case MessageKind::Rpc:
      return DecodeAs<RpcMessage>(packet, error);
    case MessageKind::Transform:
      return DecodeAs<TransformMessage>(packet, error);
  }
  if (error) *error = "unknown message kind";
  return std::nullopt;
}

LogLimiter& RemoteInputLog() {
  static LogLimiter limiter;
  return limiter;
}

std::optional<NetMessage> DecodeMessage(int connection, std::span<const uint8_t> packet) {
  std::string error;
  auto m = DecodeMessage(packet, &error);
  if (!m) {
    RemoteInputLog().Write(LogLevel::Warning, "malformed packet",
                           "connection " + std::to_string(connection),
                           "dropped malformed packet from connection " +
                               std::to_string(connection) + ": " + error);
  }
  return m;
}

// A refused message leaves the bundle untouched. The total size is not checked, so keeping it
// within a packet is up to the caller.
bool AppendToStateBundle(std::vector<uint8_t>& bundle, std::span<const uint8_t> stateMessage) {
  if (stateMessage.empty() || stateMessage[0] != static_cast<uint8_t>(MessageKind::State) ||
      stateMessage.size() > 0xFFFF) {
    return false;
  }
  // An empty vector starts a new bundle; anything else is taken as a bundle already begun. Records
  // of 3 and 5 bytes give 1 + (2 + 3) + (2 + 5) = 13 bytes.
  if (bundle.empty()) bundle.push_back(kStateBundleKind);
  const auto n = static_cast<uint16_t>(stateMessage.size());
  // Length goes low byte first: 300 is 0x012C, written as 0x2C, 0x01.
  bundle.push_back(static_cast<uint8_t>(n & 0xFF));
  bundle.push_back(static_cast<uint8_t>(n >> 8));
  bundle.insert(bundle.end(), stateMessage.begin(), stateMessage.end());
  return true;
}

// The records point into `packet`, so its bytes must outlive them. It is all or nothing: one bad
// record empties the whole list.
bool SplitStateBundle(std::span<const uint8_t> packet,
                      std::vector<std::span<const uint8_t>>& records, std::string* error) {
  records.clear();
  auto fail = [&](const std::string& why) {
    records.clear();
    if (error) *error = "state bundle: " + why;
    return false;
  };
  if (packet.empty() || packet[0] != kStateBundleKind) return fail("not a state bundle");
  size_t at = kStateBundleOverhead;
  while (at < packet.size()) {
    if (packet.size() - at < kStateBundleRecordOverhead)
      return fail("cut length at " + std::to_string(at));
    const size_t n = packet[at] | (static_cast<size_t>(packet[at + 1]) << 8);
    at += kStateBundleRecordOverhead;
    // Comparing with the bytes left, rather than adding n to `at`, cannot overflow. Refusing zero
    // also guarantees that the kind byte read next exists.
    if (n == 0 || n > packet.size() - at) {
      return fail("record of " + std::to_string(n) + " bytes at " + std::to_string(at) + ", " +
                  std::to_string(packet.size() - at) + " left");
    }
    if (packet[at] != static_cast<uint8_t>(MessageKind::State)) {
      return fail("record " + std::to_string(records.size()) + " is no state record");
    }
    records.push_back(packet.subspan(at, n));
    at += n;
  }
  if (records.empty()) return fail("no records");
  return true;
}

}  // namespace estrada
