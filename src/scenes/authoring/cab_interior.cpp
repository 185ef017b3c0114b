#include "scenes/authoring/cab_interior.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/text_mesh.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {

namespace {

constexpr float kDeg = 57.29578f;
constexpr Color kBezel{0.06f, 0.06f, 0.07f, 1};
constexpr Color kFace{0.02f, 0.02f, 0.025f, 1};
constexpr Color kMark{0.92f, 0.92f, 0.88f, 1};
constexpr Color kNeedle{1, 0.35f, 0.08f, 1};
constexpr Color kGearLit{0.35f, 1, 0.45f, 1};
constexpr Color kSpeedLit{1, 0.72f, 0.2f, 1};

struct Styles {
  bool loaded = false;
  std::map<std::string, CabInteriorStyle> byModel;
};

Styles& Loaded() {
  static Styles s;
  return s;
}

Color ReadColor(const nlohmann::json& j, const char* what) {
  if (!j.is_array() || j.size() != 4)
    throw std::runtime_error(std::string(what) + " is not four numbers");
  Color c{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  for (float v : {c.r, c.g, c.b, c.a})
    if (!(v >= 0 && v <= 1)) throw std::runtime_error(std::string(what) + " is outside 0..1");
  return c;
}

float ReadIn(const nlohmann::json& j, const char* key, float lo, float hi) {
  float v = j.at(key).get<float>();
  if (!(v >= lo && v <= hi))
    throw std::runtime_error(std::string(key) + " " + std::to_string(v) + " is outside " +
                             std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

void EnsureLoaded() {
  if (!Loaded().loaded) LoadCabInteriors(DataRoot() / "vehicles" / "cab_interiors.json");
}

// A renderer of its own under `parent`, at `at` (parent space), turned by `rot`.
GameObject* Part(Engine& e, Transform* parent, const std::string& name, Vec3 at, Quat rot,
                 std::shared_ptr<const Mesh> mesh, bool emissive = false) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = at;
  go->transform().localRotation = rot;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = std::move(mesh);
  mr->emissive = emissive;
  mr->castShadows = false;  // inside the cab's own shadow anyway
  return go;
}

// A dial face in the cluster's plane (its z towards the driver): a dark disc with a pale rim of
// marks from the first to the last, the first, middle and last ones longer.
void Dial(MeshBuilder& b, Vec3 at, float r, int marks) {
  b.Cylinder(at, r, 0.004f, kFace, Quat::Euler(90, 0, 0), 20);
  for (int k = 0; k < marks; ++k) {
    float share = static_cast<float>(k) / static_cast<float>(marks - 1);
    bool major = k == 0 || k == marks - 1 || k * 2 == marks - 1;
    float len = r * (major ? 0.3f : 0.18f);
    Quat turn = CabDashboard::NeedleAt(share);
    Vec3 mid = turn * Vec3{0, r - len / 2 - r * 0.06f, 0};
    b.Box(at + mid + Vec3{0, 0, 0.004f}, {r * 0.07f, len, 0.003f}, kMark, turn);
  }
}

// A needle pointing along +y from its pivot, with a hub.
std::shared_ptr<const Mesh> NeedleMesh(float r) {
  return MeshBuilder()
      .Box({0, r * 0.36f, 0}, {r * 0.08f, r * 0.84f, 0.004f}, kNeedle)
      .Cylinder({}, r * 0.12f, 0.008f, kBezel, Quat::Euler(90, 0, 0), 10)
      .Build();
}

}  // namespace

void LoadCabInteriors(const std::filesystem::path& file) {
  Styles& s = Loaded();
  s.loaded = true;
  s.byModel.clear();
  std::ifstream in(file);
  if (!in) {
    Log::Error("cab interiors: cannot read " + file.string());
    return;
  }
  try {
    auto j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("not an object of models");
    std::map<std::string, CabInteriorStyle> read;
    for (const auto& [model, v] : j.items()) {
      try {
        CabInteriorStyle st;
        st.dash = ReadColor(v.at("dash"), "dash");
        st.trim = ReadColor(v.at("trim"), "trim");
        st.seat = ReadColor(v.at("seat"), "seat");
        st.wheelRadius = ReadIn(v, "wheelRadius", 0.15f, 0.3f);
        st.wheelRake = ReadIn(v, "wheelRake", 0, 75);
        st.steeringRatio = ReadIn(v, "steeringRatio", 5, 30);
        st.speedDial = ReadIn(v, "speedDial", 40, 300);
        st.eyeOverDash = ReadIn(v, "eyeOverDash", 0.2f, 0.7f);
        st.eyeBehindDash = ReadIn(v, "eyeBehindDash", 0.6f, 1.2f);
        read[model] = st;
      } catch (const std::exception& ex) {
        throw std::runtime_error(model + ": " + ex.what());
      }
    }
    s.byModel = std::move(read);
  } catch (const std::exception& ex) {
    Log::Error("cab interiors " + file.string() + " rejected: " + ex.what());
  }
}

bool HasCabInterior(const std::string& model) {
  EnsureLoaded();
  return Loaded().byModel.count(model) > 0;
}

CabInteriorStyle CabInteriorOf(const std::string& model) {
  EnsureLoaded();
  auto it = Loaded().byModel.find(model);
  if (it != Loaded().byModel.end()) return it->second;
  Log::Error("cab interiors: no entry for " + model + "; it gets the plain interior");
  return {};
}

CabInteriorBuilt BuildCabInterior(Engine& e, GameObject* root, Transform* cab,
                                  const VehicleLayout& L, Vec3 seat, const CabInteriorStyle& st) {
  using B = VehicleLayout::Body;
  CabInteriorBuilt out;
  const Vec3 origin = L.cabOrigin;
  const Vec3 seatAt = origin + seat;  // the seated figure's origin; his hips 0.95 m above it
  const float xd = seatAt.x, hipY = seatAt.y + 0.95f, hipZ = seatAt.z;
  const float front = L.screenFootZ, floor = L.cabBottom;
  const float inner = L.width - 0.24f;
  // The dashboard's top runs along the windscreen's foot, or well above the floor where the
  // glass reaches lower than a dashboard does (buses, vans).
  const float dashTop = std::max(L.sill, floor + 0.6f);

  // The cluster ahead of the driver under its hood; his eyes over the dashboard behind it.
  const Vec3 C{xd, dashTop - 0.1f, front - 0.62f};
  Vec3 E{xd, std::min(dashTop + st.eyeOverDash, L.roof - 0.12f),
         std::max(C.z - st.eyeBehindDash, L.cabRear + 0.3f)};
  out.eye = E;
  out.cluster = C;
  const float toCluster = std::atan2(E.y - C.y, C.z - E.z) * kDeg;
  // Looking down enough that the cluster stands a little below the middle of the view, the
  // road ahead filling the windscreen above it.
  out.eyePitch = std::clamp(toCluster - 11, 0.0f, 25.0f);

  // The steering wheel under the cluster: the top of its rim just below the line to the
  // cluster's lower edge, its column running forward and down into the dashboard.
  const float r = st.wheelRadius, rake = st.wheelRake;
  const Vec3 up{0, std::cos(rake / kDeg), std::sin(rake / kDeg)};
  const Vec3 column{0, -std::sin(rake / kDeg), std::cos(rake / kDeg)};
  const float reach = std::min(0.62f, C.z - E.z - 0.06f);
  const Vec3 rimTop = E + Vec3{0, -reach * std::tan((toCluster + 8) / kDeg), reach};
  const Vec3 hub = rimTop - up * r;

  // The fixed parts in the vehicle's space, one mesh: dashboard, the panel under it, the
  // cluster's hood, the column, the seats.
  MeshBuilder b;
  auto block = [&b](Vec3 lo, Vec3 hi, Color c, Quat rot = Quat::identity()) {
    b.Box((lo + hi) * 0.5f, hi - lo, c, rot);
  };
  block({-inner / 2, dashTop - 0.5f, front - 0.55f}, {inner / 2, dashTop, front - 0.04f}, st.dash);
  block({-inner / 2, floor, front - 0.3f}, {inner / 2, dashTop - 0.5f, front - 0.04f},
        {st.dash.r * 0.8f, st.dash.g * 0.8f, st.dash.b * 0.8f, 1});
  // The hood shades the cluster from above, clear of its face.
  block({xd - 0.46f, dashTop + 0.04f, C.z - 0.08f}, {xd + 0.46f, dashTop + 0.1f, C.z + 0.3f},
        st.dash);
  block({xd - 0.47f, dashTop + 0.035f, C.z - 0.095f}, {xd + 0.47f, dashTop + 0.055f, C.z - 0.06f},
        st.trim);
  // The centre stack with the radio, between the seats' places.
  block({-0.22f, dashTop - 0.42f, front - 0.58f}, {0.22f, dashTop - 0.08f, front - 0.5f}, kBezel);
  block({-0.16f, dashTop - 0.2f, front - 0.6f}, {0.16f, dashTop - 0.13f, front - 0.57f}, st.trim);
  b.Cylinder(hub + column * 0.3f, 0.045f, 0.5f, st.trim, Quat::Euler(90 + rake, 0, 0), 10);
  // The driver's seat, and the passenger's beside it in a truck or a van.
  std::vector<float> seats{xd};
  if (L.body != B::Bus) seats.push_back(-xd);
  for (float x : seats) {
    block({x - 0.26f, floor, hipZ - 0.2f}, {x + 0.26f, hipY - 0.2f, hipZ + 0.2f}, kBezel);
    b.Box({x, hipY - 0.14f, hipZ + 0.02f}, {0.52f, 0.14f, 0.52f}, st.seat);
    b.Box({x, hipY + 0.32f, hipZ - 0.28f}, {0.52f, 0.72f, 0.12f}, st.seat, Quat::Euler(-10, 0, 0));
    b.Box({x, hipY + 0.78f, hipZ - 0.36f}, {0.3f, 0.2f, 0.1f}, st.seat, Quat::Euler(-10, 0, 0));
  }
  Part(e, cab, "InteriorCabine", {}, Quat::identity(), Localize(b.Build(), origin));

  // The steering wheel, on its column.
  GameObject* wheel =
      Part(e, cab, "Volante", hub - origin, Quat::Euler(rake, 0, 0), SteeringWheelMesh(r));
  out.steeringWheel = wheel;

  // The cluster, facing the driver's eyes: fuel, speedometer, the lit display, rev counter,
  // lamps, from his left to his right (his left is the cluster's +x as it faces him).
  GameObject* cluster =
      Part(e, cab, "Mostradores", C - origin, Quat::LookRotation(E - C),
           MeshBuilder().Box({0, 0, -0.03f}, {0.9f, 0.25f, 0.06f}, kBezel).Build());
  Transform* ct = &cluster->transform();
  const float big = 0.095f, small = 0.05f;
  const Vec3 fuelAt{0.37f, 0, 0}, speedAt{0.2f, 0, 0}, revAt{-0.2f, 0, 0};
  MeshBuilder faces;
  Dial(faces, fuelAt, small, 5);
  Dial(faces, speedAt, big, 13);
  Dial(faces, revAt, big, 9);
  faces.Box({0, 0, 0.002f}, {0.16f, 0.2f, 0.004f}, kFace);  // the display's glass
  faces.Box({-0.37f, 0, 0.002f}, {0.06f, 0.14f, 0.004f}, kFace);
  Part(e, ct, "Faces", {}, Quat::identity(), faces.Build(), true);
  auto needle = [&](const char* name, Vec3 at, float radius) {
    return Part(e, ct, name, at + Vec3{0, 0, 0.012f}, CabDashboard::NeedleAt(0), NeedleMesh(radius),
                true);
  };
  auto* d = root->AddComponent<CabDashboard>();
  d->vehicle = root->GetComponent<VehicleController>();
  d->steeringWheel = wheel;
  d->wheelRest = wheel->transform().localRotation;
  d->steeringRatio = st.steeringRatio;
  d->speedScale = st.speedDial;
  d->fuelNeedle = needle("PonteiroCombustivel", fuelAt, small);
  d->speedNeedle = needle("PonteiroVelocidade", speedAt, big);
  d->revNeedle = needle("PonteiroRotacao", revAt, big);
  auto display = [&](const char* name, float y, float size, Color c) {
    GameObject* go = Part(e, ct, name, {0, y, 0.008f}, Quat::identity(), nullptr, true);
    go->GetComponent<MeshRenderer>()->color = c;
    auto* t = go->AddComponent<TextMesh>();
    t->characterSize = size;
    return t;
  };
  d->gearDisplay = display("VisorMarcha", 0.045f, 0.06f, kGearLit);
  d->speedDisplay = display("VisorVelocidade", -0.05f, 0.035f, kSpeedLit);
  auto lamp = [&](const char* name, float y) {
    GameObject* go = Part(e, ct, name, {-0.37f, y, 0.006f}, Quat::identity(),
                          MeshBuilder().Box({}, {0.04f, 0.035f, 0.004f}).Build(), true);
    return go->GetComponent<MeshRenderer>();
  };
  d->engineLamp = lamp("LuzMotor", 0.035f);
  d->reserveLamp = lamp("LuzReserva", -0.035f);
  out.dashboard = d;
  return out;
}

}  // namespace estrada
