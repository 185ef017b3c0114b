/*
 * Turns vehicle bodies into networked objects and sets up the session that spawns them.
 * AddNetworkSession registers a builder per vehicle number and one for the player; a vehicle
 * builder makes the body and passes it to MakeNetworkVehicle, which adds the synchronising
 * components and leaves the driving parts disabled, with ActivateCar holding references to the
 * vehicle registry and controller. Bodies come from the catalogue or are put together from
 * coloured boxes. The session doesn't start here: the start is stored as a callback on SetSpawn,
 * and a lost client leads back to the menu scene.
 */
#include "scenes/authoring/network_setup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/veiculo_escolhido.h"
#include "custom/skins.h"
#include "flow/activate_car.h"
#include "flow/chama_cena.h"
#include "flow/offline_runing.h"
#include "flow/systems_manager.h"
#include "navigation/gps.h"
#include "navigation/route_drawer.h"
#include "net/activate_local_obj.h"
#include "net/connect_and_play.h"
#include "net/disable_all_colliders.h"
#include "net/instantiate_at_network.h"
#include "net/onibus_sync_passengers.h"
#include "net/push_info_database.h"
#include "net/sync_obj_state.h"
#include "net/sync_root_and_pos.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/toasts.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/keyboard_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/mesh_batcher.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/name_tag.h"
#include "scenes/authoring/passenger_scene.h"
#include "scenes/authoring/road_scene.h"
#include "scenes/authoring/scenes.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/manager_truck.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

constexpr const char* kSemServidor = "NÃO FOI POSSÍVEL CONECTAR AO SERVIDOR";

GameObject* Child(Engine& e, GameObject* parent, const std::string& name, bool active = true) {
  GameObject* go = e.CreateObject(name, &parent->transform());
  go->SetActive(active);
  return go;
}

MeshRenderer* Drawn(Engine& e, GameObject* parent, const std::string& name, Vec3 size, Vec3 at,
                    Color color) {
  GameObject* go = Child(e, parent, name);
  // Parts take the parent's tag at creation, so the parent must be tagged before anything is drawn
  // under it.
  go->tag = parent->tag;
  go->transform().localPosition = at;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = Mesh::Box(size);
  mr->color = color;
  return mr;
}

// Every collider object of the vehicle: what the triggers meet.
std::vector<GameObject*> ColliderObjects(GameObject* vehicle) {
  std::vector<Collider*> colliders;
  vehicle->GetComponentsInChildren(colliders, true);
  std::vector<GameObject*> out;
  for (Collider* c : colliders) {
    // Triggers don't count, so an object carrying nothing but triggers is left out.
    if (c->isTrigger) continue;
    GameObject* go = c->gameObject();
    // An object with several colliders is listed once, since the caller adds one component per
    // entry.
    if (std::find(out.begin(), out.end(), go) == out.end()) out.push_back(go);
  }
  return out;
}

