#pragma once
// What the freight jobs and the bus lines both reach for: the player's vehicle and its kind, its
// ghost marking, and the listeners a job component binds on cockpit buttons it does not own.
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Collider;
class Engine;
class Truck_Manager;

// Switches a scene object when the scene has it.
inline void Mostra(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
inline void Mostra(const Ref<GameObject>& go, bool on) {
  Mostra(go.get(), on);
}

// The kind flags of a registry live on its Controlador (the registry itself when unset).
const Truck_Manager* Tipo(const Truck_Manager* tm);

// The local player's vehicle registry: the one under the system directory's player, else the
// registry created last.
Truck_Manager* RegistroDoJogador(Engine& e);

// The vehicle's invisibility, when the collider's object carries it.
void Invisibilidade(Collider* outro, bool ligada);

// Listeners bound on buttons of the cockpit or of a board: the buttons outlive the binder, so
// the binder takes its listeners off again (Soltar) when it goes.
class Ligacoes {
 public:
  void Ligar(Button* b, std::function<void()> fn);
  void Soltar();

 private:
  std::vector<std::pair<Ref<Button>, int>> ligadas_;
};

}  // namespace estrada
