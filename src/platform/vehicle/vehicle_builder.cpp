/*
 * Turns vehicle templates into scene objects and hitches a trailer to a tractor. The ready-made
 * templates are plain data; BuildVehicle reads one and makes a root with the rigid body, a chassis
 * box and, for each wheel, a collider plus a separate drawn mesh from WheelMesh. Spring, damper
 * and brake values left at zero are worked out from the mass each wheel carries. Only a template
 * with an engine gets a VehicleController, which takes over the wheel list. CoupleTrailer works on
 * two objects already built and takes their templates again to find the coupling points.
 */
#include "platform/vehicle/vehicle_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

namespace {
constexpr float kGravity = 9.81f;

// Width, suspension travel, spring, damper and dual keep the template defaults; the zero spring
// and damper make BuildVehicle derive both from the load.
WheelTemplate Wheel(std::string name, Vec3 pos, float r, bool steer, bool power, bool handbrake) {
  WheelTemplate w;
  w.name = std::move(name);
  w.position = pos;
  w.radius = r;
  w.steer = steer;
  w.power = power;
  w.handbrake = handbrake;
  return w;
}
}  // namespace

VehicleTemplate RigidTruckTemplate() {
  VehicleTemplate t;
  t.name = "Truck";
  t.mass = 9000;
  t.chassisSize = {2.4f, 1.8f, 8};
  t.chassisCenter = {0, 1.75f, 0};
  t.centerOfMass = {0, 1.1f, 0.3f};
  float r = 0.52f, y = 0.85f;
  t.wheels = {Wheel("WheelFL", {-1.0f, y, 2.8f}, r, true, false, false),
              Wheel("WheelFR", {1.0f, y, 2.8f}, r, true, false, false),
              Wheel("WheelRL", {-1.0f, y, -2.2f}, r, false, true, true),
              Wheel("WheelRR", {1.0f, y, -2.2f}, r, false, true, true)};
  // In order: distance, height, FOV at standstill, FOV at speed, wheel camera. The eye points, cab
  // pitch and hidden layers keep their defaults.
  t.camera = {12.5f, 2.8f, 55, 70, false};
  return t;
}

VehicleTemplate TractorTemplate() {
  VehicleTemplate t;
  t.name = "Tractor";
  t.mass = 8500;
  t.maxEngineTorque = 2400;
  t.chassisSize = {2.4f, 2.2f, 6.2f};
  t.chassisCenter = {0, 1.9f, 0.4f};
  t.centerOfMass = {0, 1.0f, 0.6f};
  float r = 0.52f, y = 0.85f;
  t.wheels = {Wheel("WheelFL", {-1.0f, y, 2.3f}, r, true, false, false),
              Wheel("WheelFR", {1.0f, y, 2.3f}, r, true, false, false),
              Wheel("WheelRL", {-1.0f, y, -1.0f}, r, false, true, true),
              Wheel("WheelRR", {1.0f, y, -1.0f}, r, false, true, true),
              Wheel("WheelRL2", {-1.0f, y, -2.35f}, r, false, true, true),
              Wheel("WheelRR2", {1.0f, y, -2.35f}, r, false, true, true)};
  // Lies between the rear axles at z -1.0 and -2.35, so the trailer's weight rests mainly on the
  // driven wheels.
  t.fifthWheel = {0, 1.25f, -1.6f};
  t.camera = {12.3f, 2.33f, 55, 70, false};
  return t;
}

VehicleTemplate SemiTrailerTemplate() {
  VehicleTemplate t;
  t.name = "SemiTrailer";
  t.tag = "Untagged";
  // BuildVehicle then adds no controller and drops the wheel list, so the steer, power and
  // handbrake flags would have no effect here.
  t.hasEngine = false;
  t.mass = 7000;
  t.chassisSize = {2.5f, 2.8f, 12.5f};
  // The deck starts above the tractor's rear so the two boxes never touch.
  t.chassisCenter = {0, 2.95f, -4.0f};
  t.centerOfMass = {0, 1.6f, -4.5f};
  float r = 0.5f, y = 0.83f;
  t.wheels = {Wheel("WheelL1", {-1.05f, y, -7.6f}, r, false, false, false),
              Wheel("WheelR1", {1.05f, y, -7.6f}, r, false, false, false),
              Wheel("WheelL2", {-1.05f, y, -8.9f}, r, false, false, false),
              Wheel("WheelR2", {1.05f, y, -8.9f}, r, false, false, false),
              Wheel("WheelL3", {-1.05f, y, -10.2f}, r, false, false, false),
              Wheel("WheelR3", {1.05f, y, -10.2f}, r, false, false, false)};
  // Straight above the local origin. With the tractor unturned at the world origin, coupling puts
  // the trailer's root at height 1.25 - 1.25 = 0 and z = -1.6.
  t.kingpin = {0, 1.25f, 0};
  for (WheelTemplate& w : t.wheels) w.dual = true;
  return t;
}

