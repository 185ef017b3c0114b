#pragma once
// A delivery point: while the player's vehicle is inside, the cockpit shows the point's delivery
// panel and the job timer holds; either of its two buttons completes the delivery, paying the
// destination's amount or twice that. Completion unloads the vehicle, clears the route and the
// timer and unlocks the game. One implementation, one named member per point; the car
// dealership's also switches the GPS off.
#include <string>

#include "jobs/freight/fretes_tabela.h"
#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Button;
class Manager_Truck;

class TerminaFrete : public Component {
 public:
  explicit TerminaFrete(Destino destino) : destino_(destino) {}

  // Switched off on completion: the point object itself, so that the point goes with the job.
  Ref<GameObject> IconePonto;
  Ref<MeshRenderer> Icone, Icone2;  // the point's markers, off while the player is inside
  // The amounts the notice shows, currency and all, written as every money text is (MoneyText).
  std::string ValorFrete;           // on a normal delivery
  std::string ValorDobrado;         // on a doubled delivery
  bool ToDentro = false;            // run-time: the player is inside
  Ref<Truck_Manager> truckmanagerCode;

  Destino destino() const { return destino_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  void TerminouFrete();
  void TerminouFreteDobrado();

  GameObject* PainelCockpit() const;
  Button* BotaoNormal() const;
  Button* BotaoDobrado() const;

 private:
  void Completar(bool dobrado);
  Destino destino_;
  Ref<Button> normal_, dobrado_;
  int ligacaoNormal_ = 0, ligacaoDobrado_ = 0;
};

class TerminaGaragemMunicipal : public TerminaFrete {
 public:
  TerminaGaragemMunicipal() : TerminaFrete(Destino::Garagem) {}
};
class TerminaOficina : public TerminaFrete {
 public:
  TerminaOficina() : TerminaFrete(Destino::Oficina) {}
};
class TerminaEmpresa2 : public TerminaFrete {
 public:
  TerminaEmpresa2() : TerminaFrete(Destino::Empresa2) {}
};
class TerminaMercadinho : public TerminaFrete {
 public:
  TerminaMercadinho() : TerminaFrete(Destino::Mercadinho) {}
};
class TerminaHospital : public TerminaFrete {
 public:
  TerminaHospital() : TerminaFrete(Destino::Hospital) {}
};
class TerminaPorto : public TerminaFrete {
 public:
  TerminaPorto() : TerminaFrete(Destino::Porto) {}
};
class TerminaConcessionaria : public TerminaFrete {
 public:
  TerminaConcessionaria() : TerminaFrete(Destino::Concessionaria) {}
};
class TerminaFazenda : public TerminaFrete {
 public:
  TerminaFazenda() : TerminaFrete(Destino::Fazenda) {}
};
class TerminaCeasa : public TerminaFrete {
 public:
  TerminaCeasa() : TerminaFrete(Destino::Ceasa) {}
};
class TerminaObra : public TerminaFrete {
 public:
  TerminaObra() : TerminaFrete(Destino::Obra) {}
};
class TerminaPosto1 : public TerminaFrete {
 public:
  TerminaPosto1() : TerminaFrete(Destino::Posto) {}
};
class TerminaMercadao : public TerminaFrete {
 public:
  TerminaMercadao() : TerminaFrete(Destino::Mercado) {}
};

// The cockpit's doubled-pay button of a point.
Button* DobradoDe(Manager_Truck& cockpit, Destino destino);

// Adds the member of `destino` to `go`.
TerminaFrete* AddTerminaFrete(GameObject* go, Destino destino);

}  // namespace estrada