// The moving parts other players see: the doors, the bonnet and the wheels. Each drawn wheel
// hangs under a pivot "Pivot_" + its name under "Wheels", and the pivot is what the controller
// poses on the owner and what the copies pose from the synchronised values.
void AddDoorsAndWheels(GameObject* vehicle, Truck_Manager* tm, VehicleController* controller) {
  Engine& e = vehicle->engine();
  auto* sync = vehicle->AddComponent<SyncRootAndPos>();
  sync->syncTime = 1.0f;
  // Without a registry the doors and bonnet stay unset, but the wheels are still wired below.
  if (tm) {
    if (tm->PortaEsqFechado) sync->PortaUm = &tm->PortaEsqFechado->transform();
    if (tm->PortaDirFechado) sync->PortaDois = &tm->PortaDirFechado->transform();
    sync->CapoOpened = tm->CapoAberto;
    sync->CapoClosed = tm->CapoFechado;
  }
  if (!controller) return;
  Transform* wheels = vehicle->transform().Find("Wheels");
  if (!wheels) wheels = &Child(e, vehicle, "Wheels")->transform();
  sync->Wheels = wheels;
  // The order of the controller's wheels decides which slot a wheel gets further down, so
  // reordering them changes what is synchronised as which.
  for (VehicleWheel& w : controller->wheels) {
    if (!w.visual) continue;
    Transform* drawn = &w.visual->transform();
    const std::string name = "Pivot_" + w.visual->name;
    // Pivots are found by name alone, so the wheel visuals of one vehicle need distinct names. A
    // pivot that already exists is used as it stands and w.visual is left alone.
    Transform* pivot = wheels->Find(name);
    if (!pivot) {
      pivot = &Child(e, wheels->gameObject(), name)->transform();
      // The pivot takes over the wheel's local pose and the wheel is reset beneath it; without the
      // reset the offset would apply twice. The wheel keeps its place as long as its old parent
      // and "Wheels" share the same frame.
      pivot->localPosition = drawn->localPosition;
      pivot->localRotation = drawn->localRotation;
      drawn->SetParent(pivot, false);
      drawn->localPosition = {};
      drawn->localRotation = Quat::identity();
      // From here the controller moves the pivot, while the drawn wheel keeps its own local
      // rotation free under it.
      w.visual = pivot->gameObject();
    }
    Ref<Transform> r(drawn);
    // The first steered wheel becomes RodaOne, the second RodaTwo, and the rest go to OtherRodas,
    // steered or not. With two steered axles, wheels three and four therefore land in OtherRodas.
    // The radius is read from the first steered wheel, if it has a collider.
    if (w.steer && !sync->RodaOne) {
      sync->RodaOne = r;
      if (w.collider) sync->wheelRadius = w.collider->radius;
    } else if (w.steer && !sync->RodaTwo) {
      sync->RodaTwo = r;
    } else {
      sync->OtherRodas.push_back(r);
    }
  }
}

}  // namespace

GameObject* CatalogueVehicleBody(Engine& e, int number) {
  return BuildCatalogueVehicle(e, number);
}

int CatalogueVehicleCount() {
  return static_cast<int>(VehicleCatalogue().size());
}

// Builds a simple box vehicle with the same registry fields that MakeNetworkVehicle reads from a
// modelled one. A number outside 0 to kStandInVehicleCount - 1 gives null, before any batch is
// opened.
GameObject* StandInVehicleBody(Engine& e, int number) {
  if (number < 0 || number >= kStandInVehicleCount) return nullptr;
  e.BeginBatch();
  GameObject* root = e.CreateObject("Veiculo" + std::to_string(number));
  // Set before the first Drawn call, which copies it to the parts.
  root->tag = "Player";
  auto* tm = root->AddComponent<Truck_Manager>();
  tm->Controlador = tm;
  // The number alone picks the kind: 9 and 10 are Onibus, 11 and 13 OnibusDD, 12 MicroOnibus, and
  // 14 upwards Van. Below 9, odd numbers are CaminhaoCarreta and even ones CaminhaoTruck, so 3 is
  // a Carreta and 4 a Truck.
  const bool bus = number >= 9 && number <= 13;
  if (bus) {
    (number == 11 || number == 13 ? tm->OnibusDD
     : number == 12               ? tm->MicroOnibus
                                  : tm->Onibus) = true;
  } else if (number >= 14) {
    tm->Van = true;
  } else {
    (number % 2 ? tm->CaminhaoCarreta : tm->CaminhaoTruck) = true;
  }
  tm->RBVeiculo = root->AddComponent<Rigidbody>();
  tm->RBVeiculo->SetUseGravity(false);  // no ground under a stand-in
  tm->Veiculo = root->AddComponent<VehicleController>();
  tm->Skin = Drawn(e, root, "Body", {2.5f, 1.5f, 8}, {0, 1.5f, 0}, {0.8f, 0.1f, 0.1f, 1});
  GameObject* cab =
      Drawn(e, root, "Cabine", {2.5f, 1.2f, 2}, {0, 2.6f, 3}, {0.8f, 0.1f, 0.1f, 1})->gameObject();
  // Placed relative to the cab, so its z of 1 adds to the cab's 3 and puts it 4 ahead of the root.
  tm->Vidros =
      Drawn(e, cab, "ParaBrisa", {2.2f, 0.9f, 0.05f}, {0, 0, 1}, {0.55f, 0.7f, 0.8f, 0.6f});
  tm->Vidros->gameObject()->AddComponent<TextureVideo>();  // rain runs down the windscreen
  tm->PlayerIcone =
      Drawn(e, root, "PlayerIcone", {6, 0.1f, 6}, {0, 40, 0}, {0.1f, 0.8f, 0.2f, 1})->gameObject();
  tm->PlayerIcone->layer = 17;
  // Left empty on purpose of the later step: for a bus, MakeNetworkVehicle fills a childless group
  // with three figures.
  GameObject* embarque = Child(e, root, "PassageirosInstanciar");
  tm->PassageirosInstanciar = &embarque->transform();
  root->AddComponent<offlineRuning>()->Onibus = bus;
  e.EndBatch();
  return root;
}

