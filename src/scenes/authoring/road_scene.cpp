#include "scenes/authoring/road_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/dinheiro.h"
#include "flow/activate_car.h"
#include "platform/engine/log.h"
#include "platform/locale/currency.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/builder.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/path_animator.h"
#include "platform/world/text_mesh.h"
#include "road/aleatorios.h"
#include "road/balsa.h"
#include "road/luzes_mapa.h"
#include "road/pedagio.h"
#include "road/radar.h"
#include "scenes/authoring/world_scene.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

constexpr int kMapLayer = 17;  // drawn by the GPS map camera only
constexpr float kPi = 3.14159265f;

// ---------- small authoring helpers ----------

GameObject* Child(Engine& e, Transform* parent, const std::string& name, Vec3 at = {},
                  Quat rot = Quat::identity(), bool active = true) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = at;
  go->transform().localRotation = rot;
  go->SetActive(active);
  return go;
}

MeshRenderer* Drawn(GameObject* go, std::shared_ptr<const Mesh> mesh, Color color = Color::white(),
                    bool shadows = true) {
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = std::move(mesh);
  mr->color = color;
  mr->castShadows = shadows;
  return mr;
}

BoxCollider* Solid(GameObject* go, Vec3 size, Vec3 center = {}) {
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->center = center;
  return box;
}

// The world's trigger object of a place; null (logged) when the world has none.
GameObject* Trigger(Engine& e, const std::string& name) {
  GameObject* go = e.Find("Mundo/Instalacoes/" + name, true);
  if (!go) Log::Warning("road facilities: the world has no trigger " + name);
  return go;
}

// A place's two icons: a marker on the GPS map and a floating one over the place.
void Icons(Engine& e, GameObject* at, float height, Color color, Ref<MeshRenderer>& icone,
           Ref<MeshRenderer>& icone2) {
  GameObject* map = Child(e, &at->transform(), "Icone", {0, 30, 0});
  map->layer = kMapLayer;
  icone = Drawn(map, Mesh::Box({8, 0.2f, 8}), color, false);
  GameObject* world = Child(e, &at->transform(), "Icone2", {0, height, 0});
  MeshRenderer* mr =
      Drawn(world,
            MeshBuilder()
                .Cone({0, 0, 0}, 0.45f, 0, 0.7f, Color::white(), Quat::Euler(180, 0, 0), 4)
                .Build(),
            color, false);
  mr->emissive = true;
  icone2 = mr;
}

AudioSource* Sound(GameObject* go, const char* clip, float spatial, bool loop = false) {
  auto* a = go->AddComponent<AudioSource>();
  a->clip = clip;
  a->spatialBlend = spatial;
  a->loop = loop;
  return a;
}

std::string Money(float reais) {
  return MoneyText(reais);
}

// A HUD panel with a title, a line of text and (when `button` is named) one button.
GameObject* Notice(Engine& e, Transform* canvas, const std::string& name, const std::string& title,
                   const std::string& line, ui::Box box, const char* button = nullptr,
                   const char* label = nullptr, Color color = {0.05f, 0.05f, 0.08f, 0.88f}) {
  GameObject* p = ui::Panel(e, canvas, name, box, false, color);
  Transform* t = &p->transform();
  float top = box.h - 28;
  ui::MakeText(e, t, name + "Titulo", title, {box.w / 2, top, box.w - 30, 36}, 28);
  ui::MakeText(e, t, name + "Texto", line, {box.w / 2, top - 40, box.w - 30, 30}, 20);
  if (button) ui::MakeButton(e, t, button, label, {box.w / 2, 38, 240, 52});
  return p;
}

// ---------- toll plazas ----------

constexpr float kBarrierHeight = 1.05f;  // metres, the arm's pivot over the road
const Quat kArmClosed = Quat::identity();
const Quat kArmOpen = Quat::Euler(0, 0, 80);  // the far end raised

