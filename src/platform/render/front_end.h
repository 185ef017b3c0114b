#pragma once
// The desktop front end: an SDL2 window with an OpenGL 3.3 core context, the 3D view through the
// active camera, the HUD drawn from the widget tree, keyboard/mouse/touch mapped to the engine,
// SDL2_mixer sound and PNG screenshots. The 3D view is drawn offscreen at the resolution in
// force and scaled to the window; the HUD is drawn over it at the window's own resolution. Open
// tells the graphics settings the display's size. main() drives it:
//
//   FrontEnd fe;
//   if (!fe.Open({1280, 720, false, true})) { puts(FrontEnd::NoDisplayHelp().c_str()); ... }
//   while (!Application::quitRequested()) {
//     if (!fe.PumpEvents(engine)) break;
//     engine.Frame(fe.FrameSeconds());
//     fe.renderer()->Apply(Graphics());                       // the settings in force
//     fe.renderer()->requested = Graphics().TakeCameraRenders();  // the mirrors
//     fe.Render(engine);
//     if (fe.MaybeScreenshot(path, frames)) break;
//   }
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/audio_mixer.h"
#include "platform/render/canvas.h"
#include "platform/render/pointer_router.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/texture_cache.h"

struct ImFont;

namespace estrada {

struct FrontEndOptions {
  // So that {width, height, fullscreen, vsync} reads as the window and leaves the rest default.
  FrontEndOptions(int w = 1280, int h = 720, bool full = false, bool sync = true)
      : width(w), height(h), fullscreen(full), vsync(sync) {}
  int width;  // window points
  int height;
  bool fullscreen;
  bool vsync;
  bool audio = true;
  std::string assetDir;  // empty: $ESTRADA_ASSET_DIR, else the source tree's data/
  std::string fontPath;  // empty: $ESTRADA_FONT, else Debian's DejaVu Sans
};

class FrontEnd {
 public:
  FrontEnd() = default;
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // False when there is no display or no GL 3.3 context; error() says why.
  bool Open(const FrontEndOptions& options);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  // What to tell a user whose machine has no display.
  static std::string NoDisplayHelp();

  // Window, keyboard, mouse and touch events into the engine's input and the widgets. False once
  // the window was closed (Application::Quit() has then been called).
  bool PumpEvents(Engine& engine);
  // Real seconds since the previous call (at most 0.25), paced to Application::targetFrameRate
  // when vsync is off.
  double FrameSeconds();
  // Plays the sounds of this frame, draws the 3D view and the HUD and shows them.
  void Render(Engine& engine);

  // Draws the last rendered frame again and writes it as a PNG. The engine given to the last
  // Render must still exist.
  bool SaveScreenshot(const std::string& path);
  bool SaveScreenshot(Engine& engine, const std::string& path);
  // Writes the screenshot once, when afterFrames frames have been rendered; true on that call.
  bool MaybeScreenshot(const std::string& path, long long afterFrames);
  // The drawn frame as RGB bytes, top row first (drawable pixels).
  bool ReadFrame(Engine& engine, std::vector<uint8_t>& rgb, int& width, int& height);

  long long framesRendered() const { return frames_; }
  SDL_Window* window() const { return window_; }
  CanvasMapping mapping() const;  // of the current window size
  PointerRouter* router() const { return router_.get(); }
  SceneRenderer* renderer() const { return renderer_.get(); }
  TextureCache* textures() const { return textures_.get(); }
  AudioMixer* mixer() const { return mixer_.get(); }
  // True when the HUD font has its own glyph for the code point (not the fallback).
  bool HasGlyph(unsigned codepoint) const;
  // Milliseconds the last Render spent drawing (3D + HUD), before the buffer swap.
  double lastDrawMs() const { return last_draw_ms_; }
  // Times each pass of the frames that follow (SceneRenderer::timePasses), the HUD and the swap
  // too; the last frame's, in milliseconds, by name in drawing order.
  void TimePasses(bool on);
  std::vector<std::pair<std::string, double>> lastPassTimes() const;

 private:
  void DrawFrame(Engine& engine);
  void BeginHudFrame(int ww, int wh, int dw, int dh);
  // A dark window that says the game is loading, shown once before the first frame.
  void ShowLoading();
  void Route(Engine& engine, const SDL_Event& e, bool& quit);
  PointerRouter& RouterFor(Engine& engine);

  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  bool video_init_ = false, audio_init_ = false, imgui_ = false;
  bool vsync_ = true;
  std::string error_;
  ImFont* font_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<PointerRouter> router_;
  Engine* router_engine_ = nullptr;
  Engine* last_engine_ = nullptr;
  Vec2 pointer_{};
  bool pointer_held_ = false;
  uint64_t last_counter_ = 0;
  long long frames_ = 0;
  bool shot_taken_ = false;
  double last_draw_ms_ = 0;
  bool time_passes_ = false;
  double last_hud_ms_ = 0, last_swap_ms_ = 0;
};

}  // namespace estrada
