#pragma once
// A city's arrival point for buses: while the player's bus is inside, the trip timer holds and
// the cockpit shows the arrival panel; either of its two buttons collects the fare (the city's,
// or twice that), restores the stations, resets the timer and plays the 31 s alighting scene.
// One implementation, one named member per city.
#include "jobs/common/delivery_point.h"
#include "jobs/passengers/linhas_passageiros.h"
#include "platform/engine/sequence.h"

namespace estrada {

class TerminaRodoviaria : public DeliveryPoint {
 public:
  explicit TerminaRodoviaria(Cidade cidade);

  // Switched off at the end of the alighting scene: the arrival point's own object, so that the
  // point closes with the line it ended.
  Ref<GameObject> IconeCidade;
  Ref<GameObject> Empty;

  Cidade cidade() const { return cidade_; }

  Sequence DescidaPassageiros();

  GameObject* PainelCockpit() const override;
  Button* BotaoNormal() const override;
  Button* BotaoDobrado() const override;

 protected:
  // Pays the fare, restores the stations and plays the 31 s alighting scene.
  void Terminar(bool dobrado) override;
  JobController* Controlador() const override;
  ExemploGPS* RotaDestino() const override;

 private:
  Cidade cidade_;
};

class TerminaSaoCristovao : public TerminaRodoviaria {
 public:
  TerminaSaoCristovao() : TerminaRodoviaria(Cidade::SaoCristovao) {}
};
class TerminaSantaClara : public TerminaRodoviaria {
 public:
  TerminaSantaClara() : TerminaRodoviaria(Cidade::SantaClara) {}
};
class TerminaSerraDourada : public TerminaRodoviaria {
 public:
  TerminaSerraDourada() : TerminaRodoviaria(Cidade::SerraDourada) {}
};
class TerminaValeDasAguas : public TerminaRodoviaria {
 public:
  TerminaValeDasAguas() : TerminaRodoviaria(Cidade::ValeDasAguas) {}
};

// Adds the member of `cidade` to `go`.
TerminaRodoviaria* AddTerminaRodoviaria(GameObject* go, Cidade cidade);

}  // namespace estrada
