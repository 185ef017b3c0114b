#pragma once
// A driving scene's cockpit on an in-memory store at 60 frames a second, with a player vehicle
// whose registry carries the parts the cockpit switches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/builder.h"
#include "scenes/authoring/cockpit_hud.h"

namespace estrada {

class CockpitFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Manager_Truck* m = nullptr;
  Truck_Manager* tm = nullptr;
  VehicleController* vc = nullptr;
  Rigidbody* rb = nullptr;

  Engine& E() { return *engine; }

  // Also starts over inside a table-driven test: a fresh engine, store and settings.
  void SetUp() override {
    engine.reset();
    engine = std::make_unique<Engine>();
    SetPrefs(Store::InMemory());
    Graphics().Reset();
    VehicleSettings::Shared() = VehicleSettings{};
    Logger::Instance().Clear();
    Random::Seed(3);
    E().SetFixedFrameTime(1.0 / 60);
    Prefs().SetString("Online", "false");
  }
  // The next driving session on the same store: a new engine and screen, the settings kept.
  void Restart() {
    engine.reset();
    engine = std::make_unique<Engine>();
    E().SetFixedFrameTime(1.0 / 60);
    Resolution display = Graphics().currentResolution();
    Graphics().Reset();
    Graphics().SetDisplayResolution(display);
    Build();
  }

  void TearDown() override {
    engine.reset();
    Graphics().Reset();
  }

  // Builds the cockpit and a vehicle of the kind `setKind` flags; runs the first frame.
  void Build(void (*setKind)(Truck_Manager&) = nullptr) {
    E().BeginBatch();
    GameObject* canvas = ui::Panel(E(), nullptr, "CanvasHUD");
    m = BuildCockpitHud(E(), &canvas->transform());
    // The secondary actions open, as after a press on MAIS, so their buttons are on screen.
    E().Find("MaisAcoes", true)->SetActive(true);
    m->ScriptCeu->changeWeather = false;
    GameObject* car = E().CreateObject("Caminhao");
    car->tag = "Player";
    car->AddComponent<BoxCollider>()->size = {2.4f, 2, 7};
    rb = car->AddComponent<Rigidbody>();
    rb->SetMass(8000);
    rb->SetUseGravity(false);
    vc = car->AddComponent<VehicleController>();
    vc->maxspeed = 80;
    tm = car->AddComponent<Truck_Manager>();
    tm->Veiculo = vc;
    tm->RBVeiculo = rb;
    tm->CaminhaoTruck = true;
    if (setKind) {
      tm->CaminhaoTruck = false;
      setKind(*tm);
    }
    auto part = [&](const char* name, bool active) {
      GameObject* go = E().CreateObject(name, &car->transform());
      go->SetActive(active);
      return Ref<GameObject>(go);
    };
    tm->PortaEsqFechado = part("PortaEsqFechado", true);
    tm->RotacaoPortaAberta = Quat::Euler(0, 70, 0);
    tm->PortaFechada = part("PortaFechada", true);
    tm->PortaAberta = part("PortaAberta", false);
    tm->Person = part("Person", true);
    tm->ParticulaAgua = part("ParticulaAgua", false);
    tm->VidroExternoChuva = part("VidroExternoChuva", false);
    tm->VidroSeco = part("VidroSeco", true);
    tm->Limpadores = part("LimpadoresAnim", false);
    for (int i = 0; i < 5; ++i) {
      tm->VidrosChuvaLE.push_back(part("VidroChuvaLE", true));
      tm->VidrosChuvaLD.push_back(part("VidroChuvaLD", true));
      tm->VidrosChuvaLE.back()->AddComponent<MeshRenderer>()->SetEnabled(false);
      tm->VidrosChuvaLD.back()->AddComponent<MeshRenderer>()->SetEnabled(false);
    }
    GameObject* door = E().CreateObject("EntrarSairPonto", &car->transform());
    door->transform().localPosition = {-2, 0, 1};
    tm->EntrarSair = &door->transform();
    tm->LeftCam = part("LeftCam", true)->AddComponent<Camera>();
    tm->RightCam = part("RightCam", true)->AddComponent<Camera>();
    auto sound = [&](const char* name) {
      return Ref<AudioSource>(part(name, true)->AddComponent<AudioSource>());
    };
    tm->Buzina = sound("Buzina");
    tm->ArCondicionado = sound("ArCondicionado");
    tm->LimpadoresVeiculo = sound("LimpadoresVeiculo");
    tm->DesligaVeiculo = sound("DesligaVeiculo");
    m->truckManagerCode = tm;
    E().EndBatch();
    E().Frame();
  }

  GameObject* Obj(const std::string& name) {
    GameObject* go = E().Find(name, true);
    EXPECT_NE(go, nullptr) << name;
    return go;
  }
  bool Active(const std::string& name) {
    GameObject* go = Obj(name);
    return go && go->activeInHierarchy();
  }
  // A player's click on a button that must be on screen, then one frame.
  void Press(const std::string& name) {
    GameObject* go = Obj(name);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
    ASSERT_TRUE(go->GetComponent<Button>()->Click()) << name;
    E().Frame();
  }
  // Drives at exactly `kmh` as the controller measures it.
  void DriveAt(float kmh) {
    float v = kmh / 3.6f;
    while (v * 3.6f < kmh) v = std::nextafter(v, 1e9f);
    while (v * 3.6f > kmh) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 3; ++i) {  // at least one physics step measures it
      rb->SetVelocity({0, 0, v});
      E().Frame();
    }
  }
};

}  // namespace estrada
