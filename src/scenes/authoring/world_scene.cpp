#include "scenes/authoring/world_scene.h"

#include <chrono>
#include <iterator>
#include <memory>
#include <string>

#include "navigation/graph_io.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/rail_runner.h"
#include "platform/world/sky.h"
#include "road/destruir_trem.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/road_mesh.h"
#include "scenes/scenery.h"

namespace estrada {

namespace {

struct WorldData {
  RegionMap map;
  std::shared_ptr<const Mesh> roads, ground, water;
  Scenery scenery;
};

// Street lamps: lit by night, dark by day, after the scene's clock. The buildings' lit rooms
// are drawn only at night.
class NightLamp : public Component {
 public:
  float litIntensity = 2.0f;
  bool hiddenByDay = false;
  void Update() override {
    // Looked up once: a scene without a clock keeps its lamps dark.
    if (!searched_) {
      clock_ = Engine::Current().FindObjectOfType<SkyTime>();
      searched_ = true;
    }
    bool night = clock_ && clock_->IsNight();
    if (auto* light = GetComponent<Light>()) light->intensity = night ? litIntensity : 0.0f;
    if (auto* glass = GetComponent<MeshRenderer>()) {
      glass->emissive = night;
      if (hiddenByDay) glass->SetEnabled(night);
    }
  }
  bool presentsOnly() const override { return true; }

