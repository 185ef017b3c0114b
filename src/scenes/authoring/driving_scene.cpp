#include <string>
#include <vector>

#include "core/dinheiro.h"
#include "flow/desativadores.h"
#include "flow/gps_player.h"
#include "flow/menu.h"
#include "flow/systems_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/keyboard_driver.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/wet_surface.h"
#include "scenes/authoring/ads_scene.h"
#include "scenes/authoring/chat_scene.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/driving_aids.h"
#include "scenes/authoring/freight_scene.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/needs_scene.h"
#include "scenes/authoring/network_setup.h"
#include "scenes/authoring/passenger_scene.h"
#include "scenes/authoring/road_scene.h"
#include "scenes/authoring/scenes.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/authoring/workshop_scene.h"
#include "scenes/authoring/world_scene.h"
#include "vehicles/manager_truck.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

// The map's start places and camera places, by the start-point choice's enums.
const PorInicio<const char*> kLugaresDoMapa = {"SpawnCasa",
                                               "SpawnSerraDourada",
                                               "SpawnValeDasAguas",
                                               "SpawnSaoCristovao",
                                               "SpawnSantaClara",
                                               "SpawnFazenda",
                                               "SpawnRefinaria",
                                               "RodoviariaSpawnSerraDourada",
                                               "RodoviariaSpawnValeDasAguas",
                                               "RodoviariaSpawnSaoCristovao",
                                               "RodoviariaSpawnSantaClara"};
const PorLugar<const char*, CameraMapa, kCamerasMapa> kCamerasDoMapa = {
    "CAMSãoCristovao", "CAMSerraDourada", "CAMValeDasAguas",
    "CAMSantaClara",   "CAMFazenda",      "CAMRefinaria"};

// The start-point buttons: name and label, in the order they are laid out (freight on the
// truck canvas, stations on the bus canvas).
struct BotaoInicio {
  Inicio lugar;
  const char* nome;
  const char* rotulo;
};
const BotaoInicio kBotoesFrete[] = {{Inicio::Casa, "BTNCasa", "CASA"},
                                    {Inicio::SaoCristovao, "BTNSaoCristovao", "SÃO CRISTÓVÃO"},
                                    {Inicio::SantaClara, "BTNSantaClara", "SANTA CLARA"},
                                    {Inicio::SerraDourada, "BTNSerraDourada", "SERRA DOURADA"},
                                    {Inicio::ValeDasAguas, "BTNValeDasAguas", "VALE DAS ÁGUAS"},
                                    {Inicio::Fazenda, "BTNFazenda", "FAZENDA"},
                                    {Inicio::Refinaria, "BTNRefinaria", "REFINARIA"}};
const BotaoInicio kBotoesRodoviaria[] = {
    {Inicio::RodoviariaSaoCristovao, "BTNRodoviariaSaoCristovao", "SÃO CRISTÓVÃO"},
    {Inicio::RodoviariaSantaClara, "BTNRodoviariaSantaClara", "SANTA CLARA"},
    {Inicio::RodoviariaSerraDourada, "BTNRodoviariaSerraDourada", "SERRA DOURADA"},
    {Inicio::RodoviariaValeDasAguas, "BTNRodoviariaValeDasAguas", "VALE DAS ÁGUAS"}};

void FillSpawnPlaces(SpawnVehicle& s, const RegionMap& map) {
  for (int i = 0; i < kInicios; ++i) {
    const Inicio lugar = static_cast<Inicio>(i);
    if (const Place* p = map.FindPlace(kLugaresDoMapa[lugar])) {
      // Wheels settle from a little above the road rather than starting inside it.
      s.Posicoes[lugar] = p->position + Vec3{0, 0.3f, 0};
      s.Rotacoes[lugar] = YawRotation(p->yaw);
    } else {
      Log::Warning(std::string("map has no start place ") + kLugaresDoMapa[lugar]);
    }
  }
  for (int i = 0; i < kCamerasMapa; ++i) {
    const CameraMapa cam = static_cast<CameraMapa>(i);
    if (const Place* p = map.FindPlace(kCamerasDoMapa[cam])) s.Cameras[cam] = p->position;
  }
}

}  // namespace

