#pragma once
// Text standing in the world: a speed camera's display, the number on a road sign. Digits and a
// few signs drawn as lit segments, like the LED boards beside the roads, into the mesh of the
// MeshRenderer on the same object. The mesh is rebuilt only when the text changes.
#include <memory>
#include <string>

#include "platform/engine/mesh.h"
#include "platform/engine/object.h"

namespace estrada {

class TextMesh : public Component {
 public:
  std::string text;
  float characterSize = 0.5f;  // metres, the height of a character
  // Characters are drawn in the object's xy plane, centred on its origin, read from +z
  // looking back along -z.
  void Update() override;
  bool presentsOnly() const override { return true; }

  // The mesh of a text as TextMesh draws it (digits, '-', ' ', and N and R
  // as a small n and r; other characters are a gap).
  static std::shared_ptr<const Mesh> Build(const std::string& text, float characterSize);

 private:
  std::string built_;
  bool once_ = false;
};

}  // namespace estrada
