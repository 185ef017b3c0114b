/*
 * Works out where rects lie on the canvas and guards the values of sliders and input fields. Both
 * setters fit the input to its limits, return if nothing changed, and store it before notifying
 * listeners. A focus request waits in one shared slot until it is taken.
 */
#include "platform/ui/widgets.h"

#include <cmath>

namespace estrada {

RectTransform::Rect RectTransform::CanvasRect() const {
  Rect parent{0, 0, kCanvasWidth, kCanvasHeight};
  // The nearest ancestor with a rect is enough, since its own CanvasRect call climbs the rest.
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    if (auto* rt = p->gameObject()->GetComponent<RectTransform>()) {
      parent = rt->CanvasRect();
      break;
    }
  }
  float ax0 = parent.x + parent.width * anchorMin.x, ax1 = parent.x + parent.width * anchorMax.x;
  float ay0 = parent.y + parent.height * anchorMin.y, ay1 = parent.y + parent.height * anchorMax.y;
  // sizeDelta adds to the anchor span: anchors 0 and 1 across 1280 with -40 give a width of 1240.
  float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
  // The anchor reference point is where the pivot would sit inside the anchor rectangle.
  float refx = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  float refy = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {refx - w * pivot.x, refy - h * pivot.y, w, h};
}

float Slider::Clamp(float v) const {
  // NaN would pass both comparisons below and never equal the stored value, so it is replaced
  // first.
  if (std::isnan(v)) v = minValue;
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = v < lo ? lo : (v > hi ? hi : v);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  onValueChanged.Invoke(value_);
}

void InputField::SetText(const std::string& t) {
  std::string next = t;
  if (characterLimit > 0) {
    // Cut at a code-point boundary.
    size_t i = 0;
    int count = 0;
    while (i < next.size() && count < characterLimit) {
      unsigned char c = static_cast<unsigned char>(next[i]);
      i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      ++count;
    }
    // A sequence cut short at the end can carry i past the string; without the min, resize would
    // pad it with zero bytes.
    next.resize(std::min(i, next.size()));
  }
  if (next == text_) return;
  text_ = next;
  onValueChanged.Invoke(text_);
}

namespace {
Ref<InputField>& FocusRequest() {
  static Ref<InputField> request;
  return request;
}
}  // namespace

void InputField::RequestFocus() { FocusRequest() = this; }

InputField* InputField::TakeFocusRequest() {
  InputField* f = FocusRequest().get();
  FocusRequest().Reset();
  return f;
}

}  // namespace estrada
