/*
 * Turns the map's named places and the job tables into a playable freight system, held together by
 * one EntregasFretes controller that is handed each board, button, loading spot, delivery point,
 * route target and trailer template. PlaceTrigger supplies the volume for a depot or delivery
 * point, and Marker, MapPin and FloatingPin dress it. Depots are built before delivery points
 * because the boards measure their distances while the world's delivery objects are still at their
 * original path. Objects are found by names composed from the tables, so a renamed place, panel or
 * table entry loses its link.
 */
#include "scenes/authoring/freight_scene.h"

#include <string>

#include "core/dinheiro.h"
#include "jobs/freight/engata_carreta.h"
#include "jobs/freight/enter_deposito.h"
#include "jobs/freight/entregas_fretes.h"
#include "jobs/freight/spawns.h"
#include "jobs/freight/termina_frete.h"
#include "navigation/exemplo_gps.h"
#include "navigation/road_distance.h"
#include "platform/world/mesh_builder.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/physics/collider.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/world_scene.h"
#include "vehicles/manager_truck.h"

namespace estrada {

namespace {

// Also the footprint of the ground markers at depots and delivery points, even where the map gives
// the trigger another size.
constexpr Vec3 kTrigger{8, 4, 14};       // metres, a place without its own size
constexpr float kTrailerLength = 13.5f;  // metres
constexpr Vec3 kPickUp{7, 4, 9};         // metres: in front of the trailer's nose

// A free-standing semi-trailer with its pick-up point, as a template for the acceptance.
EntregasFretes::Modelo TrailerTemplate(Carreta kind, const char* name, Color color) {
  // Nothing is created until the returned function is called, and each call makes a separate
  // trailer. The name is captured as a bare pointer, so it must outlive the function; the callers
  // pass string literals.
  return [kind, name, color](Engine& e) {
    GameObject* root = e.CreateObject(name);
    Marker(e, &root->transform(), "Carroceria", {2.5f, 2.8f, kTrailerLength}, {0, 2.4f, 0}, color);
    auto* solid = root->AddComponent<BoxCollider>();
    solid->size = {2.5f, 2.8f, kTrailerLength};
    solid->center = {0, 2.4f, 0};
    GameObject* point = e.CreateObject("PontoEngate", &root->transform());
    // Half of each length puts the volume's rear face flush with the nose: 13.5 / 2 + 9 / 2 =
    // 11.25 m ahead of the trailer's middle, covering 6.75 m to 15.75 m.
    point->transform().localPosition = {0, 0, kTrailerLength / 2 + kPickUp.z / 2};
    auto* trigger = point->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = kPickUp;
    // Lifted by half its height so the volume stands on the trailer's ground level, from 0 to 4 m,
    // instead of being half buried.
    trigger->center = {0, kPickUp.y / 2, 0};
    Marker(e, &point->transform(), "Marcador", {kPickUp.x, 0.05f, kPickUp.z}, {0, 0.05f, 0},
           {0.95f, 0.8f, 0.1f, 0.6f});
    EngataCarreta* hitch = AddEngataCarreta(point, kind);
    // The pick-up point is a child of the trailer, so the hitch is given the root, the object that
    // carries the body and its collider.
    hitch->Carreta = root;
    return root;
  };
}

}  // namespace

MeshRenderer* Marker(Engine& e, Transform* parent, const std::string& name, Vec3 size, Vec3 at,
                     Color color) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = at;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = Mesh::Box(size);
  mr->color = color;
  mr->castShadows = false;
  return mr;
}

MeshRenderer* FloatingPin(Engine& e, Transform* parent, const std::string& name, Vec3 at,
                          Color color) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = at;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->color = color;
  mr->castShadows = false;
  // Both shapes are built white, which leaves the pin's tint to the renderer's colour set above.
  mr->mesh = MeshBuilder()
                 .Sphere({0, 0.55f, 0}, 0.75f, Color::white(), 8, 14)
                 .Cone({0, -0.45f, 0}, 0.0f, 0.62f, 1.5f, Color::white(), Quat::identity(), 14)
                 .Build();
  return mr;
}

