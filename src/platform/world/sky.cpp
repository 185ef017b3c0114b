/*
 * Runs a game clock and turns its hour, together with the current weather preset, into the scene's
 * light. SkyTime keeps seconds within one day and carries the overflow into day and year. Sky
 * counts down to the next weighted weather draw and then writes fog, rain, ambient light, sky
 * colour and the sun into the shared graphics settings and the sun's light. Those values are
 * worked out afresh every Update, so a change made to them elsewhere lasts only until the next
 * one.
 */
#include "platform/world/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace estrada {

namespace {
constexpr double kDaySeconds = 24 * 3600;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// Eases from 0 at lo to 1 at hi with no kink at either end; lo and hi must differ, as their
// difference divides.
float SmoothStep(float lo, float hi, float x) {
  float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

constexpr Color kDaySky{0.45f, 0.66f, 0.92f, 1};
constexpr Color kNightSky{0.02f, 0.04f, 0.11f, 1};
constexpr Color kDawnSky{0.88f, 0.62f, 0.52f, 1};  // pinker in the morning
constexpr Color kDuskSky{0.93f, 0.52f, 0.28f, 1};  // more orange in the evening
constexpr Color kNoonSun{1.0f, 0.97f, 0.90f, 1};
constexpr Color kLowSun{1.0f, 0.58f, 0.32f, 1};

}  // namespace

// ---------------------------------------------------------------- SkyTime

void SkyTime::SetTimeOfDay(int y, int d, int h, int m, int s) {
  year = y;
  day = d;
  seconds_ = 0;
  Advance(0);  // normalises the day into the year
  double clock = static_cast<double>(h) * 3600 + m * 60.0 + s;
  // Floor, not truncation, so negative times borrow a day: hour 25 becomes 01:00 of the next day,
  // hour -1 becomes 23:00 of the day before.
  long long days = static_cast<long long>(std::floor(clock / kDaySeconds));
  seconds_ = clock - static_cast<double>(days) * kDaySeconds;
  day += static_cast<int>(days);
  Advance(0);
}

void SkyTime::Advance(double gameSeconds) {
  // At 24 minutes per day one game second moves the clock 60 seconds. A zero step skips this but
  // still runs the wrapping below, which SetTimeOfDay relies on.
  if (dayLengthMinutes > 0 && gameSeconds > 0)
    seconds_ += gameSeconds * kDaySeconds / (dayLengthMinutes * 60.0);
  while (seconds_ >= kDaySeconds) {
    seconds_ -= kDaySeconds;
    ++day;
  }
  // At least 1, or the loops below would never end.
  int len = std::max(daysInYear, 1);
  while (day > len) {
    day -= len;
    ++year;
  }
  while (day < 1) {
    day += len;
    --year;
  }
}

std::string SkyTime::Text() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", hour() % 24, minute());
  return buf;
}

void SkyTime::Update() {
  Advance(gameObject()->engine().time().deltaTime);
}

// ---------------------------------------------------------------- Sky

Sky::Sky() {
  weathers = {
      {"CÉU LIMPO", "CLEAR SKY", 0.0005f, 0, 0, 4},
      {"NUBLADO", "CLOUDY", 0.001f, 0, 0.6f, 3},
      {"NEBLINA", "FOG", 0.02f, 0, 0.4f, 1},
      {"CHUVA FRACA", "LIGHT RAIN", 0.003f, 0.3f, 0.7f, 2},
      {"CHUVA FORTE", "HEAVY RAIN", 0.006f, 1, 0.9f, 1},
      {"TEMPESTADE", "STORM", 0.008f, 1, 1, 1},
  };
}

void Sky::Awake() {
  if (!time) time = GetComponent<SkyTime>();
}

void Sky::OnEnable() {
  // A countdown still running survives switching the sky off and on.
  if (nextChange_ <= 0) ScheduleNextChange();
  ApplyLighting();
}

void Sky::OnDisable() {
  // Without the sky nothing clouds the light: the fixed daylight takes over.
  GraphicsSettings& g = Graphics();
  g.fogDensity = 0;
  g.rain = 0;
  g.skyColor = GraphicsSettings().skyColor;
}

void Sky::AssignAndFollow(GameObject* p) {
  player_ = p;
}

const std::string& Sky::currentWeatherName() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (current_ >= weathers.size()) return none;
  const Weather& w = weathers[current_];
  return language == Language::English ? w.english : w.portuguese;
}

bool Sky::SetWeather(std::string_view name) {
  for (size_t i = 0; i < weathers.size(); ++i) {
    if (weathers[i].portuguese == name || weathers[i].english == name) {
      SetWeather(i);
      return true;
    }
  }
  return false;
}

// An index out of range changes nothing. The countdown is left alone, so a weather set by hand
// lasts only until the change already scheduled.
void Sky::SetWeather(size_t index) {
  if (index >= weathers.size()) return;
  current_ = index;
  if (weatherLabel) weatherLabel->text = currentWeatherName();
  ApplyLighting();
}

