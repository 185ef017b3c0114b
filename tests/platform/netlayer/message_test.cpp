#include "platform/netlayer/message.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/log.h"

namespace estrada {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<NetMessage> OneOfEachKind() {
  return {
      ConnectMessage{},
      ReadyMessage{},
      PingMessage{7, 123456},
      PongMessage{7, 123456},
      SpawnMessage{42, 3, 5, Bytes{1, 2, 3}},
      SpawnMessage{43, 0, kServerOwner, Bytes{}},
      DespawnMessage{42},
      StateMessage{42, 1, Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}},
      CommandMessage{42, 0, 6, Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
      RpcMessage{42, 2, 0, Bytes{}},
      TransformMessage{42, 900, Vec3{10, 0.5f, -3}, Quat{0, 0.7071f, 0, 0.7071f}, Vec3{0, 0, 22}},
  };
}

TEST(Message, every_kind_round_trips_through_its_decoder) {
  for (const NetMessage& m : OneOfEachKind()) {
    Bytes packet;
    std::string error;
    ASSERT_TRUE(EncodeMessage(m, packet, &error)) << error;
    auto back = DecodeMessage(packet, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, m) << "kind " << int(packet[0]);
    EXPECT_EQ(PeekMessageKind(packet), std::visit([](auto& x) { return x.kKind; }, m));
  }
}

TEST(Message, layout_is_kind_byte_then_fields) {
  const Bytes despawn = EncodeMessage(DespawnMessage{0x01020304});
  EXPECT_EQ(despawn, (Bytes{6, 4, 3, 2, 1}));
  const Bytes command = EncodeMessage(CommandMessage{1, 2, 3, Bytes{9}});
  EXPECT_EQ(command, (Bytes{8, 1, 0, 0, 0, 2, 3, 9}));
  EXPECT_EQ(EncodeMessage(TransformMessage{1}).size(), 1u + 4 + 4 + 12 + 16 + 12);
}

// Every proper prefix of a fixed-size message is short, and every message with a byte added
// after a fixed layout is long; both must be refused.
TEST(Message, every_truncation_and_every_trailing_byte_is_rejected) {
  for (const NetMessage& m : OneOfEachKind()) {
    const Bytes packet = EncodeMessage(m);
    const bool hasTail =
        std::holds_alternative<SpawnMessage>(m) || std::holds_alternative<StateMessage>(m) ||
        std::holds_alternative<CommandMessage>(m) || std::holds_alternative<RpcMessage>(m);
    // Messages ending in an opaque tail can only be cut inside their fixed head.
    const size_t tailSize = std::visit(
        [](auto& x) -> size_t {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, SpawnMessage>) return x.initialState.size();
          if constexpr (std::is_same_v<T, StateMessage>) return x.delta.size();
          if constexpr (std::is_same_v<T, CommandMessage> || std::is_same_v<T, RpcMessage>)
            return x.args.size();
          return 0;
        },
        m);
    for (size_t n = 0; n < packet.size() - tailSize; ++n) {
      std::string error;
      EXPECT_FALSE(DecodeMessage(std::span(packet).first(n), &error)) << "prefix " << n;
      EXPECT_FALSE(error.empty());
    }
    if (!hasTail) {
      Bytes longer = packet;
      longer.push_back(0);
      std::string error;
      EXPECT_FALSE(DecodeMessage(longer, &error)) << "kind " << int(packet[0]);
      EXPECT_NE(error.find("1 trailing bytes"), std::string::npos) << error;
    }
  }
}

