/*
 * Checks how vehicle movement travels between peers, first as bytes and then as motion on screen.
 * The codec tests pack a rotation and a batch of snapshots, unpack them and damage copies to see
 * them refused. The Movement fixture then joins a host and two clients in one process; Drive moves
 * client 1's vehicle on its owner's side and runs a frame for everyone, so the tests can compare
 * the owner's position with the copies on the host and on client 2.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/netlayer/network_fixture.h"

namespace estrada::nettest {
namespace {

TEST(RotationPacking, round_trips_within_a_fraction_of_a_degree) {
  const Quat cases[] = {Quat::identity(), Quat::Euler(0, 90, 0), Quat::Euler(30, -120, 45),
                        Quat::Euler(179, 1, -89), Quat{0, 0, 0, -1}};
  for (Quat q : cases) {
    Quat r = UnpackRotation(PackRotation(q));
    // q and -q are the same rotation, so the sign of the dot product is ignored; the last case, w
    // = -1, may come back as w = 1. A dot above 0.99999 means an error under 2 * acos(0.99999),
    // about half a degree.
    const float dot = std::fabs(q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w);
    EXPECT_GT(dot, 0.99999f) << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
}

TEST(TransformBatch, decoder_takes_what_the_encoder_wrote_and_refuses_the_rest) {
  std::vector<TransformSnapshot> in = {{7, 100, {1, 2, 3}, Quat::Euler(0, 45, 0), {4, 0, 0}},
                                       {9, 101, {-5, 0, 8}, Quat::identity(), {}}};
  std::vector<uint8_t> bytes;
  EncodeTransformBatch(in, bytes);
  std::vector<TransformSnapshot> out;
  std::string error;
  ASSERT_TRUE(DecodeTransformBatch(bytes, out, &error)) << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].netId, 9u);
  EXPECT_EQ(out[0].position.z, 3.0f);
  EXPECT_EQ(out[0].velocity.x, 4.0f);

  // Each damaged buffer breaks one rule: a byte short, a byte over, a position that is not a
  // number, a netId of zero, and a kind byte with no header after it.
  auto cut = bytes;
  cut.pop_back();
  auto longer = bytes;
  longer.push_back(0);
  auto nan = bytes;
  const float q = std::nanf("");
  // Entries start after a 3-byte header, and the position follows 8 bytes into the entry, so this
  // overwrites bytes 11 to 14.
  std::memcpy(&nan[3 + 8], &q, 4);  // first entry's position x
  auto zero = bytes;
  std::fill(zero.begin() + 3, zero.begin() + 7, 0);  // first netId
  for (const auto& b : {cut, longer, nan, zero, std::vector<uint8_t>{kTransformBatchKind}}) {
    EXPECT_FALSE(DecodeTransformBatch(b, out, &error));
  }
}

struct Movement : ::testing::Test {
  Peer host, c1, c2;
  void SetUp() override {
    ASSERT_TRUE(host.nm->StartHost());
    ASSERT_TRUE(c1.nm->StartClient(host.nm->server()->ConnectInProcess()));
    ASSERT_TRUE(c2.nm->StartClient(host.nm->server()->ConnectInProcess()));
    RunFrames({&host, &c1, &c2}, 10);
    ASSERT_NE(c1.OwnVehicle(), nullptr);
  }
  // One frame of everyone, the owner driving at `speed` metres per second along x.
  void Drive(float speed) {
    Transform& t = c1.OwnVehicle()->transform();
    // 0.02 is the length of a frame in seconds: at 10 m/s the vehicle moves 0.2 m per call, or 1 m
    // in five calls.
    t.localPosition.x += speed * 0.02f;
    RunFrames({&host, &c1, &c2}, 1);
  }
};

TEST_F(Movement, other_copies_play_the_owners_path_smoothly_a_little_behind) {
  // One second of driving first, so that playback on the copies is under way before any position
  // is compared.
  for (int i = 0; i < 50; ++i) Drive(10);
  float previous = c2.VehicleOwnedBy(1)->transform().position().x;
  int between = 0;  // frames whose position fell strictly between two snapshot positions
  for (int i = 0; i < 50; ++i) {
    Drive(10);
    const float owner = c1.OwnVehicle()->transform().position().x;
    const float seen = c2.VehicleOwnedBy(1)->transform().position().x;
    const float onServer = host.VehicleOwnedBy(1)->transform().position().x;
    // The copy lags by the send interval plus the playback delay, never by seconds.
    EXPECT_GT(seen, owner - 10 * 0.45f);
    EXPECT_LT(seen, owner);
    EXPECT_GE(seen, previous - 1e-4f);  // never moves backwards
    EXPECT_GT(onServer, owner - 10 * 0.45f);
    // Snapshots go at 0.1 s = 1 m apart; interpolation shows the metres in between.
    const float frac = seen - std::floor(seen);
    between += frac > 0.05f && frac < 0.95f;
    previous = seen;
  }
  EXPECT_GT(between, 10);
  EXPECT_EQ(c2.VehicleOwnedBy(1)->GetComponent<NetworkTransform>()->teleports(), 0);
}

TEST_F(Movement, a_teleport_snaps_instead_of_gliding) {
  for (int i = 0; i < 30; ++i) Drive(10);
  Carro* seen = c2.VehicleOwnedBy(1);
  const float before = seen->transform().position().x;
  c1.OwnVehicle()->transform().localPosition.x += 500;
  float maxBetween = 0;
  for (int i = 0; i < 30; ++i) {
    Drive(0);
    const float x = seen->transform().position().x;
    // The 500 m jump may only show as its two ends. Any frame drawn between 50 and 450 m past the
    // start would be a glide and leaves maxBetween nonzero.
    if (x > before + 50 && x < before + 450) maxBetween = x;
  }
  EXPECT_EQ(seen->GetComponent<NetworkTransform>()->teleports(), 1);
  EXPECT_EQ(maxBetween, 0.0f);
  EXPECT_NEAR(seen->transform().position().x, c1.OwnVehicle()->transform().position().x, 0.01);
}

TEST_F(Movement, a_non_owner_cannot_move_someone_elses_vehicle) {
  for (int i = 0; i < 10; ++i) Drive(0);
  Carro* target = c2.VehicleOwnedBy(1);
  // Client 2 names client 1's vehicle and claims x = 900. Neither the host's copy nor client 2's
  // own copy may end up past 100.
  TransformMessage forged{target->netId(), 100000, {900, 0, 0}, Quat::identity(), {}};
  c2.nm->clientTransport()->Send(NetChannel::Unreliable, EncodeMessage(forged));
  for (int i = 0; i < 20; ++i) Drive(0);
  EXPECT_LT(host.VehicleOwnedBy(1)->transform().position().x, 100);
  EXPECT_LT(target->transform().position().x, 100);
}

TEST_F(Movement, movement_to_each_client_stays_within_its_budget) {
  // With ten passes a second this pays for two entries per pass, just enough for the two vehicles
  // client 2 does not own.
  host.nm->transformBudgetBytesPerSecond = 2 * 10 * kTransformBatchEntryBytes;  // 2 per pass
  const uint64_t before = host.nm->BytesSentTo(2);
  for (int i = 0; i < 100; ++i) {  // two seconds; both other vehicles move all the time
    host.OwnVehicle()->transform().localPosition.z += 0.2f;
    Drive(10);
  }
  const uint64_t sent = host.nm->BytesSentTo(2) - before;
  // Two seconds of budget plus the batch headers; state and calls are quiet here.
  EXPECT_LE(sent, 2 * host.nm->transformBudgetBytesPerSecond + 20 * 3 + 200);
  // The lower bound keeps a silent server from passing: over 20 passes client 2 must get more
  // bytes than one entry per pass would take.
  EXPECT_GT(sent, 20 * kTransformBatchEntryBytes);
}

}  // namespace
}  // namespace estrada::nettest
