/*
 * Builds the driver's needs on top of an existing cockpit: food and fuel gauges, fuel stations,
 * food stalls, barber, clothing shop, inspections and rest stops. BuildNeedsSystem loads the shop
 * data and runs four builders in turn; the first makes the controller whose food slider and gauge
 * fields the shop builder then uses. Places come from the world's trigger objects, which Gatilho
 * takes over and the builders equip with components, floor markers and panels, so the world must
 * be built first. The panels start hidden and are handed to those components through their fields,
 * while a missing place costs only its own service.
 */
#include "scenes/authoring/needs_scene.h"

#include <algorithm>
#include <string>

#include "core/dinheiro.h"
#include "needs/abastece_combustivel.h"
#include "needs/comidas.h"
#include "needs/entrar_loja.h"
#include "needs/off_canvas.h"
#include "needs/personagem_funcoes.h"
#include "needs/saved_fome_combustivel.h"
#include "net/disable_all_colliders.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/physics/character_walker.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/freight_scene.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/authoring/world_scene.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

using ui::Box;

constexpr Color kPainel{0.05f, 0.05f, 0.08f, 0.88f};
// Red marks the money text of the food menus and green the food text.
constexpr Color kVermelho{0.85f, 0.12f, 0.1f, 1};
constexpr Color kVerde{0.2f, 0.85f, 0.3f, 1};

// The walking driver's input: while this object is off he does not walk (a shop is open).
class EventSystemAPe : public Component {
 public:
  // Assigned after the component is added, and left empty when the cockpit has no walking driver,
  // so both handlers test it.
  Ref<CharacterWalker> walker;
  void OnEnable() override {
    if (walker) walker->SetEnabled(true);
  }
  void OnDisable() override {
    if (walker) walker->SetEnabled(false);
  }
};

// A shop's camera takes its place in front of the driver each time it is switched on, looking
// back at him, with him on the left of the picture and the shop's panel on the right.
class OlhaPersonagem : public Component {
 public:
  // Set after the component is added to the camera, so an enable that comes earlier finds it empty
  // and leaves the camera where it is.
  Ref<GameObject> alvo;
  void OnEnable() override {
    if (!alvo) return;
    Transform& p = alvo->transform();
    // Flattened so that a driver standing on a slope does not raise or lower the camera. For a
    // driver at the origin facing +z, the chest is (0, 1.25, 0), the eye (0, 1.5, 2.6) and
    // `direita` is (-1, 0, 0), so the camera aims at (-0.75, 1.25, 0). Aiming to the picture's
    // right of him is what leaves him on its left.
    Vec3 frente = p.forward();
    frente.y = 0;
    Vec3 peito = p.position() + Vec3{0, 1.25f, 0};
    Vec3 olho = peito + frente * 2.6f + Vec3{0, 0.25f, 0};
    // The camera's right is the driver's left.
    Vec3 direita = Cross(Vec3::up(), frente * -1.0f);
    Vec3 mira = peito + direita * 0.75f;
    transform().SetPosition(olho);
    transform().SetRotation(Quat::LookRotation(mira - olho));
  }
};

// The hair's renderer wears the barber's material colour.
class CorDoMaterial : public Component {
 public:
  // The same Material object that PersonagemFuncoes holds as Cabelo. Copying its colour every
  // frame lets a change of hair colour show without anyone telling the renderer.
  std::shared_ptr<Material> material;
  void LateUpdate() override {
    if (!material) return;
    if (auto* mr = GetComponent<MeshRenderer>()) mr->color = material->color;
  }
};

// The world's trigger object of a place, moved under `parent` and, when given, renamed (the
// place's name may be a panel's too); null (and logged) when the map lacks it.
GameObject* Gatilho(Engine& e, Transform* parent, const std::string& place,
                    const std::string& rename = "") {
  // Looked up by the map's own name, before any renaming. Once moved under a parent elsewhere, the
  // object is no longer on this path, so a second request for the same place returns null.
  GameObject* go = e.Find("Mundo/Instalacoes/" + place, true);
  if (!go) {
    Log::Warning("needs: the world has no trigger " + place);
    return nullptr;
  }
  go->transform().SetParent(parent, true);
  if (!rename.empty()) go->name = rename;
  return go;
}

// A place's painted floor: a thin slab on the ground under the trigger (a place's height in the
// data may stand a little above the ground, and a slab there would cut through the legs).
MeshRenderer* Piso(Engine& e, GameObject* go, const RegionMap& map, Vec3 size, Color cor) {
  // `y` is an offset from the trigger, not a world height. With the place at 10.5 and the ground
  // at 10.2 it is -0.3 + 0.04 = -0.26, which puts the slab at 10.24. Where the ground is higher
  // than the place, or the map has no terrain, the slab sits 0.04 above the place itself.
  Vec3 at = go->transform().position();
  float ground = map.terrain.columns > 0 ? map.terrain.HeightAt(at.x, at.z) : at.y;
  float y = std::min(ground, at.y) - at.y + 0.04f;
  return Marker(e, &go->transform(), "Marcador", {size.x, 0.03f, size.z}, {0, y, 0}, cor);
}