TEST(Message, out_of_range_fields_are_rejected) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Bytes packet;
    const char* reason;
  };
  auto transform = [](TransformMessage t) {
    Bytes out;
    // Encoding does not police values; only the reader does, as it faces the network.
    EXPECT_TRUE(EncodeMessage(t, out));
    return out;
  };
  const Case cases[] = {
      {"empty", {}, "empty packet"},
      {"unknown kind 0", {0, 1, 2}, "unknown message kind 0"},
      {"unknown kind 200", {200}, "unknown message kind 200"},
      {"despawn of netId 0", {6, 0, 0, 0, 0}, "netId 0"},
      {"spawn with a negative template",
       {5, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
       "negative templateId"},
      {"spawn owned by connection -2",
       {5, 1, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF},
       "owner connection below -1"},
      {"connect from another protocol", {1, 99, 0, 0, 0}, "protocol 99"},
      {"NaN position", transform({1, 0, Vec3{nan, 0, 0}}), "non-finite"},
      {"infinite velocity", transform({1, 0, {}, {}, Vec3{0, inf, 0}}), "non-finite"},
      {"NaN rotation", transform({1, 0, {}, Quat{0, 0, 0, nan}}), "non-finite"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeMessage(c.packet, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Message, each_decoder_refuses_another_kind) {
  const Bytes ping = EncodeMessage(PingMessage{1, 2});
  DespawnMessage d;
  std::string error;
  EXPECT_FALSE(DecodeDespawn(ping, d, &error));
  EXPECT_EQ(error, "not a Despawn message");
  PingMessage p;
  EXPECT_TRUE(DecodePing(ping, p, &error));
  EXPECT_EQ(p.sendTimeMs, 2u);
}

TEST(Message, a_dropped_packet_is_logged_with_its_connection_and_reason) {
  Logger::Instance().Clear();
  const Bytes shortSpawn = {5, 1, 0};
  EXPECT_FALSE(DecodeMessage(4, shortSpawn));
  EXPECT_TRUE(Logger::Instance().Contains(
      "dropped malformed packet from connection 4: Spawn: truncated: needs 4 bytes at offset 0, "
      "2 left"));
}

TEST(Message, a_flood_of_bad_packets_from_one_connection_is_logged_once_and_counted) {
  Logger::Instance().Clear();
  const Bytes junk = {5, 1, 0};
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(DecodeMessage(9001, junk));
  EXPECT_FALSE(DecodeMessage(9002, junk)) << "another connection is its own source";
  int lines9001 = 0, lines9002 = 0;
  for (const LogLine& l : Logger::Instance().All()) {
    lines9001 += l.text.find("from connection 9001") != std::string::npos;
    lines9002 += l.text.find("from connection 9002") != std::string::npos;
  }
  EXPECT_EQ(lines9001, 1);
  EXPECT_EQ(lines9002, 1);
  EXPECT_GE(RemoteInputLog().suppressed(), 999u);
}

TEST(Message, oversized_messages_are_not_encoded) {
  StateMessage big{1, 0, Bytes(kMaxMessageBytes, 0)};  // with its head, over the limit
  Bytes out{0xAA};
  std::string error;
  EXPECT_FALSE(EncodeMessage(big, out, &error));
  EXPECT_EQ(out, Bytes{0xAA});  // nothing half-written
  EXPECT_NE(error.find("exceeds the packet limit"), std::string::npos);
}

TEST(StateBundle, records_come_out_as_they_went_in_and_a_bundle_that_does_not_add_up_is_refused) {
  const Bytes a = EncodeMessage(StateMessage{42, 1, Bytes{1, 2, 3}});
  const Bytes b = EncodeMessage(StateMessage{7, 0, Bytes{}});
  Bytes bundle;
  ASSERT_TRUE(AppendToStateBundle(bundle, a));
  ASSERT_TRUE(AppendToStateBundle(bundle, b));
  EXPECT_FALSE(AppendToStateBundle(bundle, EncodeMessage(DespawnMessage{3})));
  EXPECT_EQ(bundle.size(), 1 + 2 + a.size() + 2 + b.size());
  EXPECT_EQ((Bytes{bundle[0], bundle[1], bundle[2]}),
            (Bytes{kStateBundleKind, static_cast<uint8_t>(a.size()), 0}));
  std::vector<std::span<const uint8_t>> records;
  std::string error;
  ASSERT_TRUE(SplitStateBundle(bundle, records, &error)) << error;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Bytes(records[0].begin(), records[0].end()), a);
  EXPECT_EQ(Bytes(records[1].begin(), records[1].end()), b);

  const uint8_t state = static_cast<uint8_t>(MessageKind::State);
  Bytes despawnInside = {kStateBundleKind, 5, 0};
  const Bytes despawn = EncodeMessage(DespawnMessage{3});
  despawnInside.insert(despawnInside.end(), despawn.begin(), despawn.end());
  Bytes cutLast = bundle;
  cutLast.pop_back();
  Bytes oneOver = bundle;
  oneOver.push_back(0);
  const std::pair<const char*, Bytes> bad[] = {
      {"empty packet", {}},
      {"another kind", a},
      {"no records", {kStateBundleKind}},
      {"a length cut in half", {kStateBundleKind, 1}},
      {"a record of no bytes", {kStateBundleKind, 0, 0}},
      {"a record past the end", {kStateBundleKind, 9, 0, state}},
      {"the last record cut", cutLast},
      {"a byte after the last record", oneOver},
      {"a record of another kind", despawnInside},
  };
  for (const auto& [why, packet] : bad) {
    SCOPED_TRACE(why);
    error.clear();
    records.assign(1, std::span<const uint8_t>());
    EXPECT_FALSE(SplitStateBundle(packet, records, &error));
    EXPECT_TRUE(records.empty());
    EXPECT_NE(error.find("state bundle"), std::string::npos);
  }
}

}  // namespace
}  // namespace estrada
