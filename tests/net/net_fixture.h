#pragma once
// Driving-scene peers for the session-object tests: each peer is its own engine with the
// scene's network session (stand-in vehicles), its system directory, a route requester and the
// GPS, run frame by frame in turn as separate processes would run.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_config.h"
#include "core/veiculo_escolhido.h"
#include "flow/activate_car.h"
#include "flow/game_services.h"
#include "flow/systems_manager.h"
#include "navigation/exemplo_gps.h"
#include "navigation/gps.h"
#include "net/connect_and_play.h"
#include "net/presence_spy.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/store/store.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/authoring/network_setup.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

namespace estrada::nettest {

// A scene system the vehicle's start-up switches on (the window-skin system here).
class SistemaDouble : public Component {};

struct Peer {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<GameServices> services = std::make_unique<GameServices>(*engine);
  NetworkSession net;
  SystemsManager* systems = nullptr;
  ExemploGPS* requester = nullptr;
  GPS* gps = nullptr;
  ChaseCamera* camera = nullptr;
  Component* vidros = nullptr;

  // `numero`: the vehicle chosen in the menu; `start`: the chosen start point (metres).
  Peer(bool online, int numero, Vec3 start, VehicleBodyBuilder bodies = StandInVehicleBody,
       int count = kStandInVehicleCount) {
    engine->SetFixedFrameTime(0.02);
    services->SetSynchronousWeb(true);
    engine->BeginBatch();
    engine->CreateObject("Viagem")->AddComponent<VeiculoEscolhido>()->Numero = numero;
    GameObject* dir = engine->CreateObject("SystemsManager");
    systems = dir->AddComponent<SystemsManager>();
    camera = engine->CreateObject("CameraDaRCC")->AddComponent<ChaseCamera>();
    camera->SetEnabled(false);
    vidros = engine->CreateObject("Vidros")->AddComponent<SistemaDouble>();
    vidros->SetEnabled(false);
    systems->vidrosSystem = vidros;
    gps = engine->CreateObject("GerenciaGPS")->AddComponent<GPS>();
    requester = engine->CreateObject("ExemploGPS")->AddComponent<ExemploGPS>();
    requester->SetEnabled(false);  // no route requests here, only its vehicle reference
    net = AddNetworkSession(*engine, online, std::move(bodies), count);
    net.setSpawn->position = start;
    net.setSpawn->rotation = Quat::Euler(0, 90, 0);
    engine->EndBatch();
    engine->Frame();
    net.transport->port = 0;  // a host takes any free UDP port
  }
  NetworkManager* nm() const { return net.manager; }

  // Every networked vehicle this peer knows.
  std::vector<ActivateCar*> Vehicles() const {
    std::vector<ActivateCar*> out;
    for (ActivateCar* a : engine->FindObjectsOfType<ActivateCar>(true))
      if (a->netId() != 0 && !a->gameObject()->destroyed()) out.push_back(a);
    return out;
  }
  ActivateCar* VehicleOwnedBy(int connection) const {
    for (ActivateCar* a : Vehicles())
      if (a->connectionToClient() == connection) return a;
    return nullptr;
  }
};

inline void RunFrames(const std::vector<Peer*>& peers, int frames) {
  for (int i = 0; i < frames; ++i)
    for (Peer* p : peers) p->engine->Frame();
}

inline bool Logged(const std::string& fragment) {
  return Logger::Instance().Contains(fragment);
}

using estrada::PresenceServer;

inline void UseDatabase(const std::string& url) {
  BuildSettings s;
  s.db_url = url;
  s.db_token = std::string(40, 'a');
  SetConfig(s);
}

}  // namespace estrada::nettest
