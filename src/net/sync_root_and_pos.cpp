/*
 * Mirrors a vehicle's doors, bonnet and wheels from the owning client to the other players'
 * copies. After a wait, Comecar swaps the wheels for their pivots and only then starts two passes,
 * the slower InvokeCmd and the faster InvokeRoot. In both, the owner measures and sends numbered
 * commands, OnCmdSync files each vector under its number in a synchronised variable, and a copy
 * poses its parts from those variables. Between the owner's values a copy keeps its wheels rolling
 * by its own movement.
 */
#include "net/sync_root_and_pos.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {

float Wrap360(float a) {
  float w = std::fmod(a, 360.0f);
  if (w < 0) w += 360.0f;
  // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -0.000001 rounds to exactly
  // 360 when 360 is added, and is turned into 0 here to stay below 360.
  return w >= 360.0f ? 0.0f : w;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes the shorter way round: 359 and 1 differ by 2 degrees, not 358.
float AngleBetween(float a, float b) {
  const float d = Wrap360(a - b);
  return std::min(d, 360.0f - d);
}

void SetHeight(Transform* t, float y) {
  Vec3 p = t->localPosition;
  p.y = y;
  t->localPosition = p;
}

}  // namespace

Vec3 SyncRootAndPos::Angles(const Transform& t) {
  Vec3 e = t.localRotation.eulerAngles();
  return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

Ref<Transform> SyncRootAndPos::PivotOf(const Ref<Transform>& wheel, const Ref<Transform>& parent) {
  if (!wheel || !parent) return wheel;
  Transform* pivot = parent->Find("Pivot_" + wheel->gameObject()->name);
  if (!pivot) {
    Log::Warning("SyncRootAndPos: no pivot \"Pivot_" + wheel->gameObject()->name +
                 "\"; the wheel itself is posed");
    return wheel;
  }
  return Ref<Transform>(pivot);
}

void SyncRootAndPos::Start() {
  // Overrides the scene's value, so the owner sends the positions of the first four other wheels
  // and copies use them.
  TruckWithTwoChassis = true;
  StartCoroutine("Comecar", Comecar());
}

Sequence SyncRootAndPos::Comecar() {
  co_await Wait(kStartWait);
  RodaOne = PivotOf(RodaOne, Wheels);
  RodaTwo = PivotOf(RodaTwo, Wheels);
  for (Ref<Transform>& r : OtherRodas) r = PivotOf(r, Wheels);
  // Started after the swap, so that both passes work on the pivots; the first comes about 2 + 1 =
  // 3 s after Start.
  InvokeRepeating(
      "InvokeCmd", [this] { InvokeCmd(); }, kFirstPass, syncTime);
  InvokeRepeating(
      "InvokeRoot", [this] { InvokeRoot(); }, kFirstPass, kWheelsPeriod);
}

void SyncRootAndPos::InvokeCmd() {
  if (isOwned()) {
    if (!isClient()) return;
    if (PortaUm) CmdSync(1, Angles(*PortaUm));
    if (PortaDois) CmdSync(2, Angles(*PortaDois));
    CmdSyncCapo(CapoOpened && CapoOpened->activeSelf());
    // Travels with the slow pass and is sent every time, though it is InvokeRoot that applies it
    // on the copy.
    if (RodaOne) CmdSync(6, RodaOne->localPosition);
    return;
  }
  if (PortaUm) PortaUm->localRotation = Quat::Euler(DoorOne);
  if (PortaDois) PortaDois->localRotation = Quat::Euler(DoorTwo);
  // One flag drives both bonnet objects in opposite ways, so the open and the closed one are not
  // shown together.
  if (CapoOpened) CapoOpened->SetActive(CapoOpen);
  if (CapoClosed) CapoClosed->SetActive(!CapoOpen);
}

// The comparison is with the value last sent, not last measured, so slow changes add up: steering
// by 0.2 degrees a pass is sent on the third pass, at 0.6.
void SyncRootAndPos::SendIfMoved(int slot, int32_t number, Vec3 value, bool angles) {
  Sent& last = sent_[slot];
  const double now = gameObject()->engine().time().time;
  // A slot's first value always goes out. The small allowance keeps rounding in the clock from
  // putting a due resend off by a whole pass.
  bool moved = !last.any || now - last.at >= kResend - 1e-6;
  // The rolling angle x is left out; otherwise a wheel in motion would be sent on nearly every
  // pass.
  if (!moved && angles)
    moved = AngleBetween(value.y, last.value.y) >= kSteerStep ||
            AngleBetween(value.z, last.value.z) >= kSteerStep;
  if (!moved && !angles) moved = Distance(value, last.value) >= kHeightStep;
  if (!moved) return;
  CmdSync(number, value);
  last = {value, now, true};
}

void SyncRootAndPos::RollByMovement() {
  // A new rolling angle from the owner already holds the distance covered, so the copy's own share
  // starts again at zero instead of being counted twice.
  if (WhellOne.x != rollBase_) {
    rollBase_ = WhellOne.x;
    rolled_ = 0;
  }
  // A radius of zero would divide by zero below; such a copy adds no rolling of its own.
  if (wheelRadius <= 0) return;
  const Vec3 p = transform().position();
  if (hasLastPosition_) {
    const Vec3 step = p - lastPosition_;
    // A longer jump adds no roll, but its end is still kept as the start of the next step.
    if (step.magnitude() <= kMaxRollStep) {
      // The sign follows the direction, so reversing rolls the wheels back and sideways movement
      // adds nothing. One metre on a 0.5 m radius is 2 radians, about 114.6 degrees.
      const float metres = Dot(step, transform().forward());
      rolled_ = Wrap360(rolled_ + metres / wheelRadius * (180.0f / 3.14159265f));
    }
  }
  lastPosition_ = p;
  hasLastPosition_ = true;
}

void SyncRootAndPos::InvokeRoot() {
  const size_t n = OtherRodas.size();
  if (isOwned()) {
    if (!isClient()) return;
    if (RodaOne) SendIfMoved(0, 3, Angles(*RodaOne), true);
    if (RodaTwo) SendIfMoved(1, 4, Angles(*RodaTwo), true);
    if (!TruckWithTwoChassis) return;
    // Wheels 0 to 3 use slots 2 to 5 and these numbers, which OnCmdSync files as wheel1 to wheel4;
    // the copy's array below must keep the same order.
    const int32_t numbers[] = {10, 11, 12, 13};
    for (size_t k = 0; k < n && k < 4; ++k)
      if (OtherRodas[k])
        SendIfMoved(2 + static_cast<int>(k), numbers[k], OtherRodas[k]->localPosition, false);
    return;
  }
  // Must come before the angles are set, as it updates the rolled_ that they all add.
  RollByMovement();
  const float roll = WhellOne.x + rolled_;
  if (RodaOne) RodaOne->localRotation = Quat::Euler(roll, WhellOne.y, WhellOne.z);
  // Wheel two steers by its own values but shares rolled_, which restarts only when wheel one's
  // angle changes.
  if (RodaTwo) RodaTwo->localRotation = Quat::Euler(WhellTwo.x + rolled_, WhellTwo.y, WhellTwo.z);
  // The other wheels roll with front wheel one and never steer.
  const Quat rolling = Quat::Euler(roll, 0, 0);
  for (Ref<Transform>& r : OtherRodas)
    if (r) r->localRotation = rolling;
  if (RodaOne) RodaOne->localPosition = WheelsPositions;
  // Only the height is shared: x and z in WheelsPositions are wheel one's own place and would put
  // both wheels on one spot.
  if (RodaTwo) SetHeight(RodaTwo.get(), WheelsPositions.y);
  if (!TruckWithTwoChassis) {
    for (Ref<Transform>& r : OtherRodas)
      if (r) SetHeight(r.get(), WheelsPositions.y);
    return;
  }
  const Vec3* sent[] = {&wheel1, &wheel2, &wheel3, &wheel4};
  for (size_t k = 0; k < n && k < 4; ++k)
    if (OtherRodas[k]) OtherRodas[k]->localPosition = *sent[k];
  // Wheels past the fourth have no variable of their own: they ride at the fourth's height.
  if (n > 4 && OtherRodas[3])
    for (size_t k = 4; k < n && k < 6; ++k)
      if (OtherRodas[k]) SetHeight(OtherRodas[k].get(), OtherRodas[3]->localPosition.y);
}

void SyncRootAndPos::OnCmdSync(int32_t i, Vec3 r) {
  // Tested before the switch, so a NaN or infinite component reaches neither a synchronised
  // variable nor, through it, the copies' transforms.
  if (!Finite(r)) {
    Log::Warning("SyncRootAndPos: CmdSync " + std::to_string(i) + " from connection " +
                 std::to_string(commandSender()) + " dropped: not a finite vector");
    return;
  }
  // The numbers are those sent by InvokeCmd (1, 2, 6) and InvokeRoot (3, 4, 10 to 13); both sides
  // must change together.
  switch (i) {
    case 1:
      SetSyncVar<&SyncRootAndPos::DoorOne>(r);
      break;
    case 2:
      SetSyncVar<&SyncRootAndPos::DoorTwo>(r);
      break;
    case 3:
      SetSyncVar<&SyncRootAndPos::WhellOne>(r);
      break;
    case 4:
      SetSyncVar<&SyncRootAndPos::WhellTwo>(r);
      break;
    case 6:
      SetSyncVar<&SyncRootAndPos::WheelsPositions>(r);
      break;
    case 10:
      SetSyncVar<&SyncRootAndPos::wheel1>(r);
      break;
    case 11:
      SetSyncVar<&SyncRootAndPos::wheel2>(r);
      break;
    case 12:
      SetSyncVar<&SyncRootAndPos::wheel3>(r);
      break;
    case 13:
      SetSyncVar<&SyncRootAndPos::wheel4>(r);
      break;
    default:
      break;  // numbers outside the table change nothing
  }
}

void SyncRootAndPos::OnCmdSyncCapo(bool i) {
  SetSyncVar<&SyncRootAndPos::CapoOpen>(i);
}

}  // namespace estrada
