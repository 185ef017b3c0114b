#pragma once
// A bus station's trigger: while the player's bus is inside, the cockpit offers the station's
// lines; its button opens the destination panel. Any networked vehicle that drives in or out
// is marked as a ghost from that point, the player's or not. One implementation, one named
// member per city.
#include "jobs/common/cockpit_trigger.h"
#include "jobs/passengers/linhas_passageiros.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Manager_Truck;

class EnterRodoviaria : public CockpitTrigger {
 public:
  explicit EnterRodoviaria(Cidade cidade);

  // The station's marker (IconeSantaClara ...), hidden when the destination panel opens.
  Ref<GameObject> IconeCidade;
  Ref<GameObject> PassageirosRodoviaria;  // the waiting passengers, hidden with it
  Ref<Truck_Manager> truckmanagerCode;

  Cidade cidade() const { return cidade_; }

  void Start() override;
  // The station comes back after a line: its waiting passengers with it.
  void OnEnable() override;

  // Opens the destination panel (the cockpit's "see passengers" button).
  void AceitouMostrarFretes();

  Button* BotaoCockpit() const;
  GameObject* PainelCockpit() const override;

 private:
  Cidade cidade_;
};

class EnterSaoCristovao : public EnterRodoviaria {
 public:
  EnterSaoCristovao() : EnterRodoviaria(Cidade::SaoCristovao) {}
};
class EnterSantaClara : public EnterRodoviaria {
 public:
  EnterSantaClara() : EnterRodoviaria(Cidade::SantaClara) {}
};
class EnterSerraDourada : public EnterRodoviaria {
 public:
  EnterSerraDourada() : EnterRodoviaria(Cidade::SerraDourada) {}
};
class EnterValeDasAguas : public EnterRodoviaria {
 public:
  EnterValeDasAguas() : EnterRodoviaria(Cidade::ValeDasAguas) {}
};

// The cockpit's per-city passenger objects.
Ref<Button>& VerPassageirosDe(Manager_Truck& cockpit, Cidade c);
Ref<GameObject>& PassageirosDisponiveisDe(Manager_Truck& cockpit, Cidade c);
Ref<GameObject>& TerminaPassageirosDe(Manager_Truck& cockpit, Cidade c);
Ref<Button>& BTNTerminaPassageirosDe(Manager_Truck& cockpit, Cidade c);
Ref<Button>& BTNADSTerminaPassageirosDe(Manager_Truck& cockpit, Cidade c);

// Adds the member of `cidade` to `go`.
EnterRodoviaria* AddEnterRodoviaria(GameObject* go, Cidade cidade);

}  // namespace estrada
