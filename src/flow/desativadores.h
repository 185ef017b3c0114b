#pragma once
// Removes the scene's heavy systems (traffic, GPS, freight, passengers) on request.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Desativadores : public Component {
 public:
  Ref<GameObject> SistemaTrafego, SistemaGPS, SistemaFrete, SistemaPassageiros;
  Ref<Button> Destroi;

  void Start() override {
    if (Destroi) Destroi->onClick.AddListener([this] { Destruidor(); });
  }
  void Destruidor();
};

}  // namespace estrada
