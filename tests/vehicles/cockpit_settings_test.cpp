/*
 * Drives the cockpit's settings screen through its real buttons and sliders, then compares the
 * live graphics or vehicle settings, the stored preferences and the button tints. Most tests call
 * Build, open the screen with PauseBTN, press something and read the result back. Restart plays
 * the next start over the same preferences, so what holds after it must have come from the store.
 * Whatever a start is meant to read, a preference or the display size, has to be set before Build.
 */
#include <gtest/gtest.h>

#include "vehicles/cockpit_fixture.h"

namespace estrada {
namespace {

using Settings = CockpitFixture;

// Reads the Image on the button itself, so the object passed in must exist and carry one. The
// tests compare the result exactly with activec or unactive.
Color Tint(GameObject* button) {
  return button->GetComponent<Image>()->color;
}

TEST_F(Settings, FirstStartLabelsTheResolutionsFromTheNativeSize) {
  // Set before Build, because the first start takes the native size from the display and derives
  // the choices from it.
  Graphics().SetDisplayResolution({1080, 1920});
  Build();
  EXPECT_EQ(Prefs().GetInt("ResDefaultX"), 1080);
  EXPECT_EQ(Prefs().GetInt("ResDefaultY"), 1920);
  // A quarter, a half, two thirds and the whole of 1080 X 1920: for example 1080 / 4 = 270 and
  // 1920 / 4 = 480. The position in this list is also the number in the button's name and the
  // stored index.
  const char* labels[] = {"270 X 480", "540 X 960", "720 X 1280", "1080 X 1920"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Obj("btns_resolucao" + std::to_string(i) + "/Text")->GetComponent<Text>()->text,
              labels[i]);
  // Two thirds of the native size is the first start's choice.
  EXPECT_EQ(Graphics().currentResolution(), (Resolution{720, 1280}));
  EXPECT_TRUE(Graphics().fullScreen());
  EXPECT_EQ(Prefs().GetInt("resolution"), 2);
  EXPECT_EQ(Tint(Obj("btns_resolucao2")), m->activec);
  EXPECT_EQ(Tint(Obj("btns_resolucao0")), m->unactive);

  // The native size is kept from the first start, whatever the screen is switched to.
  Press("PauseBTN");
  Press("btns_resolucao0");
  EXPECT_EQ(Graphics().currentResolution(), (Resolution{270, 480}));
  // The screen is at 270 X 480 when this start runs. Had the start measured the native size again,
  // ResDefaultX would now be 270 and each choice would shrink from one start to the next.
  Restart();
  EXPECT_EQ(Prefs().GetInt("ResDefaultX"), 1080);
  EXPECT_EQ(Graphics().currentResolution(), (Resolution{270, 480}));
}

TEST_F(Settings, ANativeSizeNoScreenHasIsReplacedByTheScreens) {
  // Damaged saves: a side of zero, of a few pixels, or of more than any screen.
  const std::pair<int, int> stored[] = {{0, 0}, {3, 2}, {1280, -720}, {1280, 900000}};
  // gtest runs SetUp once per test, so it is called by hand here to start each damaged pair
  // afresh, not on the values the previous pass has already corrected.
  for (auto [x, y] : stored) {
    SCOPED_TRACE(std::to_string(x) + " X " + std::to_string(y));
    SetUp();
    Prefs().SetInt("ResDefaultX", x);
    Prefs().SetInt("ResDefaultY", y);
    Graphics().SetDisplayResolution({1280, 720});
    Build();
    EXPECT_EQ(Prefs().GetInt("ResDefaultX"), 1280);
    EXPECT_EQ(Prefs().GetInt("ResDefaultY"), 720);
    // Two thirds of the replaced size: 1280 * 2 / 3 = 853.3, kept as 853, and 720 * 2 / 3 = 480.
    EXPECT_EQ(Graphics().currentResolution(), (Resolution{853, 480}));
    EXPECT_TRUE(Logger::Instance().Contains("is not a screen's"));
  }
}

TEST_F(Settings, QualityLevelSetsAndStoresItsFinerSettings) {
  Build();
  Press("PauseBTN");
  for (int level = 0; level < 6; ++level) {
    Press("btns_quality" + std::to_string(level));
    const QualityLevel& q = Graphics().levels()[static_cast<size_t>(level)];
    // The preference and the button's name hold an index, not the sample count: 2, 4 and 8 samples
    // become 1, 2 and 3, and other counts become 0. A level with 4 samples must therefore store 2
    // and tint btns_antialiasing2.
    int aa = q.antiAliasing == 2 ? 1 : q.antiAliasing == 4 ? 2 : q.antiAliasing == 8 ? 3 : 0;
    EXPECT_EQ(Prefs().GetInt("quality"), level);
    // The enum's numeric value is what is stored and also what ends the button's name, so
    // reordering ShadowQuality would change the meaning of existing saves.
    EXPECT_EQ(Prefs().GetInt("shadow"), static_cast<int>(q.shadows)) << level;
    EXPECT_EQ(Prefs().GetInt("antialiasing"), aa) << level;
    EXPECT_EQ(Prefs().GetInt("anisotropic"), static_cast<int>(q.anisotropic)) << level;
    EXPECT_EQ(Tint(Obj("btns_quality" + std::to_string(level))), m->activec);
    EXPECT_EQ(Tint(Obj("btns_shadow" + std::to_string(static_cast<int>(q.shadows)))), m->activec);
    EXPECT_EQ(Tint(Obj("btns_antialiasing" + std::to_string(aa))), m->activec);
  }
}

TEST_F(Settings, RestartKeepsTheShadowsAndAntialiasingChosenAfterTheLevel) {
  Build();
  Press("PauseBTN");
  Press("btns_quality3");  // shadows on at this level
  ASSERT_EQ(Graphics().shadows, ShadowQuality::All);
  // The finer choices come after the level, since pressing a level overwrites both of them.
  Press("btns_shadow0");
  Press("btns_antialiasing3");
  EXPECT_EQ(Graphics().shadows, ShadowQuality::Disable);
  EXPECT_EQ(Graphics().antiAliasing, 8);
  EXPECT_EQ(Prefs().GetInt("shadow"), 0);

  // The start has to apply the stored level first and the finer values over it. In the other order
  // level 3 would bring back ShadowQuality::All and 2 samples.
  Restart();
  EXPECT_EQ(Graphics().qualityLevel(), 3);
  EXPECT_EQ(Graphics().shadows, ShadowQuality::Disable);
  EXPECT_EQ(Graphics().antiAliasing, 8);
  EXPECT_EQ(Prefs().GetInt("shadow"), 0);
  EXPECT_EQ(Tint(Obj("btns_shadow0")), m->activec);
  EXPECT_EQ(Tint(Obj("btns_shadow2")), m->unactive);

  // A level chosen afterwards still brings its own finer settings, and a start keeps those.
  Press("PauseBTN");
  Press("btns_quality3");
  Restart();
  EXPECT_EQ(Graphics().shadows, ShadowQuality::All);
  EXPECT_EQ(Graphics().antiAliasing, 2);
}

TEST_F(Settings, BadStoredIndicesAreClampedNotFollowed) {
  Prefs().SetInt("antialiasing", 9);
  Prefs().SetInt("resolution", -4);
  Prefs().SetInt("quality", 40);
  Build();
  // Each index goes to the nearest end of its range: 40 becomes the last level, 5, and -4 becomes
  // 0, which is also written back to the store.
  EXPECT_EQ(Graphics().qualityLevel(), 5);
  EXPECT_EQ(Prefs().GetInt("resolution"), 0);
  EXPECT_TRUE(Logger::Instance().Contains("resolution index out of range: -4"));
}

TEST_F(Settings, ControlModesTintTheirButtonAndStoreTheirIndex) {
  Build();
  Press("PauseBTN");
  struct {
    const char* button;
    MobileController mode;
    // The stored index follows neither the order of the buttons here nor a count from zero: the
    // arrows are 1, the wheel 2 and the accelerometer 3.
    int index;
  } cases[] = {{"CTRLVolante", MobileController::SteeringWheel, 2},
               {"CTRLAcelerometro", MobileController::Gyro, 3},
               {"CTRLSetas", MobileController::TouchScreen, 1}};
  for (auto c : cases) {
    Press(c.button);
    EXPECT_EQ(VehicleSettings::Shared().mobileController, c.mode) << c.button;
    EXPECT_EQ(Prefs().GetInt("MobileControllerIndex"), c.index);
    for (const char* b : {"CTRLVolante", "CTRLAcelerometro", "CTRLSetas"})
      EXPECT_EQ(Tint(Obj(b)), std::string(b) == c.button ? m->activec : m->unactive) << b;
  }
  // The scheme chosen is the one a start brings back, tinted.
  Press("CTRLVolante");
  // Moved off the wheel by hand, so that finding the wheel after the restart can only come from
  // the stored index.
  VehicleSettings::Shared().mobileController = MobileController::TouchScreen;
  Restart();
  EXPECT_EQ(VehicleSettings::Shared().mobileController, MobileController::SteeringWheel);
  EXPECT_EQ(Tint(Obj("CTRLVolante")), m->activec);
  EXPECT_EQ(Tint(Obj("CTRLSetas")), m->unactive);
}

TEST_F(Settings, SensitivitiesApplyAtOnceAndAreStoredOnPauseOrQuit) {
  Build();
  Obj("UIButtonSensitivitySlider")->GetComponent<Slider>()->SetValue(7);
  Obj("UIButtonGravitySlider")->GetComponent<Slider>()->SetValue(2.5f);
  Obj("gyroSensitivitySlider")->GetComponent<Slider>()->SetValue(4);
  // The sliders' values are checked in the shared settings after one frame, while the store must
  // still have no key for them.
  E().Frame();
  EXPECT_EQ(VehicleSettings::Shared().UIButtonSensitivity, 7);
  EXPECT_EQ(VehicleSettings::Shared().UIButtonGravity, 2.5f);
  EXPECT_EQ(VehicleSettings::Shared().gyroSensitivity, 4);
  EXPECT_FALSE(Prefs().HasKey("UIButtonSensitivity"));
  // Coming back from a pause or merely losing the focus writes nothing; the pause itself does.
  m->OnApplicationPause(false);
  m->OnApplicationFocus(false);
  EXPECT_FALSE(Prefs().HasKey("UIButtonSensitivity"));
  m->OnApplicationPause(true);
  EXPECT_EQ(Prefs().GetFloat("UIButtonSensitivity"), 7);
  EXPECT_EQ(Prefs().GetFloat("gyroSensitivity"), 4);

  Restart();
  EXPECT_EQ(Obj("UIButtonSensitivitySlider")->GetComponent<Slider>()->value(), 7);
  EXPECT_EQ(Obj("UIButtonGravitySlider")->GetComponent<Slider>()->value(), 2.5f);
  EXPECT_EQ(m->gyroSensitivity, 4);
}

TEST_F(Settings, RenderDistanceIsStoredAndSetsEveryCamerasFarClip) {
  Build();
  Slider* s = Obj("RenderVeh")->GetComponent<Slider>();
  EXPECT_EQ(s->value(), s->minValue);  // nothing stored yet: the slider's minimum
  s->SetValue(1500);
  E().Frame();
  EXPECT_EQ(Prefs().GetFloat("RenderVeh"), 1500);
  EXPECT_EQ(m->CameraDaRCC->farClip, 1500);
  EXPECT_EQ(m->Barbearia->farClip, 1500);
  Restart();
  EXPECT_EQ(Obj("RenderVeh")->GetComponent<Slider>()->value(), 1500);
}

TEST_F(Settings, PauseStopsTimeAndShowsTheSettings) {
  Build();
  Press("PauseBTN");
  EXPECT_EQ(E().time().timeScale, 0);
  EXPECT_TRUE(Active("CanvasConfigurações"));
  Press("ResumeBTN");
  EXPECT_EQ(E().time().timeScale, 1);
  // Paused again, this time to leave by the menu button. That way out must also restore the time
  // scale, or time would stay stopped after the settings are left.
  m->Pause();
  Obj("CanvasConfigurações")->SetActive(true);
  Press("RetornarMenu");
  EXPECT_EQ(E().time().timeScale, 1);
}

}  // namespace
}  // namespace estrada
