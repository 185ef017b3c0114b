// The driving HUD as a new player first sees it, with the secondary actions opened and with the
// lower row shown: no two widgets on screen cover each other, unless one holds the other.
#include <string>
#include <vector>

#include "fixture.h"

namespace estrada {
namespace {

bool Holds(const GameObject* outer, const GameObject* inner) {
  for (const Transform* t = inner->transform().parent(); t; t = t->parent())
    if (t->gameObject() == outer) return true;
  return false;
}

// Each pair of visible widgets (a picture, a button, a text with something to say) whose
// rectangles share more than a sliver, as "A x B".
std::vector<std::string> Overlaps(Engine& engine) {
  struct W {
    GameObject* go;
    RectTransform::Rect r;
  };
  std::vector<W> shown;
  for (RectTransform* rt : engine.FindObjectsOfType<RectTransform>()) {
    GameObject* go = rt->gameObject();
    auto* img = go->GetComponent<Image>();
    auto* txt = go->GetComponent<Text>();
    bool visible = (img && img->color.a > 0.05f) || go->GetComponent<Selectable>() ||
                   (txt && !txt->text.empty());
    RectTransform::Rect r = rt->CanvasRect();
    // Full-screen layers (the spawn choice, the dark screens) are not widgets.
    if (!visible || (r.width >= 1279 && r.height >= 719)) continue;
    shown.push_back({go, r});
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t k = i + 1; k < shown.size(); ++k) {
      const W &a = shown[i], &b = shown[k];
      if (Holds(a.go, b.go) || Holds(b.go, a.go)) continue;
      // A caption laid on a picture of the same panel (an ad's title on its image) is one
      // widget; two texts on top of each other are not.
      bool aText = a.go->GetComponent<Text>() != nullptr, bText = b.go->GetComponent<Text>() != nullptr;
      if (aText != bText && a.go->transform().parent() == b.go->transform().parent()) continue;
      float w = std::min(a.r.x + a.r.width, b.r.x + b.r.width) - std::max(a.r.x, b.r.x);
      float h = std::min(a.r.y + a.r.height, b.r.y + b.r.height) - std::max(a.r.y, b.r.y);
      if (w > 1 && h > 1) out.push_back(a.go->name + " x " + b.go->name);
    }
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + "; ";
  return s;
}

class HudOverlap : public GameFixture {};

TEST_F(HudOverlap, NothingOnTheDrivingHudCoversAnythingElse) {
  StartMenu();
  Press("EscolheuJogar");
  DriveTheFirstTruckFrom("BTNSaoCristovao");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "at the start";
  Press("AtivaBaixo");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "with the lower row";
  Press("BotaoMais");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "with the secondary actions";
}

}  // namespace
}  // namespace estrada
