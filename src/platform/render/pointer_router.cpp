/*
 * Routes presses, drags and typing to widgets. Down records the widget hit under its pointer id,
 * Move drags that widget wherever the pointer goes, and Up releases it and clicks or focuses it if
 * the pointer is still over it. Focus changes mostly pass through SetFocus, which ends the old
 * edit; Refresh catches fields that vanish between events.
 */
#include "platform/render/pointer_router.h"

#include "platform/ui/color_picker.h"

#include "platform/render/canvas.h"

namespace estrada {

Selectable* PointerRouter::HitTest(Vec2 p) const {
  std::vector<CanvasNode> nodes = CollectCanvas(engine_);
  // Backwards, because later nodes are painted on top.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->canvasRect.Contains(p)) continue;
    GameObject* go = it->object;
    if (auto* s = go->GetComponent<Selectable>(); s && s->enabled()) return s;
    auto* g = go->GetComponent<Graphic>();
    if (!g || !g->enabled() || !g->raycastTarget) continue;
    for (Transform* t = go->transform().parent(); t; t = t->parent())
      if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->enabled()) return s;
    return nullptr;
  }
  return nullptr;
}

void PointerRouter::Down(int pointer, Vec2 p) {
  Selectable* s = HitTest(p);
  // A press anywhere but on the focused field ends its edit, even if it hits nothing.
  if (auto* field = dynamic_cast<InputField*>(s); focus_ && focus_.get() != field)
    SetFocus(nullptr);
  if (!s || !s->IsInteractable()) return;
  held_[pointer] = s;
  s->PointerDown();
  if (auto* slider = dynamic_cast<Slider*>(s)) DragSlider(slider, p);
  if (auto* picker = dynamic_cast<ColorPicker*>(s)) picker->PointerAt(p);
}

void PointerRouter::Move(int pointer, Vec2 p) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  if (auto* slider = dynamic_cast<Slider*>(it->second.get())) DragSlider(slider, p);
  if (auto* picker = dynamic_cast<ColorPicker*>(it->second.get())) picker->PointerAt(p);
}

void PointerRouter::Up(int pointer, Vec2 p) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  // Copied and erased first, so the pointer is already free when listeners run.
  Ref<Selectable> held = it->second;
  held_.erase(it);
  if (!held) return;
  held->PointerUp();
  // A listener of the pointer-up may have switched the widget off or destroyed it.
  if (!held || HitTest(p) != held.get()) return;
  if (auto* b = dynamic_cast<Button*>(held.get())) {
    b->Click();
  } else if (auto* f = dynamic_cast<InputField*>(held.get())) {
    SetFocus(f);
  }
}

void PointerRouter::DragSlider(Slider* s, Vec2 p) {
  RectTransform* rt = s->GetComponent<RectTransform>();
  if (!rt) return;
  RectTransform::Rect r = rt->CanvasRect();
  float t = r.width > 0 ? (p.x - r.x) / r.width : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  // At three quarters of a 10 to 20 slider this sets 17.5; a zero-width rect gives minValue.
  s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
}

void PointerRouter::SetFocus(InputField* f) {
  InputField* old = focus_.get();
  // Focus moves before EndEdit, so its listeners see the new state.
  focus_.Reset(f);
  if (old && old != f) old->EndEdit();
  bool has = f != nullptr;
  // Going from one field to another reports nothing, so text input stays on.
  if (has != focus_reported_) {
    focus_reported_ = has;
    if (onFocusChanged) onFocusChanged(has);
  }
}

void PointerRouter::Refresh() {
  if (InputField* asked = InputField::TakeFocusRequest(); asked && asked->IsInteractable())
    SetFocus(asked);
  InputField* f = focus_.get();
  if (f && !f->isActiveAndEnabled()) {
    focus_.Reset();
    f->EndEdit();
  }
  // Reached when the field was destroyed or just cleared above; only the report is still due.
  if (!focus_ && focus_reported_) SetFocus(nullptr);
}

void PointerRouter::TextInput(const std::string& utf8) {
  if (InputField* f = focused(); f && f->IsInteractable()) f->SetText(f->text() + utf8);
}

void PointerRouter::Backspace() {
  InputField* f = focused();
  if (!f || !f->IsInteractable() || f->text().empty()) return;
  std::string t = f->text();
  size_t i = t.size() - 1;
  // Step back over UTF-8 continuation bytes to remove one whole character.
  while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
  // For "aé", three bytes, i steps from 2 to 1 and "a" remains.
  t.resize(i);
  f->SetText(t);
}

void PointerRouter::Submit() {
  SetFocus(nullptr);
}

}  // namespace estrada