// The world's trigger of a place, moved under the freight group; one of our own when the world
// has none (a scene built without the map's world).
GameObject* PlaceTrigger(Engine& e, Transform* group, const RegionMap& map,
                         const std::string& name) {
  GameObject* go = e.Find("Mundo/Instalacoes/" + name, true);
  const Place* p = map.FindPlace(name);
  if (!go) {
    // Created without a parent, so the local pose written below is the map's world pose; the group
    // becomes its parent only at the end. A name the map lacks as well still yields a trigger,
    // left at the default pose with a warning.
    go = e.CreateObject(name);
    if (p) {
      go->transform().localPosition = p->position;
      go->transform().localRotation = YawRotation(p->yaw);
    } else {
      Log::Warning("map has no freight place " + name);
    }
    // A trigger width of zero means the map gave no size, and the default is used. A place missing
    // from the map takes the same default.
    Vec3 size = p && p->trigger.x > 0 ? p->trigger : kTrigger;
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = {0, size.y / 2, 0};
  }
  go->transform().SetParent(group, true);
  return go;
}

// A reposition marker's place as the map screen's button writes it.
std::string NomeNoMapa(std::string_view marcador) {
  // Only markers whose label differs from their code need a row: "Empresa1" becomes "Empresa 1",
  // while a code not listed here comes back unchanged.
  static constexpr std::pair<std::string_view, const char*> kNomes[] = {
      {"Concessionaria", "Concessionária"}, {"Empresa1", "Empresa 1"}, {"Empresa2", "Empresa 2"},
      {"Empresa3", "Empresa 3"},            {"Patio", "Pátio"},        {"Mercado", "Mercadão"}};
  for (auto [codigo, nome] : kNomes)
    if (codigo == marcador) return nome;
  return std::string(marcador);
}

// The cockpit's depot prompt as a small panel holding its "see jobs" button.
void FitPrompt(GameObject* prompt, Button* ver) {
  // With either one missing nothing is touched, so the prompt keeps its original layout.
  if (!prompt || !ver) return;
  ui::SetBox(prompt, {640, 200, 420, 150});
  std::string n = prompt->name;
  // The title and close button are looked up by the prompt's own name plus a suffix; a child that
  // isn't found is skipped without a message.
  if (Transform* title = prompt->transform().Find(n + "Titulo"))
    ui::SetBox(title->gameObject(), {210, 118, 400, 36});
  if (Transform* close = prompt->transform().Find(n + "Fechar"))
    close->gameObject()->SetActive(false);
  // Moved under the prompt before it is placed, because the box is in the parent's coordinates: x
  // = 210 is the middle of the 420-wide panel.
  ver->transform().SetParent(&prompt->transform(), false);
  ui::SetBox(ver->gameObject(), {210, 50, 260, 60});
  ver->gameObject()->SetActive(true);
}

