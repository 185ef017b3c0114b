// The real window on a (virtual) display: frames are read back from GL and checked pixel by
// pixel, and SDL events are pushed to check clicks, drags, typing and keys.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/render/front_end.h"
#include "platform/render/test_display.h"
#include "platform/ui/builder.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {
namespace {

constexpr int kWidth = 1024, kHeight = 640;  // scale 0.8, 32-point bars above and below
constexpr float kScale = 0.8f, kBarY = 32;

// Canvas point to window pixel, worked out by hand for the window size above.
struct Px {
  int x, y;
};
Px ToPixel(float cx, float cy) {
  return {static_cast<int>(std::lround(cx * kScale)),
          static_cast<int>(std::lround(kBarY + (kCanvasHeight - cy) * kScale))};
}

struct Rgb {
  int r, g, b;
};
Rgb Expected(Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}
bool Near(Rgb a, Rgb b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::ostream& operator<<(std::ostream& o, Rgb c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Color kButton{0.85f, 0.15f, 0.10f, 1};
constexpr Color kBar{0.10f, 0.80f, 0.20f, 1};
constexpr Color kPanel{0.20f, 0.20f, 0.25f, 1};
constexpr Color kBox{0.20f, 0.30f, 0.90f, 1};
constexpr Color kHiddenBox{1, 0, 1, 1};
constexpr Color kGround{0.45f, 0.40f, 0.30f, 1};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
      GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    Application::ResetQuit();
    BuildScene();
    FrontEndOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    ASSERT_TRUE(fe.Open(o)) << fe.error();
    int w = 0, h = 0;
    SDL_GetWindowSize(fe.window(), &w, &h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  void TearDown() override { Application::ResetQuit(); }

  void BuildScene() {
    e.SetFixedFrameTime(1.0 / 60);
    Transform* c = &ui::Panel(e, nullptr, "Canvas")->transform();
    GameObject* panel = ui::Panel(e, c, "Painel", {320, 380, 480, 600}, true, kPanel);
    Transform* p = &panel->transform();
    // Children of the panel are placed from its bottom-left corner (80, 80).
    button = ui::MakeButton(e, p, "Configuracoes", "CONFIGURAÇÕES", {240, 480, 400, 90});
    button->GetComponent<Image>()->color = kButton;
    button->onClick.AddListener([this] { ++clicks; });
    bar = ui::MakeImage(e, p, "Barra", {240, 340, 400, 60}, kBar);
    bar->SetFillAmount(0.5f);
    slider = ui::MakeSlider(e, p, "Volume", {240, 240, 400, 40}, 0, 100, 0);
    field = ui::MakeInput(e, p, "Nome", {240, 140, 400, 70});
    field->onEndEdit.AddListener([this](const std::string& t) { ended = t; });
    accentE = ui::MakeText(e, c, "ComAcento", "É", {800, 620, 120, 160}, 96);
    plainE = ui::MakeText(e, c, "SemAcento", "E", {940, 620, 120, 160}, 96);
    for (Text* t : {accentE, plainE}) t->color = Color::black();

    GameObject* cam = e.CreateObject("Camera");
    cam->transform().localPosition = {0, 1, -10};
    camera = cam->AddComponent<Camera>();
    GameObject* sun = e.CreateObject("Sol");
    sun->transform().localRotation = Quat::Euler(0, 0, 0);  // shines along +z, onto the box's face
    auto* light = sun->AddComponent<Light>();
    light->kind = Light::Kind::Directional;
    light->intensity = 0.5f;

    box = AddMesh("Caixa", Mesh::Box({2, 2, 2}), {4, 1, 0}, kBox, 0);
    AddMesh("Escondida", Mesh::Box({2, 2, 2}), {6, 3, 2}, kHiddenBox, 8);
    camera->cullingMask = ~(1u << 8);
    AddMesh("Atras", Mesh::Box({2, 2, 2}), {0, 1, -30}, kHiddenBox, 0);
    AddMesh("Chao", Mesh::Quad(200, 200), {0, -1, 50}, kGround, 0);
  }

  MeshRenderer* AddMesh(const char* name, std::shared_ptr<const Mesh> mesh, Vec3 at, Color c,
                        int layer) {
    return AddMeshObject(e, name, std::move(mesh), at, c, Quat::identity(), layer);
  }

  void Frames(int n) { ShowFrames(e, fe, n); }

  void Grab() {
    ASSERT_TRUE(fe.ReadFrame(e, pixels, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  Rgb At(Px p) const {
    size_t i = (static_cast<size_t>(p.y) * static_cast<size_t>(w) + static_cast<size_t>(p.x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  Rgb AtCanvas(float cx, float cy) const { return At(ToPixel(cx, cy)); }

  void PushMouse(Uint32 type, float cx, float cy) {
    Px px = ToPixel(cx, cy);
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.windowID = SDL_GetWindowID(fe.window());
      ev.motion.x = px.x;
      ev.motion.y = px.y;
      ev.motion.state = SDL_BUTTON_LMASK;
    } else {
      ev.button.windowID = SDL_GetWindowID(fe.window());
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = px.x;
      ev.button.y = px.y;
    }
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }
  void PushKey(Uint32 type, SDL_Keycode k) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.windowID = SDL_GetWindowID(fe.window());
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = k;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }
  void PushText(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = SDL_GetWindowID(fe.window());
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", utf8);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  // Where the centre of the box's face towards the camera lands in the window.
  Px BoxFacePixel() const {
    Vec4 clip = SceneRenderer::ViewProjection(camera, static_cast<float>(kWidth) / kHeight) *
                Vec4{4, 1, -1, 1};
    return {static_cast<int>((clip.x / clip.w + 1) / 2 * kWidth),
            static_cast<int>((1 - clip.y / clip.w) / 2 * kHeight)};
  }

  // The highest row (smallest y) with a dark pixel inside a text's rect, or -1.
  int TopOfInk(const Text* t) const {
    auto r = t->GetComponent<RectTransform>()->CanvasRect();
    Px a = ToPixel(r.x, r.y + r.height), b = ToPixel(r.x + r.width, r.y);
    for (int y = a.y; y < b.y; ++y)
      for (int x = a.x; x < b.x; ++x) {
        Rgb c = At({x, y});
        if (c.r + c.g + c.b < 150) return y;
      }
    return -1;
  }

  Engine e;
  FrontEnd fe;
  Button* button = nullptr;
  Image* bar = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  Text *accentE = nullptr, *plainE = nullptr;
  Camera* camera = nullptr;
  MeshRenderer* box = nullptr;
  int clicks = 0;
  std::string ended;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(WindowTest, FrameShowsTheHudWidgetsAndTheSceneWhereTheyBelong) {
  Frames(3);
  Grab();

  // The button: its colour above the centred label, in the middle column.
  EXPECT_TRUE(Near(AtCanvas(320, 560 + 32), Expected(kButton))) << AtCanvas(320, 592);
  EXPECT_TRUE(Near(AtCanvas(140, 560), Expected(kButton))) << AtCanvas(140, 560);
  // The label's white glyphs are somewhere on the button's centre line.
  bool ink = false;
  for (float x = 230; x < 410; x += 1) {
    Rgb c = AtCanvas(x, 560);
    ink |= c.r > 200 && c.g > 200 && c.b > 200;
  }
  EXPECT_TRUE(ink) << "no label drawn on the button";
  // The bar is filled half way: its colour on the left half, the panel's on the right.
  EXPECT_TRUE(Near(AtCanvas(200, 420), Expected(kBar))) << AtCanvas(200, 420);
  EXPECT_TRUE(Near(AtCanvas(440, 420), Expected(kPanel))) << AtCanvas(440, 420);
  // Outside the panel in the letterbox bar on top: the sky, as the 3D view fills the window.
  EXPECT_TRUE(Near(At({600, 5}), Expected(fe.renderer()->sky))) << At({600, 5});

  // The box's face towards the camera, lit by the sun head on plus the ambient light.
  const SceneRenderer& r = *fe.renderer();
  Px boxPx = BoxFacePixel();
  Color lit{kBox.r * (r.ambient.r + 0.5f), kBox.g * (r.ambient.g + 0.5f),
            kBox.b * (r.ambient.b + 0.5f), 1};
  EXPECT_GT(boxPx.x, 700);  // right of the panel, clear of the HUD
  EXPECT_TRUE(Near(At(boxPx), Expected(lit))) << At(boxPx) << " at " << boxPx.x << "," << boxPx.y;
  // The ground seen from above (its faces wind the right way), lit by the ambient light only.
  Color ground{kGround.r * r.ambient.r, kGround.g * r.ambient.g, kGround.b * r.ambient.b, 1};
  EXPECT_TRUE(Near(At({980, 600}), Expected(ground))) << At({980, 600});
  // The box on a layer the camera leaves out and the one behind the camera are not drawn.
  EXPECT_EQ(r.stats().drawn, 2);
  EXPECT_EQ(r.stats().culled, 2);
  for (size_t i = 0; i < pixels.size(); i += 3)
    ASSERT_FALSE(pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255)
        << "magenta at " << i / 3;

  // Not a flat frame.
  std::set<int> colours;
  for (size_t i = 0; i < pixels.size(); i += 3 * 97)
    colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  EXPECT_GT(colours.size(), 8u);
}

TEST_F(WindowTest, FogFadesDistantMeshesIntoTheSky) {
  fe.renderer()->fogDensity = 1.5f;  // per metre: nothing 10 m away shows through
  Frames(1);
  Grab();
  EXPECT_TRUE(Near(At(BoxFacePixel()), Expected(fe.renderer()->sky))) << At(BoxFacePixel());
}

TEST_F(WindowTest, TheCloseButtonsCrossHasItsGlyph) {
  EXPECT_TRUE(fe.HasGlyph(0x2715)) << "drawn as a question mark without it";
}

TEST_F(WindowTest, PortugueseAccentsHaveTheirOwnGlyphs) {
  for (unsigned cp : {0xC7u, 0xC3u, 0xC9u, 0xDAu, 0xE7u, 0xE3u, 0xE9u, 0xFAu, 0xF4u, 0xD5u})
    EXPECT_TRUE(fe.HasGlyph(cp)) << std::hex << cp;
  Frames(2);
  Grab();
  int accent = TopOfInk(accentE), plain = TopOfInk(plainE);
  ASSERT_GE(accent, 0);
  ASSERT_GE(plain, 0);
  // The acute accent rises above the capital's top.
  EXPECT_LT(accent, plain - 8);
}

TEST_F(WindowTest, MouseClicksTheButtonOnlyWhenReleasedOverIt) {
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONDOWN, 320, 590);
  Frames(1);
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(e.input().pointerPosition().x, std::lround(320 * kScale) / kScale);
  EXPECT_TRUE(e.input().pointerHeld());
  // Held, the button is drawn darker.
  Grab();
  EXPECT_FALSE(Near(AtCanvas(140, 560), Expected(kButton)));
  PushMouse(SDL_MOUSEBUTTONUP, 320, 590);
  Frames(1);
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(clicks, 1);

  PushMouse(SDL_MOUSEBUTTONDOWN, 320, 590);
  PushMouse(SDL_MOUSEMOTION, 700, 100);
  PushMouse(SDL_MOUSEBUTTONUP, 700, 100);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
}

TEST_F(WindowTest, TouchTapsTheButton) {
  Frames(1);
  Px px = ToPixel(320, 590);
  for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = 7;
    ev.tfinger.x = static_cast<float>(px.x) / kWidth;
    ev.tfinger.y = static_cast<float>(px.y) / kHeight;
    ev.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, DraggingTheSliderSetsItsValue) {
  Frames(1);
  // The slider spans canvas x 120..520 at y 320.
  PushMouse(SDL_MOUSEBUTTONDOWN, 130, 320);
  PushMouse(SDL_MOUSEMOTION, 300, 330);
  PushMouse(SDL_MOUSEMOTION, 420, 330);
  PushMouse(SDL_MOUSEBUTTONUP, 420, 330);
  Frames(1);
  EXPECT_NEAR(slider->value(), 75, 0.5);
  // The handle is drawn at three quarters: white there, the track's dark colour at a quarter.
  Grab();
  Rgb handle = AtCanvas(420, 320);
  EXPECT_GT(handle.r + handle.g + handle.b, 3 * 220) << handle;
}

TEST_F(WindowTest, TypingGoesIntoTheFocusedFieldNotToTheGame) {
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONDOWN, 320, 220);
  PushMouse(SDL_MOUSEBUTTONUP, 320, 220);
  Frames(1);
  ASSERT_EQ(fe.router()->focused(), field);
  EXPECT_TRUE(SDL_IsTextInputActive());
  PushKey(SDL_KEYDOWN, SDLK_w);
  PushText("w");
  PushText("ção");
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
  Frames(1);
  EXPECT_FALSE(e.input().GetKey("w"));
  EXPECT_EQ(field->text(), "wçã");
  // The typed text is drawn dark on the field's white background.
  Grab();
  int dark = 0;
  for (float x = 130; x < 250; x += 1) {
    Rgb c = AtCanvas(x, 220);
    dark += c.r + c.g + c.b < 200;
  }
  EXPECT_GT(dark, 3);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  Frames(1);
  EXPECT_EQ(ended, "wçã");
  EXPECT_EQ(fe.router()->focused(), nullptr);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowTest, KeysReachTheEngineByName) {
  PushKey(SDL_KEYDOWN, SDLK_w);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  Frames(1);
  EXPECT_TRUE(e.input().GetKeyDown("w"));
  EXPECT_TRUE(e.input().GetKeyDown("space"));
  PushKey(SDL_KEYUP, SDLK_w);
  Frames(1);
  EXPECT_TRUE(e.input().GetKeyUp("w"));
  EXPECT_TRUE(e.input().GetKey("space"));
}

TEST_F(WindowTest, ClosingTheWindowQuits) {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  EXPECT_FALSE(fe.PumpEvents(e));
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(WindowTest, ScreenshotIsThePngOfTheFrame) {
  auto path = std::filesystem::temp_directory_path() /
              ("estrada_shot_" + std::to_string(::getpid()) + ".png");
  Frames(2);
  EXPECT_FALSE(fe.MaybeScreenshot(path.string(), 3));
  Frames(1);
  EXPECT_TRUE(fe.MaybeScreenshot(path.string(), 3));
  EXPECT_FALSE(fe.MaybeScreenshot(path.string(), 3));  // once
  int sw = 0, sh = 0, n = 0;
  unsigned char* png = stbi_load(path.c_str(), &sw, &sh, &n, 3);
  ASSERT_NE(png, nullptr);
  Grab();
  EXPECT_EQ(sw, kWidth);
  EXPECT_EQ(sh, kHeight);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png));  // same frame, rows the right way up
  stbi_image_free(png);
  // ESTRADA_SCREENSHOT_DIR keeps the picture (for the README, or to look at a failure).
  if (const char* keep = std::getenv("ESTRADA_SCREENSHOT_DIR"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "render_window_test.png",
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(path);
}

TEST_F(WindowTest, SoundsPlayAndOneShotsReportTheirEnd) {
  if (!fe.mixer()->open()) GTEST_SKIP() << "no audio driver (set SDL_AUDIODRIVER=dummy)";
  GameObject* go = e.CreateObject("Sons");
  auto* click = go->AddComponent<AudioSource>();
  click->clip = "click";
  auto* engine = go->AddComponent<AudioSource>();
  engine->clip = "engine";
  engine->loop = true;
  click->Play();
  engine->Play();
  fe.mixer()->Update(e);  // straight away: the click lasts only 40 ms
  EXPECT_EQ(fe.mixer()->playingChannels(), 2);
  for (int i = 0; i < 100 && click->isPlaying(); ++i) {
    SDL_Delay(20);
    Frames(1);
  }
  EXPECT_FALSE(click->isPlaying());  // the click is a fraction of a second long
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_EQ(fe.mixer()->playingChannels(), 1);
  engine->Stop();
  Frames(1);
  EXPECT_EQ(fe.mixer()->playingChannels(), 0);
  go->SetActive(false);
  engine->Play();  // an inactive source stays silent
  Frames(1);
  EXPECT_EQ(fe.mixer()->playingChannels(), 0);
}

}  // namespace
}  // namespace estrada
