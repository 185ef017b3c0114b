// The graphics settings applied for real in the window: shadows, multisampling, the resolution
// scale, lamps at night, cameras drawn into textures and anisotropic filtering. Tiny scenes are
// drawn and their pixels read back.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/render/front_end.h"
#include "platform/services/image_library.h"
#include "platform/render/test_display.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {
namespace {

constexpr int kWidth = 640, kHeight = 360;  // the canvas at half scale, no bars

struct Rgb {
  int r = 0, g = 0, b = 0;
  int sum() const { return r + g + b; }
};
std::ostream& operator<<(std::ostream& o, Rgb c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
bool Near(Rgb a, Rgb b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
Rgb Of(Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

constexpr Color kSky{0.1f, 0.2f, 0.8f, 1};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kGreen{0.1f, 0.85f, 0.2f, 1};
constexpr Color kYellow{0.95f, 0.9f, 0.1f, 1};
constexpr Color kFloor{0.6f, 0.6f, 0.6f, 1};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER"))
      GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    Application::ResetQuit();
    e.SetFixedFrameTime(1.0 / 60);
    FrontEndOptions o(kWidth, kHeight, false, false);
    o.audio = false;
    ASSERT_TRUE(fe.Open(o)) << fe.error();
    r = fe.renderer();
    r->sky = kSky;
    r->resolution = {};
  }

  Camera* AddCamera(const char* name, Vec3 at, Vec3 lookAt) {
    GameObject* go = e.CreateObject(name);
    go->transform().localPosition = at;
    go->transform().localRotation = Quat::LookRotation(lookAt - at);
    return go->AddComponent<Camera>();
  }
  Light* AddLight(const char* name, Light::Kind kind, Vec3 at, Vec3 towards, float intensity) {
    GameObject* go = e.CreateObject(name);
    go->transform().localPosition = at;
    go->transform().localRotation = Quat::LookRotation(
        towards, std::fabs(towards.normalized().y) > 0.99f ? Vec3::forward() : Vec3::up());
    auto* l = go->AddComponent<Light>();
    l->kind = kind;
    l->intensity = intensity;
    return l;
  }
  MeshRenderer* AddMesh(const char* name, std::shared_ptr<const Mesh> mesh, Vec3 at, Color c,
                        Quat rot = Quat::identity()) {
    return AddMeshObject(e, name, std::move(mesh), at, c, rot);
  }

  void Frames(int n) { ShowFrames(e, fe, n); }
  void Grab() {
    int w = 0, h = 0;
    ASSERT_TRUE(fe.ReadFrame(e, pixels, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // Where a world point lands in the window, seen through the camera.
  Rgb AtWorld(const Camera* cam, Vec3 p) const {
    Vec4 clip = SceneRenderer::ViewProjection(cam, static_cast<float>(kWidth) / kHeight) *
                Vec4{p.x, p.y, p.z, 1};
    int x = static_cast<int>((clip.x / clip.w + 1) / 2 * kWidth);
    int y = static_cast<int>((1 - clip.y / clip.w) / 2 * kHeight);
    EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << p.x << "," << p.y << "," << p.z;
    return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }
  // Window point of the canvas point (cx, cy), y up from the bottom.
  Rgb AtCanvas(float cx, float cy) const {
    return At(static_cast<int>(cx * 0.5f), static_cast<int>((kCanvasHeight - cy) * 0.5f));
  }

  Engine e;
  FrontEnd fe;
  SceneRenderer* r = nullptr;
  std::vector<uint8_t> pixels;
};

TEST_F(GraphicsTest, SunShadowsDarkenTheGroundBehindABoxUnlessDisabled) {
  Camera* cam = AddCamera("Camera", {0, 9, -12}, {0, 0, 0});
  AddLight("Sol", Light::Kind::Directional, {}, Vec3{-1, -1, 0.2f}, 0.8f);  // from +x, high
  AddMesh("Chao", Mesh::Quad(60, 60), {}, kFloor);
  AddMesh("Caixa", Mesh::Box({2, 2, 2}), {0, 1, 0}, kRed);
  r->ambient = {0.3f, 0.3f, 0.3f, 1};
  const Vec3 behind{-2.2f, 0, 0.4f}, open{3, 0, -3};  // in the box's shadow; in the sun
  const float sunLit = 0.3f + 0.8f * Vec3{1, 1, -0.2f}.normalized().y;
  struct Case {
    ShadowQuality mode;
    bool shadowed;
  } cases[] = {
      {ShadowQuality::Disable, false}, {ShadowQuality::HardOnly, true}, {ShadowQuality::All, true}};
  for (const Case& c : cases) {
    r->shadows = c.mode;
    Frames(1);
    Grab();
    Rgb shade = AtWorld(cam, behind), sun = AtWorld(cam, open);
    EXPECT_EQ(r->shadowsDrawn(), c.shadowed) << static_cast<int>(c.mode);
    if (c.shadowed) {
      // Only the ambient light reaches it: 0.3 against 0.3 + 0.8 in the sun.
      EXPECT_LT(shade.sum() * 2, sun.sum()) << shade << " vs " << sun;
      EXPECT_TRUE(Near(shade, Of({kFloor.r * 0.3f, kFloor.g * 0.3f, kFloor.b * 0.3f, 1}), 8))
          << shade;
      EXPECT_GT(r->stats().shadowCasters, 0);
    } else {
      EXPECT_TRUE(Near(shade, sun, 2)) << shade << " vs " << sun;
    }
    // No acne: the open ground is lit evenly, as without shadows.
    EXPECT_TRUE(Near(sun, Of({kFloor.r * sunLit, kFloor.g * sunLit, kFloor.b * sunLit, 1}), 8))
        << sun;
  }
  // Put out below the horizon, the sun casts nothing.
  r->shadows = ShadowQuality::All;
  for (Light* l : e.FindObjectsOfType<Light>()) l->intensity = 0;
  Frames(1);
  EXPECT_FALSE(r->shadowsDrawn());
}

// A view that asks for a smaller shadow box than the renderer's gets it: the same shadow from
// pixels a fraction of the size.
TEST_F(GraphicsTest, AViewCloseToItsSubjectGetsAFinerShadowMap) {
  Camera* cam = AddCamera("Camera", {0, 9, -12}, {0, 0, 0});
  AddLight("Sol", Light::Kind::Directional, {}, Vec3{-1, -1, 0.2f}, 0.8f);
  AddMesh("Chao", Mesh::Quad(60, 60), {}, kFloor);
  AddMesh("Caixa", Mesh::Box({2, 2, 2}), {0, 1, 0}, kRed);
  r->ambient = {0.3f, 0.3f, 0.3f, 1};
  r->shadows = ShadowQuality::HardOnly;
  const Vec3 behind{-2.2f, 0, 0.4f}, open{3, 0, -3};
  for (float asked : {0.0f, 30.0f, 400.0f}) {
    SCOPED_TRACE(asked);
    cam->shadowDistance = asked;
    Frames(1);
    Grab();
    float side = asked > 0 ? std::min(asked, r->shadowDistance) : r->shadowDistance;
    EXPECT_NEAR(r->stats().shadowTexel, side / static_cast<float>(r->shadowMapSize), 1e-4f);
    EXPECT_LT(AtWorld(cam, behind).sum() * 2, AtWorld(cam, open).sum()) << "still in shadow";
  }
}

// Static things' shadows are drawn once and kept while the shadow box stays put; moving things'
// shadows are drawn over them in every frame.
TEST_F(GraphicsTest, StaticShadowsAreKeptAndMovingOnesRedrawnEachFrame) {
  Camera* cam = AddCamera("Camera", {0, 9, -12}, {0, 0, 0});
  Light* sun = AddLight("Sol", Light::Kind::Directional, {}, Vec3{-1, -1, 0.2f}, 0.8f);
  AddMesh("Chao", Mesh::Quad(60, 60), {}, kFloor);
  MeshRenderer* wall = AddMesh("Muro", Mesh::Box({2, 2, 2}), {-5, 1, 0}, kRed);
  wall->gameObject()->isStatic = true;
  MeshRenderer* car = AddMesh("Carro", Mesh::Box({2, 2, 2}), {4, 1, 0}, kRed);
  r->ambient = {0.3f, 0.3f, 0.3f, 1};
  r->shadows = ShadowQuality::HardOnly;
  const Vec3 behindWall{-7.2f, 0, 0.4f};
  auto shaded = [&](Vec3 p) {
    Rgb shade = AtWorld(cam, p), open = AtWorld(cam, {0, 0, -3});
    return shade.sum() * 2 < open.sum();
  };
  struct Step {
    const char* what;
    float carX;    // where the moving box stands
    float sunY;    // the way the sunlight travels: (-1, sunY, 0.2)
    bool redrawn;  // the static map drawn again in this frame
  } steps[] = {
      {"first frame", 4, -1, true},           {"nothing moved", 4, -1, false},
      {"the moving box moved", 7, -1, false}, {"the sun turned", 7, -1.1f, true},
      {"and stays", 7, -1.1f, false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    car->gameObject()->transform().localPosition = {st.carX, 1, 0};
    sun->gameObject()->transform().localRotation = Quat::LookRotation(Vec3{-1, st.sunY, 0.2f});
    Frames(1);
    EXPECT_EQ(r->stats().staticCasters > 0, st.redrawn);
    Grab();  // draws the frame again, the static map kept
    EXPECT_TRUE(shaded(behindWall)) << "the static box's shadow";
    EXPECT_TRUE(shaded({st.carX - 2.2f, 0, 0.4f})) << "the moving box's shadow where it is";
    if (st.carX != 4) {
      EXPECT_FALSE(shaded({4 - 2.2f, 0, 0.4f})) << "and not where it was";
    }
  }
}

// An inset (the minimap) is drawn into its picture at most every insetInterval seconds; the
// frames between show the last picture.
TEST_F(GraphicsTest, AnInsetIsDrawnAtMostEveryIntervalAndItsPictureShownBetween) {
  AddCamera("Camera", {0, 9, -12}, {0, 0, 0});
  Camera* map = AddCamera("Mapa", {0, 30, -5}, {0, 0, 0});
  map->orthographic = true;
  map->orthographicSize = 10;
  map->depth = 3;
  map->viewX = 0.75f, map->viewY = 0.75f, map->viewW = 0.2f, map->viewH = 0.2f;
  MeshRenderer* ground = AddMesh("Chao", Mesh::Quad(60, 60), {}, kGreen);
  ground->emissive = true;
  const int x = static_cast<int>(0.85f * kWidth), y = static_cast<int>((1 - 0.85f) * kHeight);
  struct Step {
    const char* what;
    Color color;
    double interval;
    Color shown;
    int drawn;
  } steps[] = {
      {"first frame", kGreen, 10, kGreen, 1},
      {"changed, within the interval", kYellow, 10, kGreen, 0},
      {"drawn at every frame", kYellow, 0, kYellow, 1},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    ground->color = st.color;
    r->insetInterval = st.interval;
    Frames(1);
    EXPECT_EQ(r->stats().insetsDrawn, st.drawn);
    Grab();
    EXPECT_TRUE(Near(At(x, y), Of(st.shown), 10)) << At(x, y);
  }
}

// Cameras drawing into a texture (the mirrors) leave out what lies past their reach.
TEST_F(GraphicsTest, AMirrorDrawsOnlyWhatComesWithinItsReach) {
  AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  Camera* mirror = AddCamera("Espelho", {0, 0, -20}, {0, 0, -40});
  mirror->targetTexture = "EspelhoTex";
  mirror->farClip = 2000;
  mirror->SetEnabled(false);
  AddMesh("Longe", Mesh::Box({400, 200, 1}), {0, 0, -420}, kGreen)->emissive = true;
  Transform* canvas = &ui::Panel(e, nullptr, "Canvas")->transform();
  ui::MakeImage(e, canvas, "RetrovisorHUD", {640, 360, 400, 200}, Color::white())->sprite =
      "EspelhoTex";
  for (auto [reach, shown] : {std::pair{150.0f, kSky}, {600.0f, kGreen}}) {
    SCOPED_TRACE(reach);
    r->targetDrawDistance = reach;
    r->requested.push_back(Ref<Camera>(mirror));
    Frames(1);
    Grab();
    EXPECT_TRUE(Near(AtCanvas(640, 360), Of(shown), 10)) << AtCanvas(640, 360);
  }
}

// A red box turned on its corner, drawn unlit against the sky: every pixel is one colour or the
// other unless something mixes them at the edges.
class EdgeTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    if (IsSkipped()) return;
    AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
    AddMesh("Caixa", Mesh::Box({4, 4, 1}), {}, kRed, Quat::Euler(0, 0, 27))->emissive = true;
  }
  struct Count {
    int red = 0, mixed = 0;
  };
  Count CountPixels() const {
    Count n;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Rgb c = At(x, y);
        if (Near(c, Of(kRed), 3))
          ++n.red;
        else if (!Near(c, Of(kSky), 3))
          ++n.mixed;
      }
    return n;
  }
};

TEST_F(EdgeTest, MultisamplingMixesColoursAlongEdgesOnly) {
  r->msaaSamples = 0;
  Frames(1);
  Grab();
  Count plain = CountPixels();
  r->msaaSamples = 4;
  Frames(1);
  Grab();
  Count smooth = CountPixels();
  EXPECT_EQ(r->frameSamples(), std::min(4, r->maxSamples()));
  EXPECT_EQ(plain.mixed, 0);
  // The box's outline is some 900 pixels long; most of its pixels are partly covered.
  EXPECT_GT(smooth.mixed, 200);
  EXPECT_NEAR(smooth.red, plain.red, plain.red / 20);
}

TEST_F(EdgeTest, AQuarterResolutionIsScaledUpToFillTheWindow) {
  Frames(1);
  Grab();
  Count full = CountPixels();
  r->resolution = {kWidth / 4, kHeight / 4};
  Frames(1);
  Grab();
  Count quarter = CountPixels();
  EXPECT_EQ(r->frameWidth(), kWidth / 4);
  EXPECT_EQ(r->frameHeight(), kHeight / 4);
  // The same box over the same part of the window, its edges blurred by the scaling.
  EXPECT_NEAR(quarter.red + quarter.mixed / 2, full.red, full.red / 12);
  EXPECT_GT(quarter.mixed, 800);
  // The sky reaches every corner.
  for (auto [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
    EXPECT_TRUE(Near(At(x, y), Of(kSky), 3)) << x << "," << y << " " << At(x, y);
  // Never more than the window, however much is asked for.
  r->resolution = {kWidth * 3, kHeight * 3};
  Frames(1);
  EXPECT_EQ(r->frameWidth(), kWidth);
  EXPECT_EQ(r->frameHeight(), kHeight);
}

TEST_F(GraphicsTest, LampsLightTheFloorAtNightWithinTheirConeAndRange) {
  Camera* cam = AddCamera("Camera", {0, 14, -10}, {0, 0, 4});
  AddLight("Lua", Light::Kind::Directional, {}, Vec3{0, -1, 0.3f}, 0);  // night
  r->ambient = {0.06f, 0.06f, 0.06f, 1};
  AddMesh("Chao", Mesh::Quad(80, 80), {}, kFloor);
  // A headlight 0.8 m up, pointing ahead along +z as a vehicle's does.
  Light* head = AddLight("Farol", Light::Kind::Spot, {0, 0.8f, 0}, Vec3::forward(), 1);
  head->spotAngle = 60;
  head->range = 20;
  // A street lamp off to the side.
  Light* lamp = AddLight("Poste", Light::Kind::Point, {-8, 1, 0}, Vec3::forward(), 1);
  lamp->range = 4;
  Frames(1);
  Grab();
  Rgb dark = Of({kFloor.r * 0.06f, kFloor.g * 0.06f, kFloor.b * 0.06f, 1});
  Rgb ahead = AtWorld(cam, {0, 0, 5}), behind = AtWorld(cam, {0, 0, -3}),
      aside = AtWorld(cam, {6, 0, 2}), farAhead = AtWorld(cam, {0, 0, 25});
  EXPECT_GT(ahead.sum() * 2, 5 * dark.sum()) << ahead << " vs " << dark;  // the road ahead is lit
  for (Rgb unlit : {behind, aside, farAhead}) EXPECT_TRUE(Near(unlit, dark, 2)) << unlit;
  Rgb underLamp = AtWorld(cam, {-8, 0, 0.5f}), pastRange = AtWorld(cam, {-8, 0, 5});
  EXPECT_GT(underLamp.sum(), 4 * dark.sum()) << underLamp;
  EXPECT_TRUE(Near(pastRange, dark, 2)) << pastRange;
  EXPECT_EQ(r->stats().localLights, 2);

  // Switched off (or nearly), a lamp lights nothing.
  head->intensity = 0.04f;
  lamp->SetEnabled(false);
  Frames(1);
  Grab();
  EXPECT_TRUE(Near(AtWorld(cam, {0, 0, 5}), dark, 2));
  EXPECT_TRUE(Near(AtWorld(cam, {-8, 0, 0.5f}), dark, 2));
}

TEST_F(GraphicsTest, AnObjectIsLitOnlyByTheLampsWhoseLightReachesIt) {
  Camera* cam = AddCamera("Camera", {0, 25, -12}, {0, 0, 4});
  AddLight("Lua", Light::Kind::Directional, {}, Vec3{0, -1, 0.3f}, 0);  // night
  r->ambient = {0.06f, 0.06f, 0.06f, 1};
  Light* head = AddLight("Farol", Light::Kind::Spot, {0, 0.8f, 0}, Vec3::forward(), 1);
  head->spotAngle = 60;
  head->range = 20;
  // All three within the headlight's range; only the first in its beam.
  AddMesh("Frente", Mesh::Box({2, 2, 2}), {0, 1, 8}, kGreen);
  AddMesh("Atras", Mesh::Box({2, 2, 2}), {0, 1, -6}, kRed);
  AddMesh("Lado", Mesh::Box({2, 2, 2}), {9, 1, 2}, kYellow);
  Frames(1);
  Grab();
  EXPECT_EQ(r->stats().objectLamps, 1);
  // The face of the box ahead that looks at the headlight is lit; the others keep the night's.
  Rgb lit = AtWorld(cam, {0, 1, 6.98f}), dark = Of({kGreen.r * 0.06f, kGreen.g * 0.06f, 0, 1});
  EXPECT_GT(lit.g, 4 * std::max(dark.g, 1)) << lit;
  EXPECT_TRUE(
      Near(AtWorld(cam, {0, 2, -6}), Of({kRed.r * 0.06f, kRed.g * 0.06f, kRed.b * 0.06f, 1}), 2));
  EXPECT_TRUE(Near(AtWorld(cam, {9, 2, 2}), Of({kYellow.r * 0.06f, kYellow.g * 0.06f, 0, 1}), 2));
}

TEST_F(GraphicsTest, LampsOnOneObjectAddUpWhateverTheirNumber) {
  Camera* cam = AddCamera("Camera", {0, 14, -6}, {0, 0, 0});
  AddLight("Lua", Light::Kind::Directional, {}, Vec3{0, -1, 0.3f}, 0);
  r->ambient = {0.04f, 0.04f, 0.04f, 1};
  AddMesh("Chao", Mesh::Quad(12, 12), {}, kFloor);
  // Five lamps of their own colours over one floor, dim enough that their sum stays below white.
  const Vec3 at[] = {{-3, 1.5f, -3}, {3, 1.5f, -3}, {0, 1.5f, 0}, {-3, 1.5f, 3}, {3, 1.5f, 3}};
  const Color colours[] = {
      {1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.2f, 1, 1}, {1, 1, 0.3f, 1}, {0.3f, 1, 1, 1}};
  std::vector<Light*> lamps;
  for (int i = 0; i < 5; ++i) {
    Light* l = AddLight(("Poste" + std::to_string(i)).c_str(), Light::Kind::Point, at[i],
                        Vec3::forward(), 0.3f);
    l->color = colours[i];
    l->range = 7;
    lamps.push_back(l);
  }
  const Vec3 probes[] = {{-3, 0, -3}, {0, 0, 0}, {2, 0, 1}, {3, 0, 3}, {-1, 0, 4}};
  auto picture = [&](int on) {  // bits: which lamps are lit
    for (int i = 0; i < 5; ++i) lamps[static_cast<size_t>(i)]->SetEnabled((on >> i) & 1);
    Frames(1);
    Grab();
    std::vector<Rgb> seen;
    for (Vec3 p : probes) seen.push_back(AtWorld(cam, p));
    return seen;
  };
  const std::vector<Rgb> night = picture(0);
  std::vector<std::vector<Rgb>> alone;
  for (int i = 0; i < 5; ++i) alone.push_back(picture(1 << i));
  // One lamp, two, three (drawn as four with one dark) and five (by the program that loops).
  for (int count : {1, 2, 3, 5}) {
    const std::vector<Rgb> all = picture((1 << count) - 1);
    EXPECT_EQ(r->stats().objectLamps, count);
    for (size_t p = 0; p < std::size(probes); ++p) {
      Rgb sum = night[p];
      for (int i = 0; i < count; ++i) {
        const Rgb& one = alone[static_cast<size_t>(i)][p];
        sum = {sum.r + one.r - night[p].r, sum.g + one.g - night[p].g, sum.b + one.b - night[p].b};
      }
      EXPECT_TRUE(Near(all[p], sum, 2 * count))
          << count << " lamps at probe " << p << ": " << all[p] << " vs " << sum;
    }
  }
}

TEST_F(GraphicsTest, RainFallsInPerspectiveViewsOnly) {
  Camera* cam = AddCamera("Camera", {0, 2, 0}, {0, 2, 10});
  auto streaks = [&] {
    Grab();
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
      n += !Near({pixels[i], pixels[i + 1], pixels[i + 2]}, Of(kSky), 3);
    return n;
  };
  Frames(1);
  EXPECT_EQ(streaks(), 0);
  r->rain = 1;
  Frames(1);
  int heavy = streaks();
  EXPECT_GT(heavy, 1000);
  r->rain = 0.2f;
  Frames(1);
  int light = streaks();
  EXPECT_GT(light, 0);
  EXPECT_LT(light, heavy / 2);
  // It moves with real time.
  std::vector<uint8_t> before = pixels;
  SDL_Delay(60);
  Frames(1);
  Grab();
  EXPECT_NE(before, pixels);
  cam->orthographic = true;  // the map
  r->rain = 1;
  Frames(1);
  EXPECT_EQ(streaks(), 0);
}

TEST_F(GraphicsTest, MirrorCameraDrawsIntoItsTextureOnlyWhenAsked) {
  Camera* cam = AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  // The mirror looks back at a wall whose lower edge is level with it: the wall fills the top
  // half of its picture, the sky the bottom half.
  Camera* mirror = AddCamera("Espelho", {0, 0, -20}, {0, 0, -40});
  mirror->targetTexture = "EspelhoTex";
  mirror->targetWidth = 64;
  mirror->targetHeight = 36;
  mirror->SetEnabled(false);
  MeshRenderer* wall = AddMesh("Parede", Mesh::Box({40, 20, 1}), {0, 10, -30}, kGreen);
  wall->emissive = true;
  // A screen in the main view showing the texture, standing up and facing the camera.
  MeshRenderer* screen =
      AddMesh("Tela", Mesh::Quad(4, 4), {0, 0, 0}, Color::white(), Quat::Euler(-90, 0, 0));
  screen->texture = "EspelhoTex";
  screen->emissive = true;
  // And the HUD, which shows it too.
  Transform* canvas = &ui::Panel(e, nullptr, "Canvas")->transform();
  ui::MakeImage(e, canvas, "RetrovisorHUD", {1100, 600, 200, 200}, Color::white())->sprite =
      "EspelhoTex";
  auto shown = [&] {
    Grab();
    return std::pair{std::pair{AtWorld(cam, {0, 1.2f, 0}), AtWorld(cam, {0, -1.2f, 0})},
                     std::pair{AtCanvas(1100, 660), AtCanvas(1100, 540)}};
  };

  Graphics().RequestCameraRender(mirror);
  r->requested = Graphics().TakeCameraRenders();
  Frames(1);
  EXPECT_EQ(r->stats().targets, 1);
  ASSERT_NE(fe.textures()->FindTarget("EspelhoTex"), nullptr);
  auto [quad, hud] = shown();
  for (auto [top, bottom] : {quad, hud}) {
    EXPECT_TRUE(Near(top, Of(kGreen), 10)) << top;  // the right way up
    EXPECT_TRUE(Near(bottom, Of(kSky), 10)) << bottom;
  }

  // The wall changes colour: the texture keeps the old picture until the mirror is asked again.
  wall->color = kYellow;
  Frames(3);
  EXPECT_EQ(r->stats().targets, 0);
  auto [quad2, hud2] = shown();
  EXPECT_TRUE(Near(quad2.first, Of(kGreen), 10)) << quad2.first;
  EXPECT_TRUE(Near(hud2.first, Of(kGreen), 10)) << hud2.first;
  r->requested.push_back(Ref<Camera>(mirror));
  Frames(1);
  auto [quad3, hud3] = shown();
  EXPECT_TRUE(Near(quad3.first, Of(kYellow), 10)) << quad3.first;
  EXPECT_TRUE(Near(hud3.first, Of(kYellow), 10)) << hud3.first;
  // On demand cameras are not insets: nothing of the mirror's view lands on the screen itself.
  EXPECT_TRUE(Near(At(kWidth / 2, 5), Of(kSky), 3)) << At(kWidth / 2, 5);

  // A camera asked for with no texture named draws into one named after its object.
  Camera* unnamed = AddCamera("RetroDireito", {0, 0, -20}, {0, 0, -40});
  unnamed->SetEnabled(false);
  r->requested.push_back(Ref<Camera>(unnamed));
  Frames(1);
  const TextureCache::Target* t = fe.textures()->FindTarget("RetroDireito");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, unnamed->targetWidth);
  EXPECT_EQ(fe.textures()->Get("RetroDireito"), t->color);
}

TEST_F(GraphicsTest, AMirrorShowsTheSceneReversedLeftToRight) {
  AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  Camera* mirror = AddCamera("Espelho", {0, 0, -20}, {0, 0, -40});
  mirror->targetTexture = "EspelhoTex";
  mirror->SetEnabled(false);
  AddMesh("Esquerda", Mesh::Box({10, 20, 1}), {-6, 0, -30}, kGreen)->emissive = true;
  AddMesh("Direita", Mesh::Box({10, 20, 1}), {6, 0, -30}, kYellow)->emissive = true;
  Transform* canvas = &ui::Panel(e, nullptr, "Canvas")->transform();
  ui::MakeImage(e, canvas, "RetrovisorHUD", {640, 360, 400, 200}, Color::white())->sprite =
      "EspelhoTex";
  auto sides = [&](bool reversed) {
    mirror->mirrorImage = reversed;
    r->requested.push_back(Ref<Camera>(mirror));
    Frames(1);
    Grab();
    return std::pair{AtCanvas(540, 360), AtCanvas(740, 360)};
  };
  auto [left, right] = sides(false);
  auto [mLeft, mRight] = sides(true);
  ASSERT_FALSE(Near(left, right, 10)) << left << " " << right;
  EXPECT_TRUE(Near(mLeft, right, 10)) << mLeft << " " << right;
  EXPECT_TRUE(Near(mRight, left, 10)) << mRight << " " << left;
  // Reversed, the faces still face the mirror: both walls are drawn, none culled away.
  for (Rgb c : {mLeft, mRight})
    EXPECT_TRUE(Near(c, Of(kGreen), 10) || Near(c, Of(kYellow), 10)) << c;
}

TEST_F(GraphicsTest, APictureWithSeeThroughPixelsIsBlendedOverWhatLiesBehind) {
  // A sign whose picture is clear on its left half and yellow on its right, before a green wall:
  // through the clear half the wall shows, whatever order the two are drawn in.
  Camera* cam = AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) rgba.insert(rgba.end(), {255, 220, 0, uint8_t(x >= 4 ? 255 : 0)});
  ASSERT_TRUE(ImageLibrary::Register("MeiaPlaca", 8, 2, rgba));
  MeshRenderer* sign =
      AddMesh("Placa", Mesh::Quad(4, 4), {0, 0, 0}, Color::white(), Quat::Euler(-90, 0, 0));
  sign->texture = "MeiaPlaca";
  sign->emissive = true;
  AddMesh("Parede", Mesh::Box({40, 20, 1}), {0, 0, 10}, kGreen)->emissive = true;
  Frames(1);
  Grab();
  EXPECT_TRUE(Near(AtWorld(cam, {-1.5f, 0, 0}), Of(kGreen), 12)) << AtWorld(cam, {-1.5f, 0, 0});
  EXPECT_FALSE(Near(AtWorld(cam, {1.5f, 0, 0}), Of(kGreen), 40)) << AtWorld(cam, {1.5f, 0, 0});
  ImageLibrary::Remove("MeiaPlaca");
}

TEST_F(GraphicsTest, AnisotropicFilteringFollowsTheSettingOnCachedTextures) {
  if (fe.textures()->maxAnisotropy() <= 1) GTEST_SKIP() << "no anisotropic filtering on this GPU";
  ASSERT_TRUE(ImageLibrary::Register("Xadrez", 2, 2, std::vector<uint8_t>(16, 200)));
  ASSERT_TRUE(ImageLibrary::Register("Icone", 2, 2, std::vector<uint8_t>(16, 90)));
  GLuint tex = fe.textures()->Get("Xadrez");
  // A HUD picture faces the screen: never filtered anisotropically, whatever the setting.
  GLuint icon = fe.textures()->Get("Icone", TextureCache::Use::Sprite);
  ASSERT_NE(tex, 0u);
  ASSERT_NE(icon, 0u);
  auto levelOf = [](GLuint t) {
    float level = 0;
    glBindTexture(GL_TEXTURE_2D, t);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
    glBindTexture(GL_TEXTURE_2D, 0);
    return level;
  };
  GraphicsSettings g;
  const struct {
    AnisotropicFiltering mode;
    float level;
  } cases[] = {{AnisotropicFiltering::Enable, 4},
               {AnisotropicFiltering::ForceEnable, std::min(16.0f, fe.textures()->maxAnisotropy())},
               {AnisotropicFiltering::Disable, 1}};
  for (auto c : cases) {
    g.anisotropicFiltering = c.mode;
    r->Apply(g);
    EXPECT_EQ(levelOf(tex), c.level) << static_cast<int>(c.mode);
    EXPECT_EQ(levelOf(icon), 1) << static_cast<int>(c.mode);
  }
  // Once a surface shows it too, the picture takes the setting.
  g.anisotropicFiltering = AnisotropicFiltering::Enable;
  r->Apply(g);
  EXPECT_EQ(fe.textures()->Get("Icone"), icon);
  EXPECT_EQ(levelOf(icon), 4);
  EXPECT_EQ(fe.textures()->Get("Icone", TextureCache::Use::Sprite), icon);
  EXPECT_EQ(levelOf(icon), 4);
  ImageLibrary::Remove("Xadrez");
  ImageLibrary::Remove("Icone");
}

}  // namespace
}  // namespace estrada