EntregasFretes* BuildFreightSystem(Engine& e, Transform* group, const RegionMap& map,
                                   Manager_Truck* cockpit) {
  // Checked before any object is made, so a failed call leaves no half-built system in the scene.
  if (!cockpit) {
    Log::Error("freight system needs the cockpit: not built");
    return nullptr;
  }
  using namespace ui;
  Transform* canvas = cockpit->transform().parent();
  GameObject* root = e.CreateObject("EntregasFretes", group);
  auto* f = root->AddComponent<EntregasFretes>();
  f->ControlFretes = f;
  f->Empty = e.CreateObject("Empty", &root->transform());
  f->Empty->SetActive(false);
  f->EventSystem = e.CreateObject("EventSystem", &root->transform());
  f->EventSystem->SetActive(false);
  const auto& tabela = TabelaFretes();
  // Each job's drive measured along the GPS's own road graph, from the depot's loading spot to
  // the destination's point, as the route will lead it.
  RouteSearch estradas(TheRoadGraph());
  // Prefers the world's object, then the map's place, and gives the origin if neither exists. The
  // path search works only until PlaceTrigger moves the object under the freight group, so the
  // depot loop has to come before the delivery loop.
  auto ondeFica = [&](const std::string& nome) {
    if (GameObject* go = e.Find("Mundo/Instalacoes/" + nome, true)) return go->transform().position();
    const Place* p = map.FindPlace(nome);
    return p ? p->position : Vec3{};
  };

  // --- depots: trigger, markers, loading spot, board, the cockpit's prompt ---
  for (int i = 0; i < kOrigens; ++i) {
    auto o = static_cast<Origem>(i);
    // This one name is the stem for the trigger, sign and board ("Inicio", "Icone" and "Fretes"
    // plus the name), and must match the map's spelling.
    const std::string nome = Info(o).nome;
    GameObject* go = PlaceTrigger(e, group, map, "Inicio" + nome);
    f->Inicio(o) = go;
    EnterDeposito* enter = AddEnterDeposito(go, o);
    Transform* t = &go->transform();
    Color azul{0.1f, 0.5f, 0.95f, 1};
    enter->Icone = Marker(e, t, "Marcador", {kTrigger.x, 0.05f, kTrigger.z}, {0, 0.05f, 0},
                          {azul.r, azul.g, azul.b, 0.5f});
    enter->Icone2 = MapPin(e, t, "IconeMapa", {0, 40, 0}, 30, "ui/mapa_deposito");
    enter->IconeDeposito =
        FloatingPin(e, t, "Icone" + nome, {0, 6, 0}, azul)->gameObject();
    const Place* p = map.FindPlace("Inicio" + nome);
    const MapPose* spot = p ? p->pose("loading_spot") : nullptr;
    if (!spot) Log::Warning("freight depot Inicio" + nome + " has no loading spot");
    // Set before the board is filled, since the job distances below start from this position.
    // Without a loading spot the depot's own position serves, with the place's yaw, or 0 if the
    // map has no such place.
    f->Pos(o) = spot ? spot->position : go->transform().position();
    f->Rot(o) = YawRotation(spot ? spot->yaw : (p ? p->yaw : 0));
    FitPrompt(AvisoDe(*cockpit, o).get(), VerFretesDe(*cockpit, o).get());

    // The board: one row per job of this depot, a thumbnail beside each button.
    GameObject* board = Panel(e, canvas, "Fretes" + nome, {640, 360, 900, 560}, false,
                              {0.05f, 0.05f, 0.08f, 0.92f});
    f->Fretes(o) = board;
    Transform* b = &board->transform();
    MakeText(e, b, "Fretes" + nome + "Titulo", "FRETES — " + nome, {450, 520, 860, 40}, 28);
    int row = 0;
    // k is the job's index in the whole table and ties the thumbnail and button to that job, while
    // row counts only this depot's jobs and sets the height.
    for (int k = 0; k < kFretes; ++k) {
      if (tabela[k].origem != o) continue;
      const InfoDestino& d = Info(tabela[k].destino);
      // Rows sit at 430, 335, 240 and 145. A fifth would fall at 50 and overlap the way-out
      // button, so a depot with more than four jobs needs a new layout.
      float y = 430 - 95.0f * static_cast<float>(row++);
      f->Miniatura(k) = MakeImage(e, b, tabela[k].miniatura, {150, y, 160, 80}, Color::white());
      std::string rotulo = std::string(d.nome) + "   ";
      // A job with no road route is still offered: its label shows just the name and pay, and the
      // log gets a warning.
      if (std::optional<float> m = RoadDistance(estradas, f->Pos(o), ondeFica(d.ponto)))
        rotulo += DistanceText(*m) + "   ";
      else
        Log::Warning(std::string("no road from ") + nome + " to " + d.nome);
      f->Botao(k) = MakeButton(e, b, tabela[k].botao, rotulo + MoneyText(d.pagamento),
                               {530, y, 560, 70});
    }
    // The scene's own way out of a board left without a job.
    Button* close = MakeButton(e, b, "Fretes" + nome + "Fechar", "VOLTAR", {450, 40, 200, 50});
    MarkBack(close);
    // Held as Refs and tested at the click, since the listener may outlive these objects. Leaving
    // the board also switches the event object off and brings the driving controls back.
    Ref<GameObject> boardRef = board, events = f->EventSystem, controls = cockpit->RCCCanvas;
    close->onClick.AddListener([boardRef, events, controls] {
      if (boardRef) boardRef->SetActive(false);
      if (events) events->SetActive(false);
      if (controls) controls->SetActive(true);
    });
  }

  // --- delivery points and their route targets, off until a job goes there ---
  for (int i = 0; i < kDestinos; ++i) {
    auto d = static_cast<Destino>(i);
    const InfoDestino& info = Info(d);
    GameObject* go = PlaceTrigger(e, group, map, info.ponto);
    TerminaFrete* end = AddTerminaFrete(go, d);
    Transform* t = &go->transform();
    Color verde{0.15f, 0.85f, 0.3f, 1};
    end->Icone = Marker(e, t, "Marcador", {kTrigger.x, 0.05f, kTrigger.z}, {0, 0.05f, 0},
                        {verde.r, verde.g, verde.b, 0.5f});
    end->Icone2 = MapPin(e, t, "IconeMapa", {0, 40, 0}, 30, "ui/mapa_entrega");
    // The icon is the whole delivery object, so switching it takes the trigger, ground marker and
    // map pin along.
    end->IconePonto = go;
    end->ValorFrete = MoneyText(info.pagamento);
    // Doubled from the numeric pay, not from the formatted text; the two panel buttons below reuse
    // these same strings, so panel and delivery point show equal amounts.
    end->ValorDobrado = MoneyText(2 * info.pagamento);
    // The delivery panel names the place and both pays on its buttons, before the choice.
    if (GameObject* painel = cockpit->TerminaFretes[d].get())
      if (Transform* titulo = painel->transform().Find(painel->name + "Texto"))
        if (auto* texto = titulo->gameObject()->GetComponent<Text>())
          texto->text = std::string("ENTREGA — ") + info.nome;
    SetLabel(cockpit->BTNTerminaFretes[d].get(), "RECEBER " + end->ValorFrete);
    SetLabel(cockpit->BTNADSTerminaFretes[d].get(), "RECEBER " + end->ValorDobrado + " (ANÚNCIO)");
    go->SetActive(false);
    f->Ponto(d) = go;
    // A sibling of the delivery point rather than its child, so it isn't switched off with it;
    // here only the route component is disabled.
    GameObject* target = e.CreateObject(info.rota, group);
    auto* rota = target->AddComponent<ExemploGPS>();
    rota->destino = go;
    rota->SetEnabled(false);
    f->RotaGPS(d) = rota;
  }

  // --- semi-trailer templates ---
  f->ModeloCarreta(Carreta::Prancha) =
      TrailerTemplate(Carreta::Prancha, "Prancha", {0.3f, 0.3f, 0.3f, 1});
  f->ModeloCarreta(Carreta::Container) =
      TrailerTemplate(Carreta::Container, "Container", {0.7f, 0.3f, 0.1f, 1});
  f->ModeloCarreta(Carreta::Cegonha) =
      TrailerTemplate(Carreta::Cegonha, "Cegonha", {0.5f, 0.5f, 0.55f, 1});
  f->ModeloCarreta(Carreta::Pallets) =
      TrailerTemplate(Carreta::Pallets, "Pallets", {0.6f, 0.5f, 0.3f, 1});
  f->ModeloCarreta(Carreta::Cacamba) =
      TrailerTemplate(Carreta::Cacamba, "Cacamba", {0.6f, 0.4f, 0.2f, 1});
  f->ModeloCarreta(Carreta::Verdura) =
      TrailerTemplate(Carreta::Verdura, "Verdura", {0.2f, 0.6f, 0.2f, 1});
  f->ModeloCarreta(Carreta::Combustivel) =
      TrailerTemplate(Carreta::Combustivel, "Combustivel", {0.85f, 0.85f, 0.85f, 1});
  f->ModeloCarreta(Carreta::Silo) = TrailerTemplate(Carreta::Silo, "Silo", {0.8f, 0.8f, 0.7f, 1});

  // --- reposition markers, with their buttons on the map screen ---
  GameObject* spawnsObj = e.CreateObject("Spawns", group);
  auto* spawns = spawnsObj->AddComponent<Spawns>();
  Transform* mapScreen = cockpit->CanvasGPS ? &cockpit->CanvasGPS->transform() : nullptr;
  for (int n = 0; n < kMarcos; ++n) {
    const Marco marco = static_cast<Marco>(n);
    const char* nome = kNomesMarco[marco];
    GameObject* marker = e.CreateObject(nome, &spawnsObj->transform());
    if (const Place* p = map.FindPlace(std::string("Spawns/") + nome)) {
      marker->transform().SetPosition(p->position);
    } else {
      // The marker is still registered and still gets its button, but stays at its parent's
      // position.
      Log::Warning(std::string("map has no reposition marker Spawns/") + nome);
    }
    spawns->Marcadores[marco] = &marker->transform();
    // Without a map screen the markers exist all the same; only their buttons are left out.
    if (!mapScreen) continue;
    // Eight buttons a row, 157 apart for a width of 150: n = 7 lands at x = 1184, and n = 8 starts
    // the lower row at x = 85, y = 40. There are only two heights, so a seventeenth marker would
    // cover the ninth.
    float x = 85 + 157.0f * static_cast<float>(n % 8), y = n < 8 ? 95.0f : 40.0f;
    Button* btn = MakeButton(e, mapScreen, std::string("Repos") + nome, NomeNoMapa(nome),
                             {x, y, 150, 45});
    Ref<Spawns> ref = spawns;
    btn->onClick.AddListener([ref, marco] {
      if (ref) ref->Repos(marco);
    });
  }
  return f;
}

}  // namespace estrada
