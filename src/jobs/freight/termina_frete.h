#pragma once
// A delivery point: while the player's vehicle is inside, the cockpit shows the point's delivery
// panel and the job timer holds; either of its two buttons completes the delivery, paying the
// destination's amount or twice that. Completion unloads the vehicle, clears the route and the
// timer and unlocks the game. One implementation, one named member per point; the car
// dealership's also switches the GPS off.
#include "jobs/common/delivery_point.h"
#include "jobs/freight/fretes_tabela.h"

namespace estrada {

class Manager_Truck;

class TerminaFrete : public DeliveryPoint {
 public:
  explicit TerminaFrete(Destino destino);

  // Switched off on completion: the point object itself, so that the point goes with the job.
  Ref<GameObject> IconePonto;

  Destino destino() const { return destino_; }

  // Also takes the player's registry, which the freight hook-up does not write here.
  void Start() override;

  GameObject* PainelCockpit() const override;
  Button* BotaoNormal() const override;
  Button* BotaoDobrado() const override;

 protected:
  // Pays, unloads the vehicle and unlocks the game; the car dealership's also switches the GPS
  // off.
  void Terminar(bool dobrado) override;
  JobController* Controlador() const override;
  ExemploGPS* RotaDestino() const override;

 private:
  Destino destino_;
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
