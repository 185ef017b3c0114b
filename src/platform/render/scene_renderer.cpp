#include "platform/render/scene_renderer.h"

#include <GL/glext.h>

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"

namespace estrada {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aColor;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec2 vUV;
out vec3 vWorld;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormal * aNormal;
  vUV = vec2(aUV.x, 1.0 - aUV.y);  // images are uploaded top row first
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec3 vWorld;
in vec3 vColor;
uniform vec4 uColor;
uniform vec3 uEye;
uniform float uFogDensity;  // 1/m
uniform vec3 uFogColor;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform bool uTextured;
uniform bool uEmissive;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 base = uColor * vec4(vColor, 1.0);
  if (uTextured) base *= texture(uTex, vUV);
  vec3 rgb = base.rgb;
  if (!uEmissive) {
    float diffuse = max(dot(normalize(vNormal), uSunDir), 0.0);
    rgb *= uAmbient + uSunColor * diffuse;
  }
  float fog = exp(-uFogDensity * distance(vWorld, uEye));
  fragColor = vec4(mix(uFogColor, rgb, fog), base.a);
}
)";

GLuint Compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    Log::Error(std::string("render: shader does not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Where the scene is seen from when it has no camera: above and behind the origin, looking at it.
constexpr Vec3 kDefaultEye{0, 12, -24};

struct Vertex {
  float px, py, pz, nx, ny, nz, u, v, r, g, b;
};

struct Item {
  const MeshRenderer* renderer;
  Mat4 mvp, model;
  float normal[9];
  float depth;  // clip w of the object's origin, for sorting transparent ones
  GLuint vao;
  GLsizei count;
};

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("render: shader program does not link");
    glDeleteProgram(p);
    return;
  }
  program_ = p;
  u_mvp_ = glGetUniformLocation(p, "uMVP");
  u_model_ = glGetUniformLocation(p, "uModel");
  u_eye_ = glGetUniformLocation(p, "uEye");
  u_fog_density_ = glGetUniformLocation(p, "uFogDensity");
  u_fog_color_ = glGetUniformLocation(p, "uFogColor");
  u_normal_ = glGetUniformLocation(p, "uNormal");
  u_color_ = glGetUniformLocation(p, "uColor");
  u_sun_dir_ = glGetUniformLocation(p, "uSunDir");
  u_sun_color_ = glGetUniformLocation(p, "uSunColor");
  u_ambient_ = glGetUniformLocation(p, "uAmbient");
  u_textured_ = glGetUniformLocation(p, "uTextured");
  u_emissive_ = glGetUniformLocation(p, "uEmissive");
  u_tex_ = glGetUniformLocation(p, "uTex");
}

SceneRenderer::~SceneRenderer() {
  for (auto& [m, g] : meshes_) Release(g);
  if (program_) glDeleteProgram(program_);
}

void SceneRenderer::Release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  g.vao = g.vbo = g.ebo = 0;
}