// A lane's barrier: the post at the lane's left edge and the striped arm across it, at `z`
// along the lane from the trigger's centre. Returns the arm (the object that turns).
GameObject* Barrier(Engine& e, GameObject* lane, const Place& p, float z) {
  float across = p.trigger.x > 0 ? p.trigger.x : 3.5f;
  Transform* t = &lane->transform();
  GameObject* post = Child(e, t, "Poste", {-across / 2 - 0.35f, 0, z});
  Drawn(post, MeshBuilder()
                  .Box({0, 0.6f, 0}, {0.4f, 1.2f, 0.4f}, {0.95f, 0.8f, 0.1f, 1})
                  .Box({0, 1.25f, 0}, {0.25f, 0.1f, 0.25f}, {0.2f, 0.2f, 0.2f, 1})
                  .Build());
  GameObject* arm = Child(e, t, "Braco", {-across / 2 - 0.35f, kBarrierHeight, z}, kArmClosed);
  MeshBuilder b;
  float length = across + 0.4f;
  int stripes = 6;
  for (int i = 0; i < stripes; ++i) {
    float w = length / static_cast<float>(stripes);
    Color c = i % 2 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.85f, 0.1f, 0.1f, 1};
    b.Box({0.2f + w * (static_cast<float>(i) + 0.5f), 0, 0}, {w, 0.12f, 0.1f}, c);
  }
  Drawn(arm, b.Build());
  return arm;
}

struct TollHud {
  Transform* canvas = nullptr;
  GameObject* multa = nullptr;  // the shared fine notice of the plazas
};

void BuildTollPlaza(Engine& e, const Place& plaza, const TollHud& hud) {
  std::vector<std::pair<const Place*, TriggerPedagioManual*>> entries;
  for (const Place& lane : plaza.parts) {
    GameObject* go = Trigger(e, lane.name);
    if (!go) continue;
    float toll = lane.value("toll").value_or(0);
    if (lane.kind == "toll_lane_automatic") {
      auto* a = go->AddComponent<TriggerPedagioAutomatico>();
      a->ObjRotacionar1 = Barrier(e, go, lane, 0);
      a->PosRotacionar1 = kArmOpen;
      a->RotOriginal1 = kArmClosed;
      a->ValorPedagio = toll;
      Icons(e, go, 6.2f, {0.1f, 0.75f, 0.2f, 1}, a->Icone, a->Icone2);
    } else if (lane.kind == "toll_lane_staffed_entry") {
      auto* m = go->AddComponent<TriggerPedagioManual>();
      m->Script = m;
      // The arm stands just past the stopping place, where the exit turns it back.
      m->ObjRotacionar1 = Barrier(e, go, lane, lane.trigger.z / 2 + 0.6f);
      m->PosRotacionar1 = kArmOpen;
      m->RotOriginal = kArmClosed;
      m->ValorPedagio = toll;
      Icons(e, go, 6.2f, {0.95f, 0.65f, 0.1f, 1}, m->Icone, m->Icone2);
      GameObject* panel =
          Notice(e, hud.canvas, "CanvasPedagio." + lane.name, "PEDÁGIO", "Tarifa: " + Money(toll),
                 {640, 250, 460, 190}, "PagaPedagio", "PAGAR");
      m->CanvasPedagio = panel;
      m->PagaPedagio = panel->transform().Find("PagaPedagio")->gameObject()->GetComponent<Button>();
      entries.push_back({&lane, m});
    } else if (lane.kind == "toll_fine") {
      auto* f = go->AddComponent<UltrapassouPedagio>();
      f->Canvas = hud.multa;
      f->Sirene = Sound(go, "siren", 0);
      f->TempoCanvas = lane.value("notice_seconds").value_or(5);
      f->DinheiroDescontar = lane.value("fine").value_or(0);
    }
  }
  // Exits after their entries: each turns its own entry's arm back.
  for (const Place& lane : plaza.parts) {
    if (lane.kind != "toll_lane_staffed_exit") continue;
    GameObject* go = Trigger(e, lane.name);
    if (!go) continue;
    auto* s = go->AddComponent<TriggerPedagioManualSaida>();
    for (auto& [place, entry] : entries)
      if (place->name == lane.ref("entry")) {
        s->Script = entry;
        s->ObjRotacionar = entry->ObjRotacionar1;
      }
    if (!s->Script) Log::Warning("toll exit " + lane.name + " has no entry");
    s->RotVoltaOriginal = kArmClosed;
    Icons(e, go, 6.2f, {0.95f, 0.65f, 0.1f, 1}, s->Icone, s->Icone2);
  }
}

// ---------- speed cameras ----------

