#pragma once
// Passengers who walk along a list of waypoints: the boarding walker (Passageiro) from the
// platform to its seat, and the alighting walker (DesceBus) from its seat out of the door, with
// the door and voice events of its route. Both step through the waypoints the same way: a
// waypoint closer than 0.1 m counts as reached and the next one becomes the target; each frame
// the walker moves at most `velocidade` × frame time toward it.
#include <vector>

#include "platform/engine/object.h"
#include "platform/world/audio_source.h"

namespace estrada {

// The waypoint following both walkers share; the events of a new target are theirs.
class CaminhoPassageiro : public Component {
 public:
  std::vector<Ref<GameObject>> locais;  // the waypoints, walked in order
  int destinoInicial = 0;               // first target index
  float velocidade = 10;                // units per second
  bool comecarInvertido = false;        // start frozen
  bool reiniciarSequencia = false;      // back to waypoint 0 at the end instead of finishing
  int localAtual = 0;                   // run-time: the target index
  bool inverter = false;                // run-time: frozen while true

  void Update() override;

  static constexpr float kChegada = 0.1f;  // metres: a waypoint closer than this is reached

 protected:
  // localAtual from destinoInicial (0 when that is past the waypoints), inverter from
  // comecarInvertido.
  void Preparar();
  // The target index has just grown to `indice`.
  virtual void NovoAlvo(int indice) = 0;
  // The last waypoint is reached and the sequence does not restart.
  virtual void Terminou() = 0;
};

class Passageiro : public CaminhoPassageiro {
 public:
  std::vector<Vec3> Rotacoes;  // Euler degrees per waypoint, the local rotation on reaching it
  float ValorParaAparecerPersonagemSentado = -1;  // waypoint index that shows the seated model
  Ref<GameObject> PersonagemSentado;
  Ref<GameObject> PortaAberta, PortaFechada;  // door models: closed at the fourth waypoint
  bool Descendo = false;                       // an alighting passenger
  Vec3 startedPos{};                           // run-time: local pose before the first frame
  Quat startedRoot{};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void NovoAlvo(int indice) override;
  void Terminou() override;

 private:
  bool guardado_ = false;
};

class DesceBus : public CaminhoPassageiro {
 public:
  Ref<AudioSource> SoundPortaAberta, SoundPortaFecha, SomPassageiroAleatorio;
  Ref<GameObject> PortaParada, PortaAberta2, PortaAberta, PortaFechada;

  void Start() override;
  // Armed again on every enabling as well: the bus's alighting group is switched on once per
  // trip, and a walker that froze at the end of the last trip would never walk again.
  void OnEnable() override;

 protected:
  void NovoAlvo(int indice) override;
  void Terminou() override;

 private:
  // Where it sat when first switched on: every later trip starts from there again.
  bool guardado_ = false;
  Vec3 inicioPos_{};
  Quat inicioRot_{};
};

}  // namespace estrada
