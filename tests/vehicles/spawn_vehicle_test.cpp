/*
 * Checks how a start point is chosen and applied: which canvas a vehicle's kind is offered, then
 * what a choice does to its pose, the ferry, the map camera and the two job systems. Build wires
 * one set of objects into a SpawnVehicle and runs a frame; a test then clicks a button or calls a
 * method and reads the same objects back. The two Instanciador tests skip Build and go by frame
 * count and the stored "Cena" value.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

// A driving scene with the start-point canvases, the ferry, the map camera, the two job systems
// and a vehicle of the given kind.
class SpawnTest : public ::testing::Test {
 protected:
  Engine engine;
  SpawnVehicle* spawn = nullptr;
  Truck_Manager* vehicle = nullptr;
  GameObject *truckCanvas = nullptr, *busCanvas = nullptr, *ida = nullptr, *volta = nullptr,
             *camera = nullptr, *fretes = nullptr, *passageiros = nullptr;

  // The preferences and the logger outlive a test's engine, so both are reset here; otherwise a
  // key or message from one test could satisfy the next.
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
  }

  // The member pointer names the one kind flag to set, so a single builder serves all kinds.
  // Calling it again makes a second set of objects and repoints the fixture's fields to it.
  void Build(bool Truck_Manager::*kind) {
    engine.BeginBatch();
    GameObject* v = engine.CreateObject("Veiculo");
    vehicle = v->AddComponent<Truck_Manager>();
    vehicle->*kind = true;
    vehicle->Controlador = vehicle;
    auto* go = engine.CreateObject("SpawnVehicle");
    spawn = go->AddComponent<SpawnVehicle>();
    auto make = [&](const char* n, bool on) {
      GameObject* o = engine.CreateObject(n);
      o->SetActive(on);
      return o;
    };
    // Both canvases start off, so one found on after Build was switched on by the component. The
    // ferry starts on its outward side, so the farm test has to see both objects flip.
    truckCanvas = make("CanvasSpawnTruck", false);
    busCanvas = make("CanvasSpawnBus", false);
    ida = make("BalsaIda", true);
    volta = make("BalsaVolta", false);
    camera = make("CameraGPS", true);
    fretes = make("SistemaFretes", false);
    passageiros = make("SistemaPassageiros", false);
    spawn->CanvasSpawnTruck = truckCanvas;
    spawn->CanvasSpawnBus = busCanvas;
    spawn->BalsaIda = ida;
    spawn->BalsaVolta = volta;
    spawn->CameraGPS = camera;
    spawn->SistemaFretes = fretes;
    spawn->SistemaPassageiros = passageiros;
    spawn->Posicoes[Inicio::Casa] = {-130, 0.91f, 200};
    spawn->Rotacoes[Inicio::Casa] = Quat::Euler(0, 180, 0);
    spawn->Posicoes[Inicio::Fazenda] = {-2088.7f, 2.45f, -889.6f};
    spawn->Cameras[CameraMapa::SaoCristovao] = {100, 350, 0};
    spawn->Cameras[CameraMapa::Fazenda] = {-2100, 350, -900};
    // This start gets a position but no button, which is why its test calls the method directly.
    spawn->Posicoes[Inicio::RodoviariaSaoCristovao] = {165, 0.91f, -102};
    spawn->Botoes[Inicio::Casa] = engine.CreateObject("BTNCasa")->AddComponent<Button>();
    spawn->Botoes[Inicio::Fazenda] = engine.CreateObject("BTNFazenda")->AddComponent<Button>();
    engine.EndBatch();
    engine.Frame();
  }
};

TEST_F(SpawnTest, EachKindSeesItsCanvas) {
  struct Case {
    bool Truck_Manager::*kind;
    bool truck;
  };
  for (Case c :
       {Case{&Truck_Manager::CaminhaoTruck, true}, Case{&Truck_Manager::CaminhaoCarreta, true},
        Case{&Truck_Manager::Van, true}, Case{&Truck_Manager::MicroOnibus, false},
        Case{&Truck_Manager::Onibus, false}, Case{&Truck_Manager::OnibusDD, false}}) {
    Build(c.kind);
    EXPECT_EQ(truckCanvas->activeSelf(), c.truck);
    EXPECT_EQ(busCanvas->activeSelf(), !c.truck);
    // Only the vehicle goes before the next pass; the older canvases stay, but the fields no
    // longer point to them after Build.
    engine.Destroy(vehicle->gameObject());
    engine.Frame();
  }
}

TEST_F(SpawnTest, FarmStartPutsTheFerryInItsReturnPositionAndTheCameraOverTheFarm) {
  Build(&Truck_Manager::CaminhaoCarreta);
  // The test adds no listener of its own, so the click works only if the component connected the
  // button by the end of Build.
  spawn->Botoes[Inicio::Fazenda]->Click();
  EXPECT_FALSE(ida->activeSelf());
  EXPECT_TRUE(volta->activeSelf());
  EXPECT_EQ(camera->transform().position(), spawn->Cameras[CameraMapa::Fazenda]);
  EXPECT_EQ(vehicle->transform().position(), spawn->Posicoes[Inicio::Fazenda]);
  EXPECT_TRUE(fretes->activeSelf());
  EXPECT_FALSE(passageiros->activeSelf());
  EXPECT_FALSE(truckCanvas->activeSelf());
}

TEST_F(SpawnTest, HomeStartMovesTheMapCameraToSaoCristovao) {
  Build(&Truck_Manager::Van);
  spawn->Botoes[Inicio::Casa]->Click();
  EXPECT_EQ(camera->transform().position(), spawn->Cameras[CameraMapa::SaoCristovao]);
  EXPECT_TRUE(ida->activeSelf());
  EXPECT_FALSE(volta->activeSelf());
  // Compared as an angle with a small tolerance, because a rotation can pick up rounding on its
  // way through the transform.
  EXPECT_LT(AngleBetween(vehicle->transform().rotation(), spawn->Rotacoes[Inicio::Casa]), 0.01f);
}

TEST_F(SpawnTest, BusStationStartRunsThePassengerSystem) {
  Build(&Truck_Manager::Onibus);
  spawn->RodoviariaSpawnSaoCristovao();
  EXPECT_EQ(vehicle->transform().position(), spawn->Posicoes[Inicio::RodoviariaSaoCristovao]);
  EXPECT_FALSE(fretes->activeSelf());
  EXPECT_TRUE(passageiros->activeSelf());
  EXPECT_FALSE(busCanvas->activeSelf());
}

TEST_F(SpawnTest, OnlineChoiceRecordsThePoseAndStartsTheSession) {
  Build(&Truck_Manager::Onibus);
  auto* set = engine.CreateObject("SetSpawn")->AddComponent<SetSpawn>();
  set->CodigoSpawn = spawn;
  set->BalsaIda = ida;
  set->BalsaVolta = volta;
  // Holds the host flag of each session start, so its length also counts the calls: choices 1 and
  // 4 add false, and choice 6 adds true after Local is set.
  std::vector<bool> started;
  set->startSession = [&](bool host) { started.push_back(host); };
  Prefs().SetString("Veiculo", "Onibus");
  // A pose that matches no start, so an untouched value can be told from a written one.
  set->position = {1, 2, 3};
  // A bus has no station 1: the pose stays, the session still starts.
  set->Escolheu(1);
  EXPECT_EQ(set->position, (Vec3{1, 2, 3}));
  set->Escolheu(4);
  EXPECT_EQ(set->position, spawn->Posicoes[Inicio::RodoviariaSaoCristovao]);
  Prefs().SetString("Veiculo", "Truck");
  set->Local = true;
  set->Escolheu(6);
  EXPECT_EQ(set->position, spawn->Posicoes[Inicio::Fazenda]);
  EXPECT_TRUE(volta->activeSelf());
  EXPECT_EQ(started, (std::vector<bool>{false, false, true}));
}

TEST_F(SpawnTest, InstanciadorOnlineOnlyRemovesItselfAfterThirtySeconds) {
  Prefs().SetString("Cena", "Online");
  int made = 0;
  auto* inst = engine.CreateObject("Instanciador")->AddComponent<Instanciador>();
  inst->Caminhao = [&](Engine& e) {
    ++made;
    return e.CreateObject("Caminhao");
  };
  // The handle turns false once the object is destroyed, where a raw pointer would dangle.
  Ref<GameObject> self = inst->gameObject();
  // 1740 frames are 29 s; the 62 after them make 1802, about 30.03 s, just past the limit.
  engine.Frames(60 * 29);
  EXPECT_TRUE(self);
  engine.Frames(62);
  EXPECT_FALSE(self);
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(Logger::Instance().Contains("Cena Online"));
}

TEST_F(SpawnTest, InstanciadorOfflinePlacesTheTemplateAfterHalfASecond) {
  Prefs().SetString("Cena", "Offline");
  auto* inst = engine.CreateObject("Instanciador")->AddComponent<Instanciador>();
  inst->PosicaoParaInstanciar = {10, 1, 20};
  inst->RotacaoEmY = 90;
  inst->Caminhao = [](Engine& e) { return e.CreateObject("Caminhao"); };
  // 30 frames are exactly 0.5 s and nothing may exist yet; two more allow for the frame on which
  // the wait ends.
  engine.Frames(30);
  EXPECT_EQ(engine.Find("Caminhao"), nullptr);
  engine.Frames(2);
  GameObject* c = engine.Find("Caminhao");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->transform().position(), (Vec3{10, 1, 20}));
  EXPECT_NEAR(c->transform().eulerAngles().y, 90, 0.01f);
  // The offline message also begins with "Cena Online", so the whole phrase is needed to recognise
  // it.
  EXPECT_TRUE(Logger::Instance().Contains("Cena Online - Instanciou Offline"));
}

}  // namespace
}  // namespace estrada
