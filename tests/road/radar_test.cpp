/*
 * Tests a speed camera in two ways: by calling its fine directly with chosen speeds, and by moving
 * bodies through its trigger volume. The player's speed is measured from a registered vehicle and
 * may lead to a fine, a notice and a siren, while traffic just gets a random number on the
 * display. The balance, the notice and the log are the evidence of a fine.
 */
#include "road/radar.h"

#include <set>

#include "platform/vehicle/vehicle_controller.h"
#include "road_fixture.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

class RadarTest : public RoadFixture {
 protected:
  Radar* radar = nullptr;
  GameObject* notice = nullptr;

  void SetUp() override {
    RoadFixture::SetUp();
    GameObject* go = Volume("Radar1", {0, 0, 0}, {5, 4, 6});
    radar = go->AddComponent<Radar>();
    radar->Limite = 80;
    GameObject* display = E().CreateObject("Speed");
    display->AddComponent<MeshRenderer>();
    radar->Speed = display->AddComponent<TextMesh>();
    radar->Sirene = go->AddComponent<AudioSource>();
    notice = E().CreateObject("CanvasMulta");
    notice->SetActive(false);
    radar->CanvasMulta = notice;
  }

  // The player's vehicle: a registry and a controller on a floating body.
  GameObject* Vehicle() {
    GameObject* v = Body("Player");
    auto* tm = v->AddComponent<Truck_Manager>();
    tm->Veiculo = v->AddComponent<VehicleController>();
    tm->RBVeiculo = v->GetComponent<Rigidbody>();
    E().Frame();
    return v;
  }

  // Through the camera at a steady `kmh` along +z.
  void Pass(GameObject* v, float kmh) {
    auto* rb = v->GetComponent<Rigidbody>();
    v->transform().SetPosition({0, 1, -12});
    rb->SetVelocity({0, 0, kmh / 3.6f});
    E().Frames(2);
    // The body's front is at z -4.25 here, 1.25 m short of the volume's near face at -3, so it
    // enters already moving at full speed.
    v->transform().SetPosition({0, 1, -6});
    rb->SetVelocity({0, 0, kmh / 3.6f});
    // At 60 km/h a frame covers about 0.28 m, so the 40-frame cap ends the loop near z 5, where
    // the body's rear has just cleared the far face at 3. At 110 km/h it reaches z 12 first.
    for (int i = 0; i < 40 && v->transform().position().z < 12; ++i) {
      rb->SetVelocity({0, 0, kmh / 3.6f});
      E().Frame();
    }
    Away(v);
  }
};

TEST_F(RadarTest, OnlyASpeedAboveTheLimitIsFinedAndAlwaysByTheSameAmount) {
  struct Case {
    float vel;
    bool fined;
  } cases[] = {{79.9f, false}, {80.0f, false}, {80.01f, true}, {81, true}, {190, true}};
  // The limit itself is allowed: 80.0 passes and 80.01 is fined. The fine is a flat 350, so 81 and
  // 190 both leave 650 of 1000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vel);
    DataGame::Result = 1000;
    Logger::Instance().TakeNew();
    radar->Vel = c.vel;
    radar->Multa();
    EXPECT_FLOAT_EQ(DataGame::Result, c.fined ? 650 : 1000);
    EXPECT_EQ(Logger::Instance().Contains("Multado"), c.fined);
    EXPECT_EQ(notice->activeSelf(), c.fined);
    Seconds(8.1);
    EXPECT_FALSE(notice->activeSelf());
    // Without this a "Multado" line from a fined case could satisfy the search in a later one.
    Logger::Instance().Clear();
  }
}

TEST_F(RadarTest, APassMeasuresThePlayersVehicleAndFinesEachPassAgain) {
  GameObject* v = Vehicle();
  Pass(v, 60);
  EXPECT_NEAR(radar->Vel, 60, 0.5f);
  EXPECT_EQ(DataGame::Result, 0);
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_EQ(radar->Speed->text, "");  // the player's own pass leaves the display alone

  Pass(v, 110);
  EXPECT_NEAR(radar->Vel, 110, 0.5f);
  EXPECT_FLOAT_EQ(DataGame::Result, -350);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_TRUE(radar->Sirene->isPlaying());
  Seconds(3);
  Pass(v, 95);  // while the first notice is still up
  EXPECT_FLOAT_EQ(DataGame::Result, -700);
  Seconds(4.5);  // the first notice's 8 s end: it takes the panel down
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(RadarTest, WithoutARegisteredVehicleAPassEndsUnfined) {
  Truck_Manager::instancia = nullptr;
  GameObject* bare = Body("Player");  // tagged, but no controller anywhere
  // A marker well above the limit of 80: if the pass measured anything it would change, and if the
  // fine ran on it the balance would drop.
  radar->Vel = 999;
  Put(bare, {0, 1, 0});
  EXPECT_EQ(DataGame::Result, 0);
  EXPECT_FLOAT_EQ(radar->Vel, 999);
  EXPECT_FALSE(Logger::Instance().Contains("Multado"));
}

TEST_F(RadarTest, EveryTrafficBodyShowsANewMadeUpSpeed) {
  GameObject* car = Body("TrafficCar");
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    Put(car, {0, 1, 0});
    EXPECT_GE(radar->speedkmh, 26);
    EXPECT_LE(radar->speedkmh, 45);
    EXPECT_EQ(radar->Speed->text, std::to_string(radar->speedkmh));
    seen.insert(radar->speedkmh);
    Away(car);
  }
  // The range 26 to 45 holds 20 values, so 60 draws should give far more than 10 different ones.
  EXPECT_GT(seen.size(), 10u);  // a fresh draw each time, not one number kept
  EXPECT_EQ(DataGame::Result, 0);
}

}  // namespace
}  // namespace estrada