std::shared_ptr<const Mesh> LimitSignMesh() {
  return MeshBuilder()
      .Cylinder({0, 1.3f, 0}, 0.05f, 2.6f, {0.5f, 0.5f, 0.52f, 1})
      .Cylinder({0, 2.9f, 0}, 0.55f, 0.05f, {0.85f, 0.1f, 0.1f, 1}, Quat::Euler(90, 0, 0), 20)
      .Cylinder({0, 2.9f, 0.02f}, 0.44f, 0.05f, {0.97f, 0.97f, 0.97f, 1}, Quat::Euler(90, 0, 0), 20)
      .Build();
}

void BuildSpeedCamera(Engine& e, const Place& p, GameObject* multa) {
  GameObject* go = Trigger(e, p.name);
  if (!go) return;
  auto* r = go->AddComponent<Radar>();
  r->Limite = p.value("limit_kmh").value_or(80);
  r->CanvasMulta = multa;
  r->Sirene = Sound(go, "siren", 0);
  float side = (p.trigger.x > 0 ? p.trigger.x : 5) / 2 + 1.2f;
  // The display and the sign face the traffic coming through the camera (along +z).
  Transform* t = &go->transform();
  GameObject* board = Child(e, t, "Painel", {side, 0, 0}, Quat::Euler(0, 180, 0));
  Drawn(board, MeshBuilder()
                   .Box({0, 1.6f, 0}, {0.2f, 3.2f, 0.2f}, {0.45f, 0.45f, 0.48f, 1})
                   .Box({0, 3.55f, 0}, {1.5f, 0.75f, 0.2f}, {0.08f, 0.08f, 0.08f, 1})
                   .Build());
  // Children read toward their parent's +z, the traffic's side.
  GameObject* speed = Child(e, &board->transform(), "Speed", {0, 3.55f, 0.12f});
  auto* lit = Drawn(speed, nullptr, {1.0f, 0.55f, 0.05f, 1}, false);
  lit->emissive = true;
  auto* text = speed->AddComponent<TextMesh>();
  text->characterSize = 0.5f;
  text->text = "";
  r->Speed = text;
  GameObject* sign = Child(e, t, "Placa", {side, 0, -6}, Quat::Euler(0, 180, 0));
  Drawn(sign, LimitSignMesh());
  GameObject* number = Child(e, &sign->transform(), "Limite", {0, 2.9f, 0.06f});
  Drawn(number, nullptr, {0.05f, 0.05f, 0.05f, 1}, false);
  auto* limit = number->AddComponent<TextMesh>();
  limit->characterSize = 0.36f;
  limit->text = std::to_string(static_cast<int>(std::lround(r->Limite)));
}

// ---------- the ferry ----------

constexpr float kDeckTop = 0.6f;    // metres over the boat's origin (the road's level)
constexpr float kBoatHalf = 20.0f;  // metres, half the boat's length
constexpr float kCruise = 42.0f;    // seconds of sailing; docked before the 44.5 s run out
constexpr float kTurning = 47.0f;   // seconds of turning round; in place before 49 s
constexpr float kDrift = 28.0f;     // metres downstream at mid-river

Vec3 Heading(float yaw) {
  return YawRotation(yaw) * Vec3::forward();
}
float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * 180.0f / kPi;
}
float Ease(float s) {
  return s * s * s * (s * (s * 6 - 15) + 10);
}  // 0..1, still at both ends

// Across the water, from one dock to the far one, keeping the boat's heading along its course:
// it eases out, drifts downstream and eases into the far dock, bow first.
std::vector<PathAnimator::Key> CrossingPath(Vec3 from, Vec3 to, float yaw) {
  std::vector<PathAnimator::Key> keys;
  Vec3 along = to - from;
  Vec3 side = Cross(Vec3::up(), along.normalized());
  auto at = [&](float s) { return from + along * s + side * (kDrift * std::sin(kPi * s)); };
  const int n = 84;
  for (int i = 0; i <= n; ++i) {
    float t = kCruise * static_cast<float>(i) / n;
    float s = Ease(t / kCruise);
    Vec3 p = at(s);
    // Heading along the course; straight at the docks, where the course meets them square.
    Vec3 d = at(std::min(1.0f, s + 0.01f)) - at(std::max(0.0f, s - 0.01f));
    float y = YawOf(d);
    float square = std::sin(kPi * s);
    float dy = std::remainder(y - yaw, 360.0f) * square;
    keys.push_back({t, p, YawRotation(yaw + dy)});
  }
  return keys;
}

