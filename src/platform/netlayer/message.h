#pragma once
// The messages of the networking layer. One message is one transport packet: a kind byte, then
// the kind's fields. The layer knows ids and opaque payloads; what a payload means (a
// component's state record, a command's arguments) belongs to the object layer above.
//
// Layout of each kind after the kind byte (wire kinds as in wire.h):
//   Connect    uint32 protocol                                     client -> server, reliable
//   Ready      (nothing)                                           client -> server, reliable
//   Ping       uint32 sequence, uint32 sendTimeMs                  either way, unreliable
//   Pong       uint32 sequence, uint32 sendTimeMs (echoed)         either way, unreliable
//   Spawn      uint32 netId, int32 templateId, int32 owner, rest = initial state records
//   Despawn    uint32 netId
//   State      uint32 netId, uint8 component, rest = delta record
//   Command    uint32 netId, uint8 component, uint8 command, rest = arguments
//   Rpc        uint32 netId, uint8 component, uint8 rpc, rest = arguments
//   Transform  uint32 netId, uint32 tick, vector3 position, quaternion rotation, vector3 velocity
//
// Two kinds carry many records in one packet, server -> client: the movement batch (kind 11,
// network_transform.h) and the state bundle (kind 12, below).
//
// netId 0 is "no object" and never travels. `owner` is a connection id, or -1 for objects the
// server owns. A packet that is short, long, of an unknown kind or has a field out of range is
// dropped whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/log_limiter.h"
#include "platform/engine/math.h"
#include "platform/netlayer/wire.h"

