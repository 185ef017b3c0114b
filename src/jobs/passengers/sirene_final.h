#pragma once
// The end of a line on board: when the object tagged "Final" reaches this trigger, the stop bell
// sounds and the seated passengers give way to the ones getting off.
#include "platform/engine/object.h"
#include "platform/world/audio_source.h"

namespace estrada {

class SireneFinal : public Component {
 public:
  bool ToDentro = false;
  Ref<AudioSource> Sirene;
  Ref<GameObject> PersonagensPraDescer, PersonagensSentados, EmptyDasPortasTraseiras, TriggerFinal,
      PortaTraseiraAbre, PathPraDescer;
  Ref<GameObject> Passageiro1, Passageiro2, Passageiro3, Passageiro4, Passageiro5, Passageiro6,
      Passageiro7, Passageiro8, Passageiro9, Passageiro10, Passageiro11, Passageiro12,
      Passageiro13, Passageiro14, Passageiro15;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace estrada