// Falls back to 4 x 3 x 4 metres when there is no object or no box collider, so a marker can still
// be drawn.
Vec3 TriggerSize(const GameObject* go) {
  auto* b = go ? go->GetComponent<BoxCollider>() : nullptr;
  return b ? b->size : Vec3{4, 3, 4};
}

// Widgets on one parent.
struct Ui {
  Engine& e;
  // Panels are hidden unless the caller passes `on`, since most of them wait for a trigger or an
  // event.
  GameObject* Painel(Transform* p, const std::string& n, Box b, bool on = false,
                     Color c = kPainel) {
    return ui::Panel(e, p, n, b, on, c);
  }
  Button* Botao(Transform* p, const std::string& n, const std::string& label, Box b) {
    return ui::MakeButton(e, p, n, label, b);
  }
  Text* Texto(Transform* p, const std::string& n, const std::string& t, Box b, int size = 22) {
    return ui::MakeText(e, p, n, t, b, size);
  }
  // A gauge: its fill laid in a dark track, so an empty gauge still shows where it is. The
  // fill is the track's child, one widget on screen; a `Faixa` is a thinner fill laid on a
  // fill (the second tint of a level).
  Image* Barra(Transform* p, const std::string& n, Box b, Color c) {
    // Returns the fill, not the track, because the fill is what shows the level. Callers that want
    // the track go through the fill's parent.
    Image* track = ui::MakeImage(e, p, n + "Fundo", b, {0, 0, 0, 0.55f});
    return ui::MakeImage(e, &track->transform(), n, {b.w / 2, b.h / 2, b.w, b.h}, c);
  }
  // Takes its width from the fill and centres itself on it: on a 150 x 14 fill with h = 6 it gets
  // the box (75, 7, 150, 6).
  Image* Faixa(Image* fill, const std::string& n, float h, Color c) {
    RectTransform* r = fill->gameObject()->GetComponent<RectTransform>();
    float w = r ? r->sizeDelta.x : 0, fh = r ? r->sizeDelta.y : 0;
    return ui::MakeImage(e, &fill->transform(), n, {w / 2, fh / 2, w, h}, c);
  }
};

// ------------------------------------------------------------------ the needs controller