namespace {

// What other players see of the vehicle, from the parts its registry names.
void AddAppearanceSync(GameObject* vehicle, Truck_Manager* tm) {
  auto* sync = vehicle->AddComponent<SyncObjState>();
  auto* tag = vehicle->AddComponent<NameTag>();
  sync->nicknameTextMesh = tag;
  // Without a registry the nickname is all that gets wired.
  if (!tm) return;
  // The cargo list built next skips cargoes the vehicle lacks, so an index counts the ones
  // present: if the second in order is missing, the third gets index 1. Both ends must therefore
  // build the same body for a number.
  sync->registro = tm;
  // Copies show a cargo by its index here: the list's order is the wire's.
  for (Carga c : kCargasEmOrdem)
    if (const Ref<GameObject>& cargo = tm->Objeto(c)) sync->Objetos.push_back(cargo);
  // The lit-headlight object is preferred; the object holding Farol stands in when there is none.
  if (tm->FaroisLigados) {
    sync->Light = tm->FaroisLigados;
  } else if (tm->Farol) {
    sync->Light = tm->Farol->gameObject();
  }
  sync->objLameiro = tm->Lameiro;
  sync->objAntenaPx = tm->AntenaPX;
  sync->objFoguinho = tm->Foguinho;
  sync->objLetreiro = tm->Letreiro;
  sync->objDefletor = tm->Defletor;
  sync->objCaixaSom = tm->SomAutomotivo;
  sync->textoLetreiro = tm->LetreiroTxt;
  sync->hornAudio = tm->Buzina;
  sync->chassiClassic = tm->ChassisNormal;
  sync->chassiShort = tm->ChassisReduzido;
}

}  // namespace

// Replaces the screen's ApllyTextureAfter callback. The vehicle is looked up at each call, so a
// change of vehicle is followed, and the call does nothing once the screen is gone or while it has
// no vehicle.
void ShareSkinAddresses(skinSave& screen) {
  Ref<skinSave> self = &screen;
  screen.ApllyTextureAfter = [self] {
    if (!self) return;
    Truck_Manager* tm = self->Vehicle();
    if (!tm) return;
    if (auto* sync = tm->gameObject()->GetComponent<SyncObjState>()) sync->ApllyTextureAfter();
  };
}

