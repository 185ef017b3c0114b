#include "net/onibus_sync_passengers.h"

namespace estrada {

void OnibusSyncPassengers::Start() {
  InvokeRepeating(
      "Sincronizar", [this] { Sincronizar(); }, kPeriod, kPeriod);
}

void OnibusSyncPassengers::Sincronizar() {
  if (isOwned()) {
    if (isClient() && !Passageiros.empty() && Passageiros[0])
      CmdSyncOline(Passageiros[0]->activeSelf());
    return;
  }
  for (auto& p : Passageiros)
    if (p) p->SetActive(activePassageiros);
}

void OnibusSyncPassengers::OnSyncChanged(SyncMask, bool initial) {
  if (initial || isOwned()) return;  // a joining copy waits for its first pass, as before
  for (auto& p : Passageiros)
    if (p) p->SetActive(activePassageiros);
}

void OnibusSyncPassengers::OnSyncOline(bool atv) {
  SetSyncVar<&OnibusSyncPassengers::activePassageiros>(atv);
  // The server's own copy is the host player's view of another player's bus.
  if (!isOwned())
    for (auto& p : Passageiros)
      if (p) p->SetActive(activePassageiros);
}

}  // namespace estrada
