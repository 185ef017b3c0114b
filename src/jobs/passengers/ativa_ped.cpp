/*
 * Compares an entering collider's tag with a table of member pointers and shows the model paired
 * with the first match; other tags change nothing.
 */
#include "jobs/passengers/ativa_ped.h"

#include "platform/physics/collider.h"

namespace estrada {

void AtivaPed::OnTriggerEnter(Collider* other) {
  const std::pair<const char*, Ref<GameObject> AtivaPed::*> modelos[] = {
      {"Personagem", &AtivaPed::Personagem},   {"Personagem1", &AtivaPed::Personagem1},
      {"Personagem2", &AtivaPed::Personagem2}, {"Personagem3", &AtivaPed::Personagem3},
      {"Personagem4", &AtivaPed::Personagem4}};
  for (auto [tag, modelo] : modelos) {
    if (!other->CompareTag(tag)) continue;
    // Set even when the matching model is unset.
    ToDentro = true;
    if (GameObject* go = (this->*modelo).get()) go->SetActive(true);
    return;
  }
}

}  // namespace estrada