// Turning round at a dock: backing out into the river, turning about, backing into the dock
// facing the other way, ready to cross back.
std::vector<PathAnimator::Key> TurningPath(Vec3 dock, float yaw) {
  std::vector<PathAnimator::Key> keys;
  Vec3 astern = -Heading(yaw);  // into the river
  const float out = 70.0f;
  const int n = 94;
  for (int i = 0; i <= n; ++i) {
    float t = kTurning * static_cast<float>(i) / n;
    float u = t / kTurning;
    float back = u < 0.3f ? Ease(u / 0.3f) : (u < 0.7f ? 1.0f : 1.0f - Ease((u - 0.7f) / 0.3f));
    float turn = u < 0.3f ? 0.0f : (u < 0.7f ? Ease((u - 0.3f) / 0.4f) : 1.0f);
    Vec3 p = dock + astern * (out * back);
    keys.push_back({t, p, YawRotation(yaw + 180.0f * turn)});
  }
  return keys;
}

struct Ferry {
  GameObject* boat = nullptr;
  GameObject* front = nullptr;  // barrier at the bow
  GameObject* rear = nullptr;   // barrier at the stern, up while a vehicle is carried
  GameObject* pay = nullptr;    // the pay point on the deck
  GameObject* camera = nullptr;
  PathAnimator* anim = nullptr;
  AudioSource* horn = nullptr;
  AudioSource* motor = nullptr;
};

GameObject* DeckBarrier(Engine& e, Transform* boat, const std::string& name, float z, bool on) {
  GameObject* go = Child(e, boat, name, {0, kDeckTop, z}, Quat::identity(), on);
  Drawn(go, MeshBuilder()
                .Box({0, 0.55f, 0}, {12.6f, 0.25f, 0.25f}, {0.95f, 0.8f, 0.1f, 1})
                .Box({0, 1.0f, 0}, {12.6f, 0.25f, 0.25f}, {0.15f, 0.15f, 0.15f, 1})
                .Box({-6.2f, 0.6f, 0}, {0.25f, 1.2f, 0.25f}, {0.3f, 0.3f, 0.3f, 1})
                .Box({6.2f, 0.6f, 0}, {0.25f, 1.2f, 0.25f}, {0.3f, 0.3f, 0.3f, 1})
                .Build());
  Solid(go, {12.6f, 1.2f, 0.4f}, {0, 0.6f, 0});
  return go;
}

// A boat that carries vehicles: its deck is a kinematic body that the wheels stand on and the
// boat's path moves, rails along the sides, a barrier at each end, its pay point on the deck.
Ferry CarryingFerry(Engine& e, const Place& dock, const std::string& name,
                    const std::string& suffix) {
  Ferry f;
  f.boat = e.CreateObject(name);
  f.boat->transform().localPosition = dock.position;
  f.boat->transform().localRotation = YawRotation(dock.yaw);
  Transform* b = &f.boat->transform();
  Drawn(f.boat, FerryBoatMesh());
  auto* rb = f.boat->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
  Solid(Child(e, b, "Conves"), {13.8f, 1.0f, 2 * kBoatHalf}, {0, kDeckTop - 0.5f, 0});
  for (float x : {-6.85f, 6.85f})
    Solid(Child(e, b, "Amurada", {x, kDeckTop, 0}), {0.3f, 1.2f, 36}, {0, 0.6f, 0});
  Solid(Child(e, b, "Cabine", {6.0f, kDeckTop, 4}), {1.8f, 4.0f, 4.4f}, {0, 2.0f, 0});
  f.front = DeckBarrier(e, b, "BarreiraBalsa" + suffix, kBoatHalf - 1.4f, true);
  f.rear = DeckBarrier(e, b, "BarreiraEntradaBalsa" + suffix, -kBoatHalf + 1.4f, false);
  // Paying is offered once the vehicle has come forward to the bow: a whole rig then stands
  // clear of the stern barrier that rises behind it.
  f.pay = Child(e, b, "PagaBalsa" + suffix, {0, kDeckTop, kBoatHalf - 8.5f});
  auto* trigger = f.pay->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {10, 4, 10};
  trigger->center = {0, 2, 0};
  GameObject* mark = Child(e, &f.pay->transform(), "MarcaPagamento", {0, 0.03f, 0});
  Drawn(mark, Mesh::Box({4.5f, 0.04f, 10}), {0.95f, 0.8f, 0.1f, 0.8f}, false);
  f.camera = Child(e, b, "CameraBalsa", {-30, 14, -30}, Quat::Euler(18, 45, 0), false);
  f.camera->AddComponent<Camera>()->fieldOfView = 55;
  f.anim = f.boat->AddComponent<PathAnimator>();
  f.anim->SetEnabled(false);  // waiting at the dock
  f.horn = Sound(f.boat, "ferry_horn", 1);
  f.motor = Sound(f.boat, "engine", 1, true);
  return f;
}

