#pragma once
// The inside of a catalogue vehicle's cab, as the cab view shows it: the dashboard across the
// windscreen's foot with the instrument cluster in front of the driver, the steering wheel on its
// column, the seats, and where the driver's eyes are. One builder for every truck, bus and van;
// what differs between models (colours, the wheel's size, rake and ratio, the speedometer's
// scale, the eyes' place over the dashboard) is read from data/vehicles/cab_interiors.json.
#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "scenes/authoring/vehicle_models.h"
#include "vehicles/cab_dashboard.h"

namespace estrada {

struct CabInteriorStyle {
  Color dash{0.15f, 0.15f, 0.16f, 1};  // the dashboard
  Color trim{0.45f, 0.45f, 0.47f, 1};  // the instrument hood's rim and the column
  Color seat{0.2f, 0.22f, 0.28f, 1};   // the seats' upholstery
  float wheelRadius = 0.22f;           // metres
  float wheelRake = 55;                // degrees the wheel leans back from upright
  float steeringRatio = 16;            // wheel degrees per degree of the front wheels
  float speedDial = 120;               // km/h at the speedometer's last mark
  float eyeOverDash = 0.42f;           // metres, the eyes over the dashboard's top
  float eyeBehindDash = 0.85f;         // metres, the eyes behind the instrument cluster
};

// Reads the styles by model name; a file that cannot be read or parsed, or an entry with a
// value out of its range, is logged and leaves the models without a style of their own.
void LoadCabInteriors(const std::filesystem::path& file);
// The model's style (loaded from the data root on first use); a model the file does not list
// gets the default style and an error in the log.
CabInteriorStyle CabInteriorOf(const std::string& model);
// Whether the file lists the model.
bool HasCabInterior(const std::string& model);

// Where the interior's parts ended up, in the vehicle root's space.
struct CabInteriorBuilt {
  Vec3 eye;            // the driver's eyes: the cab view's camera
  float eyePitch = 0;  // degrees the cab view looks down, to take in the road and the gauges
  Vec3 cluster;        // the instrument cluster's centre
  GameObject* steeringWheel = nullptr;
  CabDashboard* dashboard = nullptr;
};

// Builds the interior under `cab` (the "Cabine" object, at `layout.cabOrigin` in root space) of
// the vehicle whose controller is on `root`; `seat` is the seated driver's place in the cab's
// space (SeatedDriverAt).
CabInteriorBuilt BuildCabInterior(Engine& engine, GameObject* root, Transform* cab,
                                  const VehicleLayout& layout, Vec3 seat,
                                  const CabInteriorStyle& style);

}  // namespace estrada
