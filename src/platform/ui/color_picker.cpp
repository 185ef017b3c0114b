/*
 * Keeps a colour as hue, saturation and brightness and converts it to and from RGB. A press clears
 * the dragged part, the next effective PointerAt chooses square or strip, and later ones keep to
 * it until release. Listeners get the colour rebuilt from the stored numbers, with alpha 1.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

namespace estrada {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Color ColorPicker::FromHsv(float h, float s, float v) {
  h = Clamp01(h);
  s = Clamp01(s);
  v = Clamp01(v);
  float x = h * 6;
  // The remainder brings hue 1 (x = 6) back to sector 0, red. Hue 0.25 gives x = 1.5, sector 1, f
  // = 0.5 and, at full saturation and value, {0.5, 1, 0}.
  int sector = static_cast<int>(std::floor(x)) % 6;
  float f = x - std::floor(x);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color ColorPicker::color() const { return FromHsv(hue, saturation, value); }

void ColorPicker::SetColorWithoutNotify(Color c) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  value = Clamp01(mx);
  saturation = mx > 0 ? Clamp01(d / mx) : 0;
  if (d <= 0) return;  // grey: the hue stays as it was
  float h;
  // Adding 6 before fmod keeps hues on the magenta side of red positive: (1, 0, 0.5) gives 5.5, a
  // hue of about 0.917.
  if (mx == c.r)
    h = std::fmod((c.g - c.b) / d + 6, 6.0f);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2;
  else
    h = (c.r - c.g) / d + 4;
  hue = Clamp01(h / 6);
}

void ColorPicker::Pick(Color c) {
  SetColorWithoutNotify(c);
  onColorChanged.Invoke(color());
  onPickEnded.Invoke(color());
}

void ColorPicker::PointerDown() {
  Selectable::PointerDown();
  dragging_ = Part::None;
}

void ColorPicker::PointerAt(Vec2 p) {
  if (!IsInteractable()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  RectTransform::Rect r = rt->CanvasRect();
  if (r.width <= 0 || r.height <= 0) return;
  float u = (p.x - r.x) / r.width, v = Clamp01((p.y - r.y) / r.height);
  // The gap is split in its middle, at u = 0.82.
  if (dragging_ == Part::None)
    dragging_ = u >= 1 - kStripShare - kGap / 2 ? Part::Strip : Part::Square;
  if (dragging_ == Part::Strip) {
    hue = std::min(v, 0.999f);  // the top is red again: kept just under one turn
  } else {
    saturation = Clamp01(u / (1 - kStripShare - kGap));
    value = v;
  }
  onColorChanged.Invoke(color());
}

void ColorPicker::PointerUp() {
  // Read before the reset, so a press that picked nothing ends without onPickEnded.
  bool picking = dragging_ != Part::None;
  dragging_ = Part::None;
  Selectable::PointerUp();
  if (picking) onPickEnded.Invoke(color());
}

}  // namespace estrada
