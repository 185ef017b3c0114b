/*
 * Each frame slerps this object's rotation towards the target's yaw alone, first wrapped into
 * 0..360 (-90 becomes 270); without a target nothing turns.
 */
#include "navigation/seguir_rotacao.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace estrada {

void SeguirRotacao::Update() {
  if (!objetoParaSeguir) return;
  float yaw = std::fmod(objetoParaSeguir->eulerAngles().y, 360.0f);
  if (yaw < 0) yaw += 360.0f;
  const Quat alvo = Quat::Euler(0, yaw, 0);
  transform().SetRotation(
      Quat::Slerp(transform().rotation(), alvo, velocidadeDeSeguimento * GameTime().deltaTime));
}

}  // namespace estrada
