#pragma once
// The two trains of the region: each runs once after the driving scene starts, for a fixed time,
// and is then taken away. `DestruirTremBalsa` (the ferry line's train) runs 180 s,
// `DestruirTremPorto` (the port line's) 150 s. The train object `Trem` carries what moves it
// along its rails (a RailRunner); this only shows it and hides it again.
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"

namespace estrada {

class DestruirTrem : public Component {
 public:
  Ref<GameObject> Trem;

  void Start() override;

 protected:
  explicit DestruirTrem(double seconds) : seconds_(seconds) {}

 private:
  Sequence TremPorto();
  double seconds_;  // game seconds the train runs
};

class DestruirTremBalsa : public DestruirTrem {
 public:
  DestruirTremBalsa() : DestruirTrem(180) {}
};

class DestruirTremPorto : public DestruirTrem {
 public:
  DestruirTremPorto() : DestruirTrem(150) {}
};

}  // namespace estrada
