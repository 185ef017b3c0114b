#pragma once
// The prize wheel: one spin sets the wheel to a random whole angle and gives it a push; the 2D
// physics slows it down; a tick sounds whenever the sector under the pointer changes, and when
// the wheel stops, that sector's prize goes into the wallet once and the result is shown with
// the way back to the menu. The prizes and their order on the wheel are scene data.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/widgets.h"
#include "platform/world/audio_source.h"

namespace estrada {

class Jogador;

class Roleta : public Component {
 public:
  static constexpr float kArrastoAngular = 0.5f;  // 1/s
  static constexpr float kTorque = 500;            // N·m, the push of a spin

  int numeroItensRoleta = 8;
  std::vector<int> premios;  // reais per sector, index 0 first
  int resultadoFinal = 0;    // run-time: the sector under the pointer
  Ref<Text> textoResultado;
  Ref<Text> textoDinheiro;  // not written by the wheel
  Ref<GameObject> girarRoletaBtn;
  Ref<GameObject> VaiproMenu;
  Ref<AudioSource> Ganhoumoney;
  int resultadoTemporario = 0;
  Ref<Rigidbody2D> rb;
  Ref<RectTransform> rt;
  Ref<AudioSource> som;  // the tick
  float angulomax = 0;   // sector width, degrees
  Ref<Jogador> jogador;
  bool resultadoObtido = true;

  void Awake() override;
  void Update() override;

  void GirarRoleta();
  void PagarPremio();
  void MostrarResultado();
  void TocarSom();
  void GanharDinheiro();

  // The sector under the pointer for a wheel turned `graus` degrees (0 … 360).
  int Setor(float graus) const;
};

}  // namespace estrada
