#pragma once
// The sixteen drivable vehicles of the catalogue (data/vehicles/catalogue.json): nine trucks,
// five buses and two vans, numbered in catalogue order. Each template is a full vehicle object:
// rigid body, wheels and controller, its registry with every part the game switches, and the
// stored-key base names of its model.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

struct VehicleModel {
  int number = 0;
  std::string name;   // shown in the dealership
  std::string model;  // the model's own name, unique: base of its stored keys and screens
  std::string kind;   // the registry's kind flag
  std::vector<std::string> flags;
  float mass = 8000;               // kg
  Vec3 size{2.5f, 3, 8};           // width, height, length; metres
  int axles = 2;
  float maxEngineTorque = 1500;    // N·m, empty
  float loadedTorque = 0;          // N·m, with its cargo
  float maxspeed = 110;            // km/h
  float fuelTankCapacity = 300;    // litres
  Color corPadrao, LuzFarol;
};

// The catalogue, read once from data/vehicles/catalogue.json under the asset root. Empty (and
// logged) when the file is missing or malformed.
const std::vector<VehicleModel>& VehicleCatalogue();
void LoadVehicleCatalogue(const std::filesystem::path& file);
// Where the game's data/ folder is: $ESTRADA_DATA, else beside the executable's checkout, else
// the checkout it was built from, else the working directory.
std::filesystem::path DataRoot();

// Builds catalogue vehicle `number`. Its registry and its hook-up (offlineRuning) are disabled
// until the vehicle is placed. Null for a number outside the catalogue.
GameObject* BuildCatalogueVehicle(Engine& engine, int number);

}  // namespace estrada
