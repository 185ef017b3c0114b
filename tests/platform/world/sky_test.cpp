/*
 * Checks a running calendar clock and the sky that follows it. The clock advances with scaled game
 * time; on a frame the sky turns clock and weather into sunlight, sky colour, fog, rain and a
 * label. Much of that lands in the shared Graphics() state, so the usual order is to set weather
 * or hour, run a frame, then read the result. Tests that need one weather to last switch
 * changeWeather off first, otherwise the sky may pick another by itself.
 */
#include "platform/world/sky.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace estrada {
namespace {

// Hour and minute may lie outside their normal range; the clock carries the excess into day and
// year. Minute -30 on day 1 of 2023 becomes 23:30 on day 365 of 2022.
struct ClockCase {
  int year, day, hour, minute, second;
  double advance;  // game seconds, at 24 game minutes a day (1 game second = 1 clock minute)
  int wantYear, wantDay;
  const char* wantText;
};

TEST(SkyTime, SetsWrapsAndRuns) {
  const ClockCase cases[] = {
      {2023, 1, 6, 15, 0, 0, 2023, 1, "06:15"},
      {2023, 1, 6, 15, 0, 45, 2023, 1, "07:00"},
      {2023, 365, 23, 59, 0, 2, 2024, 1, "00:01"},
      {2023, 10, 25, 0, 0, 0, 2023, 11, "01:00"},  // an hour past the day's end is next day
      {2023, 1, 0, -30, 0, 0, 2022, 365, "23:30"},
  };
  // A new engine and clock for each row, so no row starts from the time another one left.
  for (const ClockCase& c : cases) {
    Engine e;
    auto* t = e.CreateObject("Enviro")->AddComponent<SkyTime>();
    t->SetTimeOfDay(c.year, c.day, c.hour, c.minute, c.second);
    t->Advance(c.advance);
    EXPECT_EQ(t->year, c.wantYear) << c.wantText;
    EXPECT_EQ(t->day, c.wantDay) << c.wantText;
    EXPECT_EQ(t->Text(), c.wantText);
  }
}

TEST(SkyTime, RunsWithGameTimeAndStopsWhenPaused) {
  Engine e;
  e.SetFixedFrameTime(0.1);
  auto* t = e.CreateObject("Enviro")->AddComponent<SkyTime>();
  t->SetTimeOfDay(2023, 1, 12, 0, 0);
  e.Frames(101);  // the first frame only starts the clock
  EXPECT_EQ(t->Text(), "12:10");
  // At scale 0 the 50 frames add no game time; if they counted, 5 s would move the clock on to
  // 12:15.
  e.time().timeScale = 0;
  e.Frames(50);
  EXPECT_EQ(t->Text(), "12:10");
}

class SkyTest : public ::testing::Test {
 protected:
  Engine e;
  GameObject* enviro = nullptr;
  Sky* sky = nullptr;
  Text* label = nullptr;

