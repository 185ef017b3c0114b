/*
 * Turns the driver's inputs into motor torque, brake torque and steering angle on the wheel
 * colliders. Each physics step, FixedUpdate cleans the inputs, moves the steering, measures speed
 * and settles the direction before the gearbox picks a gear; engine speed, fuel use and torque
 * follow from that gear. The order matters, since each stage reads what the earlier ones left in
 * the shared state. Update runs per frame and only advances the indicator clock and poses the
 * drawn wheels.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {
// Share of the engine's torque that reaches the wheels.
constexpr float kDriveEfficiency = 0.9f;
constexpr float kMsToKmh = 3.6f;
constexpr float kLimiterBand = 3;  // km/h over which the limiter fades the drive out

// NaN and infinity both become 0, even where 0 lies outside the range; finite values are clamped.
float Clean(float v, float lo, float hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : 0;
}
// Lands exactly on the target once it is within one step, so it does not overshoot or jitter.
float MoveTowards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + std::copysign(step, to - from);
}
}  // namespace

VehicleSettings& VehicleSettings::Shared() {
  static VehicleSettings s;
  return s;
}

// Interpolates between the points: x = 0.4 lies halfway from 0.3 to 0.5 and gives 0.9. Negative
// and NaN inputs take the first value.
float VehicleController::TorqueCurve(float x) {
  // A diesel: strong low down, flat around the middle, falling towards the governor.
  static constexpr float kx[] = {0.0f, 0.3f, 0.5f, 0.75f, 1.0f};
  static constexpr float ky[] = {0.55f, 0.8f, 1.0f, 0.95f, 0.7f};
  if (!(x >= 0)) return ky[0];
  if (x > 1) return 0;  // governor
  for (int i = 1; i < 5; ++i)
    if (x <= kx[i]) return ky[i - 1] + (ky[i] - ky[i - 1]) * (x - kx[i - 1]) / (kx[i] - kx[i - 1]);
  return ky[4];
}

// Reverse chosen here holds until forward is chosen here: it turns off both automatic reversing
// and the pedal swap in FixedUpdate. Zero counts as forward.
void VehicleController::SetGearDirection(int direction) {
  direction_ = direction < 0 ? -1 : 1;
  gearFromButton_ = direction_ < 0;
  gear_ = 0;
}

void VehicleController::KillOrStartEngine() {
  if (engineRunning_)
    KillEngine();
  else
    StartEngine();
}
void VehicleController::KillEngine() {
  engineRunning_ = false;
}
void VehicleController::StartEngine() {
  // Written as a negation so that a NaN fuel level is refused too.
  if (!(fuelTank > 0)) return;
  engineRunning_ = true;
}

void VehicleController::UpdateSteer(float dt, float steerIn) {
  const VehicleSettings& s = settings ? *settings : VehicleSettings::Shared();
  switch (s.mobileController) {
    case MobileController::TouchScreen: {
      float target = std::clamp(
          steerIn + (steerRightHeld ? 1.0f : 0.0f) - (steerLeftHeld ? 1.0f : 0.0f), -1.0f, 1.0f);
      float rate = target != 0 ? s.UIButtonSensitivity : s.UIButtonGravity;
      // At the default 3 units per second, centre to full lock takes a third of a second; release
      // at 5 takes a fifth.
      steer_ = MoveTowards(steer_, target, std::max(0.0f, Clean(rate, 0, 1e6f)) * dt);
      break;
    }
    case MobileController::SteeringWheel:
      steer_ = steerIn;
      break;
    case MobileController::Gyro:
      // With sensitivity 2, a tilt of 0.3 steers 0.6 and full lock comes at 0.5. The steerIn
      // argument is ignored in this mode.
      steer_ = Clean(Clean(tiltInput, -1, 1) * Clean(s.gyroSensitivity, 0, 1e3f), -1, 1);
      break;
  }
}

void VehicleController::UpdateGearbox(float wheelRpm, float dt) {
  shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  int gears = static_cast<int>(gearRatios.size());
  if (gears == 0) return;
  // gearRatios is public and may have been shortened since the last step.
  gear_ = std::clamp(gear_, 0, gears - 1);
  if (direction_ < 0 || shiftTimer_ > 0) return;
  float rpm = std::fabs(wheelRpm) * gearRatios[gear_] * finalDrive;
  // With 2400 rpm maximum, it shifts up above 2040. Leaving first (5.0) at that point puts second
  // (3.2) near 1306, well above the 1080 where it would shift down again.
  if (rpm > 0.85f * maxEngineRpm && gear_ < gears - 1) {
    ++gear_;
    shiftTimer_ = shiftTime;
  } else if (gear_ > 0) {
    float lower = std::fabs(wheelRpm) * gearRatios[gear_ - 1] * finalDrive;
    // The lower gear must stay under 0.8 of maximum, below the 0.85 upshift point, or the two
    // shifts would chase each other.
    if (rpm < 0.45f * maxEngineRpm && lower < 0.8f * maxEngineRpm) {
      --gear_;
      shiftTimer_ = shiftTime;
    }
  }
}

void VehicleController::FixedUpdate() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) return;
  float dt = gameObject()->engine().time().fixedDeltaTime;
  float thr = Clean(throttleInput, 0, 1), brk = Clean(brakeInput, 0, 1);
  float hb = Clean(handbrakeInput, 0, 1);
  UpdateSteer(dt, Clean(steerInput, -1, 1));

  Vec3 v = rb->velocity();
  forwardSpeed_ = Dot(v, transform().forward());
  // The speedometer reads the wheels: motion along the road, not the body bouncing on its
  // springs (a vehicle settling after it is placed would otherwise read a few km/h).
  Vec3 up = transform().up();
  speed_ = (v - up * Dot(v, up)).magnitude() * kMsToKmh;
  if (!std::isfinite(speed_)) speed_ = forwardSpeed_ = 0;

  // Braking at a standstill backs up; the accelerator at a standstill goes forward again.
  if (autoReverse && !gearFromButton_) {
    // Speeds here are in m/s, so 0.5 is 1.8 km/h. Gear goes back to first on each change of
    // direction.
    if (direction_ > 0 && brk > 0.1f && thr < 0.05f && forwardSpeed_ < 0.5f) {
      direction_ = -1;
      gear_ = 0;
    } else if (direction_ < 0 && thr > 0.1f && forwardSpeed_ > -0.5f) {
      direction_ = 1;
      gear_ = 0;
    }
  }
  // In automatic reverse the pedals trade places: the brake drives backwards and the accelerator
  // brakes, until the vehicle is slow enough to go forward.
  bool swapped = direction_ < 0 && !gearFromButton_;
  float drive = swapped ? brk : thr;
  float brake = swapped ? thr : brk;

  // Driven wheels tell the engine how fast it turns.
  float wheelRpm = 0;
  int driven = 0;
  for (auto& w : wheels)
    if (w.power && w.collider) {
      wheelRpm += w.collider->rpm();
      ++driven;
    }
  if (driven > 0) wheelRpm /= static_cast<float>(driven);
  UpdateGearbox(wheelRpm, dt);
  float ratio = direction_ < 0
                    ? reverseRatio
                    : (gearRatios.empty() ? 1.0f : gearRatios[static_cast<size_t>(gear_)]);
  float geared = std::fabs(wheelRpm) * ratio * finalDrive;
  // Below idle the clutch slips and the engine holds its idle (or a launch) speed.
  float free = idleRpm + drive * (0.55f * maxEngineRpm - idleRpm);
  // At full pedal the free speed is 0.55 * 2400 = 1320 rpm, close to the torque peak, which gives
  // a strong launch.
  rpm_ = engineRunning_ ? std::max(geared, free) : 0;
  if (!std::isfinite(rpm_)) rpm_ = 0;

  if (engineRunning_) {
    float load = 0.3f + 0.7f * drive;
    // Idling at 700 of 2400 rpm burns 0.05 * 0.29 * 0.3, about 0.0044 litres per second, against
    // 0.05 flat out.
    float burn = std::max(0.0f, fuelConsumptionRate) * std::min(rpm_ / maxEngineRpm, 1.2f) * load;
    if (std::isfinite(burn)) fuelTank = std::max(0.0f, fuelTank - burn * dt);
    if (!(fuelTank > 0)) {
      // Cleared before the torque is worked out, so drive ends in this same step.
      engineRunning_ = false;
      Log::Info("Vehicle '" + name() + "' ran out of fuel");
    }
  }

  float torque = 0;
  if (engineRunning_ && drive > 0 && shiftTimer_ <= 0)
    torque = Clean(maxEngineTorque, 0, 1e7f) * TorqueCurve(rpm_ / maxEngineRpm) * drive;
  // The limiter: a limit at or below zero (or not a number) means no drive at all.
  float limit = direction_ > 0 ? maxspeed : std::min(maxspeed, reverseMaxSpeed);
  if (!(limit > 0))
    torque = 0;
  else
    torque *= std::clamp((limit - speed_) / kLimiterBand, 0.0f, 1.0f);
  float wheelTorque =
      torque * ratio * finalDrive * kDriveEfficiency * static_cast<float>(direction_);
  if (!std::isfinite(wheelTorque)) wheelTorque = 0;

  float steerScale = std::clamp(speed_ / std::max(1.0f, highSpeedSteerAngleAtSpeed), 0.0f, 1.0f);
  // At 50 km/h with the defaults: 35 + (8 - 35) * 0.5 = 21.5 degrees at full lock.
  float angle = steer_ * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * steerScale);
  for (auto& w : wheels) {
    WheelCollider* wc = w.collider.get();
    if (!wc) continue;
    // The total is split evenly over the driven wheels that still have a collider.
    wc->motorTorque = w.power && driven > 0 ? wheelTorque / static_cast<float>(driven) : 0;
    float b = brake * std::max(0.0f, maxBrakeTorque);
    // Adds to the pedal: with both full, 6000 + 12000 = 18000 N·m by default.
    if (w.handbrake) b += hb * std::max(0.0f, handbrakeTorque);
    wc->brakeTorque = b;
    wc->steerAngle = w.steer ? angle : 0;
  }
  // Uses the swapped value, so backing up on the brake pedal leaves the lamps off; the handbrake
  // does not light them either.
  brakeLights_ = brake > 0.05f;
}

void VehicleController::ToggleIndicator(Indicator which) {
  indicator_ = indicator_ == which ? Indicator::Off : which;
  // Restarting the clock makes the newly chosen lamp begin lit.
  indicatorClock_ = 0;
}

bool VehicleController::IndicatorLit(bool left) const {
  bool on = indicator_ == Indicator::Hazard ||
            indicator_ == (left ? Indicator::Left : Indicator::Right);
  // Lit for the first 0.4 s of each 0.8 s: at 1.0 s the remainder is 0.2 and the lamp is on, at
  // 1.3 s it is 0.5 and off.
  return on && std::fmod(indicatorClock_, kIndicatorPeriod) < kIndicatorPeriod / 2;
}

void VehicleController::Update() {
  if (indicator_ != Indicator::Off) indicatorClock_ += gameObject()->engine().time().deltaTime;
  for (auto& w : wheels) {
    if (!w.collider || !w.visual) continue;
    Vec3 p;
    Quat q;
    w.collider->GetWorldPose(p, q);
    w.visual->transform().SetPosition(p);
    w.visual->transform().SetRotation(q);
  }
}

}  // namespace estrada
