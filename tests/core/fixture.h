#pragma once
// A running game on an in-memory store, at 60 frames a second of game time, with the real
// scenes registered.
#include <gtest/gtest.h>

#include "core/data_game.h"
#include "flow/game_services.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/locale/currency.h"
#include "platform/services/ads_service.h"
#include "platform/store/build_settings.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "platform/web/reachability.h"
#include "scenes/authoring/scenes.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {

class GameFixture : public ::testing::Test {
 protected:
  Engine engine;
  GameServices services{engine};

  void SetUp() override {
    DataGame::ResetStatics();
    SetPrefs(Store::InMemory());
    SetLocale("pt_BR");
    SetReachabilityOverride(true);
    AdsService::Instance().Reset();
    AdsService::Instance().Configure(HouseAdsInventory(BuildSettings{}, DataRoot()));
    Application::ResetQuit();
    Logger::Instance().Clear();
    engine.SetFixedFrameTime(1.0 / 60);
    services.SetSynchronousWeb(true);
    RegisterScenes(engine);
  }
  void TearDown() override { SetReachabilityOverride(std::nullopt); }

  void StartMenu() {
    engine.LoadScene(kMenuScene);
    engine.Frames(2);
  }
  GameObject* Obj(const std::string& path) {
    GameObject* go = engine.Find(path, true);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  bool Active(const std::string& path) {
    GameObject* go = Obj(path);
    return go && go->activeInHierarchy();
  }
  // A player's click: the button must be on screen, then one frame runs.
  void Press(const std::string& path) {
    GameObject* go = Obj(path);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << path << " is not on screen";
    ASSERT_TRUE(go->GetComponent<Button>()->Click()) << path;
    engine.Frame();
  }
  // From the store choice: the first truck bought (it is free), the offline drive started and
  // the truck placed at `start` (a start-point button), two seconds in.
  void DriveTheFirstTruckFrom(const std::string& start) {
    Press("EscolheuCaminhao");
    Press("ModeloCargo2218/BotaoCompra1");
    Press("ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1");
    engine.Frame();
    Press("ModeloCargo2218/BotaoComecar1");
    Press("EscolheuCargo2218/ObjAtual/EscolheuOffline");
    Press("EscolheuCargo2218/OBJAtivaOffline/BotaoJogarOffline");
    engine.Frames(2);
    Press(start);
    engine.Frames(120);
  }
  std::string TextOf(const std::string& path) {
    GameObject* go = Obj(path);
    return go ? go->GetComponent<Text>()->text : "";
  }
};

}  // namespace estrada