SavedFomeCombustivel* Necessidades(Engine& e, Transform* group, const RegionMap& map,
                                   Manager_Truck& m, Transform* canvas, const Lojas& dados) {
  Ui u{e};
  GameObject* root = e.CreateObject("SavedFomeCombustivel", group);
  auto* s = root->AddComponent<SavedFomeCombustivel>();
  s->ControlSave = s;
  s->Empty = m.Empty;
  s->RCCCamera = m.RCCCamera;
  s->RCCCanvas = m.RCCCanvas;
  s->Personagem = m.Personagem;
  s->GameCanvas = m.AllButons;
  // These four come from the needs data file. If that could not be loaded they are the defaults of
  // Lojas, and the controller is built all the same.
  s->NomeParaSalvarFome = dados.chaveFome;
  s->variaçaoDeConsumo = dados.variacaoPorSegundo;
  s->TempoSalvarFome = dados.tempoSalvarFome;
  s->TempoSalvarCombustivel = dados.tempoSalvarCombustivel;

  // The gauges, in the left column under the mirror: the top is the timer's and the banner
  // ad's, the middle the secondary actions'.
  // Among the HUD's buttons, so that whatever puts the HUD away (a shop, passing out) puts the
  // gauges away with it.
  Transform* hud = m.AllButons ? &m.AllButons->transform() : canvas;
  // When the cockpit has no AllButons the gauges hang directly on the canvas and are not hidden
  // along with the HUD.
  GameObject* gauges = u.Painel(hud, "Necessidades", {250, 500, 240, 52}, true,
                                {0, 0, 0, 0.25f});
  Transform* g = &gauges->transform();
  u.Texto(g, "NecessidadesComida", "COMIDA", {40, 38, 76, 18}, 13);
  // Two fills show one level: UpFome2 is the full-height bar and UpFome a stripe 6 high laid along
  // its middle. The stripe is measured from the bar, so the bar has to be made first.
  s->UpFome2 = u.Barra(g, "UpFome2", {155, 38, 150, 14}, s->verde);
  s->UpFome = u.Faixa(s->UpFome2.get(), "UpFome", 6, s->verde);
  u.Texto(g, "NecessidadesDiesel", "DIESEL", {40, 14, 76, 18}, 13);
  // The percentage text goes on this gauge's track, reached through parent(), so it is a sibling
  // of the fill rather than part of it.
  s->Barra_Combustível = u.Barra(g, "Barra_Combustível", {155, 14, 150, 14},
                                 {0.95f, 0.6f, 0.1f, 1});
  // The figure is written on its gauge.
  s->TextoFuel = u.Texto(s->Barra_Combustível->transform().parent(), "TextoFuel", "100 %",
                         {75, 7, 150, 16}, 13);
  // The food level itself: a slider the shops and the hospital move, never dragged by hand.
  Slider* fome = ui::MakeSlider(e, g, "controleDeFome", {120, 0, 10, 4}, 0, 1, 1);
  // This object is a store for the value, running from 0 to 1 and starting full; the bars above
  // are what the player sees. Both controller fields point to it, and Lojas_ hands the same slider
  // to the shops, so there is one food level and no copies to keep in step.
  fome->interactable = false;
  fome->gameObject()->SetActive(false);
  s->controleDeFome = fome;
  s->BarraFome = fome;

  // The warnings are children of the canvas and not of the HUD group, so hiding the HUD's buttons
  // does not hide them.
  s->AvisoFome = u.Painel(canvas, "AvisoFome", {640, 480, 480, 56});
  u.Texto(&s->AvisoFome->transform(), "AvisoFomeTexto", "VOCÊ ESTÁ COM FOME: PROCURE UMA LANCHONETE",
          {240, 28, 470, 40}, 18);
  s->AvisoCombustivel = u.Painel(canvas, "AvisoCombustivel", {640, 552, 240, 28}, false,
                                 {0.6f, 0.05f, 0.05f, 0.8f});
  u.Texto(&s->AvisoCombustivel->transform(), "AvisoCombustivelTexto", "COMBUSTÍVEL BAIXO",
          {120, 15, 230, 26}, 16);

  s->CombustivelEmergencial = u.Painel(canvas, "CombustivelEmergencial", {640, 360, 640, 240});
  Transform* ce = &s->CombustivelEmergencial->transform();
  u.Texto(ce, "CombustivelEmergencialTexto", "TANQUE VAZIO: COMBUSTÍVEL DE EMERGÊNCIA (10 L)",
          {320, 180, 620, 50}, 22);
  // The 500 here is label text only and is not passed to the controller. Change it together with
  // the amount that is charged; the same holds for the hospital button below.
  s->CombustivelEmer1 = u.Botao(ce, "CombustivelEmer1", "PAGAR " + MoneyText(500), {170, 70, 280, 64});
  s->CombustivelEmerADS =
      u.Botao(ce, "CombustivelEmerADS", "GRÁTIS (ANÚNCIO)", {470, 70, 280, 64});

  // Passing out: the game stops behind this screen until the hospital is chosen.
  s->AvisoPassouMal = u.Painel(canvas, "AvisoPassouMal", {}, false, {0.1f, 0, 0, 0.9f});
  // One panel serves both fields, so switching either one switches the other.
  s->CanvasHospital = s->AvisoPassouMal;
  Transform* h = &s->AvisoPassouMal->transform();
  u.Texto(h, "AvisoPassouMalTexto", "VOCÊ DESMAIOU DE FOME", {640, 470, 900, 60}, 40);
  u.Texto(h, "AvisoPassouMalHospital", "O HOSPITAL CUIDA DE VOCÊ; O VEÍCULO FICA ESTACIONADO LÁ.",
          {640, 410, 1000, 40}, 22);
  s->PagarHospital = u.Botao(h, "PagarHospital", "HOSPITAL " + MoneyText(500), {480, 300, 300, 70});
  s->PagarHospitalADS = u.Botao(h, "PagarHospitalADS", "HOSPITAL GRÁTIS (ANÚNCIO)",
                                {800, 300, 300, 70});

  // The vehicle's pose is raised 0.3 m while the driver's is used as it stands. Each pose is
  // optional: if one is missing, its position and rotation keep the controller's initial values.
  if (const Place* p = map.FindPlace("Hospital")) {
    if (const MapPose* v = p->pose("vehicle")) {
      s->PosHospital = v->position + Vec3{0, 0.3f, 0};
      s->Rotacao = YawRotation(v->yaw);
    }
    if (const MapPose* d = p->pose("driver")) {
      s->PosPersonagemHospital = d->position;
      s->RotPersonagemHospital = YawRotation(d->yaw);
    }
  } else {
    Log::Warning("needs: the map has no Hospital");
  }
  // The free variants' rewarded video is wired by name with the scene's other reward buttons.
  return s;
}

// ------------------------------------------------------------------ fuel stations

void Postos(Engine& e, Transform* group, const RegionMap& map, Transform* canvas) {
  Ui u{e};
  // Each station has its own component, panel and button, with the place name in the widget names
  // to keep them apart. A station without a trigger in the world gets no panel either.
  for (const Place* p : map.PlacesOfKind("fuel_station")) {
    GameObject* go = Gatilho(e, group, p->name);
    if (!go) continue;
    auto* bomba = go->AddComponent<AbasteceCombustivel>();
    Vec3 size = TriggerSize(go);
    Piso(e, go, map, size, {0.95f, 0.6f, 0.1f, 0.5f});
    GameObject* panel = u.Painel(canvas, "CanvasCombustivel" + p->name, {640, 210, 460, 130});
    Transform* t = &panel->transform();
    // Again only text: 2 for every 0.2 L reads as 10 a litre to the player, and the pump's
    // component does not get the figures from here.
    u.Texto(t, "CanvasCombustivel" + p->name + "Texto", "SEGURE PARA ABASTECER: " + MoneyText(2) + " A CADA 0,2 L",
            {230, 100, 440, 30}, 16);
    Button* pump = u.Botao(t, "Abastecer" + p->name, "ABASTECER", {230, 45, 260, 64});
    Ref<AbasteceCombustivel> ref = bomba;
    // Fuelling runs while the button is held: pressing passes 1 and letting go passes 0, so both
    // listeners are needed for the pump to stop.
    pump->onPointerDown.AddListener([ref] {
      if (ref) ref->Abastecer(1);
    });
    pump->onPointerUp.AddListener([ref] {
      if (ref) ref->Abastecer(0);
    });
    bomba->CanvasCombustivel = panel;
  }
}

