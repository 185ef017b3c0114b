#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/audio_mixer.h"
#include "platform/render/canvas.h"
#include "platform/render/gl_math.h"
#include "platform/services/image_library.h"
#include "platform/render/key_names.h"
#include "platform/render/texture_cache.h"

namespace estrada {
namespace {

TEST(CanvasMappingTest, LetterboxesTheCanvasAndMapsBothWays) {
  struct Case {
    float w, h, scale, offX, offY;
  } cases[] = {
      {1280, 720, 1, 0, 0},     {640, 360, 0.5f, 0, 0},
      {1280, 1024, 1, 0, 152},  // taller: bars above and below
      {1920, 720, 1, 320, 0},   // wider: bars left and right
      {1024, 640, 0.8f, 0, 32},
  };
  for (const Case& c : cases) {
    CanvasMapping m = CanvasMapping::ForWindow(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.offsetX, c.offX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.offsetY, c.offY) << c.w << "x" << c.h;
    // The canvas's bottom-left corner is the window's lower-left of the letterboxed area.
    Vec2 bl = m.ToCanvas(c.offX, c.h - c.offY);
    EXPECT_NEAR(bl.x, 0, 1e-3);
    EXPECT_NEAR(bl.y, 0, 1e-3);
    float x0, y0, x1, y1;
    m.ToWindow({100, 200, 300, 50}, x0, y0, x1, y1);
    Vec2 tl = m.ToCanvas(x0, y0), br = m.ToCanvas(x1, y1);
    EXPECT_NEAR(tl.x, 100, 1e-3);
    EXPECT_NEAR(tl.y, 250, 1e-3);
    EXPECT_NEAR(br.x, 400, 1e-3);
    EXPECT_NEAR(br.y, 200, 1e-3);
  }
}

TEST(KeyNameTest, UsesTheEngineLowerCaseLabels) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_w, "w"},           {SDLK_e, "e"},
               {SDLK_SPACE, "space"},   {SDLK_ESCAPE, "escape"},
               {SDLK_LEFT, "left"},     {SDLK_DOWN, "down"},
               {SDLK_RETURN, "return"}, {SDLK_LSHIFT, "left shift"},
               {SDLK_F5, "f5"},         {SDLK_3, "3"},
               {SDLK_PAGEUP, "pageup"}};
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name);
}

Vec4 Project(const Mat4& m, Vec3 p) {
  Vec4 c = m * Vec4{p.x, p.y, p.z, 1};
  return {c.x / c.w, c.y / c.w, c.z / c.w, c.w};
}