// A link span from the road's end on the bank out to where the boat's stern lies, climbing
// to the deck.
void LinkSpan(Engine& e, Transform* root, const std::string& name, const Place& dock,
              const WaterArea* water) {
  Vec3 stern = dock.position - Heading(dock.yaw) * kBoatHalf;
  // The bank is where the water's outline ends behind the stern, along the boat's line.
  Vec3 back = -Heading(dock.yaw);
  float length = 16.0f;
  if (water) {
    for (float d = 0; d < 60; d += 0.5f) {
      Vec3 p = stern + back * d;
      if (!water->Contains(p.x, p.z)) {
        length = d + 3.0f;  // a little onto the bank
        break;
      }
    }
  }
  Vec3 bank = stern + back * length;
  Vec3 mid = (stern + bank) * 0.5f;
  float rise = kDeckTop - 0.08f;
  float pitch = std::atan2(rise, length) * 180.0f / kPi;
  GameObject* go = Child(e, root, name, {mid.x, mid.y + rise / 2 - 0.2f, mid.z},
                         YawRotation(dock.yaw) * Quat::Euler(-pitch, 0, 0));
  go->isStatic = true;
  Drawn(go, MeshBuilder()
                .Box({0, 0, 0}, {9, 0.4f, length + 0.3f}, {0.55f, 0.55f, 0.53f, 1})
                .Box({-4.6f, 0.55f, 0}, {0.2f, 0.7f, length}, {0.9f, 0.8f, 0.1f, 1})
                .Box({4.6f, 0.55f, 0}, {0.2f, 0.7f, length}, {0.9f, 0.8f, 0.1f, 1})
                .Build());
  Solid(go, {9, 0.4f, length + 0.3f});
  for (float x : {-4.6f, 4.6f})
    Solid(Child(e, &go->transform(), "Guarda", {x, 0.55f, 0}), {0.2f, 0.7f, length});
}

// The boat seen turning round: drawn only, it carries nobody.
GameObject* TurningFerry(Engine& e, const std::string& name, const Place& dock) {
  GameObject* go = e.CreateObject(name);
  go->transform().localPosition = dock.position;
  go->transform().localRotation = YawRotation(dock.yaw + 180);
  Drawn(go, FerryBoatMesh());
  auto* anim = go->AddComponent<PathAnimator>();
  anim->keys = TurningPath(dock.position, dock.yaw + 180);
  Sound(go, "engine", 1, true)->Play();
  go->SetActive(false);
  return go;
}

