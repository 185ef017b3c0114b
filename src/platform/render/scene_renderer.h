#pragma once
// Draws the MeshRenderers the cameras see. One lit shader: a directional sun with shadow
// mapping, ambient light, up to eight nearby point and spot lamps, exponential fog towards the
// sky colour, per-object and per-vertex colour, optional texture (built once per shadow mode). A
// depth-only program fills the sun's shadow map and a small one draws the rain streaks. GPU buffers
// are cached per mesh; meshes are culled by bounds against the view and by layer.
//
// A frame: the sun's shadow map around the main camera, the cameras asked for on demand into
// their target textures (the mirrors), then the main view and its insets (the minimap) into an
// offscreen frame of the resolution in force with the chosen multisampling, resolved and scaled
// to the window (or straight into the window at its own size without multisampling). Needs a
// current GL 3.3 core context.
#include <GL/gl.h>

#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/gl_math.h"
#include "platform/render/texture_cache.h"
#include "platform/world/graphics_settings.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

struct RenderStats {
  int drawn = 0;   // meshes drawn in the last frame (all views, shadow casters not counted)
  int culled = 0;  // meshes left out by the frustum or the culling mask
  int triangles = 0;
  int shadowCasters = 0;  // meshes drawn into the shadow map
  int localLights = 0;    // lamps lighting the main view
  int objectLamps = 0;    // over the objects drawn, the lamps each was lit by
  int targets = 0;        // cameras drawn into their textures
  int staticCasters = 0;  // static meshes drawn into the static shadow map (0: it was kept)
  int insetsDrawn = 0;    // insets drawn afresh (the others copied from their last picture)
  float shadowTexel = 0;  // metres per shadow map pixel in the main view (0: no shadows)
};

// Milliseconds each pass of the last frame took, each ended by glFinish so that the software
// rasteriser's work lands in the pass that caused it (only while timePasses is on: the waits
// keep the passes from overlapping, so the sum is more than an untimed frame).
struct PassTimes {
  double gather = 0, shadow = 0, mirrors = 0, main = 0, insets = 0, scale = 0;
};

class SceneRenderer {
 public:
  static constexpr int kMaxLocalLights = 8;
  static constexpr int kRainDrops = 3000;  // streaks at full rain

  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool ok() const { return program_ != 0 && depth_program_ != 0 && rain_program_ != 0; }
  // False until the first frame has built every program's machine code (WarmUp).
  bool warmed() const { return warmed_; }

  // --- what is drawn; Apply copies it from the game's settings ---
  Color sky{0.53f, 0.72f, 0.90f, 1};  // clear colour and fog colour
  Color ambient{0.38f, 0.40f, 0.44f, 1};
  float fogDensity = 0;  // exponential fog towards the sky colour, 1/m; 0 = none
  float rain = 0;        // 0..1
  ShadowQuality shadows = ShadowQuality::Disable;
  int shadowMapSize = 2048;    // pixels per side
  float shadowDistance = 200;  // metres: side of the box around the view whose meshes cast
  int msaaSamples = 0;         // asked for; the GPU's most at most; 0 = none
  // Insets (the minimap) are drawn into a picture of their own at most this often, seconds, and
  // the last picture is copied into every frame in between: the map moves a metre or two
  // between two pictures, and each picture draws the whole area around the vehicle. 0 = always.
  double insetInterval = 0.1;
  // Cameras drawing into a texture (the mirrors) draw only what comes within this many metres
  // of them, and neither shadows nor rain streaks: a small picture of the road behind shows
  // none of them, and they cost as much as in the main view.
  float targetDrawDistance = 150;
  // Pixels of the 3D frame; never more than the window's; 0 = the window's.
  Resolution resolution{};
  // Used when the scene has no enabled directional Light: from above and a little behind.
  Vec3 defaultSunDirection = Vec3{0.3f, -1.0f, 0.5f}.normalized();  // the way the light travels
  // Sky colour, lighting, fog, rain, shadows, anti-aliasing, resolution and the texture cache's
  // anisotropic filtering from the settings.
  void Apply(const GraphicsSettings& settings);

  // Cameras to draw once into their target texture (Camera::targetTexture, or the name of their
  // object when it is empty) on the next Draw, which empties the list. They draw whether or not
  // they are enabled, over their whole target.
  std::vector<Ref<Camera>> requested;

  // The whole 3D frame into the framebuffer bound now, whose size is given in pixels.
  void Draw(const Engine& engine, int width, int height);

  const RenderStats& stats() const { return stats_; }
  bool timePasses = false;
  const PassTimes& passTimes() const { return pass_times_; }
  size_t cachedMeshes() const { return meshes_.size(); }
  // The offscreen frame of the last Draw: its pixels and samples.
  int frameWidth() const { return drawn_.width; }
  int frameHeight() const { return drawn_.height; }
  int frameSamples() const { return drawn_.samples; }
  int maxSamples() const { return max_samples_; }
  bool shadowsDrawn() const { return shadow_on_; }  // in the last frame

