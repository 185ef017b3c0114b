#pragma once
// Draws the MeshRenderers the active camera sees: one lit shader (a directional sun plus
// ambient), per-object colour, optional texture, GPU buffers cached per mesh, frustum culling by
// bounds and culling by layer. Needs a current GL 3.3 core context.
#include <GL/gl.h>

#include <map>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/gl_math.h"
#include "platform/render/texture_cache.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

struct RenderStats {
  int drawn = 0;   // meshes drawn in the last frame
  int culled = 0;  // meshes left out by the frustum or the culling mask
  int triangles = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool ok() const { return program_ != 0; }

  // Draws into the current framebuffer, whose size is given in pixels.
  void Draw(const Engine& engine, int width, int height);
  // Cameras rendered on demand (the rear-view mirrors), drawn as insets this frame whether or
  // not they are enabled. The front end keeps each one for a moment after its request, so a
  // mirror asked for 15 times a second shows steadily.
  std::vector<Ref<Camera>> onDemand;
  // One camera's view into its viewport (the stats add up over the views of a frame).
  void DrawView(const Engine& engine, const Camera* camera, int width, int height);

  Color sky{0.53f, 0.72f, 0.90f, 1};
  Color ambient{0.38f, 0.40f, 0.44f, 1};
  float fogDensity = 0;  // exponential fog towards the sky colour, 1/m; 0 = none
  // Used when the scene has no enabled directional Light: from above and a little behind.
  Vec3 defaultSunDirection = Vec3{0.3f, -1.0f, 0.5f}.normalized();  // the way the light travels

  const RenderStats& stats() const { return stats_; }
  size_t cachedMeshes() const { return meshes_.size(); }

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
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void Release(GpuMesh& g);
  void PurgeExpired();

  TextureCache& textures_;
  GLuint program_ = 0;
  GLint u_mvp_ = -1, u_model_ = -1, u_eye_ = -1, u_fog_density_ = -1, u_fog_color_ = -1,
        u_normal_ = -1, u_color_ = -1, u_sun_dir_ = -1, u_sun_color_ = -1, u_ambient_ = -1,
        u_textured_ = -1, u_emissive_ = -1, u_tex_ = -1;
  std::map<const Mesh*, GpuMesh> meshes_;
  long long frames_ = 0;
  RenderStats stats_;
};

}  // namespace estrada
