/*
 * Looks up the player's vehicle registry and its kind, switches a vehicle's ghost marking, and
 * keeps button listeners removable. Ligar stores each button beside the id that AddListener
 * returned, and Soltar hands those ids back.
 */
#include "jobs/common/jobs_common.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/ui/widgets.h"
#include "vehicles/local_player.h"
#include "vehicles/truck_manager.h"

namespace estrada {

const Truck_Manager* Tipo(const Truck_Manager* tm) {
  if (!tm) return nullptr;
  return tm->Controlador ? tm->Controlador.get() : tm;
}

Truck_Manager* RegistroDoJogador(Engine& e) {
  if (auto* sistemas = e.FindObjectOfType<LocalPlayerDirectory>(true)) {
    if (sistemas->player)
      if (auto* tm = sistemas->player->gameObject()->GetComponent<Truck_Manager>()) return tm;
  }
  // An offline drive that no network session woke has no player in the directory.
  return Truck_Manager::instancia.get();
}

void Invisibilidade(Collider* outro, bool ligada) {
  if (!outro) return;
  if (auto* inv = outro->gameObject()->GetComponent<GhostTarget>()) inv->InvisibleCar(ligada);
}

void Ligacoes::Ligar(Button* b, std::function<void()> fn) {
  if (!b) return;
  ligadas_.emplace_back(b, b->onClick.AddListener(std::move(fn)));
}

// Removes only the listeners bound through this object; others on the same buttons stay. Clearing
// the list makes a second call harmless and lets Ligar start afresh.
void Ligacoes::Soltar() {
  for (auto& [botao, id] : ligadas_)
    if (botao) botao->onClick.RemoveListener(id);
  ligadas_.clear();
}

}  // namespace estrada
