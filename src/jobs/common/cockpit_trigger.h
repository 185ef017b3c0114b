#pragma once
// A place the player drives into: a trigger volume that knows while the player's vehicle is
// inside (ToDentro), shows one cockpit panel or prompt for that time and hides the place's two
// markers. Depots, bus stations, delivery points and arrival points are all one of these; they
// differ in their panel, their buttons, and which bodies driving through get their ghost
// marking switched.
#include "jobs/common/jobs_common.h"
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class CockpitTrigger : public Component {
 public:
  Ref<MeshRenderer> Icone, Icone2;  // the place's markers, off while the player is inside
  bool ToDentro = false;            // run-time: the player is inside

  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // The cockpit panel or prompt shown while the player is inside.
  virtual GameObject* PainelCockpit() const = 0;

  // Whether a body entering or leaving gets its invisibility switched: the player's always, any
  // other only where the place says so.
  bool TocaInvisibilidade(bool jogador) const { return jogador || fantasma_.qualquerCorpo; }

 protected:
  struct Fantasma {
    bool qualquerCorpo;  // not only the player's vehicle
    bool renovaAoSair;   // leaving marks the vehicle as a ghost again instead of clearing it
  };
  explicit CockpitTrigger(Fantasma fantasma) : fantasma_(fantasma) {}

  // The place's button (a depot's or a station's): the board opens in place of the prompt and
  // the driving controls, the place's icon goes, and the player counts as outside until the
  // next entry, so the prompt does not come back while the vehicle stays.
  void AbrirQuadro(GameObject* quadro, GameObject* eventSystem, GameObject* icone);

  Ligacoes ligacoes_;  // the cockpit buttons this place bound in Start

 private:
  void Passou(Collider* other, bool entrou);
  Fantasma fantasma_;
};

}  // namespace estrada
