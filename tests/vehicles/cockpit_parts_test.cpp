/*
 * Tests the components around the cockpit: horn, engine-stop sound, axle stabiliser, trailer
 * wheels, free camera and the link from traffic to the mesh batcher. Tests that need the HUD or
 * the player vehicle call Build(); the stabiliser and trailer tests put their own bodies into the
 * bare engine SetUp() leaves, and the force formulas run on a lone component with no engine.
 * Frames last 1/60 s, so frame counts below stand for times.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_builder.h"
#include "vehicles/anexador.h"
#include "vehicles/camera_livre.h"
#include "vehicles/cockpit_fixture.h"
#include "vehicles/estabiliza_veiculo.h"
#include "vehicles/horn.h"
#include "vehicles/sistema_carreta.h"

namespace estrada {
namespace {

using Parts = CockpitFixture;

// The stop comes 0.05 s after release: two frames later the horn still sounds, four frames later
// it is silent. A play count of 1 shows that the clip was not restarted.
TEST_F(Parts, AShortTapStillSoundsTheHornAfterRelease) {
  Build();
  Horn* horn = Obj("BotaoBuzina")->GetComponent<Horn>();
  horn->truckmanagerCode = tm;
  Press("AtivaBaixo");
  Selectable* button = Obj("BotaoBuzina")->GetComponent<Selectable>();
  AudioSource* buzina = tm->Buzina.get();

  // Goes through the Selectable, so the path from the button to Horn is tested too; the later horn
  // tests call Horn's handlers directly.
  button->PointerDown();
  EXPECT_TRUE(buzina->isPlaying());
  E().Frame();  // held about 0.02 s
  button->PointerUp();
  E().Frames(2);  // 0.033 s after release
  EXPECT_TRUE(buzina->isPlaying());
  E().Frames(2);  // past 0.05 s
  EXPECT_FALSE(buzina->isPlaying());
  EXPECT_EQ(buzina->playCount(), 1);
}

// The sound marks the change from running to stopped, not the stopped state: three frames with the
// engine off still count one play, and neither the start nor the restart adds any.
TEST_F(Parts, StoppingTheEngineIsHeardOnceAndStartingItIsNot) {
  Build();
  AudioSource* desliga = tm->DesligaVeiculo.get();
  E().Frame();
  ASSERT_TRUE(vc->engineRunning());
  EXPECT_EQ(desliga->playCount(), 0);
  Press("BotaoLigarDesligar");  // off
  E().Frames(3);
  EXPECT_EQ(desliga->playCount(), 1);
  Press("BotaoLigarDesligar");  // on again
  E().Frames(3);
  EXPECT_TRUE(vc->engineRunning());
  EXPECT_EQ(desliga->playCount(), 1);
}

// Repeats must have no effect: a second press may not restart the clip, and a second release may
// not queue another stop.
TEST_F(Parts, PressingWhileTheHornSoundsDoesNothingAndTheButtonShrinksWhileHeld) {
  Build();
  Horn* horn = Obj("BotaoBuzina")->GetComponent<Horn>();
  horn->truckmanagerCode = tm;
  Press("AtivaBaixo");
  Transform& t = Obj("BotaoBuzina")->transform();
  horn->OnPointerDown();
  E().Frames(10);
  EXPECT_NEAR(t.localScale.x, 0.9f, 1e-5f);
  EXPECT_EQ(t.localScale.z, 1);
  horn->OnPointerDown();  // a second finger while it sounds
  EXPECT_EQ(tm->Buzina->playCount(), 1);
  horn->OnPointerUp();
  horn->OnPointerUp();  // one delayed stop only
  EXPECT_EQ(horn->RunningSequences("StopHornDelayed"), 1u);
  E().Frames(20);  // 0.05 s until the stop, then 0.1 s back to size
  EXPECT_FALSE(tm->Buzina->isPlaying());
  EXPECT_NEAR(t.localScale.x, 1.0f, 1e-5f);
}

TEST_F(Parts, HornAnimationReturnsWhenTheSoundEndsByItself) {
  Build();
  Horn* horn = Obj("BotaoBuzina")->GetComponent<Horn>();
  horn->truckmanagerCode = tm;
  Press("AtivaBaixo");
  horn->OnPointerDown();
  E().Frames(12);
  // Ends the clip without a release, so the button has to regain its size because the sound
  // stopped, not through OnPointerUp().
  tm->Buzina->Finished();  // the clip ran out while still held
  E().Frames(20);
  EXPECT_NEAR(Obj("BotaoBuzina")->transform().localScale.x, 1.0f, 1e-5f);
}

// A rigid truck resting on a ground slab, with the stabiliser on its rear axle.
struct Truck {
  // The engine owns what these point to, so they are good only until it is reset.
  GameObject* go;
  EstabilizaVeiculo* st;
  Rigidbody* rb;
};
// The height is 0 to let the truck stand on its wheels and 50 to keep it clear of the ground. The
// wheels are handed over before a frame runs, so the stabiliser has them from its first update.
Truck StabilisedTruck(Engine& e, float height) {
  GameObject* ground = e.CreateObject("Chao");
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  // A slab 1 thick centred at -0.5 has its top at y = 0.
  ground->transform().localPosition = {0, -0.5f, 0};
  VehicleTemplate t = RigidTruckTemplate();
  GameObject* go = BuildVehicle(e, t, {0, height, 0});
  auto* st = go->AddComponent<EstabilizaVeiculo>();
  std::vector<WheelCollider*> rear;
  for (auto* w : go->GetComponents<WheelCollider>()) (void)w;
  go->GetComponentsInChildren<WheelCollider>(rear, true);
  // The two rearmost wheels: the lowest local z.
  std::sort(rear.begin(), rear.end(), [](WheelCollider* a, WheelCollider* b) {
    // A wheel sits at its object's position plus the collider's own centre offset, so both go into
    // the comparison.
    return a->transform().localPosition.z + a->center.z <
           b->transform().localPosition.z + b->center.z;
  });
  st->rodaTrazEsq = rear[0];
  st->rodaTrazDir = rear[1];
  return {go, st, go->GetComponent<Rigidbody>()};
}

// The centre of mass is read before the first frame, because the stabiliser then moves it 0.3 down
// and 0.3 back.
TEST_F(Parts, StabiliserPushesDownHarderWithSpeed) {
  Truck t = StabilisedTruck(E(), 0);
  Vec3 com = t.rb->centerOfMass();
  E().Frames(120);  // settles on its springs
  EXPECT_NEAR(t.rb->centerOfMass().y, com.y - 0.3f, 1e-4f);
  EXPECT_NEAR(t.rb->centerOfMass().z, com.z - 0.3f, 1e-4f);
  ASSERT_TRUE(t.st->estaNoChao1 && t.st->estaNoChao2);
  EXPECT_NEAR(t.st->ultimaForcaLateral, 0, 50);  // level ground: equal travel
  // 100 km/h is 27.8 m/s. The expected 85000 is what ForcaParaBaixo(100) gives; the margin allows
  // for a small change of speed over two frames.
  t.rb->SetVelocity(t.go->transform().forward() * (100 / 3.6f));
  E().Frames(2);
  EXPECT_NEAR(t.st->ultimaForcaParaBaixo, 85000, 400);
}

// With no wheel on the ground both forces are exactly 0, while the cap still brings 400 along z
// down to 300.
TEST_F(Parts, StabiliserInTheAirOnlyCapsTheSpeed) {
  Truck t = StabilisedTruck(E(), 50);
  E().Frame();
  t.rb->SetVelocity({0, 0, 400});
  E().Frames(2);
  EXPECT_FALSE(t.st->estaNoChao1 || t.st->estaNoChao2);
  EXPECT_EQ(t.st->ultimaForcaParaBaixo, 0);
  EXPECT_EQ(t.st->ultimaForcaLateral, 0);
  EXPECT_NEAR(t.rb->velocity().z, 300, 0.5f);
}

// The force is dir minus esq, times 10000: 0.5 - 0.3 gives 2000 and 0.2 - 0.8 gives -6000.
TEST(Estabiliza, RollForceIsTheTravelDifference) {
  EstabilizaVeiculo st;
  struct {
    float esq, dir, force;
  } cases[] = {{0.4f, 0.4f, 0}, {1, 1, 0}, {0.3f, 0.5f, 2000}, {0.8f, 0.2f, -6000}};
  for (auto c : cases) EXPECT_FLOAT_EQ(st.ForcaLateral(c.esq, c.dir), c.force);
  EXPECT_FLOAT_EQ(st.ForcaParaBaixo(100), 85000);
  // The sign of the speed does not matter, so reversing presses down just as hard.
  EXPECT_FLOAT_EQ(st.ForcaParaBaixo(-100), 85000);
}

// Motor torque is pedal times Torque: -0.5 * 400 = -200. Brake torque fades as the pedal moves
// either way, 300 * (1 - 0.5) = 150, but the brake key replaces it with Freio and leaves the motor
// torque alone.
TEST_F(Parts, TrailerWheelsFollowThePedalAndBrakeKey) {
  GameObject* trailer = E().CreateObject("Carreta");
  trailer->AddComponent<BoxCollider>();
  auto* body = trailer->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  auto* sys = trailer->AddComponent<Sistema_Carreta>();
  GameObject* com = E().CreateObject("CentroDaMassa", &trailer->transform());
  com->transform().localPosition = {0, 0.4f, -1};
  sys->CentroDaMassa = &com->transform();
  sys->PesoCarreta = 9000;
  sys->Torque = 400;
  sys->Freio = 5000;
  sys->Friccão = 300;
  for (int i = 0; i < 2; ++i) {
    GameObject* w = E().CreateObject("Roda" + std::to_string(i), &trailer->transform());
    w->transform().localPosition = {i ? 1.0f : -1.0f, 0, -2};
    sys->Colisor.push_back(w->AddComponent<WheelCollider>());
    // The visible wheels are not children of the trailer, so they match the colliders only if the
    // component moves them.
    sys->Rodas.push_back(&E().CreateObject("RodaMesh" + std::to_string(i))->transform());
  }
  float vertical = 0;
  bool space = false;
  // The callbacks hold the locals by reference, so the loop changes the input just by assigning to
  // them.
  sys->eixoVertical = [&vertical] { return vertical; };
  sys->teclaEspaco = [&space] { return space; };
  E().Frames(3);
  EXPECT_EQ(body->mass(), 9000);
  EXPECT_EQ(body->centerOfMass(), (Vec3{0, 0.4f, -1}));
  struct {
    float vertical;
    bool space;
    float motor, brake;
  } cases[] = {{0, false, 0, 300},
               {1, false, 400, 0},
               {-0.5f, false, -200, 150},
               {0, true, 0, 5000},
               {1, true, 400, 5000}};
  for (auto c : cases) {
    vertical = c.vertical;
    space = c.space;
    E().Frames(3);
    for (auto& w : sys->Colisor) {
      EXPECT_FLOAT_EQ(w->motorTorque, c.motor) << c.vertical << " " << c.space;
      EXPECT_FLOAT_EQ(w->brakeTorque, c.brake) << c.vertical << " " << c.space;
    }
  }
  Vec3 pos;
  Quat rot;
  sys->Colisor[1]->GetWorldPose(pos, rot);
  EXPECT_LT(Distance(sys->Rodas[1]->position(), pos), 1e-4f);
}

TEST_F(Parts, FreeCameraTurnsByDragOffTheHudAndMovesByButtons) {
  Build();
  GameObject* camObj = E().CreateObject("CamLivre");
  auto* cam = camObj->AddComponent<CameraLivre>();
  cam->SensibilidadeGiro = 6;
  cam->SensibilidadeMover = 0.5f;
  E().Frame();
  Input& in = E().input();
  in.SetPointer({640, 650}, true);  // clear of the HUD, above the open secondary actions
  E().Frame();
  in.SetPointer({650, 650}, true);  // 10 units right: yaw + 10 * 6 / 60 = 1 degree
  E().Frame();
  EXPECT_NEAR(camObj->transform().eulerAngles().y, 1, 1e-3f);
  // Over a HUD button the drag is the button's.
  Vec2 onButton{1120, 435};  // the map button
  in.SetPointer(onButton, true);
  E().Frame();
  in.SetPointer({onButton.x + 10, onButton.y}, true);
  E().Frame();
  // The same drag of 10 units, now begun on a button, leaves the yaw at the 1 degree of the first
  // one.
  EXPECT_NEAR(camObj->transform().eulerAngles().y, 1, 1e-3f);
  in.SetPointer({0, 0}, false);

  Vec3 start = camObj->transform().position();
  // The movement lasts until MoverZ(0) and goes by frames: 4 * 0.5 = 2 units.
  cam->MoverZ(1);
  E().Frames(4);
  EXPECT_NEAR(Distance(camObj->transform().position(), start), 2, 1e-4f);
  cam->MoverZ(0);
  E().Frames(4);
  EXPECT_NEAR(Distance(camObj->transform().position(), start), 2, 1e-4f);
}

// Anexador is given only the batcher. It has to find the traffic, built after it, and put its
// holder at index 8 by itself.
TEST_F(Parts, TrafficContainerIsKeptInTheBatchersNinthSlot) {
  Build();
  GameObject* batcherObj = E().CreateObject("Otimizador");
  auto* batcher = batcherObj->AddComponent<MeshBatcher>();
  auto* anexador = batcherObj->AddComponent<Anexador>();
  anexador->Otimizador = batcher;
  ASSERT_GE(batcher->targetRoots.size(), 9u);
  TrafficRoad road;
  road.points = {{0, 0, 0}, {0, 0, 400}};
  TrafficSystem* traffic = BuildTraffic(E(), nullptr, {road});
  traffic->SetCamera(tm->gameObject());
  traffic->minSpawnDistance = 10;
  E().Frames(30);
  EXPECT_EQ(batcher->targetRoots[8].get(), traffic->holder());
  EXPECT_EQ(anexador->TrafficHolder.get(), traffic->holder());
  auto batches = batcher->Batches();
  // Cars of one shape and colour share their meshes, so each batch draws many of them: every
  // car's body and both its axles are in a batch, and there are fewer batches than renderers.
  EXPECT_GT(traffic->Cars().size(), 3u);
  size_t batched = 0;
  for (const auto& b : batches) batched += b.renderers.size();
  // Three renderers a car: four cars would give 12 entries over all the batches.
  EXPECT_EQ(batched, 3 * traffic->Cars().size());
  EXPECT_LT(batches.size(), batched);
}

}  // namespace
}  // namespace estrada
