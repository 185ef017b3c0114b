#pragma once
// A colour picker the pointer drags over: a square of saturation (left to right) and brightness
// (bottom to top) for the current hue, and a hue strip beside it (bottom red, through yellow,
// green, cyan, blue and magenta, to red at the top). A press picks in the part it lands on and a
// drag keeps changing that part; every change is reported while the pointer moves, and the
// colour once more when the pointer is let go.
#include "platform/engine/event.h"
#include "platform/ui/widgets.h"

namespace estrada {

class ColorPicker : public Selectable {
 public:
  // The hue strip's share of the widget's width, on its right.
  static constexpr float kStripShare = 0.16f;
  static constexpr float kGap = 0.04f;  // between square and strip, share of the width

  float hue = 0;         // 0..1
  float saturation = 1;  // 0..1
  float value = 1;       // 0..1

  Event<Color> onColorChanged;  // while picking
  Event<Color> onPickEnded;     // the pointer let go

  Color color() const;
  static Color FromHsv(float h, float s, float v);
  // Hue, saturation and brightness of an opaque colour.
  void SetColorWithoutNotify(Color c);

  // A whole pick at once, as a finished drag to `c` (the console's stand-in for the pointer).
  void Pick(Color c);

  // The pointer at a canvas point, while pressed on the widget: picks there.
  void PointerAt(Vec2 canvasPoint);
  void PointerDown() override;
  void PointerUp() override;

 private:
  enum class Part { None, Square, Strip } dragging_ = Part::None;
};

}  // namespace estrada
