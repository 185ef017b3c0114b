#include "platform/render/pointer_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/ui/builder.h"

namespace estrada {
namespace {

using ui::Box;

// Two overlapping buttons, a labelled one, a slider, a field, an inactive button and a backdrop
// panel that covers part of the screen above everything built before it.
class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Transform* c = &ui::Panel(e, nullptr, "Canvas")->transform();
    a = ui::MakeButton(e, c, "A", "", {200, 200, 100, 50});
    b = ui::MakeButton(e, c, "B", "", {260, 200, 100, 50});  // later sibling: on top of A
    labelled = ui::MakeButton(e, c, "Labelled", "OK", {600, 600, 200, 80});
    hidden = ui::MakeButton(e, c, "Hidden", "", {900, 600, 200, 80});
    hidden->gameObject()->SetActive(false);
    slider = ui::MakeSlider(e, c, "Slider", {640, 100, 400, 40}, 0, 100, 0);
    field = ui::MakeInput(e, c, "Field", {1000, 300, 300, 60}, 0);
    ui::MakeButton(e, c, "Under", "", {1100, 600, 100, 50});
    ui::Panel(e, c, "Backdrop", {1100, 600, 200, 200}, true, {0, 0, 0, 0.5f});
    ui::MakeButton(e, c, "Above", "", {1150, 550, 60, 40});
    for (Button* btn : {a, b, labelled}) {
      std::string name = btn->gameObject()->name;
      btn->onClick.AddListener([this, name] { clicks.push_back(name); });
    }
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    router.onFocusChanged = [this](bool on) { focusReports.push_back(on); };
  }

  void Click(Vec2 p, int pointer = PointerRouter::kMouse) {
    router.Down(pointer, p);
    router.Up(pointer, p);
  }

  Engine e;
  PointerRouter router{e};
  Button *a, *b, *labelled, *hidden;
  Slider* slider;
  InputField* field;
  std::vector<std::string> clicks, ended;
  std::vector<bool> focusReports;
};

TEST_F(PointerRouterTest, HitTestPicksTopmostTargetAndLetsBackdropsShield) {
  struct Case {
    Vec2 p;
    const char* expected;  // "" = nothing
  } cases[] = {
      {{160, 200}, "A"},         // only A
      {{240, 200}, "B"},         // both: the later sibling wins
      {{600, 600}, "Labelled"},  // on the label: its button takes it
      {{900, 600}, ""},          // the inactive button is not there
      {{1100, 600}, ""},         // the backdrop over "Under" swallows the press
      {{1150, 550}, "Above"},    // built after the backdrop, so on top of it
      {{20, 700}, ""},           // empty canvas
  };
  for (const Case& c : cases) {
    Selectable* s = router.HitTest(c.p);
    EXPECT_EQ(s ? s->gameObject()->name : "", c.expected) << c.p.x << "," << c.p.y;
  }
}

TEST_F(PointerRouterTest, ClickNeedsPressAndReleaseOnTheSameWidget) {
  router.Down(PointerRouter::kMouse, {160, 200});
  EXPECT_TRUE(a->pressed());
  router.Up(PointerRouter::kMouse, {160, 200});
  EXPECT_FALSE(a->pressed());
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});

  // Slid off onto B before letting go: A is released but neither is clicked.
  router.Down(PointerRouter::kMouse, {160, 200});
  router.Up(PointerRouter::kMouse, {300, 200});
  EXPECT_FALSE(a->pressed());
  EXPECT_EQ(clicks.size(), 1u);

  Click({600, 590});
  EXPECT_EQ(clicks.back(), "Labelled");

  a->interactable = false;
  Click({160, 200});
  EXPECT_FALSE(a->pressed());
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(PointerRouterTest, FingersHoldWidgetsIndependently) {
  // A pedal held by one finger stays down while another finger taps a button.
  router.Down(0, {160, 200});
  Click({600, 600}, 1);
  EXPECT_TRUE(a->pressed());
  EXPECT_EQ(clicks, std::vector<std::string>{"Labelled"});
  router.Up(0, {160, 200});
  EXPECT_FALSE(a->pressed());
  EXPECT_EQ(clicks.back(), "A");
}

