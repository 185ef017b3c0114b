#pragma once
// A city's arrival point for buses: while the player's bus is inside, the trip timer holds and
// the cockpit shows the arrival panel; either of its two buttons collects the fare (the city's,
// or twice that), restores the stations, resets the timer and plays the 31 s alighting scene.
// One implementation, one named member per city.
#include <string>

#include "jobs/passengers/linhas_passageiros.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Button;

class TerminaRodoviaria : public Component {
 public:
  explicit TerminaRodoviaria(Cidade cidade) : cidade_(cidade) {}

  // Switched off at the end of the alighting scene: the arrival point's own object, so that the
  // point closes with the line it ended.
  Ref<GameObject> IconeCidade;
  Ref<MeshRenderer> Icone, Icone2;  // the point's markers, off while the player is inside
  Ref<GameObject> Empty;
  // The amounts the notice shows, currency and all, written as every money text is (MoneyText).
  std::string ValorFrete;    // on a normal collection
  std::string ValorDobrado;  // on a doubled one
  bool ToDentro = false;     // run-time: the player is inside
  Ref<Truck_Manager> truckmanagerCode;

  Cidade cidade() const { return cidade_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  void TerminouFrete();
  void TerminouFreteDobrado();
  Sequence DescidaPassageiros();

  // Reais a collection here adds: fixed per city, whatever the origin and the trip time.
  float Tarifa(bool dobrado) const;

  GameObject* PainelCockpit() const;

 private:
  void Receber(bool dobrado);
  void Passou(Collider* other, bool entrou);
  Cidade cidade_;
  Ref<Button> normal_, dobrado_;
  int ligacaoNormal_ = 0, ligacaoDobrado_ = 0;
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
