#pragma once
// Sky, weather and the day-night cycle.
//
// `SkyTime` is the clock: a date and a time of day that run at `dayLengthMinutes` of game time
// per day. `Sky` follows the player (its object carries the rain and clouds around him), lights
// the scene from the clock and changes the weather every so often; the weather's name, in the
// chosen language, is written to a label the HUD reads. Fog comes from the weather; whether the
// renderer draws it at all is `useEngineFog` (the map view turns it off).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/world/graphics_settings.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class SkyTime : public Component {
 public:
  int year = 2023;
  int day = 1;  // day of the year, 1..daysInYear
  int daysInYear = 365;
  // Game minutes for a whole day; 0 stops the clock.
  float dayLengthMinutes = 24;

  // Sets date and time at once; out-of-range parts are wrapped into range.
  void SetTimeOfDay(int year, int day, int hour, int minute, int second);
  int hour() const { return static_cast<int>(seconds_ / 3600); }
  int minute() const { return static_cast<int>(seconds_ / 60) % 60; }
  int second() const { return static_cast<int>(seconds_) % 60; }
  // Hours since midnight, fractional (6.25 = 06:15).
  double hours() const { return seconds_ / 3600.0; }
  bool IsNight() const { return hours() < 6.0 || hours() >= 18.5; }
  // Advances the clock by game seconds of real play (not clock seconds).
  void Advance(double gameSeconds);
  // "06:15"
  std::string Text() const;

  void Update() override;

 private:
  double seconds_ = 12 * 3600;  // seconds since midnight on the clock
};

struct Weather {
  std::string portuguese;  // the name shown in Portuguese ("CÉU LIMPO")
  std::string english;     // and in English ("CLEAR SKY")
  float fogDensity = 0;    // exponential fog, 1/m
  float rain = 0;          // 0..1, rain particle rate
  float cloudCover = 0;    // 0..1, darkens the light
  float weight = 1;        // relative chance of being picked next
};

class Sky : public Component {
 public:
  enum class Language { Portuguese, English };

  Sky();

  std::vector<Weather> weathers;  // the presets; the built-in ones when constructed
  Language language = Language::Portuguese;
  // Game seconds between weather changes, drawn uniformly in this range.
  float minWeatherSeconds = 120, maxWeatherSeconds = 300;
  bool changeWeather = true;
  // The renderer draws the weather's fog only while this is on.
  bool useEngineFog = true;

  Ref<SkyTime> time;       // the clock; the one on this object when not set
  Ref<Light> sun;          // directional light driven by the clock
  Ref<Text> weatherLabel;  // gets the current weather's name

  // The object the sky stays over: the player's vehicle, or the driver on foot.
  void AssignAndFollow(GameObject* player);
  GameObject* player() const { return player_.get(); }

  size_t currentWeather() const { return current_; }
  const std::string& currentWeatherName() const;
  // False when no preset has this name in either language.
  bool SetWeather(std::string_view name);
  void SetWeather(size_t index);
  // Fog in force: the weather's, or none when the engine's fog is off.
  float fogDensity() const;
  bool raining() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ScheduleNextChange();
  void PickNextWeather();
  void ApplyLighting();

  Ref<GameObject> player_;
  size_t current_ = 0;
  double nextChange_ = 0;  // game seconds until the next change
};

}  // namespace estrada