void SceneRenderer::PurgeExpired() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.source.lock() == mesh) return &it->second;
    Release(it->second);  // the old mesh died and a new one took its address
    meshes_.erase(it);
  }
  const Mesh& m = *mesh;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  size_t n = m.positions.size();
  bool smooth = m.normals.size() == n;
  bool uv = m.uvs.size() == n;
  bool painted = m.colors.size() == n;
  auto paint = [&](size_t i) { return painted ? m.colors[i] : Vec3::one(); };
  // Drop triangles with an index past the vertex array rather than read out of bounds.
  std::vector<uint32_t> valid;
  valid.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
      valid.insert(valid.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
  if (smooth) {
    verts.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const Vec3 &p = m.positions[i], &nn = m.normals[i];
      Vec2 t = uv ? m.uvs[i] : Vec2{};
      Vec3 c = paint(i);
      verts.push_back({p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.x, c.y, c.z});
    }
    idx = std::move(valid);
  } else {
    // No normals given: one per face (flat shading), so every triangle gets its own corners.
    verts.reserve(valid.size());
    for (size_t i = 0; i < valid.size(); i += 3) {
      Vec3 a = m.positions[valid[i]], b = m.positions[valid[i + 1]], c = m.positions[valid[i + 2]];
      Vec3 fn = Cross(b - a, c - a).normalized();
      for (int k = 0; k < 3; ++k) {
        uint32_t vi = valid[i + k];
        const Vec3& p = m.positions[vi];
        Vec2 t = uv ? m.uvs[vi] : Vec2{};
        Vec3 c = paint(vi);
        idx.push_back(static_cast<uint32_t>(verts.size()));
        verts.push_back({p.x, p.y, p.z, fn.x, fn.y, fn.z, t.x, t.y, c.x, c.y, c.z});
      }
    }
  }
  GpuMesh g;
  g.source = mesh;
  m.Bounds(g.boundsMin, g.boundsMax);
  g.count = static_cast<GLsizei>(idx.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
               verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  return &(meshes_[mesh.get()] = g);
}

Camera* SceneRenderer::ActiveCamera(const Engine& engine) {
  // The main view is the deepest enabled camera that fills the screen; cameras with a smaller
  // viewport are insets drawn over it.
  Camera* best = nullptr;
  Camera* anyBest = nullptr;
  for (Camera* c : engine.FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (!anyBest || c->depth > anyBest->depth) anyBest = c;
    bool full = c->viewW >= 0.999f && c->viewH >= 0.999f;
    if (full && (!best || c->depth > best->depth)) best = c;
  }
  return best ? best : anyBest;
}

Mat4 SceneRenderer::ViewProjection(const Camera* cam, float aspect) {
  if (!cam) {
    return Mat4::Perspective(60, aspect, 0.3f, 2000) *
           Mat4::View(kDefaultEye, Quat::LookRotation(Vec3{} - kDefaultEye));
  }
  const Transform& t = cam->gameObject()->transform();
  Mat4 proj = cam->orthographic
                  ? Mat4::Orthographic(cam->orthographicSize, aspect, cam->nearClip, cam->farClip)
                  : Mat4::Perspective(cam->fieldOfView, aspect, cam->nearClip, cam->farClip);
  return proj * Mat4::View(t.position(), t.rotation());
}

