/*
 * Picks trailers by walking kCargasEmOrdem, so the object list and the body list follow the same
 * order and the same cut-off. Straightening works on the first list, freezing and releasing on the
 * second.
 */
#include "vehicles/teleporte.h"

#include "platform/physics/rigidbody.h"

namespace estrada {

namespace {

// The registry's trailer bodies on wheels, in the order the moves name them (kCargasEmOrdem's):
// every one, the first six or the first five.
int Quantas(Carretas which) {
  return which == Carretas::Todas ? 9 : which == Carretas::Seis ? 6 : 5;
}

template <class F>
void ParaCadaCarreta(Carretas which, F&& f) {
  // Only towed cargoes use up the count, and one with an empty slot in the registry still does, so
  // a list can come out shorter than this number.
  int left = Quantas(which);
  for (Carga c : kCargasEmOrdem)
    if (c.rebocada() && left-- > 0) f(c);
}

}  // namespace

std::vector<GameObject*> CarretasDe(const Truck_Manager& tm, Carretas which) {
  std::vector<GameObject*> out;
  ParaCadaCarreta(which, [&](Carga c) {
    if (GameObject* go = tm.Objeto(c).get()) out.push_back(go);
  });
  return out;
}

std::vector<Rigidbody*> CorposDe(const Truck_Manager& tm, Carretas which) {
  std::vector<Rigidbody*> out;
  if (tm.RBVeiculo) out.push_back(tm.RBVeiculo.get());
  ParaCadaCarreta(which, [&](Carga c) {
    // RBDe returns null only for cargoes that are not towed, which ParaCadaCarreta has already
    // left out.
    if (Rigidbody* rb = tm.RBDe(c)->get()) out.push_back(rb);
  });
  return out;
}

void EndireitaCarretas(Truck_Manager& tm, Carretas which) {
  for (GameObject* go : CarretasDe(tm, which)) go->transform().localRotation = tm.RotRestauraCarreta;
}

void CongelaCorpos(Truck_Manager& tm, Carretas which, bool kinematic) {
  for (Rigidbody* rb : CorposDe(tm, which)) rb->SetKinematic(kinematic);
}

Sequence ResetaKinematic(Ref<Truck_Manager> tm, Ref<GameObject> empty) {
  if (empty) empty->SetActive(true);
  co_await Wait(kSoltaCorpos);
  if (tm) CongelaCorpos(*tm, Carretas::Todas, false);
}

}  // namespace estrada
