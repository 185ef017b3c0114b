// The moving parts other players see: doors, bonnet and wheels, through the ten synchronised
// variables; the records and command arguments byte for byte, the copies' rules for six-wheeled
// and two-wheeled vehicles, and two real peers with catalogue vehicles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "net/net_fixture.h"
#include "net/sync_root_and_pos.h"
#include "platform/netlayer/wire.h"

namespace estrada::nettest {
namespace {

using Bytes = std::vector<uint8_t>;

// float32 little-endian: 1 = 00 00 80 3F, 2 = 00 00 00 40, -0.5 = 00 00 00 BF, 0 = 00 00 00 00.
#define F1 0x00, 0x00, 0x80, 0x3F
#define F2 0x00, 0x00, 0x00, 0x40
#define FH 0x00, 0x00, 0x00, 0xBF
#define F0 0x00, 0x00, 0x00, 0x00

struct Lone : ::testing::Test {
  Engine engine;
  GameObject* root = nullptr;
  SyncRootAndPos* sync = nullptr;
  void SetUp() override {
    Logger::Instance().Clear();
    root = engine.CreateObject("Veiculo");
    sync = root->AddComponent<SyncRootAndPos>();
  }
  Transform* Part(const std::string& name, Vec3 at = {}) {
    GameObject* go = engine.CreateObject(name, &root->transform());
    go->transform().localPosition = at;
    return &go->transform();
  }
};

TEST_F(Lone, StateRecordsInBothFormsByteForByte) {
  sync->DoorOne = {1, 0, 0};
  sync->WhellTwo = {0, 2, 0};
  sync->CapoOpen = true;
  sync->wheel4 = {-0.5f, 1, 2};
  Bytes initial;
  WriteStream wi(initial);
  ASSERT_TRUE(sync->WriteInitial(wi));
  EXPECT_EQ(initial, (Bytes{F1, F0,   F0, F0, F0, F0, F0, F0, F0, F0, F2, F0, F0, F0,
                            F0, 0x01, F0, F0, F0, F0, F0, F0, F0, F0, F0, FH, F1, F2}));

  // WhellTwo is bit 3, CapoOpen bit 5, wheel4 bit 9.
  Bytes delta;
  WriteStream wd(delta);
  ASSERT_TRUE(sync->WriteDelta(wd, (1u << 3) | (1u << 5) | (1u << 9)));
  EXPECT_EQ(delta, (Bytes{0x28, 0x02, 0, 0, 0, 0, 0, 0, F0, F2, F0, 0x01, FH, F1, F2}));

  // Read back into a copy: the same values, nothing else touched.
  GameObject* other = engine.CreateObject("Copia");
  auto* copy = other->AddComponent<SyncRootAndPos>();
  ReadStream ri(initial);
  ASSERT_TRUE(copy->ReadInitial(ri));
  EXPECT_EQ(copy->wheel4, (Vec3{-0.5f, 1, 2}));
  EXPECT_TRUE(copy->CapoOpen);
  Bytes shortRecord(initial.begin(), initial.end() - 1);
  ReadStream rs(shortRecord);
  EXPECT_FALSE(copy->ReadInitial(rs)) << "a record one byte short is refused";
}

TEST(SyncRootAndPosCommands, ArgumentsByteForByte) {
  Bytes sync;
  net_detail::ArgTuple<int32_t, Vec3> a{6, Vec3{0, -0.5f, 1}};
  WriteStream ws(sync);
  ASSERT_TRUE(net_detail::SerializeArgs(ws, a));
  EXPECT_EQ(sync, (Bytes{0x06, 0, 0, 0, F0, FH, F1}));
  Bytes capo;
  net_detail::ArgTuple<bool> c{true};
  WriteStream wc(capo);
  ASSERT_TRUE(net_detail::SerializeArgs(wc, c));
  EXPECT_EQ(capo, (Bytes{0x01}));
}

TEST_F(Lone, OwnerAnglesAreBroughtIntoZeroTo360) {
  Transform* t = Part("Porta");
  t->localRotation = Quat::Euler(-30, 370, -90);
  Vec3 a = SyncRootAndPos::Angles(*t);
  for (float v : {a.x, a.y, a.z}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 360.0f);
  }
  EXPECT_NEAR(a.x, 330, 0.05);
  EXPECT_NEAR(a.y, 10, 0.05);
  EXPECT_NEAR(a.z, 270, 0.05);
}

// A copy's wheels pass, for six, four and two other wheels.
TEST_F(Lone, CopiesPoseTheWheelsByTheirCount) {
  struct Case {
    int others;
    std::vector<float> heights;  // expected y of every other wheel after the pass
  };
  const Vec3 w1{-1, 0.1f, -2}, w2{1, 0.2f, -2}, w3{-1, 0.3f, -3}, w4{1, 0.4f, -3};
  for (const Case& c : {Case{6, {0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f}},
                        Case{4, {0.1f, 0.2f, 0.3f, 0.4f}}, Case{2, {0.1f, 0.2f}}}) {
    SCOPED_TRACE(c.others);
    SetUp();
    sync->RodaOne = Part("FL", {-1, 0.5f, 2});
    sync->RodaTwo = Part("FR", {1, 0.5f, 2});
    for (int k = 0; k < c.others; ++k)
      sync->OtherRodas.emplace_back(Part("R" + std::to_string(k), {9.0f + k, 5, 7.0f + k}));
    sync->TruckWithTwoChassis = true;
    sync->WhellOne = {40, 25, 0};  // rolling 40 degrees, steered 25
    sync->WhellTwo = {40, 20, 0};
    sync->WheelsPositions = {-1, 0.05f, 2};
    sync->wheel1 = w1;
    sync->wheel2 = w2;
    sync->wheel3 = w3;
    sync->wheel4 = w4;
    sync->InvokeRoot();

    EXPECT_EQ(sync->RodaOne->localPosition, (Vec3{-1, 0.05f, 2}));
    EXPECT_EQ(sync->RodaTwo->localPosition, (Vec3{1, 0.05f, 2})) << "only its height follows";
    Vec3 twin = SyncRootAndPos::Angles(*sync->RodaTwo);
    EXPECT_NEAR(twin.y, 20, 0.05) << "the twin steers by its own value, not wheel one's";
    for (int k = 0; k < c.others; ++k) {
      Transform* r = sync->OtherRodas[k].get();
      EXPECT_NEAR(r->localPosition.y, c.heights[k], 1e-6) << "wheel " << k;
      Vec3 e = SyncRootAndPos::Angles(*r);
      EXPECT_NEAR(e.x, 40, 0.05) << "wheel " << k << " rolls with wheel one";
      EXPECT_NEAR(e.y, 0, 0.05) << "wheel " << k << " never steers";
    }
    if (c.others == 6)
      for (int k : {4, 5}) {
        EXPECT_EQ(sync->OtherRodas[k]->localPosition.x, 9.0f + k) << "keeps its own x";
        EXPECT_EQ(sync->OtherRodas[k]->localPosition.z, 7.0f + k) << "keeps its own z";
      }
  }
}

// Between the owner's rolling angles a copy rolls its wheels by how far it moved forward.
TEST_F(Lone, CopiesRollTheirWheelsByTheirOwnMovement) {
  sync->RodaOne = Part("FL", {-1, 0.5f, 2});
  sync->RodaTwo = Part("FR", {1, 0.5f, 2});
  sync->OtherRodas.emplace_back(Part("RL", {-1, 0.5f, -2}));
  sync->wheelRadius = 0.5f;
  sync->WhellOne = {40, 25, 0};
  sync->WhellTwo = {40, 20, 0};
  root->transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
  const float perMetre = 180.0f / 3.14159265f / 0.5f;    // degrees a metre
  struct Step {
    const char* what;
    Vec3 move;       // world metres since the last pass
    float newRoll;   // the owner's new rolling angle, or -1 for none
    float expected;  // wheel one's rolling angle after the pass
  } steps[] = {
      {"standing", {0, 0, 0}, -1, 40},
      {"half a metre forward", {0.5f, 0, 0}, -1, 40 + 0.5f * perMetre},
      {"a quarter back", {-0.25f, 0, 0}, -1, 40 + 0.25f * perMetre},
      {"sideways", {0, 0, 1}, -1, 40 + 0.25f * perMetre},
      {"placed 50 m away", {50, 0, 0}, -1, 40 + 0.25f * perMetre},
      {"the owner's value arrives", {0, 0, 0}, 100, 100},
      {"and rolling goes on from it", {0.1f, 0, 0}, -1, 100 + 0.1f * perMetre},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    root->transform().SetPosition(root->transform().position() + st.move);
    if (st.newRoll >= 0) sync->WhellOne.x = st.newRoll;
    sync->InvokeRoot();
    // Rolled by x, then steered about the vertical (Euler angles read back are ambiguous past
    // 90 degrees of x, so the rotations are compared, to the float angle's precision).
    constexpr float kDeg = 0.2f;
    EXPECT_LT(AngleBetween(sync->RodaOne->localRotation, Quat::Euler(st.expected, 25, 0)), kDeg)
        << "rolled, and steered as the owner steers";
    const float twinRoll = st.expected - sync->WhellOne.x + sync->WhellTwo.x;
    EXPECT_LT(AngleBetween(sync->RodaTwo->localRotation, Quat::Euler(twinRoll, 20, 0)), kDeg);
    EXPECT_LT(AngleBetween(sync->OtherRodas[0]->localRotation, Quat::Euler(st.expected, 0, 0)),
              kDeg);
  }
}

TEST_F(Lone, ACommandWithoutASessionGoesNowhereAndSaysSo) {
  // No session here: the command goes nowhere and says so.
  sync->CmdSync(1, {1, 2, 3});
  EXPECT_TRUE(Logged("Command CmdSync sent without a running client."));
}

// Two peers on one in-process session with catalogue vehicles: a host and a client whose
// six-wheeled tractor is driven by its own player.
struct Partes : ::testing::Test {
  std::unique_ptr<Peer> host, a;
  static constexpr int kSixWheels = 2;  // a three-axle tractor

  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    UseDatabase("http://127.0.0.1:9/");
    host = std::make_unique<Peer>(true, 0, Vec3{50, 0, 0}, CatalogueVehicleBody,
                                  CatalogueVehicleCount());
    a = std::make_unique<Peer>(true, kSixWheels, Vec3{100, 0, 0}, CatalogueVehicleBody,
                               CatalogueVehicleCount());
    host->net.setSpawn->Local = true;
    host->net.setSpawn->Escolheu(0);
    ASSERT_TRUE(host->nm()->serverActive());
    ASSERT_TRUE(a->nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    Run(30);
  }
  void Run(int frames) { RunFrames({host.get(), a.get()}, frames); }
  void RunSeconds(double s) { Run(static_cast<int>(s / 0.02)); }

