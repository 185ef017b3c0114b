/*
 * Turns a JSON list of elements into live UI objects and an index of them by name. Build walks the
 * list once in file order, finds each element's parent through Find, has Make create the widget,
 * then enters it and the objects Make put beneath it in the map. A parent must therefore stand
 * above its children in the file. Floats and Make report bad data by throwing, and Build catches
 * that for each element, so one bad entry costs itself and its descendants but not the rest.
 */
#include "scenes/authoring/hud_layout.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"

namespace estrada {

namespace {

using nlohmann::json;

// An absent key returns false and leaves `out` as it was, so callers fill in defaults first or
// test the result. A key that is present must be an array of exactly `n` numbers, or this throws
// and Build drops the element.
bool Floats(const json& j, const char* key, size_t n, float* out) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_array() || it->size() != n) throw std::runtime_error(std::string("bad ") + key);
  for (size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
  return true;
}

// One element under its parent; throws on a malformed field.
GameObject* Make(Engine& e, Transform* parent, const json& j) {
  const std::string name = j.at("name").get<std::string>();
  const std::string kind = j.at("kind").get<std::string>();
  // Starts from the default box, so an element without "box" keeps whatever size ui::Box gives.
  float b[4] = {ui::Box{}.x, ui::Box{}.y, ui::Box{}.w, ui::Box{}.h};
  Floats(j, "box", 4, b);
  ui::Box box{b[0], b[1], b[2], b[3]};
  float c[4];
  bool hasColor = Floats(j, "color", 4, c);
  Color color = hasColor ? Color{c[0], c[1], c[2], c[3]} : Color::clear();
  // "label" wins when both keys are given.
  const std::string label = j.value("label", j.value("text", std::string()));
  const int size = j.value("size", 22);
  GameObject* go = nullptr;
  if (kind == "panel") {
    go = ui::Panel(e, parent, name, box, true, color);
  } else if (kind == "screen") {
    go = ui::Panel(e, parent, name, box, true,
                   hasColor ? color : Color{0.05f, 0.05f, 0.08f, 0.92f});
    ui::MakeText(e, &go->transform(), name + "Titulo", label,
                 {box.w / 2, box.h - 40, box.w - 40, 40}, 28);
    Button* close = ui::MakeButton(e, &go->transform(), name + "Fechar", "VOLTAR",
                                   {box.w / 2, 40, 200, 50});
    MarkBack(close);
    // The listener outlives this call, so it holds a Ref and tests it before use.
    Ref<GameObject> self = go;
    close->onClick.AddListener([self] {
      if (self) self->SetActive(false);
    });
  } else if (kind == "button") {
    const std::string icon = j.value("icon", std::string());
    Button* btn = ui::MakeButton(e, parent, name, icon.empty() ? label : "", box);
    go = btn->gameObject();
    if (hasColor) go->GetComponent<Image>()->color = color;
    // The builder's own font size stays unless the file asks for one; the default of 22 in `size`
    // is not forced on buttons.
    if (icon.empty() && j.contains("size")) {
      if (Text* t = go->GetComponentInChildren<Text>(true)) t->fontSize = size;
    }
    if (!icon.empty()) {
      // The picture in the upper part, a short label under it.
      float labelH = label.empty() ? 0 : std::min(22.0f, box.h * 0.34f);
      // The largest square that fits over the label. A labelled 100 x 100 button has labelH 22 and
      // side min(92, 72) = 72, centred at y 62.5, so the picture spans 26.5 to 98.5.
      float side = std::min(box.w - 8, box.h - labelH - 6);
      Image* img = ui::MakeImage(e, &go->transform(), name + "Icone",
                                 {box.w / 2, labelH + 3 + (box.h - labelH - 3) / 2, side, side},
                                 Color::white());
      img->sprite = icon;
      // Clicks must reach the button beneath the picture.
      img->raycastTarget = false;
      if (!label.empty())
        ui::MakeText(e, &go->transform(), "Text", label, {box.w / 2, labelH / 2 + 2, box.w, labelH},
                     j.value("size", 14));
    }
  } else if (kind == "text") {
    Text* t = ui::MakeText(e, parent, name, label, box, size);
    if (hasColor) t->color = color;
    const std::string align = j.value("align", std::string("center"));
    t->alignment = align == "left"    ? Text::Align::Left
                   : align == "right" ? Text::Align::Right
                                      : Text::Align::Center;
    go = t->gameObject();
  } else if (kind == "image") {
    Image* img = ui::MakeImage(e, parent, name, box, hasColor ? color : Color{1, 1, 1, 0.85f});
    img->sprite = j.value("sprite", std::string());
    go = img->gameObject();
  } else if (kind == "slider") {
    float r[3] = {0, 1, 0};
    Floats(j, "range", 3, r);
    go = ui::MakeSlider(e, parent, name, box, r[0], r[1], r[2])->gameObject();
  } else {
    throw std::runtime_error("unknown kind '" + kind + "'");
  }
  float a[2];
  if (Floats(j, "anchor", 2, a)) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {a[0], a[1]};
  }
  if (!j.value("active", true)) go->SetActive(false);
  return go;
}

}  // namespace

HudLayout HudLayout::Build(Engine& e, Transform* canvas, const std::filesystem::path& file) {
  HudLayout out;
  std::ifstream in(file);
  json doc;
  try {
    // A file that could not be opened fails here too, as parsing an empty stream throws.
    doc = json::parse(in);
  } catch (const std::exception& ex) {
    Log::Error("HUD layout " + file.string() + " is unreadable: " + ex.what());
    return out;
  }
  const json& list = doc.contains("elementos") ? doc["elementos"] : json::array();
  for (const json& j : list) {
    std::string name = j.is_object() ? j.value("name", std::string()) : std::string();
    try {
      if (name.empty()) throw std::runtime_error("no name");
      // This also catches a clash with a name that an earlier element made for itself, such as a
      // screen's "Fechar" button.
      if (out.elements_.count(name)) throw std::runtime_error("named twice");
      Transform* parent = canvas;
      std::string p = j.value("parent", std::string());
      if (!p.empty()) {
        GameObject* up = out.Find(p);
        if (!up) throw std::runtime_error("no parent '" + p + "' above it");
        parent = &up->transform();
      }
      GameObject* go = Make(e, parent, j);
      out.elements_[name] = go;
      out.order_.push_back(name);
      // What an element makes of its own (a button's icon, a screen's title and close button)
      // is found by name too.
      std::vector<Transform*> below(go->transform().children().begin(),
                                    go->transform().children().end());
      // Run before the next element is made, so these descendants are Make's own and not later
      // entries of the file. "Text" is skipped because button captions share that name; emplace
      // never replaces a name already entered.
      while (!below.empty()) {
        Transform* t = below.back();
        below.pop_back();
        const std::string& n = t->gameObject()->name;
        if (n != "Text") out.elements_.emplace(n, t->gameObject());
        below.insert(below.end(), t->children().begin(), t->children().end());
      }
    } catch (const std::exception& ex) {
      Log::Error("HUD layout " + file.filename().string() + ": element '" + name +
                 "' left out: " + ex.what());
    }
  }
  return out;
}

GameObject* HudLayout::Find(const std::string& name) const {
  auto it = elements_.find(name);
  return it == elements_.end() ? nullptr : it->second;
}

// Bind comes here both when the element is absent and when it lacks the wanted component, and then
// still writes null to the field.
void HudLayout::Missing(const std::string& name) {
  Log::Error("HUD layout: no element '" + name + "' for its field");
}

}  // namespace estrada
