#pragma once
// The on-screen pedals, arrows, steering wheel and handbrake: held by a finger or the mouse,
// they drive the vehicle being driven as the keys do. Several can be held at once (one finger
// each). The steering control shown is the one the settings chose: the arrows, the wheel
// (steered by where across it the pointer holds it), or neither for tilt.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Manager_Truck;

class ControlesToque : public Component {
 public:
  Ref<Manager_Truck> cockpit;
  Ref<Selectable> Acelerador, Freio, SetaEsq, SetaDir, Volante;

  // The handbrake is a button of the HUD: pulled while a pointer holds it down.
  void LigarFreioDeMao(Button& botao);
  void Update() override;

 private:
  // Whether a pedal was held last frame: its release lets go of the input once, and the keys
  // and the console drive freely while nothing on the screen is held.
  bool segurando_ = false;
  Ref<Button> freio_de_mao_;
  bool mao_puxada_ = false;
  bool girando_ = false;  // the wheel held last frame
};

}  // namespace estrada
