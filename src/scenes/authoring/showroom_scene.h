#pragma once
// The menu's showrooms, built from data/vehicles/showrooms.json: for each of trucks, buses and
// vans a panel with the carousel, the model's name and price, its buy, free and start buttons
// and dialogs, and the 3D models on the menu's stage, each built the first time it is shown.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "vehicles/dealership.h"

namespace estrada {

struct ShowroomData {
  std::string component;  // "SelectionTruck", "SelectionBus", "SelectionVans"
  std::string panel;      // the canvas panel: "ComprasCaminhao", ...
  std::vector<ShowroomModel> models;
};

// The three showrooms; empty (and logged) when the file is missing or malformed.
std::vector<ShowroomData> LoadShowrooms(const std::filesystem::path& file);

struct BuiltShowroom {
  GameObject* panel = nullptr;
  Button* back = nullptr;
  Showroom* showroom = nullptr;
};

// One showroom: its component on `controller` (the menu's purchase manager for this kind), its
// panel under `canvas` (hidden), its models under `stage` (the menu's object for this kind of
// vehicle), the chosen screens found under `screens`.
BuiltShowroom BuildShowroom(Engine& e, Transform* canvas, GameObject* controller, Transform* stage,
                            Transform* screens, const ShowroomData& data, const char* backName);

// The chosen model's display, "Skins" + model under `parent` (beside the showroom's models, so
// it turns with them), hidden until the model is chosen and built the first time it shows. It
// wears the player's pictures: the body and steering wheel by `pegaSkin`, the windows by
// `pegaVidro`, under the same keys the drive reads; a web picture typed in `endereco` goes on
// its body by `aplicarEndereco` (for this screen only). Its body is white, so a picture shows
// in its own colours.
GameObject* BuildChosenDisplay(Engine& e, Transform* parent, const std::string& model,
                               Button* pegaSkin, Button* pegaVidro, InputField* endereco,
                               Button* aplicarEndereco);

// The stage the models stand on, and the camera that orbits it. Returns the point the models
// stand at.
Transform* BuildShowroomStage(Engine& e);

// The model's name from the vehicle catalogue ("FORT"), or the model's own name when missing.
std::string CatalogueName(const std::string& model);

}  // namespace estrada
