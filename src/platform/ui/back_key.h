#pragma once
// Esc as the way back: every screen that can be left has a visible back button marked with
// BackButton, and the Escape key presses the one on top (the screen drawn last), exactly as a
// click would. One BackKeyRouter per scene reads the key, so one press goes back one screen.
#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

// Marks the Button on the same object as its screen's way back.
class BackButton : public Component {};

class BackKeyRouter : public Component {
 public:
  void Update() override;
  // The marked button that Escape presses now: of the ones active and interactable, the one
  // drawn on top (later roots by sorting order, later children over earlier ones); null when
  // no screen offers a way back.
  static Button* Topmost(const Engine& engine);
};

// Marks `b` as the way back of the screen it sits on; returns it.
Button* MarkBack(Button* b);

}  // namespace estrada
