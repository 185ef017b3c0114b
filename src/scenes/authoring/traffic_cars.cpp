#include "scenes/authoring/traffic_cars.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/rolling_wheels.h"

namespace estrada {

namespace {

constexpr Color kGlass{0.1f, 0.13f, 0.16f, 1};
constexpr Color kBlack{0.05f, 0.05f, 0.055f, 1};
constexpr Color kTyre{0.04f, 0.04f, 0.04f, 1};
constexpr Color kRim{0.7f, 0.71f, 0.74f, 1};
constexpr Color kHeadlamp{0.95f, 0.93f, 0.8f, 1};
constexpr Color kTailLamp{0.75f, 0.05f, 0.04f, 1};

float Read(const nlohmann::json& j, const char* key, float lo, float hi) {
  float v = j.at(key).get<float>();
  if (!(v >= lo && v <= hi))
    throw std::runtime_error(std::string(key) + " " + std::to_string(v) + " is outside " +
                             std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

TrafficCarShape ReadShape(const nlohmann::json& j) {
  TrafficCarShape s;
  s.name = j.at("name").get<std::string>();
  s.length = Read(j, "length", 2.5f, 6);
  s.width = Read(j, "width", 1.4f, 2.1f);
  s.wheelbase = Read(j, "wheelbase", 1.5f, s.length - 0.6f);
  s.wheelRadius = Read(j, "wheelRadius", 0.2f, 0.45f);
  s.belt = Read(j, "belt", s.wheelRadius + 0.2f, 1.4f);
  s.roof = Read(j, "roof", s.belt + 0.3f, 2.4f);
  const auto& c = j.at("cabin");
  if (!c.is_array() || c.size() != 4) throw std::runtime_error("cabin is not four numbers");
  for (int i = 0; i < 4; ++i) s.cabin[i] = c[static_cast<size_t>(i)].get<float>();
  // From the back to the front, all on the car.
  if (!(-s.length / 2 <= s.cabin[0] && s.cabin[0] <= s.cabin[1] && s.cabin[1] < s.cabin[2] &&
        s.cabin[2] <= s.cabin[3] && s.cabin[3] <= s.length / 2))
    throw std::runtime_error("cabin does not run from back to front within the car");
  s.bed = j.value("bed", false);
  return s;
}

// A side profile in (z, y), pushed `width` metres across the car.
void Side(MeshBuilder& b, const std::vector<Vec2>& zy, float width, Color c) {
  b.Extrude(zy, width, {}, c, Quat::Euler(0, -90, 0));
}

void Block(MeshBuilder& b, Vec3 lo, Vec3 hi, Color c) {
  b.Box((lo + hi) * 0.5f, hi - lo, c);
}

// The car's body in its paint with its windows, bumpers and lamps, nose towards +z, on the
// ground at y = 0.
std::shared_ptr<const Mesh> BodyMesh(const TrafficCarShape& s, Color paint) {
  MeshBuilder b;
  const float half = s.length / 2, w = s.width, low = s.wheelRadius * 0.55f;
  const float nose = s.belt - 0.16f;
  const float bedFront = s.cabin[0] - 0.05f;
  if (s.bed) {
    // The cab's lower body, then the bed: its floor, sides and tailgate in the paint, lined.
    Side(b, {{bedFront, low}, {half, low}, {half, nose}, {s.cabin[3], s.belt}, {bedFront, s.belt}},
         w, paint);
    Block(b, {-w / 2, low, -half}, {w / 2, s.belt - 0.42f, bedFront}, paint);
    for (float x : {-w / 2, w / 2 - 0.06f})
      Block(b, {x, s.belt - 0.42f, -half}, {x + 0.06f, s.belt, bedFront}, paint);
    Block(b, {-w / 2 + 0.06f, s.belt - 0.42f, -half}, {w / 2 - 0.06f, s.belt, -half + 0.06f},
          paint);
    Block(b, {-w / 2 + 0.06f, s.belt - 0.42f, -half + 0.06f},
          {w / 2 - 0.06f, s.belt - 0.4f, bedFront}, kBlack);
  } else {
    Side(b, {{-half, low}, {half, low}, {half, nose}, {s.cabin[3], s.belt}, {-half, s.belt}}, w,
         paint);
  }
  // The glasshouse: tinted glass all round under a painted roof, with a pillar between the doors.
  Side(b, {{s.cabin[0], s.belt}, {s.cabin[3], s.belt}, {s.cabin[2], s.roof}, {s.cabin[1], s.roof}},
       w - 0.16f, kGlass);
  Side(b,
       {{s.cabin[1] - 0.03f, s.roof - 0.04f},
        {s.cabin[2] + 0.03f, s.roof - 0.04f},
        {s.cabin[2], s.roof + 0.02f},
        {s.cabin[1], s.roof + 0.02f}},
       w - 0.12f, paint);
  float pillar = (s.cabin[1] + s.cabin[2]) / 2 - (s.bed ? 0.35f : 0);
  Block(b, {-w / 2 + 0.06f, s.belt, pillar - 0.05f},
        {w / 2 - 0.06f, s.roof - 0.03f, pillar + 0.05f}, paint);
  // Bumpers, and the lamps at the four corners.
  for (float z : {half - 0.06f, -half + 0.06f})
    Block(b, {-w / 2 - 0.02f, low + 0.02f, z - 0.08f}, {w / 2 + 0.02f, low + 0.2f, z + 0.08f},
          kBlack);
  for (float x : {-1.f, 1.f}) {
    Block(b, {x * (w / 2 - 0.08f) - 0.17f, nose - 0.17f, half - 0.02f},
          {x * (w / 2 - 0.08f) + 0.17f, nose - 0.05f, half + 0.02f}, kHeadlamp);
    Block(b, {x * (w / 2 - 0.06f) - 0.1f, s.belt - 0.25f, -half - 0.02f},
          {x * (w / 2 - 0.06f) + 0.1f, s.belt - 0.08f, -half + 0.02f}, kTailLamp);
  }
  return b.Build();
}

// An axle's two wheels, centred on the axle: tyres with pale rims and a spoke across each, so
// that their turning shows.
std::shared_ptr<const Mesh> AxleMesh(const TrafficCarShape& s) {
  MeshBuilder b;
  const float r = s.wheelRadius, x = s.width / 2 - 0.14f, tyre = 0.2f;
  for (float side : {-1.f, 1.f}) {
    b.Cylinder({side * x, 0, 0}, r, tyre, kTyre, Quat::Euler(0, 0, 90), 14);
    b.Cylinder({side * (x + tyre / 2 + 0.005f), 0, 0}, r * 0.6f, 0.02f, kRim, Quat::Euler(0, 0, 90),
               12);
    b.Box({side * (x + tyre / 2 + 0.02f), 0, 0}, {0.02f, r * 1.1f, 0.07f}, kBlack);
  }
  return b.Build();
}

// What every car of the traffic shares: the shapes' meshes, built as cars first wear them.
struct CarMeshes {
  TrafficCarData data;
  std::map<std::pair<size_t, size_t>, std::shared_ptr<const Mesh>> bodies;
  std::vector<std::shared_ptr<const Mesh>> axles;
  size_t made = 0;  // cars made so far
};

}  // namespace

TrafficCarData LoadTrafficCars(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Log::Error("traffic cars: cannot read " + file.string());
    return {};
  }
  try {
    auto j = nlohmann::json::parse(in);
    TrafficCarData d;
    for (const auto& s : j.at("shapes")) {
      try {
        d.shapes.push_back(ReadShape(s));
      } catch (const std::exception& ex) {
        throw std::runtime_error("shape " + std::to_string(d.shapes.size()) + ": " + ex.what());
      }
    }
    for (const auto& c : j.at("colours")) {
      if (!c.is_array() || c.size() != 4) throw std::runtime_error("a colour is not four numbers");
      Color col{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
      for (float v : {col.r, col.g, col.b, col.a})
        if (!(v >= 0 && v <= 1)) throw std::runtime_error("a colour is outside 0..1");
      d.colours.push_back(col);
    }
    if (d.shapes.empty() || d.colours.empty()) throw std::runtime_error("no shapes or no colours");
    return d;
  } catch (const std::exception& ex) {
    Log::Error("traffic cars " + file.string() + " rejected: " + ex.what());
    return {};
  }
}

float LongestTrafficCar(const TrafficCarData& data) {
  float longest = 0;
  for (const TrafficCarShape& s : data.shapes) longest = std::max(longest, s.length);
  return longest;
}

TrafficSystem::CarTemplate TrafficCarTemplate(const TrafficCarData& data) {
  if (data.shapes.empty() || data.colours.empty()) return nullptr;
  auto shared = std::make_shared<CarMeshes>();
  shared->data = data;
  for (const TrafficCarShape& s : data.shapes) shared->axles.push_back(AxleMesh(s));
  return [shared](Engine& e, Transform* parent) -> GameObject* {
    const auto& d = shared->data;
    // Shapes in turn and colours stepping past them, so that every pairing comes round; drawn
    // from no random numbers, so the traffic leaves the game's random sequence as it was.
    size_t n = shared->made++;
    size_t si = n % d.shapes.size();
    size_t ci = (n / d.shapes.size() + 3 * n) % d.colours.size();
    const TrafficCarShape& s = d.shapes[si];
    std::shared_ptr<const Mesh>& body = shared->bodies[{si, ci}];
    if (!body) body = BodyMesh(s, d.colours[ci]);
    GameObject* car = e.CreateObject("TrafficCar", parent);
    car->layer = 8;  // "Traffic"
    auto* mr = car->AddComponent<MeshRenderer>();
    mr->mesh = body;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {s.width, s.roof - 0.2f, s.length};
    box->center = {0, 0.2f + box->size.y / 2, 0};
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1200);
    rb->SetKinematic(true);
    auto* roll = car->AddComponent<RollingWheels>();
    roll->radius = s.wheelRadius;
    for (auto [name, z] :
         {std::pair{"RodasFrente", s.wheelbase / 2}, {"RodasTras", -s.wheelbase / 2}}) {
      GameObject* axle = e.CreateObject(name, &car->transform());
      axle->layer = 8;
      axle->transform().localPosition = {0, s.wheelRadius, z};
      auto* wr = axle->AddComponent<MeshRenderer>();
      wr->mesh = shared->axles[si];
      wr->castShadows = false;  // under the car's own shadow
      roll->axles.emplace_back(axle);
    }
    return car;
  };
}

}  // namespace estrada