std::shared_ptr<const Mesh> WheelMesh(float radius, float width, bool dual, float side) {
  constexpr Color kTyre{0.05f, 0.05f, 0.05f, 1}, kRim{0.6f, 0.61f, 0.63f, 1},
      kHub{0.82f, 0.83f, 0.86f, 1};
  Quat axle = Quat::Euler(0, 0, 90);
  // The side that faces away from the vehicle; a side of exactly 0 counts as right.
  float out = side < 0 ? -1.f : 1.f;
  MeshBuilder b;
  auto tyre = [&](float x, bool face) {
    b.Cylinder({x, 0, 0}, radius, width, kTyre, axle, 20);
    // 12 mm wider than the tyre, so the rim shows 6 mm proud on both faces instead of being buried
    // in it.
    b.Cylinder({x, 0, 0}, radius * 0.62f, width + 0.012f, kRim, axle, 16);
    if (face) {
      b.Cylinder({x + out * 0.01f, 0, 0}, radius * 0.22f, width + 0.05f, kHub, axle, 10);
      for (int i = 0; i < 6; ++i) {  // wheel nuts round the hub
        float a = 6.2831853f * static_cast<float>(i) / 6;
        b.Box({x + out * (width / 2 + 0.02f), std::cos(a) * radius * 0.3f,
               std::sin(a) * radius * 0.3f},
              {0.03f, 0.035f, 0.035f}, kHub);
      }
    }
  };
  tyre(0, true);
  // Centres are one width plus a 3 cm gap apart: a right wheel 0.3 wide gets its second tyre at x
  // = -0.33, without hub or nuts.
  if (dual) tyre(-out * (width + 0.03f), false);
  return b.Build();
}

