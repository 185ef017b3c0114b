#pragma once
// A bus station's trigger: while the player's bus is inside, the cockpit offers the station's
// lines; its button opens the destination panel. Any networked vehicle that drives in or out
// is marked as a ghost from that point, the player's or not. One implementation, one named
// member per city.
#include "jobs/passengers/linhas_passageiros.h"
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Button;
class Manager_Truck;

class EnterRodoviaria : public Component {
 public:
  explicit EnterRodoviaria(Cidade cidade) : cidade_(cidade) {}

  // The station's marker (IconeSantaClara ...), hidden when the destination panel opens.
  Ref<GameObject> IconeCidade;
  Ref<GameObject> PassageirosRodoviaria;  // the waiting passengers, hidden with it
  Ref<MeshRenderer> Icone, Icone2;        // the station's markers, off while the player is inside
  bool ToDentro = false;                  // run-time: the player is inside
  Ref<Truck_Manager> truckmanagerCode;

  Cidade cidade() const { return cidade_; }

  void Start() override;
  // The station comes back after a line: its waiting passengers with it.
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Opens the destination panel (the cockpit's "see passengers" button).
  void AceitouMostrarFretes();

  Button* BotaoCockpit() const;
  GameObject* PainelCockpit() const;

 private:
  void Passou(Collider* other, bool entrou);
  Cidade cidade_;
  Ref<Button> ligado_;
  int ligacao_ = 0;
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
