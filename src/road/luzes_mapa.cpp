/*
 * Trigger callbacks set a flag, and Update eases the light toward the matching intensity.
 */
#include "road/luzes_mapa.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace estrada {

void LuzesMapa::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("LuzMapa")) Ativa = true;
}

void LuzesMapa::OnTriggerExit(Collider* other) {
  if (other->CompareTag("LuzMapa")) Ativa = false;
}

void LuzesMapa::Update() {
  Light* luz = Luz.get();
  if (!luz) return;
  float t = std::clamp(GameTime().deltaTime, 0.0f, 1.0f);
  float alvo = Ativa ? kAceso : 0.0f;
  // From 0 with 0.02 s frames the intensity goes 0.04, 0.079, 0.118, so the object comes on at the
  // third step.
  luz->intensity += (alvo - luz->intensity) * t;
  GameObject* go = luz->gameObject();
  bool acesa = luz->intensity > kLimiar;
  if (go->activeSelf() != acesa) go->SetActive(acesa);
}

}  // namespace estrada