GameObject* BuildVehicle(Engine& engine, const VehicleTemplate& t, Vec3 position, Quat rotation) {
  engine.BeginBatch();
  GameObject* root = engine.CreateObject(t.name);
  root->tag = t.tag;
  root->layer = t.layer;
  root->transform().localPosition = position;
  root->transform().localRotation = rotation;
  auto* rb = root->AddComponent<Rigidbody>();
  // The load per wheel below uses the same 1 kg floor, so a zero mass cannot lead to a zero
  // spring.
  rb->SetMass(std::max(1.0f, t.mass));
  rb->SetCenterOfMass(t.centerOfMass);

  GameObject* body = engine.CreateObject("Body", &root->transform());
  body->tag = t.tag;
  body->layer = t.layer;
  body->transform().localPosition = t.chassisCenter;
  body->AddComponent<BoxCollider>()->size = t.chassisSize;
  auto* bodyMesh = body->AddComponent<MeshRenderer>();
  bodyMesh->mesh = Mesh::Box(t.chassisSize);

  // Static load per wheel sets the default spring and damper.
  float perWheel =
      std::max(1.0f, t.mass) / static_cast<float>(std::max<size_t>(1, t.wheels.size()));
  // If this is zero, the first wheel in the loop fills it in and the later wheels leave it alone:
  // one value serves the whole vehicle.
  float brake = t.maxBrakeTorque;
  std::vector<VehicleWheel> wheels;
  for (const WheelTemplate& wt : t.wheels) {
    GameObject* w = engine.CreateObject(wt.name, &root->transform());
    w->tag = t.tag;
    w->layer = t.layer;
    w->transform().localPosition = wt.position;
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = wt.radius;
    wc->suspensionDistance = wt.suspensionDistance;
    float travel = std::max(0.05f, wt.suspensionDistance);
    // At rest the spring carries the wheel's load at half travel. The 9000 kg truck has 2250 kg
    // per wheel and 0.3 m of travel: 2250 * 9.81 / 0.15 = 147150 N/m, and the damper comes to
    // about 12000 N·s/m. The 5 cm floor on travel avoids dividing by zero.
    float k = wt.spring > 0 ? wt.spring : perWheel * kGravity / (0.5f * travel);
    float c = wt.damper > 0 ? wt.damper : 2.0f * 0.33f * std::sqrt(k * perWheel);
    wc->suspensionSpring = {k, c};
    wc->forceAppPointDistance = wt.radius;
    // Torque is braking force times wheel radius: for the truck 0.7 * 9.81 * 2250 * 0.52, about
    // 8030 N·m.
    if (brake <= 0) brake = 0.7f * kGravity * perWheel * wt.radius;
    GameObject* mesh = engine.CreateObject(wt.name + "Mesh", &root->transform());
    mesh->layer = t.layer;
    // Drawn at rest under its suspension until a controller poses it (trailers have none).
    mesh->transform().localPosition = wt.position - Vec3{0, wt.suspensionDistance / 2, 0};
    auto* mr = mesh->AddComponent<MeshRenderer>();
    mr->mesh = WheelMesh(wt.radius, wt.width, wt.dual, wt.position.x);
    wheels.push_back(
        {Ref<WheelCollider>(wc), wt.steer, wt.power, wt.handbrake, Ref<GameObject>(mesh)});
  }
  if (t.hasEngine) {
    auto* vc = root->AddComponent<VehicleController>();
    vc->maxEngineTorque = t.maxEngineTorque;
    vc->idleRpm = t.idleRpm;
    vc->maxEngineRpm = t.maxEngineRpm;
    // An empty list leaves the controller's own default ratios in place.
    if (!t.gearRatios.empty()) vc->gearRatios = t.gearRatios;
    vc->reverseRatio = t.reverseRatio;
    vc->finalDrive = t.finalDrive;
    vc->maxBrakeTorque = brake;
    // Doubles the resolved brake value, not the template's, which may still be zero.
    vc->handbrakeTorque = t.handbrakeTorque > 0 ? t.handbrakeTorque : 2 * brake;
    vc->maxSteerAngle = t.maxSteerAngle;
    vc->maxspeed = t.maxspeed;
    vc->fuelTankCapacity = t.fuelTankCapacity;
    vc->fuelTank = t.fuelTankCapacity;
    vc->fuelConsumptionRate = t.fuelConsumptionRate;
    vc->camera = t.camera;
    // The list is moved out, so nothing after this may read it.
    vc->wheels = std::move(wheels);
  }
  engine.EndBatch();
  return root;
}

// Returns null, with nothing moved, when an object or its rigid body is missing.
ConfigurableJoint* CoupleTrailer(GameObject* tractor, const VehicleTemplate& tractorTemplate,
                                 GameObject* trailer, const VehicleTemplate& trailerTemplate) {
  if (!tractor || !trailer) return nullptr;
  auto* tractorBody = tractor->GetComponent<Rigidbody>();
  auto* trailerBody = trailer->GetComponent<Rigidbody>();
  if (!tractorBody || !trailerBody) return nullptr;
  Transform& tt = tractor->transform();
  Quat q = tt.rotation();
  Vec3 hitch = tt.TransformPoint(tractorTemplate.fifthWheel);
  trailer->transform().SetRotation(q);
  // The trailer has taken the tractor's rotation, so the kingpin offset is turned by the same q
  // before it is subtracted; the two coupling points then coincide.
  trailer->transform().SetPosition(hitch - q * trailerTemplate.kingpin);
  auto* joint = trailer->AddComponent<ConfigurableJoint>();
  joint->connectedBody = tractorBody;
  joint->anchor = trailerTemplate.kingpin;
  joint->axis = Vec3::up();              // turning: free
  joint->secondaryAxis = Vec3::right();  // pitch over crests and dips
  joint->angularX = JointMotion::Free;
  joint->angularY = JointMotion::Limited;
  joint->limitY = 20;
  joint->angularZ = JointMotion::Limited;  // roll
  joint->limitZ = 4;
  return joint;
}

}  // namespace estrada
