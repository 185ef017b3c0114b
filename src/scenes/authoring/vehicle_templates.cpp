#include "scenes/authoring/vehicle_templates.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "custom/skins.h"
#include "flow/offline_runing.h"
#include "needs/off_canvas.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/engine_sound.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/wipers.h"
#include "scenes/authoring/cab_interior.h"
#include "scenes/authoring/driving_aids.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/vehicle_models.h"
#include "vehicles/truck_manager.h"
#include "navigation/route_drawer.h"

namespace estrada {

namespace {

std::vector<VehicleModel>& Catalogue() {
  static std::vector<VehicleModel> models;
  return models;
}

Color ReadColor(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) throw std::runtime_error("colour is not four numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

GameObject* Empty(Engine& e, Transform* parent, const std::string& name, Vec3 at = {},
                  bool active = true) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = at;
  go->SetActive(active);
  return go;
}

// A lamp: its light and its glowing glass. Headlights are spots along the object's forward
// (+z), the rest light their surroundings.
Light* Lamp(Engine& e, Transform* parent, const std::string& name, Vec3 at, Color c,
            std::shared_ptr<const Mesh> glass, bool spot = false) {
  GameObject* go = Empty(e, parent, name, at);
  auto* l = go->AddComponent<Light>();
  l->color = c;
  l->intensity = 0;
  l->range = spot ? 70 : 20;
  if (spot) {
    // Dipped a few degrees, as headlights are aimed, so the beam lies along the road ahead.
    l->kind = Light::Kind::Spot;
    l->spotAngle = 55;
    go->transform().localRotation = Quat::Euler(5, 0, 0);
  }
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = std::move(glass);
  mr->color = c;
  mr->emissive = true;
  return l;
}

// A drawn part with a mesh already in its own space; white renderer, the mesh carries colours.
GameObject* Shape(Engine& e, Transform* parent, const std::string& name, Vec3 at,
                  std::shared_ptr<const Mesh> mesh, Color color = Color::white(),
                  bool active = true) {
  GameObject* go = Empty(e, parent, name, at, active);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = std::move(mesh);
  mr->color = color;
  return go;
}

AudioSource* Sound(Engine& e, Transform* parent, const std::string& name, const char* clip,
                   bool loop = false) {
  auto* a = Empty(e, parent, name)->AddComponent<AudioSource>();
  a->clip = clip;
  a->loop = loop;
  // Heard from the vehicle: full from the chase camera, fading over the next few hundred metres,
  // so other players' and nearby vehicles are heard only when near.
  a->spatialBlend = 1;
  a->minDistance = 15;
  a->maxDistance = 300;
  return a;
}

// The seated driver's render layer, which the cab view leaves out.
constexpr int kLayerSeatedDriver = 11;

void SetLayerBelow(GameObject* go, int layer) {
  if (!go) return;
  go->layer = layer;
  for (Transform* child : go->transform().children()) SetLayerBelow(child->gameObject(), layer);
}

VehicleTemplate PhysicsTemplate(const VehicleModel& m) {
  VehicleTemplate t = m.kind == "CaminhaoCarreta" ? TractorTemplate() : RigidTruckTemplate();
  t.name = m.model;
  t.mass = m.mass;
  float w = m.size.x, h = m.size.y, l = m.size.z;
  float chassisH = std::max(1.2f, h - 0.9f);
  t.chassisSize = {w - 0.1f, chassisH, l};
  t.chassisCenter = {0, 0.9f + chassisH / 2, 0};
  t.centerOfMass = {0, 1.0f, 0.1f * l};
  bool van = m.kind == "Van";
  float r = van ? 0.36f : 0.52f, y = van ? 0.6f : 0.85f, x = w / 2 - 0.25f;
  t.wheels.clear();
  auto wheel = [&](const char* name, float side, float z, bool steer, bool power) {
    WheelTemplate wt;
    wt.name = name;
    wt.position = {side * x, y, z};
    wt.radius = r;
    wt.width = van ? 0.22f : 0.32f;
    wt.steer = steer;
    wt.power = power;
    wt.handbrake = power;
    wt.dual = power && !van;  // twin tyres on a truck's or bus's driven axles (drawn only)
    t.wheels.push_back(wt);
  };
  float front = l / 2 - (van ? 0.9f : 1.4f), rear = -l / 2 + (van ? 1.0f : 1.9f);
  wheel("WheelFL", -1, front, true, false);
  wheel("WheelFR", 1, front, true, false);
  wheel("WheelRL", -1, rear, false, true);
  wheel("WheelRR", 1, rear, false, true);
  if (m.axles >= 3) {
    wheel("WheelRL2", -1, rear - 1.35f, false, true);
    wheel("WheelRR2", 1, rear - 1.35f, false, true);
  }
  t.maxEngineTorque = m.maxEngineTorque;
  t.maxspeed = m.maxspeed;
  t.fuelTankCapacity = m.fuelTankCapacity;
  t.fuelConsumptionRate = m.fuelTankCapacity / 2400.0f;  // a full tank lasts about 40 min flat out
  if (m.kind == "CaminhaoCarreta") t.fifthWheel = {0, 1.3f, rear - 0.6f};
  return t;
}

}  // namespace

std::filesystem::path DataRoot() {
  namespace fs = std::filesystem;
  if (const char* d = std::getenv("ESTRADA_DATA"); d && *d) return d;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // build/bin/estrada and build/tests/x both sit two levels below the checkout.
  for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "data" / "vehicles" / "catalogue.json")) return p / "data";
#ifdef ESTRADA_DATA_DIR_DEFAULT
  if (fs::exists(fs::path(ESTRADA_DATA_DIR_DEFAULT) / "vehicles" / "catalogue.json"))
    return ESTRADA_DATA_DIR_DEFAULT;
#endif
  return fs::current_path() / "data";
}

