/*
 * Builds UI objects for scene code. Each maker calls Node for an object with a positioned rect,
 * then adds the components that make it a button, slider or other widget. A non-empty label on a
 * button or toggle becomes a child text object. SetBox and SetLabel change widgets afterwards, and
 * SetLabel relies on the child name that MakeButton uses.
 */
#include "platform/ui/builder.h"

#include <utility>

namespace estrada::ui {

namespace {
GameObject* Node(Engine& e, Transform* parent, const std::string& name, Box box) {
  GameObject* go = e.CreateObject(name, parent);
  go->layer = 5;  // the UI layer
  auto* rt = go->AddComponent<RectTransform>();
  // Anchored at the parent's bottom-left so that boxes read as plain canvas coordinates.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = {box.x, box.y};
  // With both anchors at one point the anchor rectangle has no size, so sizeDelta is the full
  // size; the default middle pivot makes x and y the centre.
  rt->sizeDelta = {box.w, box.h};
  return go;
}
}  // namespace

GameObject* Panel(Engine& e, Transform* parent, const std::string& name, Box box, bool active,
                  Color color) {
  GameObject* go = Node(e, parent, name, box);
  // A panel with zero alpha gets no Image and is just a container for its children.
  if (color.a > 0) go->AddComponent<Image>()->color = color;
  go->SetActive(active);
  return go;
}

Button* MakeButton(Engine& e, Transform* parent, const std::string& name,
                   const std::string& label, Box box) {
  GameObject* go = Node(e, parent, name, box);
  go->AddComponent<Image>()->color = {0.12f, 0.35f, 0.65f, 0.95f};
  auto* b = go->AddComponent<Button>();
  // Child boxes count from the button's bottom-left, so a 200 x 60 button centres its label with
  // {100, 30, 200, 60}.
  if (!label.empty()) MakeText(e, &go->transform(), "Text", label, {box.w / 2, box.h / 2, box.w, box.h});
  return b;
}

Text* MakeText(Engine& e, Transform* parent, const std::string& name, const std::string& text,
               Box box, int fontSize) {
  GameObject* go = Node(e, parent, name, box);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

Slider* MakeSlider(Engine& e, Transform* parent, const std::string& name, Box box, float min,
                   float max, float value) {
  GameObject* go = Node(e, parent, name, box);
  auto* s = go->AddComponent<Slider>();
  // The range goes in before the value, which is clamped to it: 50 on a 0 to 100 slider would
  // become 1 under the default range of 0 to 1.
  s->minValue = min;
  s->maxValue = max;
  s->SetValueWithoutNotify(value);
  return s;
}

Toggle* MakeToggle(Engine& e, Transform* parent, const std::string& name,
                   const std::string& label, Box box, bool on) {
  GameObject* go = Node(e, parent, name, box);
  auto* t = go->AddComponent<Toggle>();
  t->SetIsOnWithoutNotify(on);
  if (!label.empty()) MakeText(e, &go->transform(), "Label", label, {box.w / 2, box.h / 2, box.w, box.h});
  return t;
}

InputField* MakeInput(Engine& e, Transform* parent, const std::string& name, Box box,
                      int characterLimit, std::string placeholder) {
  GameObject* go = Node(e, parent, name, box);
  go->AddComponent<Image>()->color = {1, 1, 1, 0.9f};
  auto* f = go->AddComponent<InputField>();
  f->characterLimit = characterLimit;
  f->placeholder = std::move(placeholder);
  return f;
}

Image* MakeImage(Engine& e, Transform* parent, const std::string& name, Box box, Color color) {
  GameObject* go = Node(e, parent, name, box);
  auto* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

void SetBox(GameObject* widget, Box box) {
  if (auto* r = widget ? widget->GetComponent<RectTransform>() : nullptr) {
    // The anchors are left alone, so the box counts from the parent's bottom-left only for widgets
    // anchored there, as Node does.
    r->anchoredPosition = {box.x, box.y};
    r->sizeDelta = {box.w, box.h};
  }
}

void SetLabel(Button* button, const std::string& label) {
  if (!button) return;
  if (Transform* t = button->transform().Find("Text"))
    if (auto* text = t->gameObject()->GetComponent<Text>()) text->text = label;
}

}  // namespace estrada::ui
