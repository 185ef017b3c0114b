#pragma once
// The horn button: sounds the vehicle's horn while held, for at least a short moment after a
// tap, and shrinks while pressed.
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Horn : public Component {
 public:
  float minHornDuration = 0.05f;  // seconds the horn keeps sounding after release
  bool coroutineRunning = false;  // a delayed stop is pending
  Ref<Truck_Manager> truckmanagerCode;
  Vec2 hornAnimationScale{0.9f, 0.9f};
  float animationSpeed = 10;  // progress per second: a change takes 0.1 s
  Ref<Transform> horn;
  Vec3 initialHornScale{1, 1, 1};
  // The running scale animation; it is the only sequence of that name.
  static constexpr const char* animateHornCoroutine = "AnimateHorn";

  void Start() override;

  void OnPointerDown();
  void OnPointerUp();
  void StartHorn();
  void StopHorn();
  void PlayHornAnimation();
  void StopHornAnimation();

  Sequence StopHornDelayed();
  Sequence AnimateHorn(Vec3 target);
  Sequence CheckIfSoundFinished();

 private:
  AudioSource* Buzina() const;
  bool AwayFromRest() const;
};

}  // namespace estrada