FerryModels BuildFerry(Engine& e, Transform* canvas, const RegionMap& map, Manager_Truck* cockpit) {
  FerryModels out;
  const Place* ferry = nullptr;
  for (const Place* p : map.PlacesOfKind("ferry")) ferry = p;
  const Place* idaDock = map.FindPlace("BalsaIda3D");
  const Place* voltaDock = map.FindPlace("BalsaVolta3D");
  if (!ferry || !idaDock || !voltaDock) {
    Log::Warning("map has no ferry with both docks: no crossing");
    return out;
  }
  const WaterArea* water = map.FindWater(ferry->ref("water"));
  GameObject* root = e.CreateObject("Travessia");
  Transform* r = &root->transform();
  LinkSpan(e, r, "RampaIda", *idaDock, water);
  LinkSpan(e, r, "RampaVolta", *voltaDock, water);

  Ferry ida = CarryingFerry(e, *idaDock, "BalsaIda3D", "Ida");
  Ferry volta = CarryingFerry(e, *voltaDock, "BalsaVolta3D", "Volta");
  // Each boat sails to the other dock, keeping its own heading: its bow meets the far bank.
  ida.anim->keys = CrossingPath(idaDock->position, voltaDock->position, idaDock->yaw);
  volta.anim->keys = CrossingPath(voltaDock->position, idaDock->position, voltaDock->yaw);
  // The boats turning round at the far bank end where that bank's own boat waits.
  GameObject* retornoVolta = TurningFerry(e, "BalsaRetornoVolta", *voltaDock);
  GameObject* retornoIda = TurningFerry(e, "BalsaRetornoIda", *idaDock);

  GameObject* crossing = Notice(e, canvas, "CanvasBalsa", "TRAVESSIA DE BALSA",
                                "Aguarde a chegada à outra margem", {640, 520, 560, 110});
  Ref<GameObject> inner = cockpit ? cockpit->AllButons : Ref<GameObject>();
  RectTransform* freio =
      cockpit && cockpit->FreioRect ? cockpit->FreioRect->GetComponent<RectTransform>() : nullptr;
  // The end of a crossing puts the brake pedal at its place given from the bottom-right corner
  // of the screen, where the pedals are. The layout may give it from another anchor: the same
  // place, expressed from that corner, so that the pedal stays on screen after a crossing.
  if (freio && freio->anchorMin == freio->anchorMax) {
    RectTransform::Rect now = freio->CanvasRect();
    freio->anchorMin = freio->anchorMax = {1, 0};
    freio->anchoredPosition = {now.x + now.width * freio->pivot.x - kCanvasWidth,
                               now.y + now.height * freio->pivot.y};
  }

  auto end = [&](FimTravessia* c, const Ferry& f) {
    c->CanvasBalsa = crossing;
    c->CameraBalsa = f.camera;
    c->BarreiraBalsa = f.front;
    c->InternalButtons = inner;
    c->Balsa = f.anim;
    c->SomBalsa = f.motor;
    c->Empty = Child(e, &c->transform(), "Empty");
    c->FreioRect = freio;
  };
  auto* fimIda = e.CreateObject("DesativaIda", r)->AddComponent<DesativaItensBalsa>();
  end(fimIda, ida);
  auto* fimVolta = e.CreateObject("DesativaVolta", r)->AddComponent<DesativaItensBalsaVolta>();
  end(fimVolta, volta);

  // The timers that bring a direction into service, once the boat turning round is done.
  auto timer = [&](ServicoBalsa* s, const Ferry& f, GameObject* turning) {
    s->Empty = Child(e, &s->transform(), "Empty");
    s->PagaBalsa = f.pay;
    s->BarreiraBalsa = f.front;
    s->BarreiraEntradaBalsa = f.rear;
    s->BalsaRetorno = turning;
    s->Balsa = f.boat;
  };
  auto* servicoVolta =
      e.CreateObject("ControlBalsaVolta", r)->AddComponent<DesativaBalsaRetornoAtivaVolta>();
  timer(servicoVolta, volta, retornoVolta);
  auto* servicoIda =
      e.CreateObject("ControlBalsaIda", r)->AddComponent<DesativaBalsaRetornoAtivaIda>();
  timer(servicoIda, ida, retornoIda);

  // Exit triggers on the far banks, armed by boarding.
  auto exit = [&](RetornoBalsa* c, const Ferry& arrived, const Place& dock, GameObject* turning,
                  ServicoBalsa* timer) {
    c->TriggerDentro = c->gameObject();
    c->ControlBalsaVolta = timer;
    c->BalsaDesativar = arrived.boat;
    c->PosicaoBalsaRetorno = dock.position;
    c->RotacaoBalsaRetorno = YawRotation(dock.yaw);
    c->BalsaAtivarFazendoAVolta = turning;
    c->AnimBalsaFazendoAVolta = turning->GetComponent<PathAnimator>();
    c->gameObject()->SetActive(false);
  };
  RetornoBalsa* saidaVolta = nullptr;
  if (GameObject* t = Trigger(e, "AtivaRetornador")) {
    saidaVolta = t->AddComponent<DesativaBalsaAtivaRetorno>();
    exit(saidaVolta, ida, *idaDock, retornoVolta, servicoVolta);
  }
  RetornoBalsa* saidaIda = nullptr;
  if (GameObject* t = Trigger(e, "AtivaRetornador2")) {
    saidaIda = t->AddComponent<DesativaBalsaAtivaRetornoVolta>();
    exit(saidaIda, volta, *voltaDock, retornoIda, servicoIda);
  }

  // The pay points, on the decks.
  auto pay = [&](PontoBalsa* c, const Ferry& f, const char* panel, const std::string& to) {
    GameObject* p =
        Notice(e, canvas, panel, "BALSA", "Travessia para " + to + ": " + Money(PontoBalsa::kPreco),
               {640, 250, 520, 190}, "IniciaBalsa", "EMBARCAR");
    c->Canvas = p;
    c->IniciaBalsa = p->transform().Find("IniciaBalsa")->gameObject()->GetComponent<Button>();
    c->IconePagaBalsa = f.pay;
    Icons(e, f.pay, 7.5f, {0.1f, 0.55f, 0.95f, 1}, c->Icone, c->Icone2);
    c->InternalButtons = inner;
    c->SomAvisoBalsa = f.horn;
    c->SomMotorBalsa = f.motor;
    c->CanvasBalsa = crossing;
    c->CameraBalsa = f.camera;
    c->BarreiraTraseira = f.rear;
  };
  auto* pagaIda = ida.pay->AddComponent<BalsaIda>();
  pay(pagaIda, ida, "CanvasPagaBalsaIda", "Vale das Águas");
  pagaIda->AtivaRetornador = saidaVolta ? saidaVolta->gameObject() : nullptr;
  pagaIda->DesativaIda = fimIda;
  pagaIda->BalsaIda3D = &ida.boat->transform();
  pagaIda->BalsaIdaAnim = ida.anim;
  auto* pagaVolta = volta.pay->AddComponent<BalsaVolta>();
  pay(pagaVolta, volta, "CanvasPagaBalsaVolta", "São Cristóvão");
  pagaVolta->AtivaRetornador2 = saidaIda ? saidaIda->gameObject() : nullptr;
  pagaVolta->DesativaVolta = fimVolta;
  pagaVolta->BalsaVolta3D = &volta.boat->transform();
  pagaVolta->BalsaVoltaAnim = volta.anim;

  out.ida = ida.boat;
  out.volta = volta.boat;
  return out;
}

