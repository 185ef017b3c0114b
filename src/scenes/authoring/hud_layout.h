#pragma once
// A HUD read from a layout file under data/ui/: every element gives its kind, its parent (an
// element above it in the file, or the canvas it is built under), its box in the 1280x720
// canvas and its look; the code then binds the elements to a component's fields through a
// table of names and wires the behaviour. Moving or relabelling a widget is an edit of the
// file; a system that needs a panel of its own adds its elements to the file and its names to
// its own table.
//
// Element fields: "name" (unique in the file), "kind" (panel, button, text, image, slider,
// screen), "parent", "box" [x, y, w, h] (centre and size), "anchor" [ax, ay] (the box's x, y
// then read from that point of the parent: [1, 1] is its top-right corner), "label" or "text",
// "size" (font), "color" [r, g, b, a], "sprite", "icon" (a picture on a button, its label
// below it), "range" [min, max, value] for sliders, "align" (left, center, right) and
// "active" (false: built switched off). A screen is a panel with a title and a "VOLTAR" button
// named <name>Fechar that closes it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace estrada {

class HudLayout {
 public:
  // Builds the file's elements under `canvas`, in file order. A malformed element is logged
  // and left out, with everything placed under it; a missing or unreadable file builds nothing.
  static HudLayout Build(Engine& e, Transform* canvas, const std::filesystem::path& file);

  GameObject* Find(const std::string& name) const;
  template <class T>
  T* Get(const std::string& name) const {
    GameObject* go = Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Every element's name in file order (tests walk them).
  const std::vector<std::string>& names() const { return order_; }

  // One field of a component bound to the element of that name: the element's object for a
  // GameObject field, else its component of the field's type.
  template <class C, class T>
  struct Campo {
    const char* elemento;
    Ref<T> C::*campo;
  };
  // Fills every field of the table; an element the file lacks is logged.
  template <class C, class T, size_t N>
  void Bind(C& target, const Campo<C, T> (&table)[N]) const {
    for (const Campo<C, T>& c : table) {
      T* found = nullptr;
      if constexpr (std::is_same_v<T, GameObject>) {
        found = Find(c.elemento);
      } else {
        found = Get<T>(c.elemento);
      }
      if (!found) Missing(c.elemento);
      target.*c.campo = found;
    }
  }

 private:
  static void Missing(const std::string& name);
  std::map<std::string, GameObject*, std::less<>> elements_;
  std::vector<std::string> order_;
};

}  // namespace estrada
