#pragma once
// The graphics settings in force: quality level with its shadow, anti-aliasing and anisotropic
// modes, the screen resolution, and the scene-wide lighting (ambient colour, sky material, fog).
// The game writes them; the window front end reads them every frame and applies them. Headless,
// they are only kept, so tests and the console can see what would be drawn.
//
// Also the small render-side components the cockpit switches: materials with named properties,
// reflection probes and post-processing effects on cameras.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

struct QualityLevel {
  std::string name;
  ShadowQuality shadows;
  int antiAliasing;  // MSAA samples: 0, 2, 4 or 8
  AnisotropicFiltering anisotropic;
};

struct Resolution {
  int width = 0, height = 0;  // pixels
  constexpr bool operator==(const Resolution&) const = default;
};

class GraphicsSettings {
 public:
  GraphicsSettings();

  // --- quality ---
  const std::vector<QualityLevel>& levels() const { return levels_; }
  int qualityLevel() const { return level_; }
  // Switches level and puts its shadow, anti-aliasing and anisotropic modes in force, as a
  // level change does. Out-of-range indices are clamped.
  void SetQualityLevel(int index);
  ShadowQuality shadows = ShadowQuality::HardOnly;
  int antiAliasing = 0;  // samples; the renderer rounds to what the GPU offers
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;

  // --- screen ---
  // What the display shows now: the desktop's size at start, then whatever SetResolution chose.
  Resolution currentResolution() const { return current_; }
  bool fullScreen() const { return fullScreen_; }
  // Asks for a new size; the front end resizes the window (or the mode) on its next frame.
  // Sizes below 1 pixel are raised to 1.
  void SetResolution(int width, int height, bool fullScreen);
  // The front end reports the display size it started with (headless: 1280x720).
  void SetDisplayResolution(Resolution r) { current_ = r; }

  // --- scene lighting ---
  Color ambientLight{0.5f, 0.5f, 0.5f, 1};
  std::string skybox;    // sky material's name; empty = the sky package draws it
  bool fog = true;       // the renderer draws fog
  float fogDensity = 0;  // 1/m
  // The colour the sky is cleared to and distant things fade into (the fog's colour); the sky
  // writes it from the sun's height, the clouds and the hour.
  Color skyColor{0.53f, 0.72f, 0.90f, 1};
  float rain = 0;  // 0..1, how hard it rains where the player is; the renderer draws the streaks

  // --- cameras drawn on demand ---
  // A disabled camera (a mirror) is drawn once into its target by the next frame's render;
  // requests for a camera already waiting are one request.
  void RequestCameraRender(Camera* camera);
  // The front end takes the requests once a frame; cameras destroyed meanwhile read empty.
  std::vector<Ref<Camera>> TakeCameraRenders();
  size_t pendingCameraRenders() const { return cameraRenders_.size(); }

  // "quality 2 shadow 1 aa 0 aniso 1 resolution 853x480 full"
  std::string Describe() const;
  // Back to the constructed state (tests).
  void Reset();

 private:
  std::vector<QualityLevel> levels_;
  int level_ = 2;
  Resolution current_{1280, 720};
  bool fullScreen_ = true;
  std::vector<Ref<Camera>> cameraRenders_;
};

// The process-wide settings the game and the front end share.
GraphicsSettings& Graphics();

// A material shared by several renderers: colour, main texture and named float and colour
// properties ("_Metallic", "_Emission").
class Material {
 public:
  explicit Material(std::string n = "") : name(std::move(n)) {}
  std::string name;
  Color color;
  std::string mainTexture;

  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property, float def = 0) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? def : it->second;
  }
  void SetColor(const std::string& property, Color c) { colors_[property] = c; }
  Color GetColor(const std::string& property, Color def = Color::black()) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? def : it->second;
  }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

// Reflections on the vehicle's paint: a fixed cubemap, or the sky's when empty.
class ReflectionProbe : public Component {
 public:
  std::string customCubemap;
};

// A post-processing pass on the camera of its object (bloom and colour grading); the component's
// enabled flag switches it.
class PostEffect : public Component {
 public:
  float bloom = 0.3f;
};

}  // namespace estrada
