#pragma once
// Road facilities on a bare engine at 60 frames a second: trigger volumes and floating bodies
// (no gravity) carried in and out of them by hand, so each test drives the trigger events it
// needs and nothing else moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class RoadFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Engine& E() { return *engine; }

  void SetUp() override {
    engine = std::make_unique<Engine>();
    E().SetFixedFrameTime(1.0 / 60);
    DataGame::Result = 0;
    Logger::Instance().Clear();
    Random::Seed(7);
  }
  void TearDown() override { engine.reset(); }

  // A trigger volume standing on `at`.
  GameObject* Volume(const std::string& name, Vec3 at, Vec3 size = {4, 4, 8}) {
    GameObject* go = E().CreateObject(name);
    go->transform().localPosition = at;
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = {0, size.y / 2, 0};
    return go;
  }

  // A floating body with a tag, parked far away until a test carries it somewhere.
  GameObject* Body(const std::string& tag, Vec3 at = {0, 500, 0}) {
    GameObject* go = E().CreateObject("Corpo" + tag);
    go->tag = tag;
    go->transform().localPosition = at;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    go->AddComponent<BoxCollider>()->size = {1.8f, 1.4f, 3.5f};
    return go;
  }

  MeshRenderer* Icon(const std::string& name) {
    return E().CreateObject(name)->AddComponent<MeshRenderer>();
  }

  // Puts a body somewhere and lets the physics see it there.
  void Put(GameObject* body, Vec3 at) {
    body->transform().SetPosition(at);
    if (auto* rb = body->GetComponent<Rigidbody>()) rb->SetVelocity({});
    E().Frames(3);
  }
  void Away(GameObject* body) { Put(body, {0, 500, 0}); }

  void Seconds(double s) { E().Frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace estrada
