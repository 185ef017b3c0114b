// Esc goes back one screen: it presses the way back of the screen drawn on top, once a press.
#include "platform/ui/back_key.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/builder.h"

namespace estrada {
namespace {

struct Screens : ::testing::Test {
  Engine e;
  GameObject* canvas = ui::Panel(e, nullptr, "Canvas");
  int presses[3] = {0, 0, 0};
  // A screen with its own VOLTAR, which closes it and counts the press.
  GameObject* Screen(Transform* parent, const char* name, int n) {
    GameObject* s = ui::Panel(e, parent, name);
    Button* back = MarkBack(ui::MakeButton(e, &s->transform(), "Voltar", "VOLTAR", {100, 620, 160, 60}));
    back->onClick.AddListener([this, s, n] {
      ++presses[n];
      s->SetActive(false);
    });
    return s;
  }
  void Esc() {
    e.input().QueueKeyTap("escape");
    e.Frames(2);
  }
};

TEST_F(Screens, OneEscClosesOnlyTheScreenOnTop) {
  canvas->AddComponent<BackKeyRouter>();
  GameObject* first = Screen(&canvas->transform(), "Primeira", 0);
  // Opened from the first, inside it: drawn over it.
  GameObject* inner = Screen(&first->transform(), "Dentro", 1);
  // A later sibling of the first: drawn over both.
  GameObject* later = Screen(&canvas->transform(), "Depois", 2);
  e.Frame();
  Esc();
  EXPECT_EQ(presses[2], 1);
  EXPECT_EQ(presses[1] + presses[0], 0);
  EXPECT_FALSE(later->activeSelf());
  Esc();
  EXPECT_EQ(presses[1], 1);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(inner->activeSelf());
  Esc();
  EXPECT_EQ(presses[0], 1);
  // Nothing left to go back from: Esc presses nothing.
  Esc();
  EXPECT_EQ(presses[0] + presses[1] + presses[2], 3);
}

TEST_F(Screens, AHigherSortingOrderIsOnTopAndAnUnclickableBackIsPassedOver) {
  canvas->AddComponent<BackKeyRouter>();
  GameObject* over = ui::Panel(e, nullptr, "Sobre");
  over->GetComponent<RectTransform>()->sortingOrder = 10;
  Screen(&over->transform(), "Anuncio", 0);
  GameObject* a = Screen(&canvas->transform(), "A", 1);
  Screen(&canvas->transform(), "B", 2);
  e.Frame();
  EXPECT_EQ(BackKeyRouter::Topmost(e)->transform().parent()->gameObject()->name, "Anuncio");
  // A back button that cannot be clicked now is not the way back.
  BackKeyRouter::Topmost(e)->interactable = false;
  EXPECT_EQ(BackKeyRouter::Topmost(e)->transform().parent()->gameObject()->name, "B");
  Esc();
  EXPECT_EQ(presses[0], 0);
  EXPECT_EQ(presses[2], 1);
  EXPECT_TRUE(a->activeSelf());
}

}  // namespace
}  // namespace estrada