void LoadVehicleCatalogue(const std::filesystem::path& file) {
  auto& models = Catalogue();
  models.clear();
  std::ifstream in(file);
  if (!in) {
    Log::Error("vehicle catalogue: cannot read " + file.string());
    return;
  }
  try {
    auto j = nlohmann::json::parse(in);
    std::vector<VehicleModel> read;
    for (const auto& v : j) {
      VehicleModel m;
      m.number = v.at("number").get<int>();
      m.name = v.at("name").get<std::string>();
      m.model = v.at("model").get<std::string>();
      m.kind = v.at("kind").get<std::string>();
      m.flags = v.at("flags").get<std::vector<std::string>>();
      m.mass = v.at("mass").get<float>();
      const auto& s = v.at("size");
      m.size = {s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>()};
      m.axles = v.at("axles").get<int>();
      m.maxEngineTorque = v.at("maxEngineTorque").get<float>();
      m.loadedTorque = v.at("loadedTorque").get<float>();
      m.maxspeed = v.at("maxspeed").get<float>();
      m.fuelTankCapacity = v.at("fuelTankCapacity").get<float>();
      m.corPadrao = ReadColor(v.at("corPadrao"));
      m.LuzFarol = ReadColor(v.at("LuzFarol"));
      if (m.number != static_cast<int>(read.size()))
        throw std::runtime_error("vehicle numbers must run 0, 1, 2 ... in order");
      read.push_back(std::move(m));
    }
    models = std::move(read);
  } catch (const std::exception& ex) {
    Log::Error("vehicle catalogue " + file.string() + " rejected: " + ex.what());
  }
}

const std::vector<VehicleModel>& VehicleCatalogue() {
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    LoadVehicleCatalogue(DataRoot() / "vehicles" / "catalogue.json");
  }
  return Catalogue();
}

namespace {

// What the steps of a catalogue vehicle's build share: the model, its physics template and
// layout, the root and its registry, and the cab once it is built.
struct VehicleBuild {
  VehicleBuild(Engine& engine, const VehicleModel& model) : e(engine), m(model) {}
  Engine& e;
  const VehicleModel& m;
  VehicleTemplate pt;
  GameObject* root = nullptr;
  Transform* r = nullptr;
  Truck_Manager* tm = nullptr;
  bool bus = false;
  float w = 0, h = 0, l = 0;  // metres, the model's size
  float cabZ = 0;             // metres, where the driver gets in and out along the vehicle
  VehicleLayout lay;
  PartMeshes shell;
  Color glassColor{0.55f, 0.7f, 0.8f, 0.6f};
  Transform* c = nullptr;  // the cab
  Vec3 seat;               // the seated driver's place in the cab
  CabInteriorBuilt interior;
  PaintFollower* paintFollower = nullptr;

