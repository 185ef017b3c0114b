/*
 * Scene-building helpers shared by the physics tests: a test fills its engine with ground, boxes
 * and triggers, advances frames, then checks poses, raycasts or the logged trigger events.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace estrada {

// Writes down every trigger callback its object gets, with the other collider's tag.
class TriggerLog : public Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(Collider* c) override { events.push_back("enter " + c->tag()); }
  void OnTriggerExit(Collider* c) override { events.push_back("exit " + c->tag()); }
  int Count(const std::string& e) const {
    int n = 0;
    // The comparison adds 1 for an exact match of the whole string, 0 otherwise.
    for (auto& x : events) n += x == e;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Frames last a fixed 1/60 s whatever the real time, so Frames(30) simulates half a second.
  PhysicsTest() { engine.SetFixedFrameTime(1.0 / 60); }

  GameObject* Ground(float size = 200) {
    GameObject* g = engine.CreateObject("Ground");
    g->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(size, size);
    return g;
  }
  // pos is the centre: a 1 m cube at rest on Ground() sits at y = 0.5.
  GameObject* Box(Vec3 pos, Vec3 size, float mass, std::string tag = "Untagged") {
    GameObject* b = engine.CreateObject("Box");
    b->tag = tag;
    b->transform().localPosition = pos;
    b->AddComponent<BoxCollider>()->size = size;
    b->AddComponent<Rigidbody>()->SetMass(mass);
    return b;
  }
  // Gets no Rigidbody, so static colliders inside it raise no events.
  GameObject* TriggerBox(Vec3 pos, Vec3 size, std::string tag) {
    GameObject* t = engine.CreateObject("Trigger");
    t->tag = tag;
    t->transform().localPosition = pos;
    auto* c = t->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;
    return t;
  }
  PhysicsWorld& world() { return PhysicsWorld::Of(engine); }

  Engine engine;
};

}  // namespace estrada
