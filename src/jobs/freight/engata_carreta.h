#pragma once
// A trailer's pick-up point: a trigger beside a free-standing trailer that a job left at the
// depot. While the player's vehicle is inside, the cockpit shows the hitch button; pressing it
// hides the standing trailer and shows the matching semi-trailer built into the vehicle. There
// is no physical coupling. One implementation, one named member per trailer kind; the produce
// trailer's button is the cockpit's EngataVerdura.
#include "jobs/freight/fretes_tabela.h"
#include "platform/engine/object.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Button;

class EngataCarreta : public Component {
 public:
  explicit EngataCarreta(estrada::Carreta carreta) : carreta_(carreta) {}

  bool ToDentro = false;    // run-time: the player is inside the pick-up point
  Ref<GameObject> Carreta;  // the free-standing trailer this point belongs to
  Ref<Truck_Manager> truckmanagerCode;

  estrada::Carreta carreta() const { return carreta_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Hitches the trailer.
  void AtivaContainer();

  Button* BotaoCockpit() const;
  // The vehicle's own semi-trailer of this kind.
  GameObject* CarretaDoVeiculo() const;

 private:
  estrada::Carreta carreta_;
  Ref<Button> ligado_;
  int ligacao_ = 0;
  bool mostrou_ = false;  // this copy put the shared button on screen
};

class EngataCacamba : public EngataCarreta {
 public:
  EngataCacamba() : EngataCarreta(estrada::Carreta::Cacamba) {}
};
class EngataCegonha : public EngataCarreta {
 public:
  EngataCegonha() : EngataCarreta(estrada::Carreta::Cegonha) {}
};
class EngataCombustivel : public EngataCarreta {
 public:
  EngataCombustivel() : EngataCarreta(estrada::Carreta::Combustivel) {}
};
class EngataContainer : public EngataCarreta {
 public:
  EngataContainer() : EngataCarreta(estrada::Carreta::Container) {}
};
class EngataPallets : public EngataCarreta {
 public:
  EngataPallets() : EngataCarreta(estrada::Carreta::Pallets) {}
};
class EngataPrancha : public EngataCarreta {
 public:
  EngataPrancha() : EngataCarreta(estrada::Carreta::Prancha) {}
};
class EngataSilo : public EngataCarreta {
 public:
  EngataSilo() : EngataCarreta(estrada::Carreta::Silo) {}
};
class EngataVerduras : public EngataCarreta {
 public:
  EngataVerduras() : EngataCarreta(estrada::Carreta::Verdura) {}
};

// Adds the member of `carreta` to `go`.
EngataCarreta* AddEngataCarreta(GameObject* go, Carreta carreta);

}  // namespace estrada