  // The steps, in the order they run: each adds its parts below the root and wires them to the
  // registry.
  void BuildRegistry();
  void BuildCab();
  void BuildDoors();
  void BuildGlass();
  void BuildAccessories();
  void BuildMovingParts();
  void BuildWheelCovers();
  void BuildCargoAndTrailers();
  void BuildDriver();
  void BuildSounds();
  void BuildLamps();
  void BuildCameras();
  void BuildMapAndStops();
};

// The registry: the model's kind and flags, its controller, torques and stored-value keys.
void VehicleBuild::BuildRegistry() {
  tm = root->AddComponent<Truck_Manager>();
  tm->Controlador = tm;
  for (auto [flag, field] : {std::pair{"CaminhaoCarreta", &Truck_Manager::CaminhaoCarreta},
                             {"CaminhaoTruck", &Truck_Manager::CaminhaoTruck},
                             {"Van", &Truck_Manager::Van},
                             {"MicroOnibus", &Truck_Manager::MicroOnibus},
                             {"Onibus", &Truck_Manager::Onibus},
                             {"OnibusDD", &Truck_Manager::OnibusDD},
                             {"Scania111SemDefletor", &Truck_Manager::Scania111SemDefletor},
                             {"ScaniaS730Carenagem", &Truck_Manager::ScaniaS730Carenagem},
                             {"VolareSemJanela", &Truck_Manager::VolareSemJanela}}) {
    if (m.kind == flag || std::find(m.flags.begin(), m.flags.end(), flag) != m.flags.end())
      tm->*field = true;
  }
  bus = tm->Onibus || tm->OnibusDD || tm->MicroOnibus;
  tm->Veiculo = root->GetComponent<VehicleController>();
  tm->RBVeiculo = root->GetComponent<Rigidbody>();
  // Torque pairs: the empty value is the model's, the loaded one the catalogue's.
  tm->TorqueSemCarga = tm->TorqueVanNormal = tm->TorqueTruckNormal = m.maxEngineTorque;
  tm->TorqueComCarga = tm->TorqueVanReduzido = tm->TorqueTruckReduzido = m.loadedTorque;
  tm->corPadrao = m.corPadrao;
  tm->LuzFarol = m.LuzFarol;
  const std::string& id = m.model;
  tm->NomeParaSalvar = "Combustivel" + id;
  tm->SaveFarol = "Farol" + id;
  tm->SaveAcessorios = "Acessorio" + id;
  tm->SaveSuspensaoFrontal = "SuspensaoFrontal" + id;
  tm->SaveSuspensaoTraseira = "SuspensaoTraseira" + id;
  tm->SaveMaterialVeiculo = "Cor" + id;
  tm->SaveSkinVeiculo = "Skin" + id;
  tm->SaveVidroVeiculo = "Vidro" + id;
}

// The painted shell, the cab with its wheel and windscreen, and the parts shown open or closed.
void VehicleBuild::BuildCab() {
  // The chassis box's renderer is the paint: it draws the painted shell, not the collider.
  Transform* body = r->Find("Body");
  if (auto* mr = body->gameObject()->GetComponent<MeshRenderer>()) {
    mr->mesh = Localize(shell.paint, pt.chassisCenter);
    mr->color = m.corPadrao;
    tm->Skin = mr;
  }
  std::shared_ptr<const Mesh> trim = shell.trim;
  if (tm->CaminhaoCarreta && trim)  // a tractor's frame is fixed; a rigid truck's swaps
    trim = MeshBuilder().Append(*trim).Append(*ChassisMesh(lay, -l / 2 + 0.1f)).Build();
  GameObject* cab = Shape(e, r, "Cabine", lay.cabOrigin, Localize(trim, lay.cabOrigin));
  c = &cab->transform();
  seat = SeatedDriverAt(lay);
  interior = BuildCabInterior(e, root, c, lay, seat, CabInteriorOf(m.model));
  tm->SkinVolante = interior.steeringWheel->GetComponent<MeshRenderer>();
  Vec3 glassAt{0, (h - 1) / 4, 1.11f};
  tm->Vidros =
      Shape(e, c, "ParaBrisa", glassAt, Localize(shell.glass, lay.cabOrigin + glassAt), glassColor)
          ->GetComponent<MeshRenderer>();

  // Layers the registry sets at start come from these arrays.
  for (int i = 0; i < 12; ++i)
    tm->Colisores.emplace_back(Empty(e, r, "Colisor" + std::to_string(i)));
  for (int i = 0; i < 11; ++i)
    tm->Interior.emplace_back(Empty(e, &cab->transform(), "Interior" + std::to_string(i)));

  auto pair = [&](const std::string& open, const std::string& closed, Ref<GameObject>& a,
                  Ref<GameObject>& b) {
    a = Empty(e, c, open, {}, false);
    b = Empty(e, c, closed);
  };
  pair("CapoAberto", "CapoFechado", tm->CapoAberto, tm->CapoFechado);
  pair("ParasolAberto", "ParasolFechado", tm->ParasolAberto, tm->ParasolFechado);
  pair("Bagageiros", "BagageiroFechado", tm->Bagageiros, tm->BagageiroFechado);
  pair("TampaMotor", "TampaMotorFechada", tm->TampaMotor, tm->TampaMotorFechada);
  pair("Cortinas", "CortinasAbertas", tm->Cortinas, tm->CortinasAbertas);
  pair("Cortinas1", "CortinasAbertas1", tm->Cortinas1, tm->CortinasAbertas1);
  pair("JanelasAbertas", "Janelas", tm->JanelasAbertas, tm->Janelas);
  pair("PortaAberta", "PortaFechada", tm->PortaAberta, tm->PortaFechada);
}

// The passenger door of a bus and the cab's side doors with their windows.
void VehicleBuild::BuildDoors() {
  if (tm->Onibus || tm->MicroOnibus) {
    // The passenger door on the right, ahead of the front wheels: a glazed plug door, flush
    // with the side when shut, pushed out and slid back along the side when open.
    float gap = lay.cabFront - lay.frontAxleZ;
    float leaf = std::clamp(gap - 1.2f, 0.7f, 1.2f);
    float bottom = 0.35f, top = lay.roof - 0.35f;
    Vec3 hinge{lay.width / 2 + 0.03f, 0, lay.cabFront - 0.25f};
    MeshBuilder door;
    door.Box({0, (bottom + top) / 2, -leaf / 2}, {0.05f, top - bottom, leaf},
             {0.12f, 0.12f, 0.13f, 1})
        .Box({0.03f, (bottom + top) / 2 + 0.15f, -leaf / 2},
             {0.02f, top - bottom - 0.6f, leaf - 0.16f}, {0.32f, 0.42f, 0.5f, 1});
    std::shared_ptr<const Mesh> doorMesh = door.Build();
    for (auto [obj, slide] : {std::pair{&tm->PortaFechada, Vec3{}},
                              {&tm->PortaAberta, Vec3{0.12f, 0, -0.95f * leaf}}}) {
      (*obj)->transform().localPosition = hinge + slide - lay.cabOrigin;
      auto* mr = (*obj)->AddComponent<MeshRenderer>();
      mr->mesh = doorMesh;
    }
  }
  // Each door's object sits on its hinge (the front edge), so the open rotation swings it
  // outward; its side window, closed and wound down, rides in it.
  paintFollower = root->AddComponent<PaintFollower>();
  paintFollower->source = tm->Skin;
  struct DoorSide {
    float side;
    const char *door, *closedGlass, *openGlass;
    Ref<GameObject> Truck_Manager::*field;
    Truck_Manager::Objs Truck_Manager::*closed;
    Truck_Manager::Objs Truck_Manager::*open;
  };
  for (const DoorSide& d :
       {DoorSide{-1, "PortaEsqFechado", "VidroLE", "VidroAbertoLE", &Truck_Manager::PortaEsqFechado,
                 &Truck_Manager::VidrosLE, &Truck_Manager::VidrosAbertosLE},
        DoorSide{1, "PortaDirFechado", "VidroLD", "VidroAbertoLD", &Truck_Manager::PortaDirFechado,
                 &Truck_Manager::VidrosLD, &Truck_Manager::VidrosAbertosLD}}) {
    PartMeshes door = DoorMeshes(lay, d.side);
    GameObject* go =
        Shape(e, c, d.door, DoorHinge(lay, d.side) - lay.cabOrigin, door.paint, m.corPadrao);
    tm->*d.field = go;
    paintFollower->targets.emplace_back(go->GetComponent<MeshRenderer>());
    (tm->*d.closed)
        .emplace_back(Shape(e, &go->transform(), d.closedGlass, {}, door.glass, glassColor));
    (tm->*d.open)
        .emplace_back(Shape(e, &go->transform(), d.openGlass, {}, OpenDoorWindowMesh(lay, d.side),
                            glassColor, false));
  }
  tm->RotacaoPortaFechada = tm->RotacaoPortaLDFechada = Quat::identity();
  tm->RotacaoPortaAberta = Quat::Euler(0, 70, 0);
  tm->RotacaoPortaLDAberta = Quat::Euler(0, -70, 0);
}

// Rain on the glass and the wipers.
void VehicleBuild::BuildGlass() {
  tm->ParticulaAgua = Empty(e, r, "ParticulaAgua", {}, false);
  // The windscreen's own frame in the cab: x across, y up the glass from its lower edge, z out.
  Windscreen screen = WindscreenOf(lay);
  Vec3 rise = screen.top - screen.bottom;
  float height = rise.magnitude();
  Vec3 along = rise * (1 / height);
  Quat frame = Quat::LookRotation({0, -along.z, along.y}, along);
  Vec3 at = screen.bottom - lay.cabOrigin;
  // The drops, switched on with the rain (a mesh the glass's rain rebuilds as they come and go).
  GameObject* wet = Empty(e, c, "VidroExternoChuva", at, false);
  wet->transform().localRotation = frame;
  auto* drops = wet->AddComponent<MeshRenderer>();
  drops->color = {0.9f, 0.93f, 1.0f, 0.7f};
  drops->castShadows = false;
  auto* rain = wet->AddComponent<GlassRain>();
  rain->width = screen.width;
  rain->height = height;
  tm->VidroExternoChuva = wet;
  tm->InteriorAgua = Empty(e, c, "InteriorAgua", {}, false);
  tm->VidroSeco = Empty(e, c, "VidroSeco");
  // The wipers' switch, off until LIMPADOR; the arms park along the lower edge and sweep up
  // over the driver's side.
  tm->Limpadores = Empty(e, c, "Limpadores", {}, false);
  GameObject* arms = Empty(e, c, "Palhetas", at);
  arms->transform().localRotation = frame;
  auto* wipers = arms->AddComponent<Wipers>();
  wipers->running = tm->Limpadores;
  float reach = std::min(0.46f * screen.width, 0.92f * height);
  const Color black{0.05f, 0.05f, 0.06f, 1};
  for (float across : {-0.44f, 0.02f}) {
    Vec2 pivotAt{across * screen.width, 0.05f};
    GameObject* pivot = Empty(e, &arms->transform(), "PivoLimpador", {pivotAt.x, pivotAt.y, 0.03f});
    Shape(e, &pivot->transform(), "BracoLimpador", {reach / 2, 0, 0},
          MeshBuilder()
              .Box({}, {reach, 0.025f, 0.02f}, black)
              .Box({reach * 0.05f, 0, 0.015f}, {reach * 0.9f, 0.012f, 0.012f}, black)
              .Build());
    wipers->arms.push_back({&pivot->transform(), pivotAt, reach});
  }
  rain->wipers = wipers;
  for (int i = 0; i < 4; ++i) {
    tm->VidrosChuvaLE.emplace_back(Empty(e, c, "VidroChuvaLE" + std::to_string(i), {}, false));
    tm->VidrosChuvaLD.emplace_back(Empty(e, c, "VidroChuvaLD" + std::to_string(i), {}, false));
  }
}

void VehicleBuild::BuildAccessories() {
  // Accessories: on/off flags stored by index.
  const char* acessorios[] = {"Defletor",      "AntenaPX", "Lameiro",
                              "SomAutomotivo", "Foguinho", "Letreiro"};
  GameObject* acc = Empty(e, r, "Acessorios");
  for (const char* a : acessorios) {
    PlacedMesh part = AccessoryMesh(lay, a);
    bool painted = std::string(a) == "Defletor";
    GameObject* go = Shape(e, &acc->transform(), a, part.at, part.mesh,
                           painted ? m.corPadrao : Color::white(), false);
    auto* mr = go->GetComponent<MeshRenderer>();
    if (painted) paintFollower->targets.emplace_back(mr);
    // The exhaust flame and the sign glow.
    mr->emissive = std::string(a) == "Foguinho" || std::string(a) == "Letreiro";
    tm->AcessoriosDoVeiculo.emplace_back(go);
  }
  tm->Defletor = tm->AcessoriosDoVeiculo[0];
  tm->AntenaPX = tm->AcessoriosDoVeiculo[1];
  tm->Lameiro = tm->AcessoriosDoVeiculo[2];
  tm->MeshLameiro = tm->Lameiro->GetComponent<MeshRenderer>();
  tm->SomAutomotivo = tm->AcessoriosDoVeiculo[3];
  tm->Foguinho = tm->AcessoriosDoVeiculo[4];
  tm->Letreiro = tm->AcessoriosDoVeiculo[5];
  GameObject* letreiroTxt = Empty(e, &tm->Letreiro->transform(), "LetreiroTxt");
  tm->LetreiroTxt = letreiroTxt->AddComponent<Text>();
  tm->NomeDoAcessorio = Empty(e, r, "NomeDoAcessorio")->AddComponent<Text>();
  tm->NomeDoAcessorio->text = tm->ScaniaS730Carenagem ? "CARENAGEM" : "DEFLETOR";
  tm->Rodoar = Empty(e, r, "Rodoar", {}, false);
  for (int i = 0; i < 6; ++i) {
    tm->Calota.emplace_back(Empty(e, r, "Calota" + std::to_string(i), {}, false));
    tm->CapaDePorca.emplace_back(Empty(e, r, "CapaDePorca" + std::to_string(i), {}, false));
  }
}

// The animation menu's parts, each pair an open and a closed look of the same thing: the
// bonnet raised, the sun visor down, the roof rack, the engine cover lifted, curtains drawn,
// the roof hatch open. A closed part is the shell itself, so most closed objects stay empty.
void VehicleBuild::BuildMovingParts() {
  const Color dark{0.12f, 0.12f, 0.13f, 1}, metal{0.55f, 0.57f, 0.6f, 1};
  const Color cloth{0.45f, 0.12f, 0.12f, 1}, visor{0.08f, 0.08f, 0.09f, 1};
  const float front = lay.cabFront, rear = lay.cabRear, roof = lay.roof;
  const float cw = w - 0.2f;
  auto dress = [&](const Ref<GameObject>& o, const MeshBuilder& b, bool painted = false) {
    if (!o) return;
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = Localize(b.Build(), lay.cabOrigin);
    if (painted) {
      mr->color = m.corPadrao;
      paintFollower->targets.emplace_back(mr);
    }
  };
  // The bonnet (a flap over the engine at the front, raised on its hinge at the windscreen).
  float capoY = lay.sill - 0.1f;
  dress(tm->CapoAberto,
        MeshBuilder().Box({0, capoY + 0.45f, front - 0.2f}, {cw * 0.85f, 0.05f, 0.9f}, Color::white(),
                          Quat::Euler(-55, 0, 0)),
        true);
  // The sun visor: folded up against the roof lining, or down over the windscreen's top.
  dress(tm->ParasolFechado,
        MeshBuilder().Box({0, roof - 0.12f, front - 0.35f}, {cw * 0.8f, 0.03f, 0.25f}, visor));
  dress(tm->ParasolAberto, MeshBuilder().Box({0, roof - 0.28f, front - 0.2f},
                                             {cw * 0.8f, 0.25f, 0.03f}, visor, Quat::Euler(15, 0, 0)));
  // The roof rack: two rails on posts and cross bars, with a load under a cover.
  {
    MeshBuilder b;
    for (float x : {-cw / 2 + 0.1f, cw / 2 - 0.1f}) {
      b.Box({x, roof + 0.1f, (front + rear) / 2}, {0.05f, 0.05f, front - rear - 0.3f}, metal);
      for (float z : {front - 0.25f, rear + 0.25f}) b.Box({x, roof + 0.05f, z}, {0.05f, 0.1f, 0.05f}, metal);
    }
    for (int i = 0; i < 4; ++i) {
      float z = rear + 0.3f + (front - rear - 0.6f) * static_cast<float>(i) / 3;
      b.Box({0, roof + 0.1f, z}, {cw - 0.2f, 0.04f, 0.05f}, metal);
    }
    // Kept low: the vehicle's height with the rack is still its catalogue height and a little.
    b.Box({0, roof + 0.2f, (front + rear) / 2}, {cw * 0.6f, 0.15f, (front - rear) * 0.5f}, dark);
    dress(tm->Bagageiros, b);
  }
  // The engine cover between the seats, lifted on its hinge.
  dress(tm->TampaMotor,
        MeshBuilder().Box({0, lay.cabBottom + 0.55f, (front + rear) / 2 + 0.1f}, {0.7f, 0.05f, 0.6f},
                          dark, Quat::Euler(-60, 0, 0)));
  dress(tm->TampaMotorFechada,
        MeshBuilder().Box({0, lay.cabBottom + 0.3f, (front + rear) / 2 + 0.1f}, {0.7f, 0.3f, 0.6f}, dark));
  // Curtains: drawn across the side windows and behind the seats, or gathered at the pillars.
  for (auto [drawn, open, x] : {std::tuple{&tm->Cortinas, &tm->CortinasAbertas, -w / 2 + 0.08f},
                                std::tuple{&tm->Cortinas1, &tm->CortinasAbertas1, w / 2 - 0.08f}}) {
    float z = (front + rear) / 2, y = (lay.sill + roof) / 2;
    dress(*drawn, MeshBuilder().Box({x, y, z}, {0.02f, roof - lay.sill - 0.1f, front - rear - 0.5f}, cloth));
    dress(*open, MeshBuilder().Box({x, y, rear + 0.2f}, {0.05f, roof - lay.sill - 0.1f, 0.15f}, cloth));
  }
  // The roof hatch, shut flush or propped open.
  dress(tm->Janelas, MeshBuilder().Box({0, roof + 0.02f, rear + 0.6f}, {0.7f, 0.03f, 0.6f}, dark));
  dress(tm->JanelasAbertas, MeshBuilder().Box({0, roof + 0.2f, rear + 0.6f}, {0.7f, 0.03f, 0.6f}, dark,
                                              Quat::Euler(25, 0, 0)));
}

// Hubcaps and nut covers on the outer face of the first six wheels, and the trailer lamps.
void VehicleBuild::BuildWheelCovers() {
  const Color chrome{0.82f, 0.84f, 0.88f, 1}, nut{0.7f, 0.72f, 0.75f, 1};
  size_t n = std::min<size_t>(6, pt.wheels.size());
  for (size_t i = 0; i < n && i < tm->Calota.size(); ++i) {
    const WheelTemplate& wt = pt.wheels[i];
    float side = wt.position.x < 0 ? -1.0f : 1.0f;
    Vec3 at{wt.position.x + side * (wt.width / 2 + 0.015f), lay.wheelCenterY, wt.position.z};
    Quat axle = Quat::Euler(0, 0, 90);
    for (auto [list, mesh] :
         {std::pair{&tm->Calota, MeshBuilder().Cylinder({}, wt.radius * 0.62f, 0.03f, chrome, axle, 20).Build()},
          {&tm->CapaDePorca, [&] {
             MeshBuilder b;
             for (int k = 0; k < 8; ++k) {
               float a = static_cast<float>(k) * 0.785398f;
               b.Cone({side * 0.03f, std::sin(a) * wt.radius * 0.4f, std::cos(a) * wt.radius * 0.4f},
                      0.035f, 0.015f, 0.07f, nut, Quat::Euler(0, 0, side * -90), 8);
             }
             return b.Build();
           }()}}) {
      GameObject* go = (*list)[i].get();
      go->transform().localPosition = at;
      go->AddComponent<MeshRenderer>()->mesh = mesh;
    }
  }
  // The trailer's lamps along the back of the tractor's frame: red markers that light with the
  // brake and stay lit with the headlights.
  Ref<GameObject>* lamps[] = {&tm->CarretaLight1, &tm->CarretaLight2, &tm->CarretaLight3,
                              &tm->CarretaLight4, &tm->CarretaLight5, &tm->CarretaLight6,
                              &tm->CarretaLight7};
  for (int i = 0; i < 7; ++i) {
    float x = (static_cast<float>(i) - 3) * (w - 0.4f) / 6;
    GameObject* go = Empty(e, r, "CarretaLight" + std::to_string(i + 1),
                           {x, lay.wheelCenterY + 0.55f, -l / 2 + 0.05f}, false);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = LampMesh({0.1f, 0.06f, 0.03f});
    mr->color = {1, 0.15f, 0.05f, 1};
    mr->emissive = true;
    *lamps[i] = go;
  }
}

void VehicleBuild::BuildCargoAndTrailers() {
  // Cargo: trailer bodies for tractor units, own bodies for rigid trucks and vans.
  float bedY = 1.2f;
  if (tm->CaminhaoCarreta) {
    // Paint of each trailer body, the tipper's two a shade apart.
    auto color = [](Carga c) -> Color {
      if (c.tipo == Carga::Tipo::CorpoCacamba)
        return c.indice == 0 ? Color{0.6f, 0.4f, 0.2f, 1} : Color{0.55f, 0.35f, 0.2f, 1};
      static const PorCarreta<Color> kCores = {Color{0.3f, 0.3f, 0.3f, 1},
                                               Color{0.7f, 0.3f, 0.1f, 1},
                                               Color{0.5f, 0.5f, 0.55f, 1},
                                               Color{0.6f, 0.5f, 0.3f, 1},
                                               Color{},
                                               Color{0.2f, 0.6f, 0.2f, 1},
                                               Color{0.85f, 0.85f, 0.85f, 1},
                                               Color{0.8f, 0.8f, 0.7f, 1}};
      return kCores[c.carreta()];
    };
    GameObject* tipperParent = Empty(e, r, kNomesCarreta[Carreta::Cacamba], {}, false);
    tm->Carretas[Carreta::Cacamba] = tipperParent;
    // Each trailer is a body of its own on its own wheels, hinged at the fifth wheel, waiting
    // hidden under the tractor until a job shows it. The tipper (CarretaCacamba) has two bodies;
    // the second hangs on a fifth wheel at the back of the first.
    GameObject* previous = nullptr;
    VehicleTemplate previousTemplate;
    for (Carga c : kCargasEmOrdem) {
      if (!c.rebocada()) continue;
      const bool tipper = c.tipo == Carga::Tipo::CorpoCacamba;
      const Carreta carreta = tipper ? Carreta::Cacamba : c.carreta();
      VehicleTemplate trt = SemiTrailerTemplate();
      trt.name = c.nome();
      GameObject* go = BuildVehicle(e, trt, {}, Quat::identity());
      go->transform().SetParent(tipper ? &tipperParent->transform() : r, false);
      if (auto* mr = go->transform().Find("Body")->gameObject()->GetComponent<MeshRenderer>()) {
        mr->mesh = Localize(TrailerMesh(carreta, color(c)), trt.chassisCenter);
        mr->color = Color::white();
      }
      const bool second = tipper && c.indice == 1;
      if (second && previous) {
        CoupleTrailer(previous, previousTemplate, go, trt);
      } else {
        CoupleTrailer(root, pt, go, trt);
      }
      // The tipper's first body shows with CarretaCacamba; its second is a spare body of the
      // same trailer that stays down unless something shows it.
      if (!tipper || second) go->SetActive(false);
      if (tipper && !second) {
        previous = go;
        previousTemplate = trt;
        previousTemplate.fifthWheel = {0, 1.3f, -11.5f};
      }
      tm->Objeto(c) = go;
      *tm->RBDe(c) = go->GetComponent<Rigidbody>();
      AddTrailerWheels(go, trt.mass, trt.centerOfMass);
    }
    tm->RotRestauraCarreta = Quat::identity();
  } else if (!bus) {
    Vec3 at{0, bedY + (h - bedY) / 2, -1.2f};
    for (Carga c : kCargasEmOrdem)
      if (c.tipo == Carga::Tipo::Corpo)
        tm->Corpos[c.corpo()] = Shape(
            e, r, c.nome(), at, Localize(RigidBodyMesh(lay, c.corpo()), at), Color::white(), false);
  }
  if (tm->CaminhaoTruck) {
    // The frame rails: full length, or a metre shorter with the rear axle moved forward.
    tm->ChassisNormal = Shape(e, r, "ChassisNormal", {}, ChassisMesh(lay, -l / 2 + 0.15f));
    tm->ChassisReduzido =
        Shape(e, r, "ChassisReduzido", {}, ChassisMesh(lay, -l / 2 + 1.15f), Color::white(), false);
    auto wheelAt = [&](const char* n) -> WheelCollider* {
      Transform* t = r->Find(n);
      return t ? t->gameObject()->GetComponent<WheelCollider>() : nullptr;
    };
    tm->WheelRL = wheelAt("WheelRL");
    tm->WheelRR = wheelAt("WheelRR");
    tm->WheelRL2 = tm->WheelRL;  // two-axle trucks: the second rear pair is the first
    tm->WheelRR2 = tm->WheelRR;
    tm->PosOriginalRL = tm->WheelRL->transform().localPosition;
    tm->PosOriginalRR = tm->WheelRR->transform().localPosition;
    tm->PosOriginalRL2 = tm->PosOriginalRL;
    tm->PosOriginalRR2 = tm->PosOriginalRR;
    Vec3 shorter{0, 0, 1.0f};
    tm->PosRL = tm->PosOriginalRL + shorter;
    tm->PosRR = tm->PosOriginalRR + shorter;
    tm->PosRL2 = tm->PosRL;
    tm->PosRR2 = tm->PosRR;
    Ref<GameObject>* agua[] = {&tm->Agua1, &tm->Agua2, &tm->Agua3, &tm->Agua4};
    Vec3* orig[] = {&tm->PosOriginalAgua1, &tm->PosOriginalAgua2, &tm->PosOriginalAgua3,
                    &tm->PosOriginalAgua4};
    Vec3* red[] = {&tm->PosAgua1, &tm->PosAgua2, &tm->PosAgua3, &tm->PosAgua4};
    for (int i = 0; i < 4; ++i) {
      Vec3 at{(i % 2 ? 1.f : -1.f) * (w / 2 - 0.2f), 0.3f, tm->PosOriginalRL.z - 0.6f};
      *agua[i] = Empty(e, r, "Agua" + std::to_string(i + 1), at, false);
      *orig[i] = at;
      *red[i] = at + shorter;
    }
    tm->PosOriginalFoguinho = tm->Foguinho->transform().localPosition;
    tm->PosFoguinho = tm->PosOriginalFoguinho + shorter;
  }
}

// The driver in his seat, the views from the cab, the way in and out, and what the shops put on
// him.
void VehicleBuild::BuildDriver() {
  tm->Person = BuildDriverFigure(e, c, true);
  tm->Person->transform().localPosition = seat;
  if (VehicleController* vc = tm->Veiculo.get()) {
    // The cab view from the driver's eyes; the low view beside the front wheel, looking ahead.
    vc->camera.cabEye = interior.eye;
    vc->camera.cabPitch = interior.eyePitch;
    vc->camera.cabHiddenLayers = 1u << kLayerSeatedDriver;
    vc->camera.wheelEye = {w / 2 + 0.35f, 0.8f, pt.wheels.front().position.z + 0.9f};
  }
  tm->EntrarSair = &Empty(e, r, "EntrarSair", {-w / 2 - 1, 0, cabZ})->transform();
  tm->TriggerEntrar = Empty(e, r, "TriggerEntrar", {-w / 2 - 1, 1, cabZ});
  {
    // Beside the cab door: the driver on foot standing here is offered the way back in.
    auto* door = tm->TriggerEntrar->AddComponent<BoxCollider>();
    door->isTrigger = true;
    door->size = {5, 3, 6};
    tm->TriggerEntrar->AddComponent<OffCanvasPERSON>();
  }
  {
    // What the shops put on the driver: on the head (which rides on the torso) and the wrist.
    Transform* head = tm->Person->transform().Find("Torso");
    Transform* wrist = tm->Person->transform().Find("ArmL");
    Color cap{0.7f, 0.1f, 0.1f, 1}, straw{0.8f, 0.7f, 0.45f, 1}, black{0.03f, 0.03f, 0.03f, 1};
    tm->OBJCaminhaoBone = Shape(e, head, "OBJCaminhaoBone", {0, 0.86f, 0},
                                MeshBuilder()
                                    .Cylinder({}, 0.125f, 0.08f, cap, Quat::identity(), 12)
                                    .Box({0, -0.03f, 0.15f}, {0.2f, 0.015f, 0.12f}, cap)
                                    .Build(),
                                Color::white(), false);
    tm->OBJCaminhaoChapeu =
        Shape(e, head, "OBJCaminhaoChapeu", {0, 0.86f, 0},
              MeshBuilder()
                  .Cylinder({0, -0.02f, 0}, 0.24f, 0.02f, straw, Quat::identity(), 16)
                  .Cylinder({0, 0.05f, 0}, 0.13f, 0.13f, straw, Quat::identity(), 12)
                  .Build(),
              Color::white(), false);
    tm->OBJCaminhaoRelogio =
        Shape(e, wrist, "OBJCaminhaoRelogio", {0, -0.57f, 0},
              MeshBuilder().Box({}, {0.1f, 0.03f, 0.1f}, {0.75f, 0.7f, 0.4f, 1}).Build(),
              Color::white(), false);
    tm->OBJCaminhaoOculos =
        Shape(e, head, "OBJCaminhaoOculos", {0, 0.78f, 0.12f},
              MeshBuilder().Box({}, {0.2f, 0.05f, 0.02f}, black).Build(), Color::white(), false);
  }
  // The cab view is his own: from his eyes, over the dashboard, his own figure left out of it.
  SetLayerBelow(tm->Person.get(), kLayerSeatedDriver);
}

void VehicleBuild::BuildSounds() {
  // Clips from data/audio (made by tools/sounds/make_sounds.py); the radio has no music of its
  // own and stays silent.
  tm->PenteNaTurbina = Sound(e, r, "PenteNaTurbina", "brake");
  tm->Buzina = Sound(e, r, "Buzina", "horn");
  tm->ArCondicionado = Sound(e, c, "ArCondicionado", "air_conditioner", true);
  tm->Musica = Sound(e, c, "Musica", "", true);
  tm->LimpadoresVeiculo = Sound(e, c, "LimpadoresVeiculo", "wipers", true);
  tm->Setas = Sound(e, c, "Setas", "indicator", true);
  tm->FarolLuzInterna = Sound(e, c, "FarolLuzInterna", "click");
  tm->DesligaVeiculo = Sound(e, r, "DesligaVeiculo", "engine_off");
  tm->SndFreio = Sound(e, r, "SndFreio", "brake");
  auto* engineSound =
      Sound(e, r, "SomMotor", "engine", true)->gameObject()->AddComponent<EngineSound>();
  engineSound->vehicle = tm->Veiculo;
}

void VehicleBuild::BuildLamps() {
  Color white{1, 0.96f, 0.85f, 1}, red{1, 0.1f, 0.05f, 1}, amber{1, 0.6f, 0.05f, 1};
  {
    // Headlights low on the front (the bumper of a truck), lamps in pairs at the back.
    bool truck = tm->CaminhaoCarreta || tm->CaminhaoTruck;
    float frontY = truck ? lay.cabBottom - 0.12f : 0.95f, frontZ = lay.cabFront + 0.05f;
    float rearY = truck ? lay.wheelCenterY + 0.1f : tm->Van ? 0.95f : 1.0f;
    float rearZ = truck ? -l / 2 + 0.12f : -l / 2 - 0.02f;
    auto pairOf = [](float x, Vec3 size) {
      return MeshBuilder().Box({-x, 0, 0}, size).Box({x, 0, 0}, size).Build();
    };
    Vec3 head{0.4f, 0.18f, 0.04f}, corner{0.12f, 0.12f, 0.04f};
    tm->Farol = Lamp(e, r, "Farol", {-w / 2 + 0.38f, frontY, frontZ}, white, LampMesh(head), true);
    tm->Farol2 = Lamp(e, r, "Farol2", {w / 2 - 0.38f, frontY, frontZ}, white, LampMesh(head), true);
    tm->FaroisLigados = Empty(e, r, "FaroisLigados", {}, false);
    tm->Freio =
        Lamp(e, r, "Freio", {0, rearY, rearZ}, red, pairOf(w / 2 - 0.25f, {0.3f, 0.14f, 0.04f}));
    tm->SetaDireita =
        Lamp(e, r, "SetaDireita", {w / 2 - 0.08f, frontY, frontZ}, amber, LampMesh(corner));
    tm->SetaEsquerda =
        Lamp(e, r, "SetaEsquerda", {-w / 2 + 0.08f, frontY, frontZ}, amber, LampMesh(corner));
    tm->LuzRe = Lamp(e, r, "LuzRe", {0, rearY - 0.16f, rearZ}, white,
                     pairOf(w / 2 - 0.35f, {0.16f, 0.1f, 0.04f}));
    tm->LuzInternaPainel =
        Lamp(e, c, "LuzInternaPainel", {0, lay.roof - 0.05f - lay.cabOrigin.y, 0}, white,
             LampMesh({0.3f, 0.03f, 0.15f}));
    tm->LuzInternaPainel->range = 4;
  }
  tm->PanelFarol = Empty(e, c, "PanelFarol", {}, false);
  tm->PanelFreio = Empty(e, c, "PanelFreio", {}, false);
  tm->PanelSetaEsq = Empty(e, c, "PanelSetaEsq", {}, false);
  tm->PanelSetaDir = Empty(e, c, "PanelSetaDir", {}, false);
}

// The workshop's views, the mirrors and the free camera.
void VehicleBuild::BuildCameras() {
  auto cam = [&](const std::string& name, Vec3 at, bool active) {
    GameObject* go = Empty(e, r, name, at, active);
    auto* c = go->AddComponent<Camera>();
    c->cullingMask = ~(1u << RouteDrawer::kCamadaMapa);  // the route and map icons are the map's
    return c;
  };
  // The workshop's and paint shop's views, each looking at what it shows: the whole vehicle
  // from the front quarter, the back with its mudflaps, the cab close up (sign, stereo), the
  // front wheel (hubcaps, nut covers, the exhaust's flame), and the paint shop's side view.
  auto look = [&](const std::string& name, Vec3 at, Vec3 target) {
    Camera* cm = cam(name, at, false);
    cm->transform().localRotation = Quat::LookRotation(target - at);
    cm->depth = 5;
    cm->fieldOfView = 50;
    return cm;
  };
  float frontZ = pt.wheels.empty() ? l / 3 : pt.wheels.front().position.z;
  tm->CamOficina = look("CamOficina", {w / 2 + 6, 3.2f, l / 2 + 4}, {0, 1.5f, 0});
  tm->CamPintura = look("CamPintura", {-(w / 2 + 7), 3, l / 4}, {0, 1.6f, 0});
  tm->CamProxInterior = look("CamProxInterior", {w / 2 + 2.5f, lay.roof + 0.6f, lay.cabFront + 3},
                             {0, lay.roof - 0.3f, cabZ});
  tm->CameraProxRodaFoguinho = look("CameraProxRodaFoguinho", {w / 2 + 2.8f, 1.3f, frontZ + 1.8f},
                                    {w / 2, lay.wheelCenterY, frontZ - 0.6f});
  tm->CameraProxLameiro = look("CameraProxLameiro", {2, 1, -l / 2 - 2}, {0, 0.8f, -l / 2});
  tm->CameraOficina = tm->CamOficina->gameObject();
  tm->CameraPintura = tm->CamPintura->gameObject();
  tm->CameraTraseiraOficina =
      look("CameraTraseiraOficina", {1.5f, 2.6f, -l / 2 - 6.5f}, {0, 1, -l / 2})->gameObject();
  tm->CameraProxInteriorOficina = tm->CamProxInterior->gameObject();
  tm->CamProxRodaOficina = tm->CameraProxRodaFoguinho->gameObject();
  for (auto* f : {&tm->EfeitoOficina, &tm->EfeitoPintura, &tm->EfeitoProxInterior,
                  &tm->EfeitoProxRodaFoguinho, &tm->EfeitoProxLameiro})
    *f = Empty(e, r, "Efeito", {}, false);
  {
    // The rear-view mirrors: housings on their arms, and glass showing what the mirror cameras
    // draw (on demand, into the texture named after each mirror).
    PartMeshes left = MirrorMeshes(lay, -1), right = MirrorMeshes(lay, 1);
    GameObject* mirrors = Shape(
        e, c, "Retrovisores", {},
        Localize(MeshBuilder().Append(*left.trim).Append(*right.trim).Build(), lay.cabOrigin));
    tm->Retrovisores.emplace_back(mirrors);
    for (auto [name, glass] :
         {std::pair{"RetrovisorEsquerdo", left.glass}, {"RetrovisorDireito", right.glass}}) {
      auto* mr = Shape(e, &mirrors->transform(), name, {}, Localize(glass, lay.cabOrigin))
                     ->GetComponent<MeshRenderer>();
      mr->texture = name;
      mr->castShadows = false;
    }
  }
  tm->LeftCam = cam("LeftCam", MirrorGlassCenter(lay, -1) - Vec3{0, 0, 0.05f}, true);
  tm->RightCam = cam("RightCam", MirrorGlassCenter(lay, 1) - Vec3{0, 0, 0.05f}, true);
  for (auto [mirror, texture] : {std::pair{tm->LeftCam.get(), "RetrovisorEsquerdo"},
                                 {tm->RightCam.get(), "RetrovisorDireito"}}) {
    mirror->transform().localRotation = Quat::Euler(0, 180, 0);
    mirror->fieldOfView = 40;
    mirror->depth = 4;
    mirror->targetTexture = texture;
    mirror->mirrorImage = true;
    mirror->minimumAmbient = 0.3f;  // the road behind stays readable at night
    mirror->targetWidth = 256;
    mirror->targetHeight = 144;
    mirror->viewX = mirror->viewY = 0;
    mirror->viewW = mirror->viewH = 1;
    mirror->SetEnabled(false);
  }
  tm->ObjCamLivre = Empty(e, r, "ObjCamLivre", {0, 4, -10}, false);
  tm->CamLivre = tm->ObjCamLivre;
}

// The map pin, the minimap and the points the bus passengers use.
void VehicleBuild::BuildMapAndStops() {
  // The player's pin on the map, its arrow along the vehicle's heading. The route service puts
  // the marker where the vehicle is, so the pin itself floats 40 m above it, over the roofs.
  tm->PlayerIcone = Empty(e, r, "PlayerIcone", {0, 40, 0});
  tm->PlayerIcone->layer = 17;
  MapPin(e, &tm->PlayerIcone->transform(), "PlayerIconeFace", {0, 40, 0}, 24, "ui/mapa_jogador")
      ->emissive = true;
  tm->PlayerIconeGPS = Empty(e, r, "PlayerIconeGPS", {0, 45, 0});
  {
    // The minimap: straight down over the vehicle, heading up, drawn into the HUD's minimap
    // frame (the middle of the "Minimapa" panel, 190x140 at (1170, 560) on the canvas). Only
    // the local player's copy switches it on.
    GameObject* mm = Empty(e, r, "MinimapCam", {0, 150, 0});
    mm->transform().localRotation = Quat::Euler(90, 0, 0);
    auto* cam = mm->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 70;
    cam->depth = 3;
    cam->farClip = 400;
    cam->minimumAmbient = 0.8f;  // a map to read at night too, not the dark town
    cam->viewX = 1075.0f / 1280;
    cam->viewY = 490.0f / 720;
    cam->viewW = 190.0f / 1280;
    cam->viewH = 140.0f / 720;
    cam->SetEnabled(false);
    tm->MinimapCam = mm;
  }
  tm->InitGPS = Empty(e, r, "InitGPS");
  tm->Empty = Empty(e, r, "Empty", {}, false);
  tm->PortaVeiculo = tm->PortaEsqFechado;
  tm->CameraMostraPassageirosEntrando = Empty(e, r, "CameraMostraPassageirosEntrando", {}, false);
  tm->PassageirosInstanciar =
      &Empty(e, r, "PassageirosInstanciar", {w / 2 + 1.5f, 0, cabZ})->transform();
  tm->PassageirosDescendoInstanciar =
      &Empty(e, r, "PassageirosDescendoInstanciar", {w / 2 + 1.5f, 0, cabZ - 2})->transform();
}

}  // namespace

