#pragma once
// Mirrors whether a bus shows its passengers: every 10 s the owner reports whether its first
// passenger figure is shown, and every other copy shows or hides all of them to match. Other
// copies also match as soon as a new value arrives: with only their own 10 s pass, two unaligned
// clocks would leave the figures wrong for up to 20 s, not the 10 s the owner's period promises.
//
// State record: initial form = activePassageiros (bool); delta form = dirty mask, then
// activePassageiros when bit 0 is set.
#include <vector>

#include "platform/engine/object.h"
#include "platform/netlayer/network_behaviour.h"

namespace estrada {

class OnibusSyncPassengers : public SyncBehaviour<OnibusSyncPassengers> {
 public:
  static constexpr float kPeriod = 10.0f;  // seconds, also the first delay

  bool activePassageiros = false;
  std::vector<Ref<GameObject>> Passageiros;  // the bus's passenger figures; at least one

  using Sync = SyncTable<OnibusSyncPassengers, &OnibusSyncPassengers::activePassageiros>;

  Command<bool> CmdSyncOline{this, "CmdSyncOline", &OnibusSyncPassengers::OnSyncOline};

  void Start() override;
  void Sincronizar();
  void OnSyncChanged(SyncMask changed, bool initial) override;

 private:
  void OnSyncOline(bool atv);
};

}  // namespace estrada
