#pragma once
// What a test of the real window needs from its (virtual) display, shared by the window tests.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/front_end.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

// SDL and Mesa unload the window-system libraries and the GL driver they opened when the video
// subsystem closes; allocations those keep for the life of the process would then show up in the
// leak check without a module to attribute them to. Pinning them keeps them attributable
// (lsan.supp). Libraries that are not installed are simply not pinned.
inline const bool kLibrariesPinned = [] {
  for (const char* lib : {"libGL.so.1",
                          "libGLX.so.0",
                          "libGLX_mesa.so.0",
                          "libGLdispatch.so.0",
                          "libEGL.so.1",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                          "libXext.so.6",
                          "libXcursor.so.1",
                          "libXi.so.6",
                          "libXrandr.so.2",
                          "libXss.so.1",
                          "libXinerama.so.1",
                          "libxkbcommon.so.0",
                          "libX11-xcb.so.1",
                          "libasound.so.2",
                          "libdecor-0.so.0",
                          "libwayland-client.so.0",
                          "libwayland-egl.so.1",
                          "libwayland-cursor.so.0",
                          "libdbus-1.so.3",
                          "libpulse.so.0"})
    dlopen(lib, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  return true;
}();

// One display connection held across the tests: Xvfb resets itself when its last client leaves,
// and a window opened during the reset would find no display.
class KeepDisplayOpen : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY")) held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  void TearDown() override {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 private:
  bool held_ = false;
};
inline ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new KeepDisplayOpen);

// A drawn object of the test scene.
inline MeshRenderer* AddMeshObject(Engine& e, const char* name, std::shared_ptr<const Mesh> mesh,
                                   Vec3 at, Color color, Quat rotation = Quat::identity(),
                                   int layer = 0) {
  GameObject* go = e.CreateObject(name);
  go->layer = layer;
  go->transform().localPosition = at;
  go->transform().localRotation = rotation;
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->color = color;
  return r;
}

// n frames of the engine, each shown in the window.
inline void ShowFrames(Engine& e, FrontEnd& fe, int n) {
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(fe.PumpEvents(e));
    e.Frame();
    fe.Render(e);
  }
}

}  // namespace estrada