  void SetUp() override {
    // A fixed seed makes the random weather the same on each run.
    Random::Seed(7);
    // Graphics() does not belong to the engine, so fog or rain left by an earlier test would still
    // be there.
    Graphics().Reset();
    e.SetFixedFrameTime(0.1);
    e.BeginBatch();
    enviro = e.CreateObject("Enviro");
    enviro->AddComponent<SkyTime>();
    sky = enviro->AddComponent<Sky>();
    label = e.CreateObject("Clima")->AddComponent<Text>();
    sky->weatherLabel = label;
    e.EndBatch();
  }
};

TEST_F(SkyTest, NamesTheCockpitReadsExistInBothLanguages) {
  for (const char* name : {"CÉU LIMPO", "CLEAR SKY", "NEBLINA", "CHUVA FORTE", "TEMPESTADE"})
    EXPECT_TRUE(sky->SetWeather(name)) << name;
  EXPECT_FALSE(sky->SetWeather("GRANIZO"));

  // Either language's name selects the same weather. The label is written at once in the current
  // language, while a change of language shows after the next frame.
  sky->SetWeather("CLEAR SKY");
  EXPECT_EQ(label->text, "CÉU LIMPO");
  sky->language = Sky::Language::English;
  e.Frame();
  EXPECT_EQ(label->text, "CLEAR SKY");
}

TEST_F(SkyTest, WeatherChangesOverTimeAndAlwaysToAnother) {
  sky->minWeatherSeconds = 10;
  sky->maxWeatherSeconds = 20;
  std::vector<std::string> seen{label->text};
  for (int i = 0; i < 1200; ++i) {  // two minutes
    e.Frame();
    if (label->text != seen.back()) seen.push_back(label->text);
  }
  // Two minutes at 10 to 20 s per weather give 6 to 12 changes, so 7 to 13 entries with the
  // starting one. A change to the same weather would add no entry.
  EXPECT_GE(seen.size(), 7u);
  EXPECT_LE(seen.size(), 14u);
  std::set<std::string> distinct(seen.begin(), seen.end());
  EXPECT_GE(distinct.size(), 3u);
}

TEST_F(SkyTest, FollowsThePlayer) {
  GameObject* player = e.CreateObject("Player");
  player->transform().SetPosition({120, 3, -40});
  sky->AssignAndFollow(player);
  e.Frame();
  EXPECT_EQ(enviro->transform().position(), (Vec3{120, 3, -40}));
}

TEST_F(SkyTest, FogComesFromTheWeatherUnlessTheEngineFogIsOff) {
  sky->changeWeather = false;
  sky->SetWeather("CÉU LIMPO");
  e.Frame();
  float clear = Graphics().fogDensity;
  sky->SetWeather("NEBLINA");
  e.Frame();
  EXPECT_GT(Graphics().fogDensity, clear * 10);
  EXPECT_TRUE(Graphics().fog);

  sky->useEngineFog = false;
  e.Frame();
  EXPECT_FALSE(Graphics().fog);
  EXPECT_EQ(sky->fogDensity(), 0);
}

TEST_F(SkyTest, DaylightFollowsTheClock) {
  sky->changeWeather = false;
  Light* sun = e.CreateObject("Sol")->AddComponent<Light>();
  sky->sun = sun;
  struct {
    int hour;
    bool lit;
  } cases[] = {{3, false}, {12, true}, {22, false}};
  for (auto c : cases) {
    sky->time->SetTimeOfDay(2023, 1, c.hour, 0, 0);
    e.Frame();
    EXPECT_EQ(sun->intensity > 0.2f, c.lit) << c.hour;
  }
}

float Brightness(Color c) {
  return c.r + c.g + c.b;
}

TEST_F(SkyTest, SkyColourFollowsTheSunAndTheClouds) {
  sky->changeWeather = false;
  Light* sun = e.CreateObject("Sol")->AddComponent<Light>();
  sky->sun = sun;
  sky->SetWeather("CÉU LIMPO");
  // The sky recolours on a frame, not when the clock is set, so the lambda runs one before
  // reading. It also leaves the sun's colour at that hour.
  auto at = [&](int hour) {
    sky->time->SetTimeOfDay(2023, 1, hour, 0, 0);
    e.Frame();
    return Graphics().skyColor;
  };
  Color noon = at(12), midnight = at(0), dusk = at(18);
  // Read before the clock moves again: the last call was for 18:00, so this is the dusk sun. The
  // at(12) below brings back noon, which the storm comparison also relies on.
  Color lowSun = sun->color;
  at(12);
  Color highSun = sun->color;
  EXPECT_GT(noon.b, noon.r);  // blue by day
  EXPECT_LT(Brightness(midnight), Brightness(noon) / 4);
  EXPECT_GT(midnight.b, midnight.r);                      // dark blue, not black or grey
  EXPECT_GT(dusk.r, dusk.b);                              // warm at sunset
  EXPECT_LT(lowSun.b / lowSun.r, highSun.b / highSun.r);  // the low sun is warmer
  sky->SetWeather("TEMPESTADE");
  e.Frame();
  Color storm = Graphics().skyColor;
  EXPECT_LT(Brightness(storm), Brightness(noon));
  EXPECT_LT(storm.b - storm.r, noon.b - noon.r);  // greyer
}

TEST_F(SkyTest, RainFollowsTheWeatherAndStopsWithTheSky) {
  sky->changeWeather = false;
  const struct {
    const char* weather;
    float rain;
  } cases[] = {{"CÉU LIMPO", 0}, {"NEBLINA", 0}, {"CHUVA FRACA", 0.3f}, {"CHUVA FORTE", 1}};
  for (auto c : cases) {
    sky->SetWeather(c.weather);
    e.Frame();
    EXPECT_FLOAT_EQ(Graphics().rain, c.rain) << c.weather;
  }
  // No frame follows, so switching off must itself clear the rain, which the last row left at 1.
  sky->SetEnabled(false);
  EXPECT_EQ(Graphics().rain, 0);
}

}  // namespace
}  // namespace estrada