namespace estrada {

// Bumped whenever any layout below changes; both ends must agree.
inline constexpr uint32_t kNetProtocolVersion = 2;
// Connection id meaning "owned by the server itself".
inline constexpr int32_t kServerOwner = -1;

enum class MessageKind : uint8_t {
  Connect = 1,
  Ready = 2,
  Ping = 3,
  Pong = 4,
  Spawn = 5,
  Despawn = 6,
  State = 7,
  Command = 8,
  Rpc = 9,
  Transform = 10,
};

const char* MessageKindName(MessageKind kind);

// The client introduces itself once its transport connection is up.
struct ConnectMessage {
  static constexpr MessageKind kKind = MessageKind::Connect;
  uint32_t protocol = kNetProtocolVersion;
  template <NetStream S>
  bool Serialize(S& s) {
    return SerializeUint32(s, protocol);
  }
  bool operator==(const ConnectMessage&) const = default;
};

// The client has loaded its scene and can take spawns.
struct ReadyMessage {
  static constexpr MessageKind kKind = MessageKind::Ready;
  template <NetStream S>
  bool Serialize(S&) {
    return true;
  }
  bool operator==(const ReadyMessage&) const = default;
};

struct PingMessage {
  static constexpr MessageKind kKind = MessageKind::Ping;
  uint32_t sequence = 0;
  uint32_t sendTimeMs = 0;  // sender's clock, milliseconds; echoed untouched
  template <NetStream S>
  bool Serialize(S& s) {
    return SerializeUint32(s, sequence) && SerializeUint32(s, sendTimeMs);
  }
  bool operator==(const PingMessage&) const = default;
};

struct PongMessage {
  static constexpr MessageKind kKind = MessageKind::Pong;
  uint32_t sequence = 0;
  uint32_t sendTimeMs = 0;  // the ping's sendTimeMs, milliseconds
  template <NetStream S>
  bool Serialize(S& s) {
    return SerializeUint32(s, sequence) && SerializeUint32(s, sendTimeMs);
  }
  bool operator==(const PongMessage&) const = default;
};

namespace message_detail {
template <NetStream S>
bool SerializeNetId(S& s, uint32_t& netId) {
  if (!SerializeUint32(s, netId)) return false;
  if constexpr (S::kReading) {
    if (netId == 0) return s.Fail("netId 0");
  }
  return true;
}
}  // namespace message_detail

// A new network object: which template to create, who owns it, and the initial form of each of
// its components' state records, one after another in component order.
struct SpawnMessage {
  static constexpr MessageKind kKind = MessageKind::Spawn;
  uint32_t netId = 0;
  int32_t templateId = 0;
  int32_t owner = kServerOwner;
  std::vector<uint8_t> initialState{};
  template <NetStream S>
  bool Serialize(S& s) {
    if (!message_detail::SerializeNetId(s, netId) || !SerializeInt32(s, templateId) ||
        !SerializeInt32(s, owner)) {
      return false;
    }
    if constexpr (S::kReading) {
      if (templateId < 0) return s.Fail("negative templateId");
      if (owner < kServerOwner) return s.Fail("owner connection below -1");
    }
    return SerializeRest(s, initialState);
  }
  bool operator==(const SpawnMessage&) const = default;
};

struct DespawnMessage {
  static constexpr MessageKind kKind = MessageKind::Despawn;
  uint32_t netId = 0;
  template <NetStream S>
  bool Serialize(S& s) {
    return message_detail::SerializeNetId(s, netId);
  }
  bool operator==(const DespawnMessage&) const = default;
};

// The delta form of one component's state record.
struct StateMessage {
  static constexpr MessageKind kKind = MessageKind::State;
  uint32_t netId = 0;
  uint8_t component = 0;  // index of the networked component on its object
  std::vector<uint8_t> delta{};
  template <NetStream S>
  bool Serialize(S& s) {
    return message_detail::SerializeNetId(s, netId) && SerializeUint8(s, component) &&
           SerializeRest(s, delta);
  }
  bool operator==(const StateMessage&) const = default;
};

// Client to server. The server takes the sender from the connection the packet came on, never
// from the packet.
struct CommandMessage {
  static constexpr MessageKind kKind = MessageKind::Command;
  uint32_t netId = 0;
  uint8_t component = 0;
  uint8_t command = 0;  // index of the command in its component's table
  std::vector<uint8_t> args{};
  template <NetStream S>
  bool Serialize(S& s) {
    return message_detail::SerializeNetId(s, netId) && SerializeUint8(s, component) &&
           SerializeUint8(s, command) && SerializeRest(s, args);
  }
  bool operator==(const CommandMessage&) const = default;
};

// Server to every client.
struct RpcMessage {
  static constexpr MessageKind kKind = MessageKind::Rpc;
  uint32_t netId = 0;
  uint8_t component = 0;
  uint8_t rpc = 0;  // index of the remote call in its component's table
  std::vector<uint8_t> args{};
  template <NetStream S>
  bool Serialize(S& s) {
    return message_detail::SerializeNetId(s, netId) && SerializeUint8(s, component) &&
           SerializeUint8(s, rpc) && SerializeRest(s, args);
  }
  bool operator==(const RpcMessage&) const = default;
};

// A movement snapshot, sent unreliably; receivers interpolate between snapshots by tick.
struct TransformMessage {
  static constexpr MessageKind kKind = MessageKind::Transform;
  uint32_t netId = 0;
  uint32_t tick = 0;  // the sender's physics step number (0.02 s steps)
  Vec3 position{};    // metres, world space
  Quat rotation{};
  Vec3 velocity{};  // metres per second, world space
  template <NetStream S>
  bool Serialize(S& s) {
    if (!message_detail::SerializeNetId(s, netId) || !SerializeUint32(s, tick) ||
        !SerializeVector3(s, position) || !SerializeQuaternion(s, rotation) ||
        !SerializeVector3(s, velocity)) {
      return false;
    }
    if constexpr (S::kReading) {
      // A NaN or infinity would poison interpolation and every distance test that reads it.
      if (!Finite(position) || !Finite(velocity) || !Finite(rotation)) {
        return s.Fail("non-finite transform");
      }
    }
    return true;
  }
  bool operator==(const TransformMessage&) const = default;

