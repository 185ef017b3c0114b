#pragma once
// A depot's trigger: while the player's vehicle is inside, the cockpit offers the depot's job
// board; its button opens the board. One implementation, one named member per depot; the
// produce market's also turns the invisibility on for bodies that are not the player's.
#include "jobs/common/cockpit_trigger.h"
#include "jobs/freight/fretes_tabela.h"

namespace estrada {

class Manager_Truck;

class EnterDeposito : public CockpitTrigger {
 public:
  explicit EnterDeposito(Origem origem);

  // The depot's icon object, hidden when the board opens (IconePorto, IconeCeasa ...).
  Ref<GameObject> IconeDeposito;

  Origem origem() const { return origem_; }

  void Start() override;

  // Opens the depot's board (the cockpit's "see jobs" button).
  void AceitouMostrarFretes();

  // The cockpit's button and prompt of this depot.
  Button* BotaoCockpit() const;
  GameObject* PainelCockpit() const override;

 private:
  Origem origem_;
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
