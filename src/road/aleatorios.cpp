/*
 * Each component makes one random draw as it comes to life, either to enable a listed object or to
 * destroy its own.
 */
#include "road/aleatorios.h"

#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace estrada {

void AtivaObjAleatorio::Start() {
  if (objetosParaAtivar.empty()) return;
  // The upper bound is exclusive, so i is a valid index.
  int i = Random::Range(0, static_cast<int>(objetosParaAtivar.size()));
  if (const Ref<GameObject>& go = objetosParaAtivar[static_cast<size_t>(i)]) go->SetActive(true);
}

void RandomTest::Awake() {
  if (Random::Range(0, 100) > chanceDeAparecerEm100) gameObject()->engine().Destroy(gameObject());
}

}  // namespace estrada