 private:
  Ref<SkyTime> clock_;
  bool searched_ = false;
};

// The train of a railway, standing at the start of its line with its cars along the rails,
// the locomotive ahead facing down the line.
// A railway's train: the controller named after the railway's train field shows the train
// ("Trem") for its run and takes it away after; the train's cars run along the rails.
void PlaceTrain(Engine& e, Transform* parent, const Railway& rail, const SceneryTrain& t) {
  GameObject* controller = e.CreateObject(t.name, parent);
  DestruirTrem* run = nullptr;
  if (t.name == "DestruirTremBalsa") run = controller->AddComponent<DestruirTremBalsa>();
  if (t.name == "DestruirTremPorto") run = controller->AddComponent<DestruirTremPorto>();
  if (!run) Log::Warning("railway " + rail.name + ": no train controller named " + t.name);
  GameObject* train = e.CreateObject("Trem", &controller->transform());
  if (run) run->Trem = train;
  auto* runner = train->AddComponent<RailRunner>();
  runner->line = rail.points;
  runner->heightOverLine = 0.43f;  // rail tops over the line's points
  // The last car starts 5 m into the line; each car's offset is from the front's centre.
  float behind = 0;
  for (size_t i = 0; i < t.cars.size(); ++i) {
    if (i > 0) behind += (t.carLength[i - 1] + t.carLength[i]) / 2 + t.gap;
    runner->carOffsets.push_back(behind);
    GameObject* car = e.CreateObject(i == 0 ? "Locomotiva" : "Vagao", &train->transform());
    auto* mr = car->AddComponent<MeshRenderer>();
    mr->mesh = t.cars[i];
  }
  runner->front = 5.0f + behind + (t.carLength.empty() ? 0 : t.carLength.back() / 2);
}

const WorldData* World() {
  static std::unique_ptr<WorldData> data;
  static bool tried = false;
  if (!tried) {
    tried = true;
    RegionMapResult r = LoadRegionMap(DataRoot() / "map");
    if (r.ok()) {
      data = std::make_unique<WorldData>();
      data->map = std::move(*r.map);
      RegionMesh mesh = BuildRegionMesh(data->map);
      data->roads = std::make_shared<const Mesh>(std::move(mesh.roads));
      PaintGround(mesh.ground, data->map);
      data->ground = std::make_shared<const Mesh>(std::move(mesh.ground));
      data->water = std::make_shared<const Mesh>(std::move(mesh.water));
      auto start = std::chrono::steady_clock::now();
      data->scenery = BuildScenery(data->map);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      Log::Info("scenery: " + std::to_string(data->scenery.tiles.size()) + " tiles, " +
                std::to_string(data->scenery.triangleCount()) + " triangles, " +
                std::to_string(data->scenery.items.size()) + " items, built in " +
                std::to_string(static_cast<int>(ms)) + " ms");
    }
  }
  return data.get();
}

GameObject* Surface(Engine& e, Transform* parent, const char* name,
                    const std::shared_ptr<const Mesh>& mesh, Color color, bool solid) {
  GameObject* go = e.CreateObject(name, parent);
  go->isStatic = true;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = mesh;
  mr->color = color;
  mr->castShadows = false;
  if (solid) go->AddComponent<MeshCollider>()->sharedMesh = mesh;
  return go;
}

// Trigger volumes stand on the place's position; their box is (across, height, along).
void AddTrigger(Engine& e, Transform* parent, const Place& p) {
  if (p.trigger.x > 0 && p.trigger.y > 0 && p.trigger.z > 0) {
    GameObject* go = e.CreateObject(p.name, parent);
    go->transform().localPosition = p.position;
    go->transform().localRotation = YawRotation(p.yaw);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = p.trigger;
    box->center = {0, p.trigger.y / 2, 0};
  }
  // Parts carry world positions of their own, so they sit beside their place, not under it.
  for (const Place& part : p.parts) AddTrigger(e, parent, part);
}

void BuildSceneryObjects(Engine& e, Transform* root, const RegionMap& map, const Scenery& s) {
  static const char* kGroupNames[] = {"Construcoes", "Arvores",    "Sinalizacao",
                                      "Ferrovias",   "Luminarias", "Janelas"};
  static_assert(std::size(kGroupNames) == static_cast<size_t>(SceneryGroup::kCount));
  GameObject* groups[static_cast<int>(SceneryGroup::kCount)];
  for (int g = 0; g < static_cast<int>(SceneryGroup::kCount); ++g)
    groups[g] = e.CreateObject(kGroupNames[g], root);
  for (const SceneryTile& t : s.tiles) {
    GameObject* go = e.CreateObject(std::string(kGroupNames[static_cast<int>(t.group)]) + "_" +
                                        std::to_string(t.column) + "_" + std::to_string(t.row),
                                    &groups[static_cast<int>(t.group)]->transform());
    go->isStatic = true;  // the renderer keeps the shadows of unmoving things
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = t.mesh;
    mr->castShadows = t.group == SceneryGroup::Structures || t.group == SceneryGroup::Trees;
    if (t.group == SceneryGroup::Lamps) {
      mr->emissive = true;
      mr->castShadows = false;
      go->AddComponent<NightLamp>();
    } else if (t.group == SceneryGroup::Windows) {
      mr->castShadows = false;
      mr->emissive = true;
      mr->SetEnabled(false);  // until the clock says it is night
      go->AddComponent<NightLamp>()->hiddenByDay = true;
    }
  }
  // Static boxes for every solid part of a structure.
  GameObject* solids = e.CreateObject("Colisores", root);
  for (const SceneryItem& item : s.items) {
    if (!item.collides) continue;
    for (const SceneryBox& b : item.solids) {
      if (!b.collider) continue;
      GameObject* go = e.CreateObject(item.kind, &solids->transform());
      go->isStatic = true;
      go->transform().localPosition = b.center;
      go->transform().localRotation = YawRotation(b.yaw);
      go->AddComponent<BoxCollider>()->size = b.size;
    }
  }
  GameObject* rails = e.CreateObject("Trens", root);
  for (const SceneryTrain& t : s.trains)
    for (const Railway& rw : map.railways)
      if (rw.name == t.railway) PlaceTrain(e, &rails->transform(), rw, t);
}

}  // namespace

std::shared_ptr<const Mesh> FerryBoatMesh() {
  static const std::shared_ptr<const Mesh> boat = BuildFerryBoat();
  return boat;
}

const std::vector<Point>& TheRoadGraph() {
  static const std::vector<Point> graph =
      LoadGraphFile(DataRoot() / "map" / "road_graph.json").points;
  return graph;
}

const RegionMap* TheRegionMap() {
  const WorldData* w = World();
  return w ? &w->map : nullptr;
}

GameObject* BuildWorld(Engine& e, const RegionMap& map) {
  const WorldData* w = World();
  GameObject* root = e.CreateObject("Mundo");
  Transform* r = &root->transform();
  if (w) {
    Surface(e, r, "Estradas", w->roads, {0.22f, 0.22f, 0.24f, 1}, true)->tag = "Road";
    Surface(e, r, "Terreno", w->ground, Color::white(), true);
    Surface(e, r, "Agua", w->water, {0.15f, 0.35f, 0.6f, 0.85f}, false);
    BuildSceneryObjects(e, r, map, w->scenery);
  }
  GameObject* places = e.CreateObject("Instalacoes", r);
  for (const Place& p : map.places) AddTrigger(e, &places->transform(), p);
  // Each map light's lamp hangs under its place's trigger ("LuzesMapa1/Luz"), dark and switched
  // off until a vehicle's lamps come into the zone; the street lamps glow with their tiles.
  if (w) {
    for (const SceneryLamp& lamp : w->scenery.lamps) {
      if (lamp.place.empty()) continue;
      Transform* zone = places->transform().Find(lamp.place);
      GameObject* go = e.CreateObject("Luz", zone ? zone : &places->transform());
      go->transform().SetPosition(lamp.light);
      auto* light = go->AddComponent<Light>();
      light->kind = Light::Kind::Point;
      light->color = {1.0f, 0.92f, 0.75f, 1};
      light->range = 60;
      light->intensity = 0;
      go->SetActive(false);
    }
  }
  return root;
}

}  // namespace estrada