 private:
  static bool Finite(Vec3 v);
  static bool Finite(Quat q);
};

using NetMessage =
    std::variant<ConnectMessage, ReadyMessage, PingMessage, PongMessage, SpawnMessage,
                 DespawnMessage, StateMessage, CommandMessage, RpcMessage, TransformMessage>;

// Encodes the kind byte and the message. False (with `error` set, `out` unchanged) when a field
// cannot be written, e.g. a payload that makes the packet larger than kMaxMessageBytes.
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
bool EncodeMessage(const NetMessage& message, std::vector<uint8_t>& out,
                   std::string* error = nullptr);
std::vector<uint8_t> EncodeMessage(const NetMessage& message);  // empty on failure, logged

// The kind byte of a packet, if it names a known kind.
std::optional<MessageKind> PeekMessageKind(std::span<const uint8_t> packet);

// One decoder per kind. Each takes the whole packet (kind byte included), checks the kind byte,
// reads the fields, and accepts only a packet that holds exactly one message of that kind. On
// failure `error` says why and `out` may hold partial values.
bool DecodeConnect(std::span<const uint8_t> packet, ConnectMessage& out, std::string* error);
bool DecodeReady(std::span<const uint8_t> packet, ReadyMessage& out, std::string* error);
bool DecodePing(std::span<const uint8_t> packet, PingMessage& out, std::string* error);
bool DecodePong(std::span<const uint8_t> packet, PongMessage& out, std::string* error);
bool DecodeSpawn(std::span<const uint8_t> packet, SpawnMessage& out, std::string* error);
bool DecodeDespawn(std::span<const uint8_t> packet, DespawnMessage& out, std::string* error);
bool DecodeState(std::span<const uint8_t> packet, StateMessage& out, std::string* error);
bool DecodeCommand(std::span<const uint8_t> packet, CommandMessage& out, std::string* error);
bool DecodeRpc(std::span<const uint8_t> packet, RpcMessage& out, std::string* error);
bool DecodeTransform(std::span<const uint8_t> packet, TransformMessage& out, std::string* error);

// Decodes a packet of any kind that arrived on `connection`. A packet that does not decode is
// dropped: nothing is returned and the warning "dropped malformed packet from connection N:
// <reason>" is logged.
// Where the lines about what a remote peer sent wrong go: one kind from one connection is
// written at most once a second, the repeats counted, so a peer cannot grow the log at will.
LogLimiter& RemoteInputLog();

std::optional<NetMessage> DecodeMessage(int connection, std::span<const uint8_t> packet);
// The same without logging, for callers that report themselves.
std::optional<NetMessage> DecodeMessage(std::span<const uint8_t> packet, std::string* error);

// The state records one client is due in one pass of the server, in as few packets as they fit:
// a packet per record cost the server an ENet packet (two allocations and a copy) for every
// record and client, which grew with the square of the players. Reliable and ordered like the
// records it carries; their order inside is the order they were made in.
//   uint8 kind (kStateBundleKind), then per record: uint16 length, that many bytes of one State
//   message (its kind byte included)
inline constexpr uint8_t kStateBundleKind = 12;
// The bundle's own bytes and one record's length field.
inline constexpr size_t kStateBundleOverhead = 1, kStateBundleRecordOverhead = 2;
// Appends one encoded State message (starting the bundle when `bundle` is empty). False, with
// `bundle` unchanged, when the record is no State message or longer than a length can say.
bool AppendToStateBundle(std::vector<uint8_t>& bundle, std::span<const uint8_t> stateMessage);
// The records of a bundle, as they were appended. False (with `error`, `records` cleared) when
// the packet is no bundle, is empty, or its lengths do not add up to its size exactly, or one of
// its records is no State message: nothing of such a packet is applied.
bool SplitStateBundle(std::span<const uint8_t> packet,
                      std::vector<std::span<const uint8_t>>& records, std::string* error);

}  // namespace estrada