TEST(ProjectionTest, LeftHandedCameraSeesForwardRightAndUp) {
  // Camera at (0, 0, -10) looking along +z.
  Mat4 vp = Mat4::Perspective(60, 16.0f / 9, 0.5f, 100) * Mat4::View({0, 0, -10}, Quat::identity());
  Vec4 centre = Project(vp, {0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(centre.y, 0, 1e-5);
  EXPECT_GT(Project(vp, {1, 0, 0}).x, 0);               // +x is to the right
  EXPECT_GT(Project(vp, {0, 1, 0}).y, 0);               // +y is up
  EXPECT_NEAR(Project(vp, {0, 0, -9.5f}).z, -1, 1e-4);  // near plane
  EXPECT_NEAR(Project(vp, {0, 0, 90}).z, 1, 1e-4);      // far plane
  // The top edge of a 60 degree view at 10 m is tan(30) * 10 above the axis.
  EXPECT_NEAR(Project(vp, {0, std::tan(30 * 3.14159265f / 180) * 10, 0}).y, 1, 1e-4);

  // Turned 90 degrees about y the camera looks along +x, and +z is then on its left.
  Mat4 turned = Mat4::Perspective(60, 1, 0.5f, 100) * Mat4::View({}, Quat::Euler(0, 90, 0));
  EXPECT_GT(Project(turned, {10, 0, 0}).w, 0);
  EXPECT_LT(Project(turned, {10, 0, 3}).x, 0);
}

TEST(ProjectionTest, FrustumCullingKeepsWhatCouldBeSeen) {
  Mat4 vp = Mat4::Perspective(60, 1, 0.5f, 100) * Mat4::View({}, Quat::identity());
  struct Case {
    Vec3 at;
    bool culled;
  } cases[] = {
      {{0, 0, 10}, false},     // ahead
      {{0, 0, -10}, true},     // behind
      {{0, 0, 0}, false},      // around the camera itself
      {{50, 0, 10}, true},     // far off to the right
      {{0, 0, 150}, true},     // past the far plane
      {{6.2f, 0, 10}, false},  // half inside the right edge
  };
  for (const Case& c : cases) {
    Mat4 mvp = vp * Mat4::TRS(c.at, Quat::identity(), {1, 1, 1});
    EXPECT_EQ(OutsideFrustum(mvp, {-1, -1, -1}, {1, 1, 1}), c.culled) << c.at.x << "," << c.at.z;
  }
}

// The lamps an object is lit by are chosen by this test: a ball it calls unreached gets no light
// from the lamp, so it must never leave out one that lights part of the ball.
TEST(LampReachTest, ABallIsReachedWithinTheRangeAndForASpotInsideItsBeam) {
  const float half = 30 * 3.14159265f / 180;
  const LampReach ahead{{0, 0, 0}, 20, true, {0, 0, 1}, half};
  const LampReach down{{0, 8, 0}, 20, true, {0, -1, 0}, half};
  const LampReach wide{{0, 0, 0}, 20, true, {0, 0, 1}, 100 * 3.14159265f / 180};
  const LampReach round{{0, 0, 0}, 20, false, {0, 0, 1}, 0};
  struct Case {
    const LampReach* lamp;
    Vec3 center;
    float radius;
    bool reached;
  } cases[] = {
      {&ahead, {0, 0, 10}, 0.5f, true},      // on the beam's axis
      {&ahead, {5.2f, 0, 10}, 0.1f, true},   // just inside its edge (27.5 degrees off)
      {&ahead, {6.5f, 0, 10}, 0.5f, false},  // just outside (33 degrees): 0.63 m from the edge
      {&ahead, {6.5f, 0, 10}, 0.8f, true},   // a ball big enough to reach over the edge
      {&ahead, {10, 0, 5}, 1, false},        // beside the lamp
      {&ahead, {10, 0, 5}, 7, true},         // a building beside it that the beam grazes
      {&ahead, {0, 0, -5}, 1, false},        // behind it
      {&ahead, {0, 0, -0.5f}, 1, true},      // round the lamp itself
      {&ahead, {0, 0, 25}, 1, false},        // past its range
      {&ahead, {0, 0, 25}, 6, true},         // past it, but reaching back into it
      {&down, {1, 0, 1}, 0.5f, true},        // a street lamp's pool of light
      {&down, {0, 16, 0}, 1, false},         // above it
      {&wide, {0, 0, -5}, 1, true},          // a beam wider than a half turn lights behind too
      {&round, {15, 0, 0}, 1, true},        {&round, {0, -20.5f, 0}, 1, true},
      {&round, {0, -25, 0}, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reaches(*c.lamp, c.center, c.radius), c.reached)
        << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
}

TEST(AssetNameTest, NamesStayInsideTheirDirectory) {
  auto dir = std::filesystem::temp_directory_path() / "estrada_render_assets";
  std::filesystem::create_directories(dir / "skins");
  std::ofstream(dir / "skins" / "azul.png") << "x";
  std::ofstream(dir / "plain") << "x";
  EXPECT_EQ(TextureCache::Resolve(dir, "skins/azul"), dir / "skins" / "azul.png");
  EXPECT_EQ(TextureCache::Resolve(dir, "plain"), dir / "plain");
  for (const char* bad : {"", "../etc/passwd", "skins/../../x", "/etc/passwd", "missing"})
    EXPECT_TRUE(TextureCache::Resolve(dir, bad).empty()) << bad;
  std::filesystem::remove_all(dir);

  for (const char* ok : {"click", "ferry_horn", "bus-bell2"})
    EXPECT_TRUE(AudioMixer::ValidClipName(ok));
  for (const char* bad : {"", "../click", "a/b", "click.wav", "x y"})
    EXPECT_FALSE(AudioMixer::ValidClipName(bad)) << bad;
}

TEST(ImageLibraryTest, RejectsPixelsThatDoNotMatchTheSize) {
  EXPECT_FALSE(ImageLibrary::Register("bad", 2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(ImageLibrary::Register("huge", 5000, 1, std::vector<uint8_t>(20000)));
  EXPECT_EQ(ImageLibrary::Find("bad"), nullptr);
  ASSERT_TRUE(ImageLibrary::Register("ok", 2, 2, std::vector<uint8_t>(16, 255)));
  unsigned v = ImageLibrary::Find("ok")->version;
  ASSERT_TRUE(ImageLibrary::Register("ok", 1, 1, std::vector<uint8_t>(4, 0)));
  EXPECT_NE(ImageLibrary::Find("ok")->version, v);  // re-registering re-uploads
  EXPECT_EQ(ImageLibrary::Find("ok")->width, 1);
  ImageLibrary::Remove("ok");
  EXPECT_EQ(ImageLibrary::Find("ok"), nullptr);
}

}  // namespace
}  // namespace estrada
