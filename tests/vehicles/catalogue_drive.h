#pragma once
// A drive's start in a fresh engine on the current store: the real cockpit, catalogue model
// `model` built, its registry woken and handed to the cockpit, two frames run.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/builder.h"
#include "platform/world/graphics_settings.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/manager_truck.h"

namespace estrada {

struct CatalogueDrive {
  std::unique_ptr<Engine> engine;
  Manager_Truck* m = nullptr;
  Truck_Manager* tm = nullptr;

  void Start(int model) {
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->SetFixedFrameTime(1.0 / 60);
    Graphics().Reset();
    engine->BeginBatch();
    GameObject* canvas = ui::Panel(*engine, nullptr, "CanvasHUD");
    m = BuildCockpitHud(*engine, &canvas->transform());
    m->ScriptCeu->changeWeather = false;
    engine->EndBatch();
    GameObject* v = BuildCatalogueVehicle(*engine, model);
    ASSERT_NE(v, nullptr);
    tm = v->GetComponent<Truck_Manager>();
    tm->GetComponent<Rigidbody>()->SetUseGravity(false);
    tm->SetEnabled(true);
    m->truckManagerCode = tm;
    engine->Frames(2);
  }
  ~CatalogueDrive() {
    engine.reset();
    Graphics().Reset();
  }
};

}  // namespace estrada