// ---------- map lights ----------

void BuildMapLights(Engine& e, const RegionMap& map) {
  for (const Place* p : map.PlacesOfKind("map_light")) {
    GameObject* zone = Trigger(e, p->name);
    if (!zone) continue;
    // The zone stands on the ground, where the vehicles' lamps pass, whatever height the
    // place is given at.
    if (auto* box = zone->GetComponent<BoxCollider>()) {
      float ground = map.terrain.HeightAt(p->position.x, p->position.z);
      box->center.y = ground - p->position.y + box->size.y / 2 - 2.0f;
    }
    auto* l = zone->AddComponent<LuzesMapa>();
    if (Transform* luz = zone->transform().Find("Luz"))
      l->Luz = luz->gameObject()->GetComponent<Light>();
    if (!l->Luz) Log::Warning("map light " + p->name + " has no lamp");
  }
}

// ---------- roadside decorations ----------

std::shared_ptr<const Mesh> ConeMesh() {
  return MeshBuilder()
      .Box({0, 0.03f, 0}, {0.45f, 0.06f, 0.45f}, {0.1f, 0.1f, 0.1f, 1})
      .Cone({0, 0.4f, 0}, 0.18f, 0.04f, 0.7f, {0.95f, 0.4f, 0.05f, 1}, Quat::identity(), 10)
      .Cylinder({0, 0.45f, 0}, 0.13f, 0.1f, {0.97f, 0.97f, 0.97f, 1}, Quat::identity(), 10)
      .Build();
}

