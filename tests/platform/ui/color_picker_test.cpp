// The colour picker: its colours, where a press lands, and what it reports while dragged.
#include "platform/ui/color_picker.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/builder.h"

namespace estrada {
namespace {

void ExpectNear(Color a, Color b) {
  EXPECT_NEAR(a.r, b.r, 0.01f);
  EXPECT_NEAR(a.g, b.g, 0.01f);
  EXPECT_NEAR(a.b, b.b, 0.01f);
}

TEST(ColorPicker, HueSaturationAndBrightnessGiveTheColoursAndBack) {
  struct Case {
    float h, s, v;
    Color c;
  };
  const Case cases[] = {{0, 1, 1, {1, 0, 0, 1}},         {1.0f / 3, 1, 1, {0, 1, 0, 1}},
                        {2.0f / 3, 1, 1, {0, 0, 1, 1}},  {1.0f / 6, 1, 1, {1, 1, 0, 1}},
                        {0.5f, 1, 1, {0, 1, 1, 1}},      {0, 0, 1, {1, 1, 1, 1}},
                        {0.3f, 1, 0, {0, 0, 0, 1}},      {0, 0.5f, 0.5f, {0.5f, 0.25f, 0.25f, 1}}};
  for (const Case& c : cases) {
    ExpectNear(ColorPicker::FromHsv(c.h, c.s, c.v), c.c);
    ColorPicker p;
    p.SetColorWithoutNotify(c.c);
    ExpectNear(p.color(), c.c);
  }
}

TEST(ColorPicker, APressPicksInThePartItLandsOnAndADragStaysThere) {
  Engine e;
  GameObject* canvas = ui::Panel(e, nullptr, "Canvas");
  GameObject* go = e.CreateObject("Seletor", &canvas->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = {200, 200};
  rt->sizeDelta = {400, 400};  // x 0..400, y 0..400; the strip is the right 16%
  auto* p = go->AddComponent<ColorPicker>();
  e.Frame();
  std::vector<Color> changes, ends;
  p->onColorChanged.AddListener([&](Color c) { changes.push_back(c); });
  p->onPickEnded.AddListener([&](Color c) { ends.push_back(c); });

  p->PointerDown();
  p->PointerAt({390, 400 * 2.0f / 3});  // the strip, two thirds up: blue
  EXPECT_NEAR(p->hue, 2.0f / 3, 0.01f);
  p->PointerAt({100, 300});  // dragged over the square: still the strip's hue that moves
  EXPECT_NEAR(p->hue, 0.75f, 0.01f);
  EXPECT_EQ(p->saturation, 1);
  p->PointerUp();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], p->color());

  p->PointerDown();
  p->PointerAt({0, 400});  // top-left of the square: white
  ExpectNear(p->color(), Color::white());
  p->PointerAt({-50, -50});  // beyond the bottom-left: clamped to black
  ExpectNear(p->color(), Color::black());
  p->PointerUp();
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(ends.size(), 2u);
  // A release without a pick in between reports nothing.
  p->PointerDown();
  p->PointerUp();
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
}  // namespace estrada
