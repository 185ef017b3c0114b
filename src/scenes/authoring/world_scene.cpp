#include "scenes/authoring/world_scene.h"

#include <memory>

#include "navigation/graph_io.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/road_mesh.h"

namespace estrada {

namespace {

struct WorldData {
  RegionMap map;
  std::shared_ptr<const Mesh> roads, ground, water;
};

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
      data->ground = std::make_shared<const Mesh>(std::move(mesh.ground));
      data->water = std::make_shared<const Mesh>(std::move(mesh.water));
    }
  }
  return data.get();
}

GameObject* Surface(Engine& e, Transform* parent, const char* name,
                    const std::shared_ptr<const Mesh>& mesh, Color color, bool solid) {
  GameObject* go = e.CreateObject(name, parent);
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

}  // namespace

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
    Surface(e, r, "Terreno", w->ground, {0.33f, 0.52f, 0.25f, 1}, true);
    Surface(e, r, "Agua", w->water, {0.15f, 0.35f, 0.6f, 0.85f}, false);
  }
  GameObject* places = e.CreateObject("Instalacoes", r);
  for (const Place& p : map.places) AddTrigger(e, &places->transform(), p);
  return root;
}

}  // namespace estrada