TEST_F(PointerRouterTest, SliderFollowsThePointerAndClamps) {
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The slider spans x 440..840.
  router.Down(PointerRouter::kMouse, {540, 100});
  EXPECT_FLOAT_EQ(slider->value(), 25);
  router.Move(PointerRouter::kMouse, {740, 300});  // dragging may leave the rect vertically
  EXPECT_FLOAT_EQ(slider->value(), 75);
  router.Move(PointerRouter::kMouse, {2000, 100});
  EXPECT_FLOAT_EQ(slider->value(), 100);
  router.Up(PointerRouter::kMouse, {2000, 100});
  router.Move(PointerRouter::kMouse, {440, 100});  // released: no longer follows
  EXPECT_FLOAT_EQ(slider->value(), 100);
  EXPECT_EQ(seen, (std::vector<float>{25, 75, 100}));
}

TEST_F(PointerRouterTest, FieldTakesTypingUntilSubmittedOrLeft) {
  router.TextInput("ignored");  // nothing focused
  Click({1000, 300});
  ASSERT_EQ(router.focused(), field);
  router.TextInput("Jo");
  router.TextInput("sé");
  router.TextInput("x");
  router.Backspace();
  EXPECT_EQ(field->text(), "José");
  router.Backspace();  // 'é' is two bytes and goes as one
  EXPECT_EQ(field->text(), "Jos");
  router.Submit();
  EXPECT_EQ(router.focused(), nullptr);
  EXPECT_EQ(ended, std::vector<std::string>{"Jos"});

  Click({1000, 300});
  router.Down(PointerRouter::kMouse, {20, 700});  // pressing elsewhere ends the edit
  EXPECT_EQ(router.focused(), nullptr);
  EXPECT_EQ(ended.size(), 2u);

  Click({1000, 300});
  field->gameObject()->SetActive(false);
  router.Refresh();
  EXPECT_EQ(router.focused(), nullptr);
  EXPECT_EQ(ended.size(), 3u);
  EXPECT_EQ(focusReports, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(PointerRouterTest, ListenerThatHidesTheButtonOnPointerUpCancelsTheClick) {
  a->onPointerUp.AddListener([this] { a->gameObject()->SetActive(false); });
  Click({160, 200});
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

// A full-screen map laid over the HUD: the HUD under it is neither drawn nor pressed while it is
// up, its own buttons and a root drawn above it (the ads) still are; closed, the HUD is back.
TEST(CoveringScreen, HidesAndShieldsWhatIsDrawnBeforeIt) {
  Engine e;
  Transform* hud = &ui::Panel(e, nullptr, "CanvasHUD")->transform();
  Button* menu = ui::MakeButton(e, hud, "MENU", "MENU", {70, 690, 120, 50});
  GameObject* mapa = ui::Panel(e, hud, "CanvasGPS");
  mapa->GetComponent<RectTransform>()->coversBelow = true;
  Button* voltar = ui::MakeButton(e, &mapa->transform(), "VoltarGPS", "VOLTAR", {1180, 670, 160, 50});
  GameObject* ads = ui::Panel(e, nullptr, "Anuncios");
  ads->GetComponent<RectTransform>()->sortingOrder = 100;
  ui::MakeButton(e, &ads->transform(), "Banner", "", {640, 690, 460, 60});
  auto names = [&e] {
    std::vector<std::string> out;
    for (const CanvasNode& n : CollectCanvas(e)) out.push_back(n.object->name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"CanvasGPS", "VoltarGPS", "Text", "Anuncios", "Banner"}));
  int pressed = 0, closed = 0;
  menu->onClick.AddListener([&] { ++pressed; });
  voltar->onClick.AddListener([&] { ++closed; });
  PointerRouter router{e};
  for (Vec2 p : {Vec2{70, 690}, Vec2{1180, 670}}) {
    router.Down(PointerRouter::kMouse, p);
    router.Up(PointerRouter::kMouse, p);
  }
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(closed, 1);
  mapa->SetActive(false);
  std::vector<std::string> shown = names();
  EXPECT_EQ(shown.front(), "CanvasHUD");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "MENU"), shown.end());
  router.Down(PointerRouter::kMouse, {70, 690});
  router.Up(PointerRouter::kMouse, {70, 690});
  EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace estrada