// ------------------------------------------------------------------ shops

struct Figura {
  // Plain pointers to carry the made objects back to Lojas_, which stores them in
  // PersonagemFuncoes. The hair is not among them, as it is reached through its material.
  GameObject* bone;
  GameObject* chapeu;
  GameObject* relogio;
  GameObject* oculos;
  GameObject* bigode;
};

// The accessories, hair and moustache on the walking figure, hidden until bought.
Figura VesteFigura(Engine& e, GameObject* figura, const std::shared_ptr<Material>& cabelo) {
  // Positions below are local to these two parts, so what is worn moves with the torso or the left
  // arm.
  Transform* head = figura->transform().Find("Torso");
  Transform* wrist = figura->transform().Find("ArmL");
  auto shape = [&e](Transform* parent, const char* name, Vec3 at, const MeshBuilder& mb) {
    GameObject* go = e.CreateObject(name, parent);
    go->transform().localPosition = at;
    go->AddComponent<MeshRenderer>()->mesh = mb.Build();
    return go;
  };
  Color cap{0.7f, 0.1f, 0.1f, 1}, straw{0.8f, 0.7f, 0.45f, 1}, black{0.03f, 0.03f, 0.03f, 1};
  // Built white, as its colour comes from the shared material through CorDoMaterial.
  GameObject* hair = shape(head, "Cabelo", {0, 0.835f, -0.02f},
                           MeshBuilder().Box({}, {0.232f, 0.088f, 0.232f}, Color::white()));
  hair->AddComponent<CorDoMaterial>()->material = cabelo;
  Figura f;
  // The figure's face is on the +z side: the cap's peak, the glasses and the moustache all have a
  // positive z.
  f.bone = shape(head, "OBJBone", {0, 0.86f, 0},
                 MeshBuilder()
                     .Cylinder({}, 0.125f, 0.08f, cap, Quat::identity(), 12)
                     .Box({0, -0.03f, 0.15f}, {0.2f, 0.015f, 0.12f}, cap));
  f.chapeu = shape(head, "OBJChapeu", {0, 0.86f, 0},
                   MeshBuilder()
                       .Cylinder({0, -0.02f, 0}, 0.24f, 0.02f, straw, Quat::identity(), 16)
                       .Cylinder({0, 0.05f, 0}, 0.13f, 0.13f, straw, Quat::identity(), 12));
  f.relogio = shape(wrist, "OBJRelogio", {0, -0.57f, 0},
                    MeshBuilder().Box({}, {0.1f, 0.03f, 0.1f}, {0.75f, 0.7f, 0.4f, 1}));
  f.oculos = shape(head, "OBJOculos", {0, 0.78f, 0.12f},
                   MeshBuilder().Box({}, {0.2f, 0.05f, 0.02f}, black));
  f.bigode = shape(head, "Bigode", {0, 0.725f, 0.115f},
                   MeshBuilder().Box({}, {0.11f, 0.025f, 0.02f}, {0.12f, 0.07f, 0.03f, 1}));
  // The hair is not in this list and shows from the start.
  for (GameObject* go : {f.bone, f.chapeu, f.relogio, f.oculos, f.bigode}) go->SetActive(false);
  return f;
}

// What every entrance swaps out while its shop is open.
struct APe {
  // A field may be left empty. The food stalls pass no Personagem, while the barber and the
  // clothing shop do.
  Ref<GameObject> CanvasPersonagem, EventSystemPersonagem, Personagem;
};

// A shop's entrance at its place: markers, the prompt with its button, the shop's icon.
template <class Entrada>
Entrada* Entrada_(Engine& e, Transform* group, Transform* canvas, const RegionMap& map,
                  const Place& p, const APe& ape,
                  const std::string& prompt, const std::string& button, const std::string& label,
                  const std::string& icon, Color cor) {
  Ui u{e};
  // Fetched before any widget is made, so a place without a trigger leaves no orphan prompt on the
  // canvas. Callers have to check for null.
  GameObject* go = Gatilho(e, group, p.name);
  if (!go) return nullptr;
  auto* in = go->AddComponent<Entrada>();
  in->CanvasPersonagem = ape.CanvasPersonagem;
  in->EventSystemPersonagem = ape.EventSystemPersonagem;
  in->Personagem = ape.Personagem;
  Vec3 size = TriggerSize(go);
  in->Icone = Piso(e, go, map, size, {cor.r, cor.g, cor.b, 0.5f});
  // Exactly one icon goes in here, which is why callers can take front() without testing for an
  // empty list.
  in->IconesLoja.push_back(
      Marker(e, &go->transform(), icon, {0.8f, 0.8f, 0.8f}, {0, 3.2f, 0}, cor)->gameObject());
  in->Deseja = u.Painel(canvas, prompt, {640, 210, 420, 110});
  u.Texto(&in->Deseja->transform(), prompt + "Texto", label, {210, 85, 400, 30}, 18);
  in->Abrir = u.Botao(&in->Deseja->transform(), button, "ENTRAR", {210, 38, 220, 54});
  return in;
}

