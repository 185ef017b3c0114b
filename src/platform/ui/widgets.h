#pragma once
// The widget model: rect transforms in a 1280x720 reference canvas, texts, images, buttons with
// listener lists, sliders, toggles and input fields. The front end draws and hits them; the game
// and the console drive them through the same calls.
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace estrada {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr float kCanvasWidth = 1280;  // reference canvas, in canvas units
constexpr float kCanvasHeight = 720;

// Anchors are fractions of the parent rect; anchoredPosition is the pivot's offset from the
// anchor point, in canvas units.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 30};
  // On a root: roots with a higher order are drawn over lower ones and take the pointer first
  // (the ads and toasts over every scene's HUD). Equal orders keep the scene order.
  int sortingOrder = 0;
  // An opaque screen (a full-screen map): while it is on screen, nothing drawn before it is drawn
  // or takes the pointer; what is drawn after it (its own widgets, higher roots) still is.
  bool coversBelow = false;

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left origin, canvas units
    bool Contains(Vec2 p) const {
      return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
  };
  // The rect in canvas coordinates, through every RectTransform parent.
  Rect CanvasRect() const;
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  enum class Align { Left, Center, Right } alignment = Align::Center;
};

class Image : public Graphic {
 public:
  std::string sprite;  // asset name
  float fillAmount() const { return fill_; }
  void SetFillAmount(float f) { fill_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

 private:
  float fill_ = 1;
};

// A wheel of coloured sectors, each with its label, drawn inside the rect and turned by its
// object's local rotation about the screen axis (counter-clockwise positive), with a fixed
// pointer at the top. Sector k is centred k × sectorDegrees clockwise from the top of the
// unturned wheel, so a wheel turned z degrees shows under the pointer the sector whose centre
// is nearest z.
class SectorWheel : public Graphic {
 public:
  std::vector<std::string> labels;  // one per sector
  std::vector<Color> colors;        // cycled over the sectors
  float sectorDegrees = 0;          // 0: 360 / number of labels
  Color pointer{0.95f, 0.95f, 0.95f, 1};
  // Degrees, the width of each sector as drawn.
  float Width() const {
    if (sectorDegrees > 0) return sectorDegrees;
    return labels.empty() ? 360.0f : 360.0f / static_cast<float>(labels.size());
  }
};

// Anything the pointer can press. A press is a pointer down and up on the same widget.
class Selectable : public Component {
 public:
  bool interactable = true;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Pointer held on the widget: the cockpit's pedals and arrows read this every frame.
  bool pressed() const { return pressed_; }
  virtual void PointerDown() { pressed_ = IsInteractable(); onPointerDown.Invoke(); }
  virtual void PointerUp() { pressed_ = false; onPointerUp.Invoke(); }
  Event<> onPointerDown;
  Event<> onPointerUp;

  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  // A click: the listeners run in binding order. False when the button cannot be clicked.
  bool Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
  }
};

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  // Without the change notification (loading saved settings).
  void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
  float normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
  }

 private:
  float Clamp(float v) const;
  float value_ = 0;
};

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  bool isOn() const { return on_; }
  void SetIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    onValueChanged.Invoke(on);
  }
  void SetIsOnWithoutNotify(bool on) { on_ = on; }
  void PointerUp() override {
    bool wasPressed = pressed();
    Selectable::PointerUp();
    if (wasPressed) SetIsOn(!on_);
  }

 private:
  bool on_ = false;
};

class InputField : public Selectable {
 public:
  int characterLimit = 0;  // 0 = no limit, in characters (UTF-8 code points)
  // Shown greyed while the field is empty, to say what it takes.
  std::string placeholder;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  void EndEdit() { onEndEdit.Invoke(text_); }

  // Asks for the keyboard, as a tap on the field would give it (the chat's Enter key). The
  // front end hands it over at its next frame; the latest request wins.
  void RequestFocus();
  // The field that asked, once (the front end).
  static InputField* TakeFocusRequest();

 private:
  std::string text_;
};

}  // namespace estrada
