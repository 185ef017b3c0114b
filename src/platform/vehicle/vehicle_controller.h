#pragma once
// The vehicle controller: pedals, steering and gear in; engine, automatic gearbox, brakes, fuel
// and speed limiter out to the wheel colliders of its body. Also holds what the chase camera and
// the dashboard read (camera distances, gear direction, lamps).
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace estrada {

// How the player steers on a phone.
enum class MobileController { TouchScreen, SteeringWheel, Gyro };

// The controls settings object shared by every vehicle (the pause screen edits it).
struct VehicleSettings {
  MobileController mobileController = MobileController::TouchScreen;
  float UIButtonSensitivity = 3;  // steer units per second towards a held arrow
  float UIButtonGravity = 5;      // steer units per second back to centre on release
  float gyroSensitivity = 2;      // steer per unit of sideways tilt

  static VehicleSettings& Shared();
};

// Plain data for the chase camera and the HUD's distance slider.
struct ChaseCameraSettings {
  float distance = 8;        // metres behind the vehicle
  float height = 2.5f;       // metres above it
  float minimumFOV = 55;     // degrees at standstill
  float maximumFOV = 70;     // degrees at high speed
  bool wheelCamera = false;  // the buses' low camera by the front wheel is offered
  Vec3 cabEye{-0.6f, 2.4f, 2.5f};     // the driver's eyes, vehicle space, metres
  float cabPitch = 0;                 // degrees the cab view looks down from the vehicle's level
  uint32_t cabHiddenLayers = 0;       // render layers the cab view leaves out (the driver's own)
  Vec3 wheelEye{1.6f, 0.7f, 3.0f};    // the low camera by the front wheel, vehicle space
};

// The indicators' switch: one side, both (hazard) or none.
enum class Indicator { Off, Left, Right, Hazard };

struct VehicleWheel {
  Ref<WheelCollider> collider;
  bool steer = false;
  bool power = false;
  bool handbrake = false;
  Ref<GameObject> visual;  // drawn wheel, posed from the collider every frame
};

class VehicleController : public Component {
 public:
  // --- input, set every frame by the HUD, keyboard or console ---
  float throttleInput = 0;   // 0..1
  float brakeInput = 0;      // 0..1
  float steerInput = 0;      // -1 (left) .. 1 (right): steering wheel widget, keyboard, console
  float handbrakeInput = 0;  // 0..1
  bool steerLeftHeld = false, steerRightHeld = false;  // touch arrows
  float tiltInput = 0;                                 // sideways tilt of the phone, -1..1

  // --- setup (from the vehicle's template) ---
  float maxEngineTorque = 1500;  // N·m at the torque peak
  float idleRpm = 700;
  float maxEngineRpm = 2400;
  std::vector<float> gearRatios{5.0f, 3.2f, 2.1f, 1.45f, 1.0f, 0.78f};
  float reverseRatio = 5.0f;
  float finalDrive = 3.7f;
  float shiftTime = 0.4f;                  // seconds without drive while a gear changes
  float maxBrakeTorque = 6000;             // N·m per wheel at full pedal
  float handbrakeTorque = 12000;           // N·m per handbrake wheel
  float maxSteerAngle = 35;                // degrees at standstill
  float highSpeedSteerAngle = 8;           // degrees at highSpeedSteerAngleAtSpeed
  float highSpeedSteerAngleAtSpeed = 100;  // km/h
  float maxspeed = 110;                    // km/h; at or below zero the engine does not drive
  float reverseMaxSpeed = 25;              // km/h
  float fuelTankCapacity = 100;            // litres
  float fuelTank = 100;                    // litres now; may be set above the capacity
  float fuelConsumptionRate = 0.05f;       // litres per second at full throttle and maximum rpm
  bool autoReverse = true;                 // braking at a standstill selects reverse
  std::vector<VehicleWheel> wheels;
  VehicleSettings* settings = &VehicleSettings::Shared();
  ChaseCameraSettings camera;

  // --- state ---
  float speed() const { return speed_; }                // km/h, unsigned
  float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative backwards
  float engineRPM() const { return rpm_; }
  int currentGear() const { return gear_; }  // 0 = first; in reverse this is 0 too
  // The dashboard gear button: 1 forward, -1 reverse.
  int gearDirection() const { return direction_; }
  void SetGearDirection(int direction);
  float steer() const { return steer_; }  // the steering actually applied, -1..1
  bool engineRunning() const { return engineRunning_; }
  bool brakeLightsOn() const { return brakeLights_; }
  bool reverseLightsOn() const { return direction_ < 0; }

  // --- lamps the driver switches ---
  bool headlightsOn = false;
  void ToggleHeadlights() { headlightsOn = !headlightsOn; }
  Indicator indicator() const { return indicator_; }
  // The stalk: a side (or the hazard) on, or off again when it is pressed a second time.
  void ToggleIndicator(Indicator which);
  // Whether a side's lamp is lit now: indicators blink at kIndicatorPeriod, lit first.
  bool IndicatorLit(bool left) const;
  static constexpr float kIndicatorPeriod = 0.8f;  // seconds per on-off cycle

  void KillOrStartEngine();
  void KillEngine();
  void StartEngine();  // refused with an empty tank

  void FixedUpdate() override;
  void Update() override;

  // Engine torque share (0..1) at a fraction of the maximum rpm.
  static float TorqueCurve(float rpmFraction);

 private:
  void UpdateSteer(float dt, float steerIn);
  void UpdateGearbox(float wheelRpm, float dt);

  float speed_ = 0, forwardSpeed_ = 0, rpm_ = 0, steer_ = 0;
  int gear_ = 0;
  int direction_ = 1;
  bool gearFromButton_ = false;
  float shiftTimer_ = 0;
  bool engineRunning_ = true;
  bool brakeLights_ = false;
  Indicator indicator_ = Indicator::Off;
  float indicatorClock_ = 0;  // seconds since the indicator was switched on
};

}  // namespace estrada
