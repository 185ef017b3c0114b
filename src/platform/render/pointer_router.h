#pragma once
// Pointers (the mouse and each finger) to widgets, in canvas coordinates. What a pointer lands on
// is the topmost raycast target under it: a Selectable, or a Graphic with raycastTarget, which
// hands the event to the nearest Selectable on itself or its parents (the label of a button
// presses the button) and otherwise swallows it, so a panel's backdrop shields what lies under
// it. A click is a press and a release on the same widget.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

class PointerRouter {
 public:
  static constexpr int kMouse = -1;  // fingers use their own non-negative ids

  explicit PointerRouter(Engine& engine) : engine_(engine) {}

  // Canvas coordinates (bottom-left origin, canvas units).
  void Down(int pointer, Vec2 p);
  void Move(int pointer, Vec2 p);
  void Up(int pointer, Vec2 p);

  // Text typed while an input field has the focus (UTF-8), and its editing keys.
  void TextInput(const std::string& utf8);
  void Backspace();
  void Submit();  // enter: ends the edit and drops the focus
  InputField* focused() const { return focus_.get(); }
  // Drops the focus of a field that went inactive or was destroyed; once a frame.
  void Refresh();
  // Called with true when a field takes the focus and false when it loses it, so the window can
  // start and stop text input (the on-screen keyboard on touch screens).
  std::function<void(bool)> onFocusChanged;

  // The Selectable that would receive a press at p, or nullptr.
  Selectable* HitTest(Vec2 p) const;

 private:
  void SetFocus(InputField* f);
  void DragSlider(Slider* s, Vec2 p);

  Engine& engine_;
  std::map<int, Ref<Selectable>> held_;
  Ref<InputField> focus_;
  bool focus_reported_ = false;  // what onFocusChanged last said
};

}  // namespace estrada
