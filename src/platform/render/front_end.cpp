/*
 * Runs one SDL window with a GL context and turns each frame into input, sound, a 3D picture and a
 * HUD. PumpEvents drains SDL's queue through Route, which converts positions to canvas units for
 * the PointerRouter and queues keys on the engine; FrameSeconds measures and paces time; Render
 * updates the sound, draws and swaps. DrawFrame serves both Render and ReadFrame, so a screenshot
 * is a fresh drawing of the engine rather than a copy of what was shown. Open must succeed before
 * anything is drawn; Close undoes it and also cleans up when Open fails halfway.
 */
#include "platform/render/front_end.h"

#include "platform/services/gallery_picker.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/render/hud_painter.h"
#include "platform/render/key_names.h"
#include "platform/world/graphics_settings.h"

namespace estrada {

namespace {

constexpr float kFontPixels = 48;  // atlas size; texts scale from it
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Latin-1 Supplement and Latin Extended-A for Portuguese (ç ã õ é ú ô ...), the typographic
// dashes and quotes, the euro sign, the arrows and triangles the HUD's buttons may show, and the
// ticks and crosses of the close buttons (✕).
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                0x2190, 0x21FF, 0x25A0, 0x25FF, 0x2713, 0x2718, 0};

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset and yields the fallback.
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

FrontEnd::~FrontEnd() {
  Close();
}

std::string FrontEnd::NoDisplayHelp() {
  return "estrada: there is no display to open the window on.\n"
         "  Run it on a virtual display:  xvfb-run -a -s \"-screen 0 1280x720x24\" "
         "build/bin/estrada\n"
         "  or without a window:          build/bin/estrada --headless --script FILE\n"
         "  (SDL_VIDEODRIVER=offscreen draws without any display, for screenshots)";
}

bool FrontEnd::Open(const FrontEndOptions& o) {
  // Starting from a closed state lets Open be called again on a live front end. Later failures
  // also go through Close, which leaves error_ alone so that the caller can still read the reason.
  Close();
  error_.clear();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("no video device: ") + SDL_GetError();
    Log::Error("render: " + error_);
    return false;
  }
  video_init_ = true;
  // SDL falls back to its invisible offscreen driver when there is no display; a window nobody
  // can see is only wanted when asked for by name (SDL_VIDEODRIVER=offscreen for screenshots).
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string chosen = driver ? driver : "";
  if ((chosen == "offscreen" || chosen == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    error_ = "no display (SDL found only its " + chosen + " video driver)";
    Log::Error("render: " + error_);
    Close();
    return false;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("estrada", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, o.width), std::max(1, o.height), flags);
  if (!window_) {
    error_ = std::string("cannot create the window: ") + SDL_GetError();
    Log::Error("render: " + error_);
    Close();
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Log::Error("render: " + error_);
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  vsync_ = o.vsync;
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  Log::Info(std::string("render: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
            ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from writing its settings file into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  std::string fontPath = o.fontPath.empty() ? EnvOr("ESTRADA_FONT", kDefaultFont) : o.fontPath;
  std::error_code ec;
  // The error_code overload does not throw, so an unreadable path simply leaves font_ null and the
  // built-in font is used below.
  if (std::filesystem::is_regular_file(fontPath, ec)) {
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    font_ = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontPixels, &cfg, kGlyphRanges);
  }
  if (!font_) {
    Log::Warning("render: font " + fontPath +
                 " missing (install fonts-dejavu-core); accented letters will not show");
    ImFontConfig cfg;
    cfg.SizePixels = kFontPixels;
    font_ = io.Fonts->AddFontDefault(&cfg);
  }
  // Built now rather than on the first frame, so the glyphs can be asked for at once.
  unsigned char* atlas = nullptr;
  int atlasW = 0, atlasH = 0;
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasW, &atlasH);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  std::string assets =
      o.assetDir.empty() ? EnvOr("ESTRADA_ASSET_DIR", ESTRADA_DEFAULT_ASSET_DIR) : o.assetDir;
  // The renderer is given a reference to this cache, so the cache is created first and Close
  // destroys it after the renderer.
  textures_ = std::make_unique<TextureCache>(assets);
  // The resolution choices are fractions of what the display shows at start.
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  Graphics().SetDisplayResolution({dw, dh});
  renderer_ = std::make_unique<SceneRenderer>(*textures_);
  if (!renderer_->ok()) {
    error_ = "the scene shader did not build (see the log)";
    Close();
    return false;
  }
  // The mixer is created even when sound is off or the device fails, because Render calls its
  // Update without a null check.
  mixer_ = std::make_unique<AudioMixer>(std::filesystem::path(assets) / "audio");
  if (o.audio) {
    audio_init_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_init_)
      Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
    else
      mixer_->Open();
  }
  // Text input (and an on-screen keyboard) only while an input field has the focus.
  SDL_StopTextInput();
  // Restarts the clock at the end of Open, so the first FrameSeconds does not count the time spent
  // loading here.
  last_counter_ = SDL_GetPerformanceCounter();
  frames_ = 0;
  shot_taken_ = false;
  return true;
}

// The order matters: the mixer goes before SDL's audio, the renderer, textures and ImGui's GL
// backend before the context, the context before the window, and the window before SDL's video.
// Each step checks its own flag or pointer and resets it, so Close works on a half-opened front
// end and does nothing the second time, as when the destructor follows an explicit call.
void FrontEnd::Close() {
  router_.reset();
  router_engine_ = last_engine_ = nullptr;
  mixer_.reset();
  if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_init_ = false;
  renderer_.reset();
  textures_.reset();
  if (imgui_) {
    if (gl_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
    font_ = nullptr;
  }
  if (gl_) SDL_GL_DeleteContext(gl_);
  gl_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_init_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  video_init_ = false;
}

CanvasMapping FrontEnd::mapping() const {
  // Without a window the mapping is that of a window exactly the canvas's size: scale 1 and no
  // offsets.
  int w = kCanvasWidth, h = kCanvasHeight;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return CanvasMapping::ForWindow(static_cast<float>(w), static_cast<float>(h));
}

bool FrontEnd::HasGlyph(unsigned cp) const {
  // The range check comes before the cast because a 16-bit ImWchar would cut 0x1F600 down to
  // 0xF600 and look up an unrelated glyph.
  return font_ && cp <= 0xFFFF && font_->FindGlyphNoFallback(static_cast<ImWchar>(cp)) != nullptr;
}

PointerRouter& FrontEnd::RouterFor(Engine& engine) {
  // A router is bound to one engine, so passing a different engine replaces it, and the focus held
  // by the old router goes with it. Engines are told apart by address.
  if (!router_ || router_engine_ != &engine) {
    router_ = std::make_unique<PointerRouter>(engine);
    router_engine_ = &engine;
    router_->onFocusChanged = [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); };
  }
  return *router_;
}

void FrontEnd::Route(Engine& engine, const SDL_Event& e, bool& quit) {
  PointerRouter& router = RouterFor(engine);
  // Taken anew for each event, so a resize earlier in the same queue already applies to the
  // pointer events after it.
  CanvasMapping map = mapping();
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        engine.SendApplicationEvent(Engine::AppEvent::Pause);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED)
        engine.SendApplicationEvent(Engine::AppEvent::Resume);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        engine.SendApplicationEvent(Engine::AppEvent::FocusLost);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        engine.SendApplicationEvent(Engine::AppEvent::FocusGained);
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      if (router.focused()) {
        // A field being typed into keeps the keys from driving the game.
        if (k == SDLK_BACKSPACE) router.Backspace();
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE) router.Submit();
        // Leaves the switch before QueueKeyDown; the characters themselves arrive separately as
        // SDL_TEXTINPUT.
        break;
      }
      // Auto-repeat is dropped, so holding a key queues one press until it is released.
      if (!e.key.repeat) engine.input().QueueKeyDown(KeyName(k));
      break;
    }
    case SDL_KEYUP:
      // Releases are passed on even while a field has the focus, so a key pressed before the field
      // was focused does not stay down in the engine.
      engine.input().QueueKeyUp(KeyName(e.key.keysym.sym));
      break;
    case SDL_DROPFILE:
      // A picture dropped on the window answers the gallery picker.
      if (e.drop.file) {
        GalleryPicker::Instance().Dropped(e.drop.file);
        // SDL2 hands ownership of the dropped path to the receiver of the event.
        SDL_free(e.drop.file);
      }
      break;
    case SDL_TEXTINPUT:
      router.TextInput(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also synthesises mouse events from touches. The finger cases below handle those, so
      // letting them through here would deliver each tap twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer_ = map.ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      pointer_held_ = e.type == SDL_MOUSEBUTTONDOWN;
      if (pointer_held_)
        router.Down(PointerRouter::kMouse, pointer_);
      else
        router.Up(PointerRouter::kMouse, pointer_);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = map.ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      router.Move(PointerRouter::kMouse, pointer_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 1, h = 1;
      SDL_GetWindowSize(window_, &w, &h);
      // Finger positions are fractions of the window and are turned into window points first: x =
      // 0.5 in a window 1280 wide becomes 640.
      Vec2 p =
          map.ToCanvas(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
      // Keeps the low 31 bits of SDL's 64-bit id, so the result fits an int and is never negative.
      int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      pointer_ = p;
      if (e.type == SDL_FINGERDOWN) {
        pointer_held_ = true;
        router.Down(id, p);
      } else if (e.type == SDL_FINGERUP) {
        pointer_held_ = false;
        router.Up(id, p);
      } else {
        router.Move(id, p);
      }
      break;
    }
    default:
      break;
  }
}

