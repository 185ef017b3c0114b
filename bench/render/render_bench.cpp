// Times the front end on a driving-like scene: a ground, a road, ~200 boxes and wheels, and a
// full HUD (a cockpit's buttons, texts, images with fills, sliders, a chat field). Prints the
// whole frame (events, engine frame, sound, draw, swap, finished on the GPU), the time to issue
// the draw calls of the 3D view and the HUD (CPU only: llvmpipe rasterises on its own threads
// afterwards) and the 3D view alone, finished on the GPU.
//
// The graphics settings are chosen with --shadows off|hard|soft, --msaa N and --divisor D (the
// 3D frame at the window's size divided by D, as the resolution choices do); --sweep measures
// every combination of shadows off/hard/soft, MSAA 0/4 and divisor 1/2 and prints a table. The
// shadow map is 1024 pixels for hard shadows and 2048 for soft ones, as the quality levels have.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/front_end.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"

using namespace estrada;

namespace {

// Fills the engine with a camera, a sun, the meshes and the HUD. The count in meshes includes the
// ground and the road, which are made even if it is lower than 2.
void BuildScene(Engine& e, int meshes) {
  GameObject* cam = e.CreateObject("Camera");
  cam->transform().localPosition = {0, 6, -18};
  cam->transform().localRotation = Quat::Euler(15, 0, 0);
  cam->AddComponent<Camera>()->farClip = 600;
  GameObject* sun = e.CreateObject("Sol");
  sun->transform().localRotation = Quat::Euler(50, 30, 0);
  sun->AddComponent<Light>()->kind = Light::Kind::Directional;

  // The mesh comes in as a shared pointer, so the many boxes, wheels and houses refer to one copy
  // of each shape.
  auto add = [&](std::shared_ptr<const Mesh> m, Vec3 at, Vec3 euler, Color c) {
    GameObject* go = e.CreateObject("M");
    go->transform().localPosition = at;
    go->transform().localRotation = Quat::Euler(euler);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(m);
    r->color = c;
  };
  add(Mesh::Quad(1000, 1000), {0, 0, 0}, {}, {0.35f, 0.55f, 0.25f, 1});
  // Raised 0.02 above the ground, since two surfaces at the same height would flicker through each
  // other in the depth buffer.
  add(Mesh::Quad(12, 1000), {0, 0.02f, 0}, {}, {0.25f, 0.25f, 0.27f, 1});
  auto box = Mesh::Box({2.5f, 3, 8});
  auto wheel = Mesh::Cylinder(0.5f, 0.4f, 16);
  auto house = Mesh::Box({8, 5, 8});
  // Starts at 2 for the two quads above. A full round adds six meshes (box, four wheels, house),
  // so 200 meshes take 33 rounds and the last box stands at z 384, within the camera's far clip of
  // 600.
  int n = 2;
  for (int i = 0; n < meshes; ++i) {
    float z = static_cast<float>(i) * 12.0f;
    float side = i % 2 ? 3.0f : -3.0f;
    add(box, {side, 1.8f, z}, {}, {0.8f, 0.2f + 0.05f * static_cast<float>(i % 8), 0.2f, 1});
    ++n;
    // w % 2 picks the side and w / 2 the axle: w = 3 gives offsets +1.3 and +2.5. The count is
    // tested for each wheel, so the last vehicle may lack some when the total is reached.
    for (int w = 0; w < 4 && n < meshes; ++w, ++n)
      add(wheel, {side + (w % 2 ? 1.3f : -1.3f), 0.5f, z + (w / 2 ? 2.5f : -2.5f)}, {},
          {0.1f, 0.1f, 0.1f, 1});
    if (n < meshes) {
      add(house, {side * 6, 2.5f, z + 4}, {0, static_cast<float>(i * 17), 0},
          {0.85f, 0.8f, 0.7f, 1});
      ++n;
    }
  }

  using namespace ui;
  Transform* c = &Panel(e, nullptr, "Canvas")->transform();
  MakeText(e, c, "Velocidade", "87 km/h", {1140, 80, 220, 60}, 40);
  MakeText(e, c, "Dinheiro", "R$ 12.345", {1100, 690, 340, 40}, 30);
  Image* fuel = MakeImage(e, c, "Combustivel", {1140, 150, 220, 24}, {0.9f, 0.6f, 0.1f, 1});
  fuel->SetFillAmount(0.6f);
  Image* food = MakeImage(e, c, "Fome", {1140, 185, 220, 24}, {0.2f, 0.8f, 0.3f, 1});
  food->SetFillAmount(0.3f);
  const char* names[] = {"CÂMERA",   "FAROL",   "BUZINA", "PISCA", "SETA ESQ",
                         "SETA DIR", "MÚSICA",  "CLIMA",  "PAUSA", "MOTOR",
                         "VIDROS",   "GUINCHO", "AR",     "LUZ",   "ANIMAÇÕES"};
  int k = 0;
  for (const char* name : names) {
    // Eight buttons to a row: k = 8 starts the second row at x 70, y 590. The division k / 8 must
    // stay an integer one. k advances inside the to_string call below, after x and y have been
    // taken from it.
    float x = 70 + static_cast<float>(k % 8) * 120, y = 660 - static_cast<float>(k / 8) * 70;
    MakeButton(e, c, std::string("Botao") + std::to_string(k++), name, {x, y, 110, 60});
  }
  MakeButton(e, c, "Acelerador", "", {1200, 300, 100, 160});
  MakeButton(e, c, "Freio", "", {1080, 280, 100, 120});
  MakeButton(e, c, "SetaEsq", "◀", {90, 120, 120, 120});
  MakeButton(e, c, "SetaDir", "▶", {240, 120, 120, 120});
  MakeSlider(e, c, "Volume", {640, 40, 400, 30}, 0, 1, 0.7f);
  MakeToggle(e, c, "Limitador", "LIMITADOR", {640, 90, 220, 40}, true);
  MakeInput(e, c, "Chat", {640, 560, 500, 50})->SetText("olá, estação rodoviária às três");
  for (int i = 0; i < 6; ++i)
    MakeText(e, c, "Linha" + std::to_string(i),
             "Jogador" + std::to_string(i) + ": bora pra São Paulo?",
             {300, 480 - static_cast<float>(i) * 28, 520, 28}, 20)
        ->alignment = Text::Align::Left;
}

// One configuration to measure. The defaults are what runs without options: no shadows, no
// multisampling, full size.
struct Setting {
  ShadowQuality shadows = ShadowQuality::Disable;
  int msaa = 0;
  float divisor = 1;
};

const char* ShadowName(ShadowQuality s) {
  return s == ShadowQuality::Disable ? "off" : s == ShadowQuality::HardOnly ? "hard" : "soft";
}

// Copies a setting into the renderer, so it must run before the frames it is meant to affect. The
// 3D size comes from the drawable's pixels, which can differ from the window's size on
// high-density displays; a 1280x720 drawable with divisor 2 gives 640x360, and fractions are cut
// off.
void Use(FrontEnd& fe, const Setting& s) {
  SceneRenderer& r = *fe.renderer();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(fe.window(), &w, &h);
  r.shadows = s.shadows;
  // The map size the quality levels pair with each mode: hard shadows come with Medium (1024),
  // soft ones with High and above (2048).
  r.shadowMapSize = s.shadows == ShadowQuality::All ? 2048 : 1024;
  r.msaaSamples = s.msaa;
  r.resolution = {static_cast<int>(static_cast<float>(w) / s.divisor),
                  static_cast<int>(static_cast<float>(h) / s.divisor)};
}

struct Figures {
  double mean, median, p95;
};
// Takes its samples by value because it sorts them, leaving the caller's order alone. The list
// must not be empty, which main ensures by keeping frames at 1 or more. With 120 samples the
// median is element 60 and p95 element 114 of the sorted list.
Figures Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  return {sum / static_cast<double>(v.size()), v[v.size() / 2], v[v.size() * 95 / 100]};
}
// Milliseconds from SDL's high-resolution counter. Its starting point is arbitrary, so only
// differences between two calls mean anything.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// Reads the options, builds the scene, opens the window and measures either one setting or the
// whole sweep. Exits with 2 for bad usage and 1 when the window cannot be opened or the screenshot
// cannot be saved.
int main(int argc, char** argv) {
  int frames = 120, meshes = 200;
  std::string shot;
  Setting setting;
  bool sweep = false;
  // An option that needs a value is matched only if another argument follows, so a trailing
  // "--frames" falls through to the usage text.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--meshes" && i + 1 < argc)
      meshes = std::max(2, std::atoi(argv[++i]));
    else if (a == "--screenshot" && i + 1 < argc)
      shot = argv[++i];
    else if (a == "--shadows" && i + 1 < argc) {
      std::string v = argv[++i];
      // A word other than "soft" or "hard" turns shadows off rather than being rejected.
      setting.shadows = v == "soft"   ? ShadowQuality::All
                        : v == "hard" ? ShadowQuality::HardOnly
                                      : ShadowQuality::Disable;
    } else if (a == "--msaa" && i + 1 < argc)
      setting.msaa = std::max(0, std::atoi(argv[++i]));
    else if (a == "--divisor" && i + 1 < argc)
      setting.divisor = std::max(1.0f, static_cast<float>(std::atof(argv[++i])));
    else if (a == "--sweep")
      sweep = true;
    else {
      std::fprintf(stderr,
                   "usage: render_bench [--frames N] [--meshes N] [--screenshot FILE]\n"
                   "       [--shadows off|hard|soft] [--msaa N] [--divisor D] [--sweep]\n");
      return 2;
    }
  }
  Engine e;
  // Every frame advances the engine by the same 1/60 s however long drawing takes, so slow and
  // fast settings go through the same simulated time.
  e.SetFixedFrameTime(1.0 / 60);
  BuildScene(e, meshes);
  FrontEnd fe;
  FrontEndOptions options(1280, 720, false, false);
  options.audio = false;
  if (!fe.Open(options)) {
    std::fprintf(stderr, "%s\n%s\n", fe.error().c_str(), FrontEnd::NoDisplayHelp().c_str());
    return 1;
  }
  // Appends one sample per frame to each list, in two passes: whole frames first, then the 3D view
  // alone. The lists are not cleared here, so the caller passes empty ones. The warm-up comes
  // after Use, so that work caused by the new setting stays out of the samples.
  auto measure = [&](const Setting& st, std::vector<double>& whole, std::vector<double>& draw,
                     std::vector<double>& scene) {
    Use(fe, st);
    for (int i = 0; i < 10; ++i) {  // warm-up: shaders compiled, buffers uploaded
      fe.PumpEvents(e);
      e.Frame();
      fe.Render(e);
    }
    for (int i = 0; i < frames; ++i) {
      double t0 = Now();
      fe.PumpEvents(e);
      e.Frame();
      fe.Render(e);
      // GL commands are queued and may return before they have run; waiting here brings the GPU's
      // work into the measured time.
      glFinish();
      whole.push_back(Now() - t0);
      draw.push_back(fe.lastDrawMs());
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(fe.window(), &w, &h);
    // The engine is not advanced in this pass, so the renderer draws the same moment each time.
    for (int i = 0; i < frames; ++i) {
      double t0 = Now();
      fe.renderer()->Draw(e, w, h);
      glFinish();
      scene.push_back(Now() - t0);
    }
  };
  // glGetString needs a current GL context, so this has to come after the front end has opened.
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (sweep) {
    std::printf("renderer: %s | %d frames per setting\n", gpu, frames);
    std::printf(
        "| shadows | MSAA | divisor | 3D frame | whole frame mean | p95 | 3D view only mean |\n"
        "|---|---|---|---|---|---|---|\n");
    for (ShadowQuality sq : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All})
      for (int msaa : {0, 4})
        for (float div : {1.0f, 2.0f}) {
          // New lists for each combination, as measure only appends. The loops give 3 x 2 x 2 = 12
          // rows, with the divisor changing fastest.
          std::vector<double> whole, draw, scene;
          measure({sq, msaa, div}, whole, draw, scene);
          Figures f = Summarise(whole), v = Summarise(scene);
          const SceneRenderer& r = *fe.renderer();
          std::printf("| %s | %d | %.0f | %dx%d | %.2f ms | %.2f ms | %.2f ms |\n", ShadowName(sq),
                      r.frameSamples(), div, r.frameWidth(), r.frameHeight(), f.mean, f.p95,
                      v.mean);
          // Shows each row as soon as it is measured, even when the output goes to a pipe or file
          // that would otherwise be buffered.
          std::fflush(stdout);
        }
    return 0;
  }
  std::vector<double> whole, draw, scene;
  measure(setting, whole, draw, scene);
  int w = fe.renderer()->frameWidth(), h = fe.renderer()->frameHeight();
  const RenderStats& st = fe.renderer()->stats();
  std::printf(
      "renderer: %s | 3D frame %dx%d, shadows %s, MSAA %d | %d meshes drawn, %d culled, %d "
      "triangles, %d shadow casters | %d frames\n",
      gpu, w, h, ShadowName(setting.shadows), fe.renderer()->frameSamples(), st.drawn, st.culled,
      st.triangles, st.shadowCasters, frames);
  // The first element names std::pair so that the element type can be deduced; the bare braces
  // after it then convert to that type.
  for (auto& [name, v] :
       {std::pair{"whole frame", whole}, {"draw calls (CPU)", draw}, {"3D view only", scene}}) {
    Figures f = Summarise(v);
    // The rate is the inverse of the mean: 20 ms gives 50 fps. In the last two rows it is the rate
    // that part alone would allow.
    std::printf("  %-16s mean %6.2f ms  median %6.2f ms  p95 %6.2f ms  (%.0f fps)\n", name, f.mean,
                f.median, f.p95, 1000.0 / f.mean);
  }
  if (!shot.empty() && !fe.SaveScreenshot(shot)) return 1;
  return 0;
}