  // Client A's own vehicle.
  ActivateCar* Mine() const {
    for (ActivateCar* c : a->Vehicles())
      if (c->isOwned()) return c;
    return nullptr;
  }
  // The vehicle `peer` knows that connection `owner`'s client drives.
  static SyncRootAndPos* Of(Peer& peer, int owner) {
    ActivateCar* car = peer.VehicleOwnedBy(owner);
    return car ? car->GetComponent<SyncRootAndPos>() : nullptr;
  }
};

TEST_F(Partes, TheOwnersDoorsBonnetAndWheelsReachTheHostsCopy) {
  ActivateCar* mine = Mine();
  ASSERT_NE(mine, nullptr);
  const int owner = mine->connectionToClient();
  SyncRootAndPos* own = mine->GetComponent<SyncRootAndPos>();
  SyncRootAndPos* copy = Of(*host, owner);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(copy, nullptr);
  RunSeconds(3.2);  // the pivots are found and both timers run

  ASSERT_TRUE(own->RodaOne && own->RodaTwo);
  EXPECT_EQ(own->RodaOne->gameObject()->name.rfind("Pivot_", 0), 0u) << "the pivot stands in";
  ASSERT_EQ(own->OtherRodas.size(), 4u) << "two front wheels and four others";
  ASSERT_EQ(copy->OtherRodas.size(), 4u);

  // The player opens the door and the bonnet and steers; the controller stands still so the
  // test, not the suspension, sets the wheels.
  mine->rcc_CarController->SetEnabled(false);
  own->PortaUm->localRotation = Quat::Euler(0, 70, 0);
  own->CapoOpened->SetActive(true);
  own->CapoClosed->SetActive(false);
  own->RodaOne->localRotation = Quat::Euler(30, 25, 0);
  own->RodaTwo->localRotation = Quat::Euler(30, 22, 0);
  own->OtherRodas[1]->localPosition.y = 0.61f;
  RunSeconds(own->syncTime + 0.3);

  EXPECT_NEAR(SyncRootAndPos::Angles(*copy->PortaUm).y, 70, 0.05);
  EXPECT_TRUE(copy->CapoOpened->activeSelf());
  EXPECT_FALSE(copy->CapoClosed->activeSelf());
  Vec3 twin = SyncRootAndPos::Angles(*copy->RodaTwo);
  EXPECT_NEAR(twin.y, 22, 0.05) << "the twin steers only through its own value";
  for (auto& r : copy->OtherRodas) {
    EXPECT_NEAR(SyncRootAndPos::Angles(*r).x, 30, 0.05);
    EXPECT_NEAR(SyncRootAndPos::Angles(*r).y, 0, 0.05);
  }
  EXPECT_NEAR(copy->OtherRodas[1]->localPosition.y, 0.61f, 1e-5);
  EXPECT_NEAR(copy->wheel2.y, 0.61f, 1e-5);
}

// The owner sends a wheel again at once when it steers or rides up or down past a small step,
// and otherwise a second after its last send (the copies roll by themselves meanwhile).
TEST_F(Partes, TheOwnerSendsAWheelPastAStepAtOnceAndSmallChangesASecondLater) {
  ActivateCar* mine = Mine();
  ASSERT_NE(mine, nullptr);
  SyncRootAndPos* own = mine->GetComponent<SyncRootAndPos>();
  SyncRootAndPos* server = Of(*host, mine->connectionToClient());
  ASSERT_NE(server, nullptr);
  EXPECT_GT(own->wheelRadius, 0.2f) << "the catalogue vehicle gives its wheels' radius";
  RunSeconds(3.2);
  mine->rcc_CarController->SetEnabled(false);
  Transform* front = own->RodaOne.get();
  Transform* rear = own->OtherRodas[0].get();
  const float h = rear->localPosition.y;
  // Each case: a change past the step, one under it, a second past it, a second under it.
  struct Case {
    const char* what;
    std::function<void(int)> set;      // sets change 0 ... 3 on the owner's vehicle
    std::function<bool(int)> arrived;  // the server holds change 0 ... 3
  } cases[] = {
      {"steering",
       [&](int k) {
         const float y[] = {10, 10.3f, 14, 14.2f};
         front->localRotation = Quat::Euler(0, y[k], 0);
       },
       [&](int k) {
         const float y[] = {10, 10.3f, 14, 14.2f};
         return std::fabs(server->WhellOne.y - y[k]) < 0.02f;
       }},
      {"rolling alone",
       [&](int k) {
         const Vec3 e[] = {{0, 20, 0}, {30, 20, 0}, {30, 24, 0}, {60, 24, 0}};
         front->localRotation = Quat::Euler(e[k]);
       },
       [&](int k) {
         const Vec3 e[] = {{0, 20, 0}, {30, 20, 0}, {30, 24, 0}, {60, 24, 0}};
         return std::fabs(server->WhellOne.x - e[k].x) < 0.02f &&
                std::fabs(server->WhellOne.y - e[k].y) < 0.02f;
       }},
      {"suspension",
       [&](int k) {
         rear->localPosition.y = h + std::array{0.05f, 0.053f, 0.09f, 0.094f}[k];
       },
       [&](int k) {
         return std::fabs(server->wheel1.y - (h + std::array{0.05f, 0.053f, 0.09f, 0.094f}[k])) <
                1e-4f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunSeconds(1.2);  // whatever was due has gone
    c.set(0);
    RunSeconds(0.22);
    EXPECT_TRUE(c.arrived(0)) << "a change past the step goes at the next pass";
    c.set(1);
    RunSeconds(0.4);
    EXPECT_FALSE(c.arrived(1)) << "a change under the step waits";
    c.set(2);
    RunSeconds(0.22);  // still under a second since change 0 went
    EXPECT_TRUE(c.arrived(2)) << "a change past the step goes even so";
    c.set(3);
    RunSeconds(0.5);
    EXPECT_FALSE(c.arrived(3));
    RunSeconds(0.8);
    EXPECT_TRUE(c.arrived(3)) << "and a small change a second after the last send";
  }
}

TEST_F(Partes, ATwoWheelVehicleSendsOnlyItsTwoWheelsAndUnknownNumbersChangeNothing) {
  ActivateCar* mine = Mine();
  ASSERT_NE(mine, nullptr);
  SyncRootAndPos* own = mine->GetComponent<SyncRootAndPos>();
  SyncRootAndPos* server = Of(*host, mine->connectionToClient());
  RunSeconds(3.2);
  mine->rcc_CarController->SetEnabled(false);
  own->OtherRodas.resize(2);
  own->OtherRodas[0]->localPosition = {-1, 0.3f, -2};
  const Vec3 sentinel{7, 7, 7};
  server->wheel3 = server->wheel4 = sentinel;
  own->CmdSync(5, {1, 1, 1});
  own->CmdSync(7, {1, 1, 1});
  own->CmdSync(99, {1, 1, 1});
  RunSeconds(0.5);
  EXPECT_NEAR(server->wheel1.y, 0.3f, 1e-6);
  EXPECT_EQ(server->wheel3, sentinel);
  EXPECT_EQ(server->wheel4, sentinel);
  EXPECT_NE(server->DoorOne, (Vec3{1, 1, 1}));
  EXPECT_NE(server->WheelsPositions, (Vec3{1, 1, 1}));
}

TEST_F(Partes, ACommandFromAnotherPlayerOnTheVehicleIsRefused) {
  ActivateCar* mine = Mine();
  ASSERT_NE(mine, nullptr);
  // The host's player's vehicle, as client A knows it.
  ActivateCar* theirs = nullptr;
  for (ActivateCar* c : a->Vehicles())
    if (!c->isOwned()) theirs = c;
  ASSERT_NE(theirs, nullptr);
  SyncRootAndPos* onServer = Of(*host, theirs->connectionToClient());
  ASSERT_NE(onServer, nullptr);
  RunSeconds(3.2);
  const Vec3 before = onServer->DoorOne;
  const bool capo = onServer->CapoOpen;
  theirs->GetComponent<SyncRootAndPos>()->CmdSync(1, {0, 123, 0});
  theirs->GetComponent<SyncRootAndPos>()->CmdSyncCapo(!capo);
  Run(10);
  EXPECT_EQ(onServer->DoorOne, before);
  EXPECT_EQ(onServer->CapoOpen, capo);
}

TEST_F(Partes, ANonFiniteVectorIsDroppedAndLogged) {
  ActivateCar* mine = Mine();
  ASSERT_NE(mine, nullptr);
  SyncRootAndPos* server = Of(*host, mine->connectionToClient());
  const Vec3 before = server->WhellOne;
  mine->GetComponent<SyncRootAndPos>()->CmdSync(3, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
  Run(10);
  EXPECT_EQ(server->WhellOne, before);
  EXPECT_TRUE(Logged("not a finite vector"));
}

}  // namespace
}  // namespace estrada::nettest