bool FrontEnd::PumpEvents(Engine& engine) {
  if (!window_) return false;
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Route(engine, e, quit);
  // Runs after the queue is empty, so Refresh and SetPointer see the state left by the last event.
  // A press and release within one pump both reach the router, yet the engine is told the pointer
  // is not held.
  RouterFor(engine).Refresh();
  engine.input().SetPointer(pointer_, pointer_held_);
  if (quit) Application::Quit();
  return !quit;
}

double FrontEnd::FrameSeconds() {
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_counter_) / freq;
  int target = Application::targetFrameRate;
  // Sleeps off the rest of the frame only when vsync was not asked for. At a target of 60 with 10
  // ms elapsed, 6.67 ms remain and are truncated to a 6 ms delay; the time is then measured again,
  // so the result includes the real length of the sleep.
  if (!vsync_ && target > 0 && dt < 1.0 / target) {
    SDL_Delay(static_cast<Uint32>((1.0 / target - dt) * 1000));
    now = SDL_GetPerformanceCounter();
    dt = static_cast<double>(now - last_counter_) / freq;
  }
  last_counter_ = now;
  // After a stall of 3 seconds the caller gets 0.25 and the rest is dropped, since last_counter_
  // has already moved on.
  return std::clamp(dt, 0.0, 0.25);
}

