#pragma once
// Vehicles by data: a template describes a chassis, its wheels and its engine, and the builder
// makes a drivable object from it (chassis box collider, wheel colliders with drawn wheels,
// rigid body and controller). Semi-trailers are templates without an engine, coupled to a
// tractor at its fifth wheel.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/physics/joint.h"
#include "platform/vehicle/vehicle_controller.h"

namespace estrada {

struct WheelTemplate {
  std::string name;                 // object name, e.g. "WheelFL"
  Vec3 position;                    // suspension top in the vehicle's local space, metres
  float radius = 0.5f;              // metres
  float width = 0.3f;               // metres, drawn wheel only
  float suspensionDistance = 0.3f;  // metres
  float spring = 0;  // N/m; 0 = half the travel taken at rest under the vehicle's weight
  float damper = 0;  // N·s/m; 0 = a third of critical damping
  bool steer = false;
  bool power = false;
  bool handbrake = false;
  bool dual = false;  // drawn with a second tyre inboard (twin rear wheels); physics as one
};

struct VehicleTemplate {
  std::string name = "Vehicle";
  std::string tag = "Player";
  int layer = 0;
  float mass = 8000;                // kg
  Vec3 chassisSize{2.4f, 1.6f, 7};  // metres
  Vec3 chassisCenter{0, 1.5f, 0};   // metres, local
  Vec3 centerOfMass{0, 1.0f, 0};    // metres, local
  std::vector<WheelTemplate> wheels;
  bool hasEngine = true;         // false: a trailer
  float maxEngineTorque = 1500;  // N·m
  float idleRpm = 700, maxEngineRpm = 2400;
  std::vector<float> gearRatios{5.0f, 3.2f, 2.1f, 1.45f, 1.0f, 0.78f};
  float reverseRatio = 5.0f, finalDrive = 3.7f;
  float maxBrakeTorque = 0;           // N·m per wheel; 0 = about 0.7 g of braking
  float handbrakeTorque = 0;          // N·m per handbrake wheel; 0 = twice the brake
  float maxSteerAngle = 35;           // degrees
  float maxspeed = 110;               // km/h
  float fuelTankCapacity = 100;       // litres
  float fuelConsumptionRate = 0.05f;  // litres per second flat out
  Vec3 fifthWheel{};                  // tractor: coupling point, local
  Vec3 kingpin{};                     // trailer: coupling point, local
  ChaseCameraSettings camera;
};

// A two-axle rigid truck, a three-axle tractor, a three-axle semi-trailer: starting points
// that the vehicle catalogue adjusts.
VehicleTemplate RigidTruckTemplate();
VehicleTemplate TractorTemplate();
VehicleTemplate SemiTrailerTemplate();

// The drawn wheel: tyre, rim and hub along the local x axle, centred on the wheel; a dual
// wheel adds a second tyre inboard, on the side away from `side` (the wheel's x sign).
std::shared_ptr<const Mesh> WheelMesh(float radius, float width, bool dual = false, float side = 1);

// Builds the vehicle at a world pose. Returns the root object (tagged and layered as the
// template says); its children are "Body" (collider and mesh), the wheel colliders and their
// drawn wheels ("<wheel>Mesh").
GameObject* BuildVehicle(Engine& engine, const VehicleTemplate& t, Vec3 position,
                         Quat rotation = Quat::identity());

// Places the trailer so its kingpin sits on the tractor's fifth wheel and joins them: free
// about the vertical, a little pitch, almost no roll. Breaking the joint uncouples.
ConfigurableJoint* CoupleTrailer(GameObject* tractor, const VehicleTemplate& tractorTemplate,
                                 GameObject* trailer, const VehicleTemplate& trailerTemplate);

}  // namespace estrada