std::shared_ptr<const Mesh> PickupMesh(Color paint) {
  Color tyre{0.08f, 0.08f, 0.08f, 1}, glass{0.2f, 0.28f, 0.35f, 1};
  MeshBuilder b;
  b.Box({0, 0.75f, 0}, {1.9f, 0.7f, 5.0f}, paint)
      .Box({0, 1.45f, 0.6f}, {1.8f, 0.75f, 2.0f}, paint)
      .Box({0, 1.5f, 0.6f}, {1.82f, 0.45f, 1.7f}, glass)
      .Box({0, 1.9f, 0.7f}, {1.2f, 0.12f, 0.3f}, {1.0f, 0.6f, 0.05f, 1});
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.6f, 1.6f})
      b.Cylinder({x, 0.38f, z}, 0.38f, 0.28f, tyre, Quat::Euler(0, 0, 90), 12);
  return b.Build();
}

// Beside each toll plaza: cones along the shoulder, each there or not, and the concessionaire's
// service pickup parked in one of its places.
void BuildDecorations(Engine& e, const RegionMap& map) {
  GameObject* root = e.CreateObject("Decoracao");
  std::shared_ptr<const Mesh> cone = ConeMesh();
  const Color paints[] = {
      {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.2f, 0.45f, 0.8f, 1}};
  for (const Place* p : map.PlacesOfKind("toll_plaza")) {
    const Road* road = map.FindRoad(p->ref("road"));
    float half = road ? road->width / 2 : 12.0f;
    Vec3 fwd = Heading(p->yaw), right = Heading(p->yaw + 90);
    GameObject* group = Child(e, &root->transform(), "Decoracao." + p->name);
    for (int side : {-1, 1})
      for (int i = 0; i < 6; ++i) {
        Vec3 at = p->position + right * (side * (half + 0.8f)) + fwd * (side * (18.0f + 3.0f * i));
        GameObject* c = Child(e, &group->transform(), "Cone", at);
        Drawn(c, cone, Color::white(), false);
        c->AddComponent<RandomTest>()->chanceDeAparecerEm100 = 60;
      }
    auto* any = group->AddComponent<AtivaObjAleatorio>();
    for (int i = 0; i < 3; ++i) {
      Vec3 at = p->position + right * (half + 4.5f) + fwd * (-30.0f - 7.0f * i);
      at.y = p->position.y;
      GameObject* v =
          Child(e, &group->transform(), "VeiculoServico", at, YawRotation(p->yaw + 8), false);
      Drawn(v, PickupMesh(paints[i]));
      any->objetosParaAtivar.emplace_back(v);
    }
  }
}

}  // namespace

FerryModels BuildRoadFacilities(Engine& e, Transform* canvas, const RegionMap& map,
                                Manager_Truck* cockpit) {
  TollHud hud;
  hud.canvas = canvas;
  hud.multa = Notice(e, canvas, "CanvasMultaPedagio", "MULTA", "Passagem pelo pedágio sem pagar",
                     {640, 520, 520, 110}, nullptr, nullptr, {0.6f, 0.05f, 0.05f, 0.9f});
  GameObject* multa =
      Notice(e, canvas, "CanvasMulta", "MULTADO", "Excesso de velocidade: " + Money(Radar::kMulta),
             {640, 520, 520, 110}, nullptr, nullptr, {0.6f, 0.05f, 0.05f, 0.9f});
  for (const Place* p : map.PlacesOfKind("toll_plaza")) BuildTollPlaza(e, *p, hud);
  for (const Place* p : map.PlacesOfKind("speed_camera")) BuildSpeedCamera(e, *p, multa);
  FerryModels ferries = BuildFerry(e, canvas, map, cockpit);
  BuildMapLights(e, map);
  BuildDecorations(e, map);
  return ferries;
}

void AddRoadBodies(GameObject* vehicle, ActivateCar* activation) {
  if (!vehicle) return;
  // Inside the body's box, where they add nothing to what the vehicle hits; a vehicle without
  // a body of its own (a stand-in) meets no trigger and gets none.
  Transform* body = vehicle->transform().Find("Body");
  if (!body || !body->gameObject()->GetComponent<BoxCollider>()) return;
  Engine& e = vehicle->engine();
  for (const char* tag : {"Radar", "LuzMapa"}) {
    GameObject* go =
        Child(e, &vehicle->transform(), tag, body->localPosition, Quat::identity(), false);
    go->tag = tag;
    go->layer = vehicle->layer;
    Solid(go, {0.4f, 0.4f, 0.4f});
    if (activation) activation->allObjs.emplace_back(go);
  }
}

}  // namespace estrada
