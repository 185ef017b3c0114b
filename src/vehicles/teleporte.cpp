#include "vehicles/teleporte.h"

#include "platform/physics/rigidbody.h"

namespace estrada {

namespace {

using TM = Truck_Manager;
// The registry's trailer bodies in the order the moves name them.
constexpr Ref<GameObject> TM::*kCarretas[] = {
    &TM::CargaContainer, &TM::CargaCegonha, &TM::CargaCombustivel, &TM::CargaSilo,
    &TM::CargaCacamba,   &TM::CargaCacamba2, &TM::CargaPrancha,    &TM::CargaVerduras,
    &TM::CargaPallets};
constexpr Ref<Rigidbody> TM::*kCorpos[] = {
    &TM::RBCargaContainer, &TM::RBCargaCegonha, &TM::RBCargaCombustivel,
    &TM::RBCargaSilo,      &TM::RBCargaCacamba, &TM::RBCargaCacamba2,
    &TM::RBCargaPrancha,   &TM::RBCargaVerduras, &TM::RBCargaPallets};

int Quantas(Carretas which) {
  return which == Carretas::Todas ? 9 : which == Carretas::Seis ? 6 : 5;
}

}  // namespace

std::vector<GameObject*> CarretasDe(const Truck_Manager& tm, Carretas which) {
  std::vector<GameObject*> out;
  for (int i = 0; i < Quantas(which); ++i)
    if (GameObject* go = (tm.*kCarretas[i]).get()) out.push_back(go);
  return out;
}

std::vector<Rigidbody*> CorposDe(const Truck_Manager& tm, Carretas which) {
  std::vector<Rigidbody*> out;
  if (tm.RBVeiculo) out.push_back(tm.RBVeiculo.get());
  for (int i = 0; i < Quantas(which); ++i)
    if (Rigidbody* rb = (tm.*kCorpos[i]).get()) out.push_back(rb);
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
