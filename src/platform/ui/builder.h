#pragma once
// Small helpers for authoring widget trees in scene builders.
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada::ui {

// Canvas-unit rectangle: centre (x, y) from the parent's bottom-left, size w x h.
struct Box {
  float x = kCanvasWidth / 2, y = kCanvasHeight / 2, w = kCanvasWidth, h = kCanvasHeight;
};

GameObject* Panel(Engine& e, Transform* parent, const std::string& name, Box box = {},
                  bool active = true, Color color = Color::clear());
Button* MakeButton(Engine& e, Transform* parent, const std::string& name,
                   const std::string& label, Box box);
Text* MakeText(Engine& e, Transform* parent, const std::string& name, const std::string& text,
               Box box, int fontSize = 24);
Slider* MakeSlider(Engine& e, Transform* parent, const std::string& name, Box box, float min,
                   float max, float value);
Toggle* MakeToggle(Engine& e, Transform* parent, const std::string& name,
                   const std::string& label, Box box, bool on);
InputField* MakeInput(Engine& e, Transform* parent, const std::string& name, Box box,
                      int characterLimit = 0, std::string placeholder = {});
Image* MakeImage(Engine& e, Transform* parent, const std::string& name, Box box, Color color);

// Moves and resizes a widget already built (null or a widget without a rect: nothing).
void SetBox(GameObject* widget, Box box);
// The label of a button made by MakeButton (its child "Text"); a button without one is left.
void SetLabel(Button* button, const std::string& label);

}  // namespace estrada::ui
