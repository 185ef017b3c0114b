#pragma once
// A character point: when a walking character (tagged "Personagem", "Personagem1" …
// "Personagem4") reaches its trigger volume, the model of the same number is shown.
#include "platform/engine/object.h"

namespace estrada {

class AtivaPed : public Component {
 public:
  bool ToDentro = false;
  Ref<GameObject> Personagem, Personagem1, Personagem2, Personagem3, Personagem4;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace estrada