void Lojas_(Engine& e, Transform* group, const RegionMap& map, Manager_Truck& m,
            Transform* canvas, SavedFomeCombustivel& s, const Lojas& dados) {
  Ui u{e};
  GameObject* root = e.CreateObject("PersonagemFuncoes", group);
  auto* f = root->AddComponent<PersonagemFuncoes>();
  // The food level made by Necessidades, which is why that builder has to run before this one.
  f->BarraFome = s.controleDeFome;
  f->CameraPersonagem = m.CameraPersonagem ? m.CameraPersonagem->gameObject() : nullptr;
  f->CanvasPersonagem = m.AllButons;
  GameObject* events = e.CreateObject("EventSystemPersonagem", group);
  auto* walk = events->AddComponent<EventSystemAPe>();
  if (m.Personagem) {
    walk->walker = m.Personagem->GetComponent<CharacterWalker>();
    // The walking driver meets the shops' and the cab door's trigger volumes.
    m.Personagem->tag = "Personagem";
    // Kinematic and without gravity, so CharacterWalker and not the physics moves him. The box is
    // a trigger as well, so it reports contacts without pushing things, and it spans 0 to 1.8 m
    // above his origin.
    auto* rb = m.Personagem->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* body = m.Personagem->AddComponent<BoxCollider>();
    body->isTrigger = true;
    body->size = {0.6f, 1.8f, 0.6f};
    body->center = {0, 0.9f, 0};
  }
  f->EventSystemPersonagem = events;

  // --- food: the two menus, the stalls ---
  Ref<GameObject> menus[2];
  // Pointers to the numbered fields let one loop fill both menus. The texts and back buttons
  // belong to PersonagemFuncoes, but the gauges belong to the needs controller: menu 1 fills
  // UpFome3 and menu 2 fills UpFome4.
  Ref<Text>* food[2] = {&f->TextoAnimadoFood, &f->TextoAnimadoFood2};
  Ref<Text>* money[2] = {&f->TextoAnimadoDinheiro, &f->TextoAnimadoDinheiro2};
  Ref<Button>* back[2] = {&f->VoltarComida1, &f->VoltarComida2};
  Ref<Image>* gauge[2] = {&s.UpFome3, &s.UpFome4};
  const char* titles[2] = {"LANCHONETE", "RESTAURANTE"};
  for (int k = 0; k < 2; ++k) {
    std::string n = "CanvasComida" + std::to_string(k + 1);
    menus[k] = u.Painel(canvas, n, {640, 360, 720, 470});
    Transform* t = &menus[k]->transform();
    u.Texto(t, n + "Titulo", titles[k], {360, 435, 700, 40}, 30);
    u.Texto(t, n + "Fome", "COMIDA", {110, 385, 120, 24}, 16);
    *gauge[k] = u.Barra(t, "UpFome" + std::to_string(k + 3), {360, 385, 360, 18}, s.verde);
    *food[k] = u.Texto(t, std::string("TextoAnimadoFood") + (k ? "2" : ""), "", {600, 395, 150, 26},
                       22);
    (*food[k])->color = kVerde;
    *money[k] = u.Texto(t, std::string("TextoAnimadoDinheiro") + (k ? "2" : ""), "",
                        {600, 365, 150, 26}, 22);
    (*money[k])->color = kVermelho;
    // Both texts start empty and switched off.
    for (const Ref<Text>* p : {food[k], money[k]}) (*p)->gameObject()->SetActive(false);
    *back[k] = u.Botao(t, "VoltarComida" + std::to_string(k + 1), "VOLTAR", {360, 45, 220, 54});
  }
  f->CanvasComida1 = menus[0];
  f->CanvasComida2 = menus[1];
  int row[2] = {0, 0};
  for (const ItemComida& item : dados.comidas) {
    // `menu` counts from 1 and indexes two-slot arrays, so it must be 1 or 2. Each menu keeps its
    // own count and lays its items out in two columns: its fourth item, i = 3, lands at (520,
    // 185). A third row would be centred at y 85 and run into the VOLTAR button, so the panel has
    // room for four items.
    int k = item.menu - 1, i = row[k]++;
    const std::string price = MoneyText(item.preco);
    Button* b = u.Botao(&menus[k]->transform(), item.botao,
                        item.nome + "\n" + price + "   " + item.textoComida,
                        {200 + 320.0f * (i % 2), 285 - 100.0f * (i / 2), 300, 86});
    // The item and its button are added together, so the same index means the same food in both
    // lists.
    f->Comidas.push_back(item);
    f->BotoesComida.push_back(b);
  }
  Ref<GameObject>* stallIcons[4] = {&f->Comida1, &f->Comida2, &f->Comida3, &f->Comida4};
  std::vector<EntrarComida1*> stalls;
  int n = 0;
  for (const Place* p : map.PlacesOfKind("food_stall")) {
    // Counted before the trigger is looked up, so a stall missing from the world still uses its
    // number and the later ones keep theirs.
    std::string k = std::to_string(++n);
    auto* in = Entrada_<EntrarComida1>(e, group, canvas, map, *p, {f->CanvasPersonagem, events, {}},
                                       "DesejaEntrarComida" + k, "AbriComida" + k,
                                       "LANCHONETE: ENTRAR?", "IconeComida" + k,
                                       {0.95f, 0.35f, 0.1f, 1});
    if (!in) continue;
    // A place without a "menu" value gets the first menu, and so does any value other than 2.
    int menu = static_cast<int>(p->value("menu").value_or(1));
    in->CanvasComida = menus[menu == 2 ? 1 : 0];
    // There are four icon fields, so stalls after the fourth are built without one.
    if (n <= 4) *stallIcons[n - 1] = in->IconesLoja.front();
    // Collected because the shared icon list can be written only after the loop, when the icon
    // fields have been filled.
    stalls.push_back(in);
  }
  // Opening any stall hides the icons of all of them; closing a menu brings them back.
  for (EntrarComida1* in : stalls)
    in->IconesLoja = {f->Comida1, f->Comida2, f->Comida3, f->Comida4};

  // --- the barber ---
  f->Cabelo = std::make_shared<Material>("Cabelo");
  // The starting hair colour. The material has to exist before VesteFigura runs, because the hair
  // takes a share of it there.
  f->Cabelo->color = {0.18f, 0.11f, 0.06f, 1};
  // Without the figure the accessory fields stay empty, but the shop panels below are built
  // anyway.
  GameObject* figure = m.Personagem ? e.Find("Personagem/PersonagemFigura", true) : nullptr;
  if (figure) {
    Figura fig = VesteFigura(e, figure, f->Cabelo);
    f->OBJBone = fig.bone;
    f->OBJChapeu = fig.chapeu;
    f->OBJRelogio = fig.relogio;
    f->OBJOculos = fig.oculos;
    f->Bigode = fig.bigode;
  }
  f->CanvasBarbearia = u.Painel(canvas, "CanvasBarbearia", {1040, 360, 420, 620});
  Transform* bb = &f->CanvasBarbearia->transform();
  u.Texto(bb, "CanvasBarbeariaTitulo", "BARBEARIA", {210, 585, 400, 40}, 30);
  u.Texto(bb, "CanvasBarbeariaCabelo", "COR DO CABELO", {210, 540, 400, 28}, 18);
  for (size_t i = 0; i < dados.cores.size(); ++i) {
    const CorCabelo& c = dados.cores[i];
    // Two columns, 62 apart downwards: i = 3 lands at (310, 423). Eight colours fit; a fifth row,
    // at y 237, would touch the BIGODE heading.
    Button* b = u.Botao(bb, "Button" + c.nome, c.nome,
                        {110 + 200.0f * (i % 2), 485 - 62.0f * (i / 2), 180, 52});
    // The button wears the colour it sells. Its brightness then picks the writing: (0.9, 0.8, 0.5)
    // weighs 0.27 + 0.472 + 0.055 = 0.797, above 0.6, so the label turns dark.
    b->GetComponent<Image>()->color = c.cor;
    // Dark writing on the light colours.
    if (0.3f * c.cor.r + 0.59f * c.cor.g + 0.11f * c.cor.b > 0.6f)
      if (Transform* label = b->transform().Find("Text"))
        if (auto* t = label->gameObject()->GetComponent<Text>()) t->color = {0.1f, 0.1f, 0.1f, 1};
    // Kept in step with BotoesCor, index for index.
    f->Cores.push_back(c);
    f->BotoesCor.push_back(b);
  }
  u.Texto(bb, "CanvasBarbeariaBigode", "BIGODE", {210, 215, 400, 28}, 18);
  f->AtivaBigode = u.Botao(bb, "AtivaBigode", "COLOCAR BIGODE", {210, 165, 300, 54});
  // Lies in the same box as AtivaBigode, so only one of the two may be active at a time. The
  // figure starts without a moustache, so this one starts off.
  f->DesativaBigode = u.Botao(bb, "DesativaBigode", "TIRAR BIGODE", {210, 165, 300, 54});
  f->DesativaBigode->gameObject()->SetActive(false);
  f->FecharBarbearia = u.Botao(bb, "FecharBarbearia", "SAIR", {210, 50, 220, 54});
  f->CameraBarbearia = m.Barbearia ? m.Barbearia->gameObject() : nullptr;

  // --- the clothing shop ---
  f->CanvasGeral = u.Painel(canvas, "CanvasGeral", {}, false, Color::clear());
  Transform* cg = &f->CanvasGeral->transform();
  f->CanvasInicio = u.Painel(cg, "CanvasInicio", {1040, 360, 420, 420}, true);
  Transform* ci = &f->CanvasInicio->transform();
  u.Texto(ci, "CanvasInicioTitulo", "LOJA DE ROUPAS", {210, 380, 400, 40}, 30);
  f->Roupa = u.Botao(ci, "Roupa", "ROUPAS", {210, 280, 300, 64});
  f->Acessorios = u.Botao(ci, "Acessorios", "ACESSÓRIOS", {210, 190, 300, 64});
  f->FechaTudo = u.Botao(ci, "FechaTudo", "SAIR", {210, 70, 220, 54});
  f->CanvasRoupas = u.Painel(cg, "CanvasRoupas", {1040, 360, 420, 420});
  Transform* cr = &f->CanvasRoupas->transform();
  u.Texto(cr, "CanvasRoupasTitulo", "ROUPAS", {210, 380, 400, 40}, 30);
  u.Texto(cr, "CanvasRoupasTexto",
          "A CAMISA DO MOTORISTA SEGUE A SKIN ESCOLHIDA NO MENU. AQUI: BONÉ, CHAPÉU, RELÓGIO E "
          "ÓCULOS EM ACESSÓRIOS.",
          {210, 240, 380, 160}, 18);
  f->VoltaRoupa = u.Botao(cr, "VoltaRoupa", "VOLTAR", {210, 70, 220, 54});
  f->CanvasAcessorios = u.Painel(cg, "CanvasAcessorios", {1040, 360, 420, 520});
  Transform* ca = &f->CanvasAcessorios->transform();
  u.Texto(ca, "CanvasAcessoriosTitulo", "ACESSÓRIOS", {210, 480, 400, 40}, 30);
  f->Bone = u.Botao(ca, "Bone", "BONÉ", {210, 400, 300, 60});
  f->Chapeu = u.Botao(ca, "Chapeu", "CHAPÉU", {210, 325, 300, 60});
  f->Relogio = u.Botao(ca, "Relogio", "RELÓGIO", {210, 250, 300, 60});
  f->Oculos = u.Botao(ca, "Oculos", "ÓCULOS", {210, 175, 300, 60});
  f->VoltaAcessorios = u.Botao(ca, "VoltaAcessorios", "VOLTAR", {210, 70, 220, 54});
  // Either shop camera may be missing from the cockpit, in which case the field is null and the
  // loop below passes over it.
  f->CameraRoupa = m.AcessoriosPerson ? m.AcessoriosPerson->gameObject() : nullptr;
  for (const Ref<GameObject>& cam : {f->CameraBarbearia, f->CameraRoupa})
    if (cam) cam->AddComponent<OlhaPersonagem>()->alvo = m.Personagem;

  // The two shops with a camera of their own: the panel and camera they open, the icon their
  // closing brings back.
  auto loja = [&](EntradaLoja* in, const Ref<GameObject>& painel, const Ref<GameObject>& cam,
                  Ref<GameObject>& icone) {
    // Null when the world has no trigger for the place; the icon field then stays unset. The
    // panels and cameras passed in are already made at this point.
    if (!in) return;
    in->CanvasLoja = painel;
    in->CameraLoja = cam;
    in->CameraPersonagem = f->CameraPersonagem;
    icone = in->IconesLoja.front();
  };
  // Unlike the stalls, these two shops also get the driver himself.
  const APe ape{f->CanvasPersonagem, events, m.Personagem};
  if (const Place* p = map.FindPlace("Barbearia"))
    loja(Entrada_<EntrarBarbearia>(e, group, canvas, map, *p, ape, "DesejaEntrarBarbearia",
                                   "AbrirBarbearia", "BARBEARIA: ENTRAR?", "IconeBarbearia",
                                   {0.2f, 0.5f, 0.95f, 1}),
         f->CanvasBarbearia, f->CameraBarbearia, f->IconeLojaBarbearia);
  if (const Place* p = map.FindPlace("LojaRoupas"))
    loja(Entrada_<EntrarLojaRoupa>(e, group, canvas, map, *p, ape, "DesejaEntrarRoupa", "AbrirRoupas",
                                   "LOJA DE ROUPAS: ENTRAR?", "IconeRoupas",
                                   {0.7f, 0.2f, 0.85f, 1}),
         f->CanvasGeral, f->CameraRoupa, f->IconeLojaRoupas);
}