  // The camera a frame is seen through: the enabled camera of highest depth, or none.
  static Camera* ActiveCamera(const Engine& engine);
  // View-projection of a camera (or of the default view when camera is null) for an aspect.
  static Mat4 ViewProjection(const Camera* camera, float aspect);

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;  // tells a live mesh from a new one at a freed address
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    Vec3 boundsMin, boundsMax;
  };
  struct Sun {
    Vec3 toSun;
    Color color;  // times intensity
    bool up = false;
  };
  struct Frame {
    GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled, drawn into
    GLuint fbo = 0, color = 0, depth = 0;        // single sample, scaled to the window
    int width = 0, height = 0, samples = 0;
  };
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void Release(GpuMesh& g);
  void PurgeExpired();
  void EnsureFrame(int width, int height, int samples);
  void ReleaseFrame();
  // What this frame draws, gathered once and shared by the shadow pass and every view: each
  // enabled renderer with its GPU mesh and its world matrices.
  struct Drawable {
    const MeshRenderer* renderer;
    GpuMesh* gpu;
    Mat4 model;
    float normal[9];
    Vec3 position;
    bool blended;  // see-through: its colour's alpha or its picture's
  };
  void GatherDrawables(const Engine& engine);
  void GatherLights(const Engine& engine);
  void DrawShadowMap(const Camera* main);
  // Draws the casters that pass `pick` into the depth target bound now, seen from the sun.
  template <class Pick>
  int DrawCasters(uint32_t mask, Pick pick);
  // The insets over the main view: each drawn into its picture when due, all then copied into
  // `into` (a single-sample framebuffer holding the main view of fw x fh pixels).
  void DrawInsets(const Engine& engine, const Camera* main, int fw, int fh, GLuint into);
  // One camera's view into its viewport of the framebuffer bound now, lit by the scene's lights
  // and the last shadow map (the stats add up over the views of a frame).
  void DrawView(const Camera* camera, int width, int height);
  void DrawViewport(const Camera* camera, int x, int y, int w, int h, bool flipY);
  void DrawRain(const Mat4& viewProjection, Vec3 eye);
  // Draws every program once with each state the frames can use (see the definition).
  void WarmUp();
  bool warmed_ = false;

  TextureCache& textures_;
  GLuint program_ = 0, depth_program_ = 0, rain_program_ = 0;
  // The lit program, one per shadow mode and number of lamps, and where its uniforms are. An
  // object lit by a number of lamps between two variants takes the larger one, the rest of its
  // lamps dark. Up to kUnrolledLamps the lamps' terms are written out; the last variant loops
  // over as many as it is given (written out, eight lamps' code took a software rasteriser's
  // compiler seconds for each state it was drawn with).
  static constexpr int kShadowModes = 3;
  static constexpr int kUnrolledLamps = 4;
  static constexpr int kLampVariants[] = {0, 1, 2, kUnrolledLamps, kMaxLocalLights};
  static constexpr int kLampVariantCount = static_cast<int>(std::size(kLampVariants));
  static constexpr int kLitPrograms = kShadowModes * kLampVariantCount;
  struct Lit {
    GLuint program = 0;
    int lamps = 0;         // lamps its arrays hold
    GLint lampCount = -1;  // of the looping variant: how many of them light the object
    GLint mvp = -1, model = -1, eye = -1, fogDensity = -1, fogColor = -1, normal = -1, color = -1,
          sunDir = -1, sunColor = -1, ambient = -1, textured = -1, emissive = -1, sheen = -1,
          tex = -1, lightVP = -1, shadowMap = -1, shadowTexel = -1, shadowBias = -1,
          shadowOffset = -1, lampPos = -1, lampColor = -1, lampDir = -1, lampCone = -1;
  };
  Lit lit_[kLitPrograms];  // [shadow mode * kLampVariantCount + lamp variant]
  GLint u_depth_mvp_ = -1;
  GLint u_rain_vp_ = -1, u_rain_eye_ = -1, u_rain_time_ = -1, u_rain_box_ = -1, u_rain_fall_ = -1,
        u_rain_color_ = -1;
  std::map<const Mesh*, GpuMesh> meshes_;
  long long frames_ = 0;
  RenderStats stats_;
  PassTimes pass_times_;
  double pass_mark_ = 0;
  void EndPass(double& slot);  // with timePasses: finishes the pass and adds its time to slot
  int max_samples_ = 0;
  Frame frame_;
  struct {
    int width = 0, height = 0, samples = 0;
  } drawn_;
  // The sun's shadow map and where it was seen from.
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  // The static casters' part of it, drawn again only when what it was drawn for changes: the
  // box, the sun, the map's size, the camera's layers or the set of static casters.
  struct StaticShadowKey {
    float lightVP[16] = {};
    int size = 0;
    uint32_t mask = 0;
    size_t count = 0;
    uintptr_t sum = 0;
    bool operator==(const StaticShadowKey&) const = default;
  };
  GLuint static_fbo_ = 0, static_tex_ = 0;
  static constexpr float kSunStepDegrees = 0.5f;
  Vec3 shadow_sun_{};     // the sun's direction the shadow map was last drawn for
  Vec3 shadow_center_{};  // and the middle of its box
  StaticShadowKey static_key_;
  bool static_valid_ = false;
  // Each inset's last picture.
  struct InsetPicture {
    Ref<Camera> camera;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    double drawnAt = 0;
  };
  std::vector<InsetPicture> insets_;
  int shadow_size_ = 0;
  bool shadow_on_ = false;
  Mat4 light_vp_;
  float shadow_texel_ = 0;  // metres per shadow map pixel
  float shadow_depth_ = 1;  // metres from the near to the far side of the shadow box
  Sun sun_;
  std::vector<const Light*> lamps_;  // enabled, lit point and spot lights of this frame
  std::vector<Drawable> drawables_;
  GLuint rain_vao_ = 0, rain_vbo_ = 0;
  double start_seconds_ = 0;
};

}  // namespace estrada
