/*
 * Switches the bus from riding to alighting when a collider tagged "Final" enters; other colliders
 * change nothing. Object references left unset are skipped.
 */
#include "jobs/passengers/sirene_final.h"

#include "platform/physics/collider.h"

namespace estrada {

void SireneFinal::OnTriggerEnter(Collider* other) {
  if (!other->CompareTag("Final")) return;
  auto mostra = [](const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  };
  ToDentro = true;
  if (Sirene) Sirene->Play();
  mostra(TriggerFinal, true);
  mostra(PersonagensPraDescer, true);
  mostra(PersonagensSentados, false);
  mostra(EmptyDasPortasTraseiras, true);
  mostra(PortaTraseiraAbre, false);
  mostra(PathPraDescer, true);
  using S = SireneFinal;
  // Pointers to members let one loop hide the fifteen separately named passenger fields.
  for (auto p : {&S::Passageiro1, &S::Passageiro2, &S::Passageiro3, &S::Passageiro4,
                 &S::Passageiro5, &S::Passageiro6, &S::Passageiro7, &S::Passageiro8,
                 &S::Passageiro9, &S::Passageiro10, &S::Passageiro11, &S::Passageiro12,
                 &S::Passageiro13, &S::Passageiro14, &S::Passageiro15})
    mostra(this->*p, false);
}

}  // namespace estrada