// ------------------------------------------------------------------ inspections, rest stops

// A point that offers a service while the vehicle is inside: the point becomes the cockpit's
// icon object (switched off when the service is used up), and its volume shows the offer.
OffCanvas* Oferta(Engine& e, Transform* group, const RegionMap& map, Ref<GameObject>& icone,
                  const std::string& place,
                  const std::string& rename, const Ref<GameObject>& painel, Color cor) {
  // On a missing trigger `icone` is left alone, so the cockpit keeps the object it already had.
  GameObject* go = Gatilho(e, group, place, rename);
  if (!go) return nullptr;
  icone = go;  // in place of the empty one the cockpit made
  auto* off = go->AddComponent<OffCanvas>();
  off->Canvas1 = painel;
  Vec3 size = TriggerSize(go);
  off->Icone = Piso(e, go, map, size, {cor.r, cor.g, cor.b, 0.45f});
  // Looks for the component on the collider's own object, so anything else that enters the volume
  // is ignored. `on` becomes 1 or 0 for the vehicle's call.
  off->InvisibleCar = [](Collider* c, bool on) {
    if (auto* inv = c ? c->gameObject()->GetComponent<DisableColliderAndTag>() : nullptr)
      inv->InvisibleCar(on ? 1 : 0);
  };
  // Hidden here because the offer appears only once something is inside the volume.
  if (painel) painel->SetActive(false);
  return off;
}

