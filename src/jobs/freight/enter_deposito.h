#pragma once
// A depot's trigger: while the player's vehicle is inside, the cockpit offers the depot's job
// board; its button opens the board. One implementation, one named member per depot; the
// produce market's also turns the invisibility on for bodies that are not the player's.
#include "jobs/freight/fretes_tabela.h"
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class Button;
class Manager_Truck;

class EnterDeposito : public Component {
 public:
  explicit EnterDeposito(Origem origem) : origem_(origem) {}

  // The depot's icon object, hidden when the board opens (IconePorto, IconeCeasa ...).
  Ref<GameObject> IconeDeposito;
  Ref<MeshRenderer> Icone, Icone2;  // the depot's markers, off while the player is inside
  bool ToDentro = false;            // run-time: the player is inside

  Origem origem() const { return origem_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Whether a body entering or leaving gets its invisibility switched: the player's always, any
  // other only at the produce market.
  bool TocaInvisibilidade(bool jogador) const {
    return jogador || Info(origem_).invisibilidadeParaTodos;
  }

  // Opens the depot's board (the cockpit's "see jobs" button).
  void AceitouMostrarFretes();

  // The cockpit's button and prompt of this depot.
  Button* BotaoCockpit() const;
  GameObject* AvisoCockpit() const;

 private:
  void Passou(Collider* other, bool entrou);
  Origem origem_;
  Ref<Button> ligado_;
  int ligacao_ = 0;
};

class EnterConcessionaria : public EnterDeposito {
 public:
  EnterConcessionaria() : EnterDeposito(Origem::Concessionaria) {}
};
class EnterEmpresa1 : public EnterDeposito {
 public:
  EnterEmpresa1() : EnterDeposito(Origem::Empresa1) {}
};
class EnterEmpresa2 : public EnterDeposito {
 public:
  EnterEmpresa2() : EnterDeposito(Origem::Empresa2) {}
};
class EnterEmpresa3 : public EnterDeposito {
 public:
  EnterEmpresa3() : EnterDeposito(Origem::Empresa3) {}
};
class EnterPorto : public EnterDeposito {
 public:
  EnterPorto() : EnterDeposito(Origem::Porto) {}
};
class EnterPatio : public EnterDeposito {
 public:
  EnterPatio() : EnterDeposito(Origem::Patio) {}
};
class EnterRefinaria : public EnterDeposito {
 public:
  EnterRefinaria() : EnterDeposito(Origem::Refinaria) {}
};
class EnterCeasa : public EnterDeposito {
 public:
  EnterCeasa() : EnterDeposito(Origem::Ceasa) {}
};
class EnterFazenda : public EnterDeposito {
 public:
  EnterFazenda() : EnterDeposito(Origem::Fazenda) {}
};

// The cockpit's "see jobs" button and prompt of a depot.
Ref<Button>& VerFretesDe(Manager_Truck& cockpit, Origem origem);
Ref<GameObject>& AvisoDe(Manager_Truck& cockpit, Origem origem);

// Adds the member of `origem` to `go`.
EnterDeposito* AddEnterDeposito(GameObject* go, Origem origem);

}  // namespace estrada