float Sky::fogDensity() const {
  if (!useEngineFog || current_ >= weathers.size()) return 0;
  return weathers[current_].fogDensity;
}

bool Sky::raining() const {
  return current_ < weathers.size() && weathers[current_].rain > 0;
}

void Sky::ScheduleNextChange() {
  // Both ends are at least one second, and hi never falls below lo.
  float lo = std::max(1.0f, std::min(minWeatherSeconds, maxWeatherSeconds));
  float hi = std::max(lo, maxWeatherSeconds);
  nextChange_ = Random::Range(lo, hi);
}

void Sky::PickNextWeather() {
  if (weathers.size() < 2) return;
  // Weighted draw among the other presets, so a change is always a change.
  float total = 0;
  for (size_t i = 0; i < weathers.size(); ++i)
    if (i != current_) total += std::max(weathers[i].weight, 0.0f);
  if (total <= 0) return;
  // Each weight is taken off the pick until it is used up. From clear sky the others total 8; a
  // pick of 3.5 passes cloudy (3) and lands on fog (1).
  float pick = Random::Range(0.0f, total);
  for (size_t i = 0; i < weathers.size(); ++i) {
    if (i == current_) continue;
    pick -= std::max(weathers[i].weight, 0.0f);
    if (pick <= 0) {
      SetWeather(i);
      return;
    }
  }
  // Reached only if rounding leaves a sliver of the pick after the last preset; the next one in
  // the list is taken, wrapping to the first.
  SetWeather(current_ + 1 < weathers.size() ? current_ + 1 : 0);
}

void Sky::ApplyLighting() {
  GraphicsSettings& g = Graphics();
  g.fog = useEngineFog;
  g.fogDensity = fogDensity();
  float cloud = current_ < weathers.size() ? weathers[current_].cloudCover : 0;
  g.rain = raining() ? std::clamp(weathers[current_].rain, 0.0f, 1.0f) : 0.0f;
  // Without a clock the weather's fog and rain still apply, but the light stays as it was.
  if (!time) return;
  // Sun height over the day: up from 06:00 to 18:00, highest at noon.
  double h = time->hours();
  // A sine through 0 at 06:00, 1 at noon, 0 at 18:00 and -1 at midnight. Full cloud takes 60% of
  // the daylight, so a storm at noon has daylight 0.4 and ambient 0.28.
  float elevation = static_cast<float>(std::sin((h - 6.0) / 12.0 * 3.14159265358979));
  float daylight = std::clamp(elevation, 0.0f, 1.0f) * (1.0f - 0.6f * cloud);
  float ambient = 0.08f + 0.5f * daylight;
  g.ambientLight = {ambient, ambient, ambient * 1.05f, 1};
  g.skybox.clear();
  // The sky: dark blue at night, blue by day, warm around sunrise and sunset while the sun is
  // near the horizon; clouds grey it and take some of the light.
  float dayness = SmoothStep(-0.12f, 0.3f, elevation);
  // A bell around the horizon: 1 at elevation 0, about 0.37 at 0.16 and 0.02 at 0.32. It is
  // practically 0 at noon and midnight, so the switch between dawn and dusk colours there can't be
  // seen.
  float nearHorizon = std::exp(-(elevation / 0.16f) * (elevation / 0.16f));
  Color sky = Mix(kNightSky, kDaySky, dayness);
  sky = Mix(sky, h < 12 ? kDawnSky : kDuskSky, 0.7f * nearHorizon * (1 - 0.6f * cloud));
  // Brightness weighted by how strongly the eye sees each channel, so greying keeps the sky's
  // lightness apart from the cloud's own darkening.
  float grey = (0.3f * sky.r + 0.59f * sky.g + 0.11f * sky.b) * (1 - 0.35f * cloud);
  sky = Mix(sky, {grey, grey, grey * 1.04f, 1}, 0.75f * cloud);
  sky.a = 1;
  g.skyColor = sky;
  if (sun) {
    sun->intensity = daylight;
    sun->color = Mix(kLowSun, kNoonSun, SmoothStep(0.0f, 0.45f, elevation));
    // 15 degrees an hour: 0 at 06:00, 90 (straight down) at noon, 180 at 18:00.
    float pitch = static_cast<float>((h - 6.0) / 12.0 * 180.0);
    sun->transform().localRotation = Quat::Euler(pitch, -30, 0);
  }
}

void Sky::Update() {
  // Only the position is copied, so the sky does not turn with the player.
  if (GameObject* p = player_.get()) transform().SetPosition(p->transform().position());
  // Catches a change of language, which does not go through SetWeather.
  if (weatherLabel && weatherLabel->text != currentWeatherName())
    weatherLabel->text = currentWeatherName();
  if (changeWeather) {
    if (nextChange_ > maxWeatherSeconds) ScheduleNextChange();  // the range was shortened
    nextChange_ -= gameObject()->engine().time().deltaTime;
    if (nextChange_ <= 0) {
      PickNextWeather();
      ScheduleNextChange();
    }
  }
  // Runs even when the weather stays the same, because the clock moves the sun.
  ApplyLighting();
}

}  // namespace estrada