void Servicos(Engine& e, Transform* group, const RegionMap& map, Manager_Truck& m) {
  Color azul{0.15f, 0.3f, 0.9f, 1}, amarelo{0.95f, 0.85f, 0.1f, 1};
  // The place and the panel share a name, so the trigger is renamed to keep a search by name from
  // meeting two objects. Inspection points are marked blue and PRF ones yellow.
  Oferta(e, group, map, m.IconeFiscalização, "IniciarFiscalização", "PontoFiscalização",
         m.IniciarFiscalização, azul);
  Oferta(e, group, map, m.IconeFiscalização2, "IniciarFiscalização2", "PontoFiscalização2",
         m.IniciarFiscalização2, azul);
  Oferta(e, group, map, m.IconeFiscalizaçãoPRF, "IniciarFiscalizaçãoPRF", "PontoFiscalizaçãoPRF",
         m.IniciarFiscalizaçãoPRF, amarelo);
  Oferta(e, group, map, m.IconeFiscalizaçãoPRF2, "IniciarFiscalizaçãoPRF2", "PontoFiscalizaçãoPRF2",
         m.IniciarFiscalizaçãoPRF2, amarelo);

  // Rest stops: every station shows the one sleep panel, and inside it only its own button.
  Ref<Button> dorme[3] = {m.DormePosto, m.DormePosto2, m.DormePosto3};
  // Pointers to the cockpit's numbered fields, so that index k fills the position and rotation of
  // station k + 1.
  Vec3* pos[3] = {&m.PosicaoPosto1, &m.PosicaoPosto2, &m.PosicaoPosto3};
  Quat* rot[3] = {&m.RotacaoPosto1, &m.RotacaoPosto2, &m.RotacaoPosto3};
  // Above the pump's panel: a truck on the forecourt's far end stands in both places at once.
  ui::SetBox(m.CanvasDormir.get(), {640, 350, 420, 120});
  if (m.CanvasDormir)
    ui::MakeText(e, &m.CanvasDormir->transform(), "CanvasDormirTexto",
                 "DESCANSAR ATÉ AS 06:15?", {210, 95, 400, 30}, 18);
  for (int k = 0; k < 3; ++k) {
    std::string posto = "Posto" + std::to_string(k + 1);
    // Stops at the first station without an icon slot or a button, so the ones after it are not
    // set up either.
    if (m.IconesDormir.size() <= static_cast<size_t>(k) || !dorme[k]) break;
    ui::SetBox(dorme[k]->gameObject(), {210, 42, 260, 60});
    if (Transform* label = dorme[k]->transform().Find("Text"))
      ui::SetBox(label->gameObject(), {130, 30, 260, 60});
    OffCanvas* offer = Oferta(e, group, map, m.IconesDormir[k], posto + ".Descanso",
                              "DescansoPosto" + std::to_string(k + 1), m.CanvasDormir,
                              {0.5f, 0.3f, 0.9f, 1});
    if (offer) {
      // A second OffCanvas on the same trigger: the first shows the shared sleep panel, this one
      // the station's own button in it. The button starts off, so at another station the open
      // panel does not show it.
      auto* own = offer->gameObject()->AddComponent<OffCanvas>();
      own->Canvas1 = dorme[k]->gameObject();
      dorme[k]->gameObject()->SetActive(false);
    }
    // Independent of the trigger above: the waking pose is filled in even when the offer could not
    // be made. It is raised 0.3 m over the map's pose, like the tow drop below.
    if (const Place* p = map.FindPlace(posto)) {
      if (const MapPose* r = p->pose("rest_stop")) {
        *pos[k] = r->position + Vec3{0, 0.3f, 0};
        *rot[k] = YawRotation(r->yaw);
      }
    }
  }
  // Where a towed vehicle is set down. Without the place or its pose the cockpit's own values
  // stand.
  if (const Place* p = map.FindPlace("Oficina1Canvas")) {
    if (const MapPose* t = p->pose("tow_drop")) {
      m.PosOficina = t->position + Vec3{0, 0.3f, 0};
      m.RotOficina = YawRotation(t->yaw);
    }
  }
  // The dialog's own way out resumes the game like its close button.
  if (m.CanvasGuincho)
    if (Transform* back = m.CanvasGuincho->transform().Find("CanvasGuinchoFechar"))
      m.Bind(back->gameObject()->GetComponent<Button>(), &Manager_Truck::FechaGuincho);
}

}  // namespace

SavedFomeCombustivel* BuildNeedsSystem(Engine& e, Transform* group, const RegionMap& map,
                                       Manager_Truck* cockpit) {
  // The panels, cameras, driver and service buttons all come from the cockpit, so nothing can be
  // built without it.
  if (!cockpit) {
    Log::Error("needs system needs the cockpit: not built");
    return nullptr;
  }
  // The panels become siblings of the cockpit, which therefore has to be under its canvas already.
  Transform* canvas = cockpit->transform().parent();
  LojasResult data = LoadLojas(DataRoot() / "needs" / "necessidades.json");
  if (!data.lojas) {
    Log::Error("needs: " + data.error + "; the shops sell nothing");
    // An empty set keeps the game playable: gauges, stations and entrances are still built, but
    // the menus have no food and the barber no colours.
    data.lojas = Lojas{};
  }
  // Has to come first, as Lojas_ takes the food slider and the gauge fields from the controller it
  // returns.
  SavedFomeCombustivel* s = Necessidades(e, group, map, *cockpit, canvas, *data.lojas);
  Postos(e, group, map, canvas);
  Lojas_(e, group, map, *cockpit, canvas, *s, *data.lojas);
  Servicos(e, group, map, *cockpit);
  return s;
}

}  // namespace estrada
