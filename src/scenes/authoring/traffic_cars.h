#pragma once
// The traffic's cars: modelled cars of several shapes (a saloon, a hatchback, a pickup, a van)
// in several colours, on wheels that roll as they drive. One builder, driven by
// data/vehicles/traffic_cars.json; each shape's meshes are built once per colour and shared by
// every car that wears them.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"
#include "platform/world/traffic.h"

namespace estrada {

struct TrafficCarShape {
  std::string name;
  float length = 4.5f, width = 1.8f, wheelbase = 2.7f, wheelRadius = 0.31f;  // metres
  float belt = 0.95f, roof = 1.45f;  // metres over the road: the windows' foot, the roof
  // Along the car (z, metres from its middle, nose at +z): the rear window's foot, the roof's
  // rear and front edges, the windscreen's foot.
  float cabin[4] = {-1.5f, -0.8f, 0.4f, 1.0f};
  bool bed = false;  // an open load bed behind the cab (a pickup)
};

struct TrafficCarData {
  std::vector<TrafficCarShape> shapes;
  std::vector<Color> colours;
};

// The shapes and colours; a file that cannot be read or is malformed is logged and gives none.
TrafficCarData LoadTrafficCars(const std::filesystem::path& file);

// Makes the cars, each of the next shape and colour in turn. Null with no shapes or no colours
// (the traffic then draws its plain cars).
TrafficSystem::CarTemplate TrafficCarTemplate(const TrafficCarData& data);

// The longest car's length, metres (what the traffic keeps between cars), or 0 with none.
float LongestTrafficCar(const TrafficCarData& data);

}  // namespace estrada
