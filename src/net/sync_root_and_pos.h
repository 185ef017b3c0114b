#pragma once
// What other players see of a vehicle's moving parts: the two cab doors, the bonnet, the front
// wheels' steering and rolling, the other wheels' rolling and every wheel's suspension height.
// The owning client measures its vehicle on two timers and sends commands; the server keeps ten
// synchronised variables; every copy not owned here poses its parts from them on the same timers.
//
// State record: initial form = DoorOne, DoorTwo, WhellOne, WhellTwo, WheelsPositions (vector3
// each), CapoOpen (bool), wheel1 ... wheel4 (vector3 each); delta form = dirty mask, then each
// variable whose bit (0 ... 9, in that order) is set.
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/netlayer/network_behaviour.h"

namespace estrada {

class SyncRootAndPos : public SyncBehaviour<SyncRootAndPos> {
 public:
  // Scene data.
  float syncTime = 1.0f;  // seconds between doors-and-bonnet passes
  Ref<Transform> PortaUm, PortaDois;
  Ref<Transform> RodaOne, RodaTwo;  // the front wheels; their pivots after the start
  Ref<Transform> Wheels;            // where the pivots "Pivot_" + wheel name are found
  std::vector<Ref<Transform>> OtherRodas;
  Ref<GameObject> CapoOpened, CapoClosed;
  bool TruckWithTwoChassis = false;
  // The front wheels' radius, metres: copies roll their wheels by their own movement between
  // the owner's values (0 = they take the owner's rolling only).
  float wheelRadius = 0;

  // Synchronised, written on the server by the commands only.
  Vec3 DoorOne{}, DoorTwo{}, WhellOne{}, WhellTwo{}, WheelsPositions{};
  bool CapoOpen = false;
  Vec3 wheel1{}, wheel2{}, wheel3{}, wheel4{};

  using Sync = SyncTable<SyncRootAndPos, &SyncRootAndPos::DoorOne, &SyncRootAndPos::DoorTwo,
                         &SyncRootAndPos::WhellOne, &SyncRootAndPos::WhellTwo,
                         &SyncRootAndPos::WheelsPositions, &SyncRootAndPos::CapoOpen,
                         &SyncRootAndPos::wheel1, &SyncRootAndPos::wheel2, &SyncRootAndPos::wheel3,
                         &SyncRootAndPos::wheel4>;

  Command<int32_t, Vec3> CmdSync{this, "CmdSync", &SyncRootAndPos::OnCmdSync};
  Command<bool> CmdSyncCapo{this, "CmdSyncCapo", &SyncRootAndPos::OnCmdSyncCapo};

  static constexpr double kStartWait = 2.0;  // seconds before the pivots are looked up
  static constexpr float kFirstPass = 1.0f;  // seconds from then to each timer's first pass
  static constexpr float kWheelsPeriod = 0.1f;
  // The owner sends a wheel's value again only once it has moved this far from the one last
  // sent (steering in degrees, suspension in metres: the rolling angle is left to the copies'
  // own movement), or kResend seconds after the last send.
  static constexpr float kSteerStep = 0.5f;
  static constexpr float kHeightStep = 0.005f;
  static constexpr double kResend = 1.0;
  // A copy that moved farther than this between two passes was placed, not driven: no roll.
  static constexpr float kMaxRollStep = 10.0f;

  // Other players see the wheels of a vehicle near them every pass, farther ones less often,
  // and none past a few hundred metres, where they cannot be made out; the doors and the bonnet
  // reach every client as any other state does.
  std::span<const StateTier> stateTiers() const override { return kTiers; }
  SyncMask tieredBits() const override {
    return Bit<&SyncRootAndPos::WhellOne>() | Bit<&SyncRootAndPos::WhellTwo>() |
           Bit<&SyncRootAndPos::WheelsPositions>() | Bit<&SyncRootAndPos::wheel1>() |
           Bit<&SyncRootAndPos::wheel2>() | Bit<&SyncRootAndPos::wheel3>() |
           Bit<&SyncRootAndPos::wheel4>();
  }
  static constexpr StateTier kTiers[] = {{30, 0}, {100, 0.5f}, {250, 2}};

  void Start() override;
  // The doors and bonnet pass, every syncTime seconds.
  void InvokeCmd();
  // The wheels pass, ten times a second.
  void InvokeRoot();

  // Local Euler angles in degrees, each brought into [0, 360).
  static Vec3 Angles(const Transform& t);
  // The pivot that stands for `wheel` under `parent`, or the wheel itself when there is none.
  static Ref<Transform> PivotOf(const Ref<Transform>& wheel, const Ref<Transform>& parent);

 private:
  Sequence Comecar();
  void OnCmdSync(int32_t i, Vec3 r);
  void OnCmdSyncCapo(bool i);
  // Owner: sends CmdSync `number` with `value` when it differs enough from what was sent last.
  void SendIfMoved(int slot, int32_t number, Vec3 value, bool angles);
  // Copy: the rolling added by the copy's own movement since the owner's last rolling angle.
  void RollByMovement();

  struct Sent {
    Vec3 value{};
    double at = 0;
    bool any = false;
  };
  Sent sent_[6];        // CmdSync 3, 4, 10, 11, 12, 13
  float rollBase_ = 0;  // the owner's rolling angle the copy last started from
  float rolled_ = 0;    // degrees rolled since, by the copy's own movement
  Vec3 lastPosition_{};
  bool hasLastPosition_ = false;
};

}  // namespace estrada
