#pragma once
// The dashboard on the HUD: speed in km/h, the gear, the fuel gauge, the engine lamp and the
// rev bar of the vehicle being driven, read from its controller every frame.
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

namespace estrada {

class Manager_Truck;

// The gear as the dashboards show it: '-' with the engine stopped, 'R' reversing, 'N' standing
// in neutral, else the gear engaged from 1.
std::string GearLetter(const VehicleController& v);

class PainelInstrumentos : public Component {
 public:
  Ref<Manager_Truck> cockpit;
  Ref<Text> Velocidade, Marcha;
  Ref<Text> Direcao;       // the D/R selector's letter: D forward, R reversing
  Ref<Image> Combustivel;  // filled to the tank's share, red when nearly empty
  Ref<Image> Motor;        // green while the engine runs, dark red when it is stopped
  Ref<Image> Rotacao;      // filled to the engine's share of its top revs

  static constexpr float kReserva = 0.15f;  // tank share under which the gauge turns red

  void Update() override;
};

}  // namespace estrada
