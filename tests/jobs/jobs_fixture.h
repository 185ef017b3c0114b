#pragma once
// What the job fixtures share: a fresh engine on an in-memory store at 60 frames a second, the
// shipped region map, and one catalogue vehicle floating without gravity, so that placing it
// inside a trigger is all the physics needs to report it.
#include <gtest/gtest.h>

#include <memory>

#include "core/data_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/region_map.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class JobsFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  GameObject* car = nullptr;
  Truck_Manager* tm = nullptr;
  Rigidbody* rb = nullptr;

  Engine& E() { return *engine; }

  static const RegionMap& Map() {
    static const RegionMap map = [] {
      RegionMapResult r = LoadRegionMap(DataRoot() / "map");
      EXPECT_TRUE(r.ok()) << r.error;
      return r.ok() ? *r.map : RegionMap{};
    }();
    return map;
  }

  void SetUp() override {
    engine.reset();
    engine = std::make_unique<Engine>();
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    E().SetFixedFrameTime(1.0 / 60);
    Prefs().SetString("Online", "false");
    DataGame::Result = 0;
  }
  void TearDown() override { engine.reset(); }

  // The catalogue's vehicle `number`, far from every place (inside a batch the caller holds).
  void BuildVehicle(int number) {
    car = BuildCatalogueVehicle(E(), number);
    tm = car->GetComponent<Truck_Manager>();
    rb = car->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    car->transform().SetPosition({0, 200, 0});
  }

  // Puts the vehicle at rest at `p` and lets the physics see it there.
  void Put(Vec3 p, int frames = 3) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    car->transform().SetPosition(p);
    E().Frames(frames);
  }
  // Onto a place: the trigger's box stands on the place's position.
  void PutAt(GameObject* place) { Put(place->transform().position() + Vec3{0, 0.3f, 0}); }
  void Away() { Put({0, 200, 0}); }
};

}  // namespace estrada