// Call once per vehicle, after its registry fields are filled. The identity, offlineRuning and
// activateLocalObj are looked up before being added, but components such as ActivateCar and
// NetworkTransform are added unconditionally.
void MakeNetworkVehicle(GameObject* vehicle) {
  Engine& e = vehicle->engine();
  e.BeginBatch();
  if (!vehicle->GetComponent<NetworkIdentity>()) vehicle->AddComponent<NetworkIdentity>();
  auto* tm = vehicle->GetComponent<Truck_Manager>();
  auto* controller = vehicle->GetComponent<VehicleController>();
  auto* hookUp = vehicle->GetComponent<offlineRuning>();
  if (!hookUp) hookUp = vehicle->AddComponent<offlineRuning>();

  auto* activate = vehicle->AddComponent<ActivateCar>();
  activate->truck_Manager = tm;
  activate->rcc_CarController = controller;
  // Registry, controller and hook-up start disabled, so a freshly spawned vehicle runs none of
  // them until something enables them.
  if (tm) tm->SetEnabled(false);
  if (controller) controller->SetEnabled(false);
  hookUp->SetEnabled(false);
  // The player's own map marker: only the owner shows it.
  if (tm && tm->PlayerIcone) {
    tm->PlayerIcone->SetActive(false);
    activate->allObjs.emplace_back(tm->PlayerIcone);
  }

  AddRoadBodies(vehicle, activate);
  AddAppearanceSync(vehicle, tm);
  AddDoorsAndWheels(vehicle, tm, controller);

  vehicle->AddComponent<NetworkTransform>();
  auto* ghost = vehicle->AddComponent<DisableAllColliders>();
  // Gathered after AddRoadBodies, so solid colliders added there are included.
  std::vector<GameObject*> colliders = ColliderObjects(vehicle);
  // With no solid collider the root itself carries the component, so the list is never empty.
  if (colliders.empty()) colliders.push_back(vehicle);
  for (GameObject* go : colliders)
    go->AddComponent<DisableColliderAndTag>()->collidersManager = ghost;

  // False without a registry, which is what lets the block below dereference tm.
  const bool bus = tm && (tm->Onibus || tm->OnibusDD || tm->MicroOnibus);
  if (bus) {
    hookUp->Onibus = true;
    std::vector<Ref<GameObject>> figures;
    // A modelled bus gets its walking and seated passengers; what the other players are shown
    // is whether they sit on board.
    if (tm->PassageirosInstanciar && tm->PassageirosDescendoInstanciar &&
        tm->PassageirosInstanciar->childCount() == 0)
      figures = AddBusPassengers(e, *tm);
    for (Ref<Transform>* group : {&tm->PassageirosInstanciar, &tm->PassageirosDescendoInstanciar}) {
      if (!*group) continue;
      GameObject* go = (*group)->gameObject();
      if ((*group)->childCount() == 0) {
        // A group without figures of its own gets three standing passengers.
        for (int i = 0; i < 3; ++i)
          Drawn(e, go, "Passageiro" + std::to_string(i), {0.5f, 1.7f, 0.4f},
                {0.8f * static_cast<float>(i), 0.85f, 0}, {0.3f, 0.3f, 0.7f, 1})
              ->gameObject()
              ->SetActive(false);
      }
      auto* local = go->GetComponent<activateLocalObj>();
      if (!local) local = go->AddComponent<activateLocalObj>();
      // A list the body already has is kept. Otherwise it takes the group's children, which is why
      // the figures must exist by now.
      if (local->actives.empty())
        for (Transform* ch : (*group)->children()) local->actives.emplace_back(ch->gameObject());
      // Figures returned by AddBusPassengers win; failing those, the PassageirosInstanciar group's
      // list is used. The Descendo group never supplies them.
      if (group == &tm->PassageirosInstanciar && figures.empty()) figures = local->actives;
    }
    if (!figures.empty()) vehicle->AddComponent<OnibusSyncPassengers>()->Passageiros = figures;
  }
  e.EndBatch();
}

