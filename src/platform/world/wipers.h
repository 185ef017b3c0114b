#pragma once
// Windscreen wipers and the rain on the glass they clear.
//
// Both live in the glass's own frame: the object's local x runs across the windscreen (to the
// right), y up along it from its lower edge, z out of the glass. `Wipers` sweeps its arms through
// an arc from rest along the lower edge (0 degrees, pointing +x) up towards +y and back while its
// switch object is active, and finishes the stroke to rest when it goes off. `GlassRain` gathers
// drops while it rains, drawn as one mesh of small discs just inside the glass, and wipes away the
// drops under an arm's arc as the arm passes; new drops fall on the cleared glass.
#include <algorithm>
#include <vector>

#include "platform/engine/object.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class Wipers : public Component {
 public:
  struct Arm {
    Ref<Transform> pivot;  // turned about its z; its child draws the arm along +x
    Vec2 at;               // where it turns on the glass, metres
    float length = 0.8f;   // metres, pivot to the blade's tip
  };
  std::vector<Arm> arms;
  Ref<GameObject> running;  // they sweep while this is active (the vehicle's wiper switch)
  float sweepDegrees = 95;
  float strokeSeconds = 0.8f;  // game seconds from rest to the far end

  float angle() const { return angle_; }  // degrees from rest
  // The arc the arms went through during the last frame, degrees from rest.
  float sweptFrom() const { return std::min(previous_, angle_); }
  float sweptTo() const { return std::max(previous_, angle_); }
  bool sweeping() const { return phase_ > 0; }

  // The turn of an arm `degrees` from rest, about the glass's normal: from +x towards +y.
  static Quat Turn(float degrees);

  void Update() override;
  bool presentsOnly() const override { return true; }

 private:
  void Pose();
  float phase_ = 0;  // 0..1 of a whole cycle, there and back; 0 at rest
  float angle_ = 0, previous_ = 0;
};

class GlassRain : public Component {
 public:
  float width = 2,
        height = 1;  // metres: the glass spans x in [-width/2, width/2], y in [0, height]
  Ref<Wipers> wipers;
  int maxDrops = 300;
  float dropsPerSecond = 60;         // in the heaviest rain; lighter rain brings fewer
  float inset = 0.03f;               // metres inside the glass, towards the cab
  float refreshSeconds = 1.0f / 15;  // the drops' mesh is rebuilt at most this often

  struct Drop {
    Vec2 at;       // metres on the glass
    float radius;  // metres
  };
  const std::vector<Drop>& drops() const { return drops_; }
  // Drops whose centre lies within `r` metres of `p` on the glass.
  int DropsNear(Vec2 p, float r) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool presentsOnly() const override { return true; }

 private:
  void Wipe();
  void Rebuild();
  std::vector<Drop> drops_;
  float due_ = 0;         // drops owed by the rain so far
  float sinceBuild_ = 0;  // game seconds since the mesh was rebuilt
  bool changed_ = true;
};

}  // namespace estrada