void BuildDrivingScene(Engine& e, bool online) {
  using namespace ui;
  const RegionMap* map = TheRegionMap();
  if (map) BuildWorld(e, *map);

  GameObject* systems = e.CreateObject("SystemsManager");
  auto* sm = systems->AddComponent<SystemsManager>();
  GameObject* all = e.CreateObject("AllSistemas");
  all->SetActive(false);
  GameObject* trafego = e.CreateObject("SistemaTrafego", &all->transform());
  GameObject* gps = e.CreateObject("SistemaGPS", &all->transform());
  GameObject* frete = e.CreateObject("SistemaFrete", &all->transform());
  GameObject* passageiros = e.CreateObject("SistemaPassageiros", &all->transform());
  GameObject* necessidades = e.CreateObject("SistemaNecessidades", &all->transform());
  frete->SetActive(false);
  passageiros->SetActive(false);
  sm->AllSistemas = all;
  sm->carretaMissions = frete;
  sm->onibusMissions = passageiros;

  // Traffic runs on the map's roads, under the traffic system object.
  if (map) BuildTraffic(e, &trafego->transform(), TrafficRoadsFrom(*map));

  GameObject* canvas = Panel(e, nullptr, "CanvasHUD");
  Transform* c = &canvas->transform();
  canvas->AddComponent<BackKeyRouter>();
  auto* money = canvas->AddComponent<Dinheiro>();
  money->MoneyUI = MakeText(e, c, "MoneyUI", "", {1150, 690, 240, 40}, 30);
  money->MoneyUI2 = MakeText(e, c, "MoneyUI2", "", {1150, 650, 240, 30}, 20);
  if (online) sm->PlayersInRoom = MakeText(e, c, "PlayersInRoom", "", {640, 690, 300, 30}, 20);

  auto* menu = canvas->AddComponent<Menu>();
  Button* sair = MakeButton(e, c, "SairParaMenu", "MENU", {70, 690, 120, 50});
  Ref<Menu> menuRef = menu;
  sair->onClick.AddListener([menuRef] {
    if (menuRef) menuRef->ChangeScene(kMenuScene);
  });

  // The cockpit: every HUD panel the game opens, the chase camera, sky, map camera.
  Manager_Truck* cockpit = BuildCockpitHud(e, c);
  GameObject* chaseObj = cockpit->RCCCamera.get();
  chaseObj->GetComponent<Camera>()->cullingMask = ~(1u << 17);  // map lines are the map's
  chaseObj->AddComponent<ChaseCamera>();
  chaseObj->AddComponent<KeyboardDriver>();
  GameObject* mapCam = cockpit->CameraGPS.get();
  // The roads soak while the cockpit's wet-road switch is on, and dry after the rain.
  if (GameObject* roads = e.Find("Mundo/Estradas"))
    roads->AddComponent<WetSurface>()->wetWhile = cockpit->PistaMolhada;

  BuildTrafficBatching(e, nullptr);

  // The GPS over the shipped road graph.
  cockpit->ScriptGPS = GpsFollower(BuildGpsSystem(e, &gps->transform(), TheRoadGraph()));

  // Freight jobs: depots, boards, delivery points, trailers, under the freight group.
  if (map) BuildFreightSystem(e, &frete->transform(), *map, cockpit);
  // The workshop's and paint shop's volumes offer the cockpit's prompts.
  if (map) BuildShops(e, *map, cockpit);
  // Bus lines: stations, destination panels, arrival points, under the passenger group.
  if (map) BuildPassengerSystem(e, &passageiros->transform(), *map, cockpit);
  // Food, fuel, the hospital, the shops and the road services.
  if (map) BuildNeedsSystem(e, &necessidades->transform(), *map, cockpit);

  auto* d = canvas->AddComponent<Desativadores>();
  d->SistemaTrafego = trafego;
  d->SistemaGPS = gps;
  d->SistemaFrete = frete;
  d->SistemaPassageiros = passageiros;
  d->Destroi = MakeButton(e, c, "Destroi", "LEVE", {200, 690, 120, 50});

  // The start-point choice.
  GameObject* truckCanvas = Panel(e, c, "CanvasSpawnTruck", {}, false, {0, 0, 0, 0.55f});
  GameObject* busCanvas = Panel(e, c, "CanvasSpawnBus", {}, false, {0, 0, 0, 0.55f});
  MakeText(e, &truckCanvas->transform(), "Titulo", "ONDE COMEÇAR?", {640, 600, 800, 60}, 40);
  MakeText(e, &busCanvas->transform(), "Titulo", "QUAL RODOVIÁRIA?", {640, 600, 800, 60}, 40);
  // Back to the menu before the drive begins, as MENU does.
  for (GameObject* choice : {truckCanvas, busCanvas})
    MarkBack(MakeButton(e, &choice->transform(), "VoltarSpawn", "VOLTAR", {640, 170, 260, 70}))
        ->onClick.AddListener([menuRef] {
          if (menuRef) menuRef->ChangeScene(kMenuScene);
        });
  auto* spawn = e.CreateObject("SpawnVehicle")->AddComponent<SpawnVehicle>();
  spawn->CanvasSpawnTruck = truckCanvas;
  spawn->CanvasSpawnBus = busCanvas;
  for (size_t i = 0; i < std::size(kBotoesFrete); ++i) {
    const BotaoInicio& b = kBotoesFrete[i];
    float x = 250 + static_cast<float>(i % 4) * 260.0f,
          y = 440 - static_cast<float>(i / 4) * 140.0f;
    spawn->Botoes[b.lugar] =
        MakeButton(e, &truckCanvas->transform(), b.nome, b.rotulo, {x, y, 240, 110});
  }
  for (size_t i = 0; i < std::size(kBotoesRodoviaria); ++i) {
    const BotaoInicio& b = kBotoesRodoviaria[i];
    spawn->Botoes[b.lugar] = MakeButton(e, &busCanvas->transform(), b.nome, b.rotulo,
                                        {250 + static_cast<float>(i) * 260.0f, 400, 240, 110});
  }
  if (map) {
    FillSpawnPlaces(*spawn, *map);
    // Tolls, speed cameras, the ferry, map lights: the ferry waiting at the first bank until
    // the start point says otherwise.
    FerryModels ferries = BuildRoadFacilities(e, c, *map, cockpit);
    spawn->BalsaIda = ferries.ida;
    spawn->BalsaVolta = ferries.volta;
    if (ferries.volta) ferries.volta->SetActive(false);
  }
  BuildDrivingAds(e, truckCanvas, busCanvas);
  BuildChat(e, c);
  spawn->CameraGPS = mapCam;
  spawn->SistemaFretes = frete;
  spawn->SistemaPassageiros = passageiros;

  // The screens that cover the HUD draw over everything built before them (the trip timer,
  // the top buttons), so no text shows through: the named ones, whose own background is clear,
  // and every dialog, a dark panel of a quarter of the screen or more.
  for (const char* n : {"CanvasGPS", "TelaMusicas", "CanvasTempo", "TelaAnim", "TelaAnimBUS",
                        "CanvasConfigurações", "CanvasGeral"})
    if (GameObject* s = e.Find(n, true)) s->transform().SetAsLastSibling();
  std::vector<Transform*> dialogs;
  for (Transform* t : c->children()) {
    auto* r = t->gameObject()->GetComponent<RectTransform>();
    auto* img = t->gameObject()->GetComponent<Image>();
    if (r && img && img->color.a >= 0.5f) {
      RectTransform::Rect box = r->CanvasRect();
      if (box.width * box.height >= 1280.0f * 720.0f / 4) dialogs.push_back(t);
    }
  }
  for (Transform* t : dialogs) t->SetAsLastSibling();

  // Offline and online, the vehicle comes into being through the network session: this
  // device's own host offline, a game server online.
  AddNetworkSession(e, online);
  WireRewardVideos(e);
}

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kMenuScene, BuildMenuScene);
  engine.RegisterScene(kOfflineScene, [](Engine& e) { BuildDrivingScene(e, false); });
  engine.RegisterScene(kOnlineScene, [](Engine& e) { BuildDrivingScene(e, true); });
}

}  // namespace estrada
