#pragma once
// Two randomisers that decide at scene start which decorative objects exist, so that the
// region does not look the same on every drive.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

// Switches on one of its objects, chosen uniformly, before the first frame; an empty list
// switches on nothing.
class AtivaObjAleatorio : public Component {
 public:
  std::vector<Ref<GameObject>> objetosParaAtivar;
  void Start() override;
};

// Keeps its object with probability (chanceDeAparecerEm100 + 1) in 100: a draw of 0..99 above
// the chance destroys the object when the component is created. 99 or more always keeps it, a
// negative chance always destroys it.
class RandomTest : public Component {
 public:
  int chanceDeAparecerEm100 = 10;
  void Awake() override;
};

}  // namespace estrada