void SceneRenderer::Draw(const Engine& engine, int width, int height) {
  stats_ = {};
  if (++frames_ % 600 == 0) PurgeExpired();
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!program_ || width <= 0 || height <= 0) return;

  const Camera* main = ActiveCamera(engine);
  DrawView(engine, main, width, height);
  // Cameras with a viewport smaller than the screen (the minimap) draw over the main view, in
  // depth order, each on a cleared patch of its own.
  std::vector<const Camera*> insets;
  for (const Camera* c : engine.FindObjectsOfType<Camera>())
    if (c != main && c->enabled() && (c->viewW < 0.999f || c->viewH < 0.999f) &&
        (!main || c->depth > main->depth))
      insets.push_back(c);
  for (const Ref<Camera>& c : onDemand)
    if (c && c.get() != main && c->gameObject()->activeInHierarchy() &&
        std::find(insets.begin(), insets.end(), c.get()) == insets.end())
      insets.push_back(c.get());
  std::stable_sort(insets.begin(), insets.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* c : insets) {
    int vx = static_cast<int>(c->viewX * width), vy = static_cast<int>(c->viewY * height);
    int vw = std::max(1, static_cast<int>(c->viewW * width));
    int vh = std::max(1, static_cast<int>(c->viewH * height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    DrawView(engine, c, width, height);
  }
  glViewport(0, 0, width, height);
}

void SceneRenderer::DrawView(const Engine& engine, const Camera* cam, int width, int height) {
  int vx = 0, vy = 0, vw = width, vh = height;
  if (cam) {
    vx = static_cast<int>(cam->viewX * width);
    vy = static_cast<int>(cam->viewY * height);
    vw = std::max(1, static_cast<int>(cam->viewW * width));
    vh = std::max(1, static_cast<int>(cam->viewH * height));
  }
  glViewport(vx, vy, vw, vh);
  Mat4 vp = ViewProjection(cam, static_cast<float>(vw) / static_cast<float>(vh));
  uint32_t mask = cam ? cam->cullingMask : 0xffffffffu;

  std::vector<Item> opaque, transparent;
  for (const MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh || r->mesh->indices.empty()) continue;
    int layer = r->gameObject()->layer;
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) {
      ++stats_.culled;
      continue;
    }
    const Transform& t = r->gameObject()->transform();
    Vec3 pos = t.position(), scale = t.lossyScale();
    Quat rot = t.rotation();
    Mat4 model = Mat4::TRS(pos, rot, scale);
    Mat4 mvp = vp * model;
    GpuMesh* g = Upload(r->mesh);
    if (OutsideFrustum(mvp, g->boundsMin, g->boundsMax)) {
      ++stats_.culled;
      continue;
    }
    Item it{r, mvp, model, {}, (vp * Vec4{pos.x, pos.y, pos.z, 1}).w, g->vao, g->count};
    NormalMatrix(rot, scale, it.normal);
    (r->color.a < 0.999f ? transparent : opaque).push_back(it);
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });

  Vec3 sunDir = defaultSunDirection;
  Color sunColor{1, 0.97f, 0.9f, 1};
  float sunIntensity = 1;
  for (const Light* l : engine.FindObjectsOfType<Light>()) {
    if (!l->enabled() || l->kind != Light::Kind::Directional) continue;
    sunDir = l->gameObject()->transform().forward();
    sunColor = l->color;
    sunIntensity = l->intensity;
    break;
  }
  Vec3 toSun = (-sunDir).normalized();

  glUseProgram(program_);
  glUniform3f(u_sun_dir_, toSun.x, toSun.y, toSun.z);
  glUniform3f(u_sun_color_, sunColor.r * sunIntensity, sunColor.g * sunIntensity,
              sunColor.b * sunIntensity);
  glUniform3f(u_ambient_, ambient.r, ambient.g, ambient.b);
  Vec3 eye = cam ? cam->gameObject()->transform().position() : kDefaultEye;
  glUniform3f(u_eye_, eye.x, eye.y, eye.z);
  glUniform1f(u_fog_density_, std::max(0.0f, fogDensity));
  glUniform3f(u_fog_color_, sky.r, sky.g, sky.b);
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Mesh triangles wind so that the cross product of their edges points out of the face; seen
  // through a left-handed camera that is clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  auto drawItems = [&](const std::vector<Item>& items) {
    for (const Item& it : items) {
      const MeshRenderer* r = it.renderer;
      GLuint tex = textures_.Get(r->texture);
      glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, it.mvp.m);
      glUniformMatrix4fv(u_model_, 1, GL_FALSE, it.model.m);
      glUniformMatrix3fv(u_normal_, 1, GL_FALSE, it.normal);
      // A lamp's glass glows with its light and is dark, lit like any surface, when it is off.
      bool glowing = r->emissive;
      if (glowing)
        if (const auto* lamp = r->gameObject()->GetComponent<Light>())
          glowing = lamp->enabled() && lamp->intensity > 0.05f;
      glUniform4f(u_color_, r->color.r, r->color.g, r->color.b, r->color.a);
      glUniform1i(u_textured_, tex != 0);
      glUniform1i(u_emissive_, glowing);
      glBindTexture(GL_TEXTURE_2D, tex);
      glBindVertexArray(it.vao);
      glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawn;
      stats_.triangles += it.count / 3;
    }
  };
  glDisable(GL_BLEND);
  drawItems(opaque);
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace estrada
