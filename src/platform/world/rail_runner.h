#pragma once
// Runs a train along its line: the child objects of this one are its cars, the first in front;
// each keeps its place on the line (`carOffsets` metres behind the front), turned along it, as
// the front advances at `speed`. At the end of the line the train stands.
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class RailRunner : public Component {
 public:
  std::vector<Vec3> line;         // world points of the rails' centre line, metres
  std::vector<float> carOffsets;  // per child car: metres behind the front, along the line
  float speed = 15;               // m/s
  float front = 0;                // metres of the front along the line
  float heightOverLine = 0;       // metres from the line's points up to the cars' origin

  float length() const;  // metres of the whole line
  // The point `s` metres along the line (clamped to its ends) and the line's heading there.
  void At(float s, Vec3& position, Quat& rotation) const;
  // Puts every car at its place for the current front.
  void Place();

  void Start() override { Place(); }
  void Update() override;

 private:
  // Metres along the line to each of its points, measured once (again when points are added or
  // removed; the line is not meant to change while the train runs).
  const std::vector<float>& Along() const;
  mutable std::vector<float> along_;
};

}  // namespace estrada
