/*
 * Keeps one flag, ToDentro, from the trigger events, and lets Update redraw the panel and markers
 * from it every frame. Opening a board clears the flag by hand.
 */
#include "jobs/common/cockpit_trigger.h"

#include "platform/physics/collider.h"
#include "vehicles/manager_truck.h"

namespace estrada {

void CockpitTrigger::OnDestroy() {
  ligacoes_.Soltar();
}

void CockpitTrigger::Passou(Collider* other, bool entrou) {
  bool jogador = other->CompareTag("Player");
  if (jogador) ToDentro = entrou;
  // On leaving, `entrou` is false, so the result is renovaAoSair alone; on entering it is always
  // true.
  if (TocaInvisibilidade(jogador)) Invisibilidade(other, entrou || fantasma_.renovaAoSair);
}

void CockpitTrigger::OnTriggerEnter(Collider* other) {
  Passou(other, true);
}
void CockpitTrigger::OnTriggerExit(Collider* other) {
  Passou(other, false);
}

void CockpitTrigger::Update() {
  Mostra(PainelCockpit(), ToDentro);
  if (Icone) Icone->SetEnabled(!ToDentro);
  if (Icone2) Icone2->SetEnabled(!ToDentro);
}

void CockpitTrigger::AbrirQuadro(GameObject* quadro, GameObject* eventSystem, GameObject* icone) {
  // Without this the next Update would show the prompt again over the board.
  ToDentro = false;
  Mostra(quadro, true);
  Mostra(eventSystem, true);
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) Mostra(m->RCCCanvas, false);
  Mostra(PainelCockpit(), false);
  Mostra(icone, false);
}

}  // namespace estrada