// A null builder means the catalogue, and a negative count means the catalogue's size, even with a
// custom builder; a count of 0 registers no vehicles.
NetworkSession AddNetworkSession(Engine& e, bool online, VehicleBodyBuilder bodies, int count) {
  NetworkSession s;
  if (!bodies) bodies = CatalogueVehicleBody;
  if (count < 0) count = CatalogueVehicleCount();

  GameObject* go = e.CreateObject("NetworkManager");
  s.transport = go->AddComponent<NetworkTransport>();
  s.manager = go->AddComponent<NetworkManager>();
  s.manager->networkTransport = s.transport;
  // Offline is a host that admits only its own client, so it opens no UDP port.
  s.manager->maxConnections = online ? kOnlineConnectionLimit : 1;
  s.manager->playerTemplate = kPlayerTemplateId;
  std::vector<int> templates;
  for (int n = 0; n < count; ++n) {
    const int id = kVehicleTemplateBase + n;
    // Registration builds nothing; the body is made when the manager calls this. The number is
    // captured by value, so template kVehicleTemplateBase + 2 builds vehicle 2. A null body is
    // passed on without network parts.
    s.manager->RegisterPrefab(id, [bodies, n](Engine& en) -> GameObject* {
      GameObject* v = bodies(en, n);
      if (v) MakeNetworkVehicle(v);
      return v;
    });
    templates.push_back(id);
  }
  // Copies the id list, so it must be registered after the loop has filled it.
  s.manager->RegisterPrefab(kPlayerTemplateId, [templates](Engine& en) {
    GameObject* p = en.CreateObject("Jogador");
    p->AddComponent<NetworkIdentity>();
    p->AddComponent<InstantiateAtNetwork>()->Veiculos = templates;
    return p;
  });

  s.portChoice = go->AddComponent<pushInfoDatabase>();
  s.portChoice->networkManager = s.manager;
  s.portChoice->networkTransport = s.transport;
  s.connect = go->AddComponent<ConnectAndPlay>();
  s.connect->_nm = s.manager;
  s.connect->IP = Config().game_servers_host;

  s.setSpawn = e.FindObjectOfType<SetSpawn>(true);
  if (!s.setSpawn) s.setSpawn = e.CreateObject("SetSpawn")->AddComponent<SetSpawn>();
  SetSpawn* set = s.setSpawn;
  // Set just when offline; online, a SetSpawn from the scene keeps its own value.
  if (!online) set->Local = true;
  Ref<NetworkManager> nm = s.manager;
  // No server answered (or the connection dropped): say so, and go back to the server list
  // rather than leave the player under the ground with no vehicle.
  Engine* engine = &e;
  s.manager->onClientLost = [engine] {
    Log::Warning(kSemServidor);
    Toasts::Instance().Show(kSemServidor, 5.0);
    // Set before the scene loads, so the menu can find it; it is true when telaOnline is not
    // empty.
    ChamaCena::voltarAosServidores() = !ChamaCena::telaOnline().empty();
    engine->LoadScene(kMenuScene);
  };
  // Asking again while a session is active does nothing, so repeated choices don't start a second
  // one.
  set->startSession = [nm](bool host) {
    if (!nm || nm->isNetworkActive()) return;
    if (host) {
      nm->StartHost();
    } else {
      nm->StartClient();
    }
  };
  if (SpawnVehicle* spawn = e.FindObjectOfType<SpawnVehicle>(true)) {
    // Fills empty fields alone, so references set in the scene take precedence.
    if (!set->CodigoSpawn) set->CodigoSpawn = spawn;
    if (!set->Truck) set->Truck = spawn->CanvasSpawnTruck;
    if (!set->Onibus) set->Onibus = spawn->CanvasSpawnBus;
    if (!set->BalsaIda) set->BalsaIda = spawn->BalsaIda;
    if (!set->BalsaVolta) set->BalsaVolta = spawn->BalsaVolta;
    // The chooser's own buttons also record the pose and start the session.
    Ref<SetSpawn> setRef = set;
    for (int i = 0; i < kInicios; ++i) {
      const Inicio lugar = static_cast<Inicio>(i);
      Button* b = spawn->Botoes[lugar].get();
      if (!b) continue;
      // The listener passes the place's own number from kLugares, not the loop index. Places
      // without a button are skipped.
      const int indice = SpawnVehicle::kLugares[lugar].numero;
      b->onClick.AddListener([setRef, indice] {
        if (setRef) setRef->Escolheu(indice);
      });
    }
  }
  // The systems the woken vehicle is handed to, where the scene left them unset.
  if (auto* sm = e.FindObjectOfType<SystemsManager>(true)) {
    if (!sm->truckSystem) sm->truckSystem = e.FindObjectOfType<Manager_Truck>(true);
    if (!sm->meshBatcher) sm->meshBatcher = e.FindObjectOfType<MeshBatcher>(true);
    if (!sm->gps) sm->gps = e.FindObjectOfType<GPS>(true);
    if (!sm->router) sm->router = e.FindObjectOfType<RouteDrawer>(true);
    if (!sm->rccCamera) sm->rccCamera = e.FindObjectOfType<ChaseCamera>(true);
    if (!sm->rccsceneManager) sm->rccsceneManager = e.FindObjectOfType<KeyboardDriver>(true);
  }
  return s;
}

// Wraps the current builder rather than replacing it. Calls nest and the last number wins: after 3
// and then 7, the inner builder writes 3 and the outer one overwrites it with 7 on the same
// component.
void CarryVehicleNumber(ChamaCena& start, int number) {
  Prefab carried = start.objetoParaInstanciar;
  start.objetoParaInstanciar = [carried, number](Engine& e) -> GameObject* {
    // Without an earlier builder an empty object carries the number; if the earlier builder
    // returns null, so does this one.
    GameObject* go = carried ? carried(e) : e.CreateObject("Viagem");
    if (!go) return nullptr;
    auto* chosen = go->GetComponent<VeiculoEscolhido>();
    if (!chosen) chosen = go->AddComponent<VeiculoEscolhido>();
    chosen->Numero = number;
    return go;
  };
}

}  // namespace estrada