// The 2D layer's frame over a window of ww x wh points and dw x dh pixels.
void FrontEnd::BeginHudFrame(int ww, int wh, int dw, int dh) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(ww), static_cast<float>(wh));
  // Pixels per window point: 2560 pixels over 1280 points give 2. The HUD is laid out in points
  // and still drawn at full pixel resolution.
  io.DisplayFramebufferScale = ImVec2(static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                                      static_cast<float>(dh) / static_cast<float>(std::max(1, wh)));
  // A fixed step is enough because the HUD's own timing comes from HudFrame::seconds, not from
  // ImGui's clock.
  io.DeltaTime = 1.0f / 60;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
}

// Leaves the picture in the back buffer without swapping: Render shows it afterwards, while
// ReadFrame reads it from there.
void FrontEnd::DrawFrame(Engine& engine) {
  uint64_t t0 = SDL_GetPerformanceCounter();
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  renderer_->Draw(engine, dw, dh);
  const uint64_t hud0 = SDL_GetPerformanceCounter();

  BeginHudFrame(ww, wh, dw, dh);
  HudFrame frame;
  frame.drawList = ImGui::GetBackgroundDrawList();
  frame.font = font_;
  frame.mapping = mapping();
  // The focused field counts only if the router belongs to the engine being drawn; otherwise the
  // pointer would refer to another engine's widget.
  frame.focus = router_ && router_engine_ == &engine ? router_->focused() : nullptr;
  frame.seconds = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  PaintHud(frame, CollectCanvas(engine), *textures_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // GL queues its commands, so without waiting here the clock would mostly measure submission. The
  // wait costs speed and is therefore made only while timing.
  if (time_passes_) glFinish();
  const uint64_t t1 = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  last_draw_ms_ = static_cast<double>(t1 - t0) * 1000.0 / freq;
  last_hud_ms_ = static_cast<double>(t1 - hud0) * 1000.0 / freq;
}

void FrontEnd::TimePasses(bool on) {
  time_passes_ = on;
  if (renderer_) renderer_->timePasses = on;
}

std::vector<std::pair<std::string, double>> FrontEnd::lastPassTimes() const {
  if (!renderer_) return {};
  const PassTimes& p = renderer_->passTimes();
  return {{"gather", p.gather},  {"shadow map", p.shadow}, {"mirrors", p.mirrors},
          {"main view", p.main}, {"insets", p.insets},     {"scaling", p.scale},
          {"hud", last_hud_ms_}, {"swap", last_swap_ms_}};
}

void FrontEnd::ShowLoading() {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glClearColor(0.04f, 0.05f, 0.08f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  BeginHudFrame(ww, wh, dw, dh);
  const char* text = "CARREGANDO…";
  // Sized from the window rather than the canvas mapping: 5% of the height, so 36 points in a
  // window 720 high.
  const float size = static_cast<float>(wh) * 0.05f;
  const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, 0, text);
  ImGui::GetBackgroundDrawList()->AddText(
      font_, size, ImVec2((static_cast<float>(ww) - extent.x) / 2, (static_cast<float>(wh) - extent.y) / 2),
      IM_COL32(255, 255, 255, 255), text);
  // Ends the ImGui frame begun above; DrawFrame starts another one right after this in the same
  // Render call.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window_);
}

void FrontEnd::Render(Engine& engine) {
  if (!window_) return;
  // The first frame builds every program's machine code for every state it may meet: seconds on
  // a software rasteriser whose shader cache is still empty. The window says so meanwhile
  // instead of staying blank.
  if (!renderer_->warmed()) ShowLoading();
  last_engine_ = &engine;
  // Sound is updated here and not in DrawFrame, so redrawing for a screenshot does not run the
  // mixer again. The same holds for frames_, which counts only frames that were shown.
  mixer_->Update(engine);
  DrawFrame(engine);
  const uint64_t t0 = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(window_);
  if (time_passes_) glFinish();
  last_swap_ms_ = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                  static_cast<double>(SDL_GetPerformanceFrequency());
  ++frames_;
}

bool FrontEnd::ReadFrame(Engine& engine, std::vector<uint8_t>& rgb, int& w, int& h) {
  if (!window_) return false;
  // Draws again because the back buffer's contents are undefined after a swap.
  DrawFrame(engine);
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  glFinish();
  // Rows are packed without padding to match raw's size. With the default alignment of 4, a width
  // of 1366 would turn rows of 4098 bytes into 4100 and write past the end of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  // GL rows run bottom-up; images top-down.
  rgb.resize(raw.size());
  size_t row = static_cast<size_t>(w) * 3;
  // With h = 720, output row 0 is copied from GL row 719 and output row 719 from GL row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(h - 1 - y) * row, row,
                rgb.data() + static_cast<size_t>(y) * row);
  return glGetError() == GL_NO_ERROR;
}

bool FrontEnd::SaveScreenshot(const std::string& path) {
  // last_engine_ is set by Render and cleared by Close, so this overload needs a frame rendered
  // since the last Open.
  if (!last_engine_) {
    Log::Error("render: no frame rendered yet for the screenshot " + path);
    return false;
  }
  return SaveScreenshot(*last_engine_, path);
}

bool FrontEnd::SaveScreenshot(Engine& engine, const std::string& path) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadFrame(engine, rgb, w, h)) {
    Log::Error("render: cannot read the frame back for " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
    Log::Error("render: cannot write the screenshot " + path);
    return false;
  }
  Log::Info("render: screenshot written to " + path);
  return true;
}

bool FrontEnd::MaybeScreenshot(const std::string& path, long long afterFrames) {
  if (path.empty() || shot_taken_ || frames_ < afterFrames || !last_engine_) return false;
  // Set before the attempt, so a failed write is logged once and not retried every frame. The true
  // returned below means the attempt was made, not that the file exists.
  shot_taken_ = true;
  SaveScreenshot(path);
  return true;
}

}  // namespace estrada
