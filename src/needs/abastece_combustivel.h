#pragma once
// A fuel station's pump: a trigger volume where the player's vehicle is refuelled, for money,
// while the pay button is held.
#include "platform/engine/object.h"

namespace estrada {

class AbasteceCombustivel : public Component {
 public:
  int precoPor10L = 2;  // reais; the price per frame below is what is charged
  Ref<GameObject> CanvasCombustivel;  // the refuelling panel
  bool Abastecendo = false;           // the pay button is held
  bool ToDentro = false;              // the player's vehicle is inside the volume

  // Litres added and reais charged per frame while held.
  static constexpr float kLitrosPorQuadro = 0.2f;
  static constexpr float kPrecoPorQuadro = 2;

  // Non-zero starts refuelling, zero stops it (the button's press and release).
  void Abastecer(int value);

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace estrada