VehicleLayout CatalogueLayout(const VehicleModel& m) {
  return LayoutOf(m, PhysicsTemplate(m));
}

GameObject* BuildCatalogueVehicle(Engine& e, int number) {
  const auto& cat = VehicleCatalogue();
  if (number < 0 || number >= static_cast<int>(cat.size())) return nullptr;
  VehicleBuild v(e, cat[static_cast<size_t>(number)]);
  const VehicleModel& m = v.m;
  v.pt = PhysicsTemplate(m);
  e.BeginBatch();
  GameObject* root = v.root = BuildVehicle(e, v.pt, {}, Quat::identity());
  v.r = &root->transform();
  v.BuildRegistry();
  v.w = m.size.x, v.h = m.size.y, v.l = m.size.z;
  v.cabZ = v.tm->CaminhaoCarreta ? v.l / 2 - 1.2f : v.bus ? v.l / 2 - 1 : v.l / 2 - 1.1f;
  v.lay = LayoutOf(m, v.pt);
  v.shell = BodyMeshes(v.lay);
  v.BuildCab();
  v.BuildDoors();
  v.BuildGlass();
  v.BuildAccessories();
  v.BuildMovingParts();
  v.BuildWheelCovers();
  v.BuildCargoAndTrailers();
  v.BuildDriver();
  v.BuildSounds();
  v.BuildLamps();
  v.BuildCameras();
  v.BuildMapAndStops();

  // The player's own pictures on the body and the windows, once the vehicle is his to drive.
  root->AddComponent<Skin>()->registro = v.tm;
  root->AddComponent<Vidros>()->registro = v.tm;
  auto* hook = root->AddComponent<offlineRuning>();
  hook->Onibus = v.bus;
  // The registry and the hook-up wake once the vehicle is placed in the driving scene (the
  // start-point choice offline, the network session online), not where it is created.
  v.tm->SetEnabled(false);
  hook->SetEnabled(false);
  AddStabiliser(root);
  e.EndBatch();
  return root;
}

}  // namespace estrada
