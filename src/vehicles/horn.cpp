/*
 * Plays the horn and animates its button from pointer presses. A press starts the sound, the
 * shrinking and a repeating check; a release schedules a delayed stop, which also restores the
 * scale. The check restores the scale when the sound ends without that stop. The animations share
 * one coroutine name, so a new one replaces the one before.
 */
#include "vehicles/horn.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

namespace {
constexpr float kAtRest = 1e-10f;  // squared scale distance counted as "there"
}

void Horn::Start() {
  horn = &transform();
  // The rest scale is taken before any press; AwayFromRest and the return animation both measure
  // against it.
  initialHornScale = transform().localScale;
  if (auto* button = GetComponent<Selectable>()) {
    Ref<Horn> self = this;
    button->onPointerDown.AddListener([self] {
      if (self) self->OnPointerDown();
    });
    button->onPointerUp.AddListener([self] {
      if (self) self->OnPointerUp();
    });
  }
}

AudioSource* Horn::Buzina() const {
  return truckmanagerCode ? truckmanagerCode->Buzina.get() : nullptr;
}

bool Horn::AwayFromRest() const {
  Transform* t = horn ? horn.get() : &transform();
  return (t->localScale - initialHornScale).sqrMagnitude() >= kAtRest;
}

void Horn::OnPointerDown() {
  AudioSource* b = Buzina();
  // A press while the horn still sounds is ignored. Without an audio source the button still
  // animates, and the check brings it back.
  if (b && b->isPlaying()) return;
  StartHorn();
  StartCoroutine("CheckIfSoundFinished", CheckIfSoundFinished());
}

void Horn::OnPointerUp() {
  AudioSource* b = Buzina();
  // The flag keeps a second release from scheduling another stop while one is waiting.
  if (b && b->isPlaying() && !coroutineRunning)
    StartCoroutine("StopHornDelayed", StopHornDelayed());
}

void Horn::StartHorn() {
  if (AudioSource* b = Buzina()) b->Play();
  PlayHornAnimation();
}

void Horn::StopHorn() {
  if (AudioSource* b = Buzina(); b && b->isPlaying()) b->Stop();
  StopHornAnimation();
}

void Horn::PlayHornAnimation() {
  // Two running animations would both write localScale; the new one starts from whatever scale the
  // old one reached.
  StopCoroutine(animateHornCoroutine);
  StartCoroutine(animateHornCoroutine,
                 AnimateHorn({hornAnimationScale.x, hornAnimationScale.y, 1}));
}

void Horn::StopHornAnimation() {
  StopCoroutine(animateHornCoroutine);
  StartCoroutine(animateHornCoroutine, AnimateHorn({initialHornScale.x, initialHornScale.y, 1}));
}

Sequence Horn::StopHornDelayed() {
  coroutineRunning = true;
  co_await Wait(minHornDuration);
  StopHorn();
  coroutineRunning = false;
}

Sequence Horn::AnimateHorn(Vec3 target) {
  Transform* t = horn ? horn.get() : &transform();
  Vec3 start = t->localScale;
  float progress = 0;
  while ((t->localScale - target).sqrMagnitude() >= kAtRest) {
    progress += gameObject()->engine().time().deltaTime * animationSpeed;
    // Clamping makes the last step land on the target, which ends the loop. At speed 10 and 0.02 s
    // per frame, progress grows by 0.2 and the change takes five frames.
    progress = std::clamp(progress, 0.0f, 1.0f);
    t->localScale = Lerp(start, target, progress);
    co_await NextFrame();
  }
}

Sequence Horn::CheckIfSoundFinished() {
  co_await Wait(0.1);
  // If the scale is already back at rest nothing is left to restore, so the polling ends.
  if (!AwayFromRest()) co_return;
  AudioSource* b = Buzina();
  // Starts itself again while the sound plays, which amounts to a check every 0.1 s.
  if (b && b->isPlaying())
    StartCoroutine("CheckIfSoundFinished", CheckIfSoundFinished());
  else
    StopHornAnimation();
}

}  // namespace estrada
