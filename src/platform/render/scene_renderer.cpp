#include "platform/render/scene_renderer.h"

#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/canvas.h"

namespace estrada {

namespace {

constexpr int kMaxLights = SceneRenderer::kMaxLocalLights;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aColor;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uLightVP;         // world to the sun's shadow map
uniform float uShadowOffset;   // metres the lookup moves off the surface, against acne
out vec3 vNormal;
out vec2 vUV;
out vec3 vWorld;
out vec3 vColor;
out vec4 vShadow;
void main() {
  vColor = aColor;
  gl_Position = uMVP * vec4(aPos, 1.0);
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormal * aNormal;
  vShadow = uLightVP * vec4(vWorld + normalize(vNormal) * uShadowOffset, 1.0);
  vUV = vec2(aUV.x, 1.0 - aUV.y);  // images are uploaded top row first
}
)";

// The sun (with its shadow), the ambient light, the lamps nearby, then fog. Built once per
// shadow mode (SHADOWS 0 none, 1 hard: one comparison, 2 soft: four filtered lookups) and per
// number of lamps (LAMPS; up to a few, each lamp's term is written out with a constant index,
// past them LAMP_LOOP loops over uLampCount): a software rasteriser runs both sides of a branch
// and every turn of a loop, and an array indexed by a loop counter is read lane by lane, so
// under llvmpipe a loop over two headlights cost twice what their terms written out cost, and
// choosing the shadow mode by uniforms alone would cost the soft shadows' lookups everywhere.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec2 vUV;
in vec3 vWorld;
in vec3 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEye;
uniform float uFogDensity;  // 1/m
uniform vec3 uFogColor;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform bool uTextured;
uniform bool uEmissive;
uniform float uSheen;  // 0..1, how wet the surface is
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // one shadow map pixel in map coordinates
uniform vec2 uShadowBias;    // constant and slope-scaled depth bias, in map depth units
#if LAMPS > 0
uniform vec4 uLampPos[LAMPS];    // position; w: 1 / range squared
uniform vec4 uLampColor[LAMPS];  // colour times intensity; w: 1 for a spot's beam, 0 all round
uniform vec3 uLampDir[LAMPS];    // where a spot points
uniform vec2 uLampCone[LAMPS];   // the cone's fade as scale and offset of the beam's cosine
#endif
out vec4 fragColor;

#if SHADOWS == 0
float SunVisible(vec3 n) { return 1.0; }
#else
float SunVisible(vec3 n) {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
  float cosine = clamp(dot(n, uSunDir), 0.05, 1.0);
  float slope = sqrt(1.0 - cosine * cosine) / cosine;  // tangent of the sun's incidence
  float ref = p.z - uShadowBias.x - uShadowBias.y * min(slope, 10.0);
#if SHADOWS == 1
  return texture(uShadowMap, vec3(p.xy, ref));
#else
  // Four filtered lookups a texel apart: sixteen comparisons over a 3x3 texel patch.
  float lit = 0.0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * uShadowTexel * 2.0, ref));
  return lit / 4.0;
#endif
}
#endif

#if LAMPS > 0
vec3 Lamp(vec4 pos, vec4 color, vec3 dir, vec2 cone, vec3 n) {
  vec3 d = pos.xyz - vWorld;
  float dd = dot(d, d);
  vec3 l = d * inversesqrt(max(dd, 1e-8));
  float fade = clamp(1.0 - dd * pos.w, 0.0, 1.0);  // reaches 0 at the range, smoothly
  // The smoothstep from the cone's outer to its inner cosine (all 1 for a lamp lighting round).
  float c = clamp(dot(-l, dir) * cone.x + cone.y, 0.0, 1.0);
  c = c * c * (3.0 - 2.0 * c);
  // A headlight's beam meets the road at a grazing angle; its cosine alone would leave the
  // road ahead black a few metres out. Spots soften it, as the beam's lens throws the light
  // down the road; lamps that light round them keep plain Lambert.
  float facing = max(dot(n, l), 0.0);
  facing = mix(facing, sqrt(facing), color.w);
  return color.rgb * (fade * fade * c * facing);
}
#endif

#if LAMP_LOOP
uniform int uLampCount;
#endif
vec3 Lamps(vec3 n) {
  vec3 sum = vec3(0.0);
#if LAMP_LOOP
  for (int i = 0; i < uLampCount; ++i)
    sum += Lamp(uLampPos[i], uLampColor[i], uLampDir[i], uLampCone[i], n);
#endif
LAMP_TERMS
  return sum;
}

void main() {
  vec4 base = uColor * vec4(vColor, 1.0);
  if (uTextured) base *= texture(uTex, vUV);
  vec3 rgb = base.rgb;
  if (!uEmissive) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uSunDir), 0.0);
    float sun = SunVisible(n);
    rgb *= uAmbient + uSunColor * diffuse * sun + Lamps(n);
    // Water on it: the sky mirrored, the more the flatter it is seen, and the sun's glint. Only
    // the wet road has a sheen; the branch is on a uniform (which a software rasteriser runs
    // for every pixel all the same: the glint's 80th power is taken by squaring, a few
    // multiplications where pow() costs a logarithm and an exponential).
    if (uSheen > 0.0) {
      vec3 v = normalize(uEye - vWorld);
      float grazing = 1.0 - max(dot(n, v), 0.0);
      grazing *= grazing * grazing * grazing * grazing;
      float g = max(dot(n, normalize(uSunDir + v)), 0.0);
      float g2 = g * g, g4 = g2 * g2, g8 = g4 * g4, g16 = g8 * g8, g64 = g16 * g16 * g16 * g16;
      float glint = g64 * g16 * sun;
      rgb += uSheen * (uFogColor * (0.01 + 0.35 * grazing) + uSunColor * (1.2 * glint));
    }
  }
  float fog = exp(-uFogDensity * distance(vWorld, uEye));
  fragColor = vec4(mix(uFogColor, rgb, fog), base.a);
}
)";

const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";

const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

// Each streak is two vertices of one drop: its seed in the unit box, and 0 for the head, 1 for
// the tail. Drops fall through a box that follows the eye, wrapping around its sides.
const char* kRainVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aDrop;
uniform mat4 uVP;
uniform vec3 uEye;
uniform float uTime;  // seconds
uniform vec3 uBox;    // metres
uniform vec3 uFall;   // metres per second
void main() {
  float speed = 0.8 + 0.4 * fract(aDrop.x * 17.0 + aDrop.z * 5.0);
  vec3 p = aDrop.xyz * uBox + uFall * (uTime * speed);
  p = mod(p - uEye + 0.5 * uBox, uBox) + uEye - 0.5 * uBox;
  p -= uFall * (0.05 * aDrop.w);  // the tail: where the drop was 50 ms ago
  gl_Position = uVP * vec4(p, 1.0);
}
)";

const char* kRainFragmentShader = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A depth texture of `size` pixels a side, compared on lookup as the shadow map is, as the depth
// attachment of `fbo` (left bound).
void MakeShadowTarget(GLuint tex, GLuint fbo, int size) {
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
}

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

GLuint Link(const char* vsSrc, const char* fsSrc, const char* what) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vsSrc);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fsSrc);
  GLuint p = 0;
  if (vs && fs) {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error(std::string("render: the ") + what + " program does not link");
      glDeleteProgram(p);
      p = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return p;
}

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
  Vec3 center;     // of its bounding sphere, in the world
  float radius;    // of that sphere, metres
  uint32_t lamps;  // which of the view's lamps reach it, one bit each
  bool glowing;    // drawn in its own colour, unlit
};

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
  start_seconds_ = Seconds();
  sun_ = {(-defaultSunDirection).normalized(), {1, 0.97f, 0.9f, 1}, true};
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  for (int mode = 0; mode < kShadowModes; ++mode)
    for (int v = 0; v < kLampVariantCount; ++v) {
      const int lamps = kLampVariants[v];
      const bool loop = lamps > kUnrolledLamps;
      std::string terms;
      for (int i = 0; i < lamps && !loop; ++i) {
        const std::string k = "[" + std::to_string(i) + "]";
        terms += "  sum += Lamp(uLampPos" + k + ", uLampColor" + k + ", uLampDir" + k +
                 ", uLampCone" + k + ", n);\n";
      }
      std::string fs = std::string("#version 330 core\n#define SHADOWS ") + std::to_string(mode) +
                       "\n#define LAMPS " + std::to_string(lamps) + "\n#define LAMP_LOOP " +
                       (loop ? "1" : "0") + kFragmentShader;
      fs.replace(fs.find("LAMP_TERMS\n"), 11, terms);
      Lit& u = lit_[mode * kLampVariantCount + v];
      u.lamps = lamps;
      u.program = Link(kVertexShader, fs.c_str(), "scene");
      if (!u.program) return;
      GLuint p = u.program;
      u.mvp = glGetUniformLocation(p, "uMVP");
      u.model = glGetUniformLocation(p, "uModel");
      u.eye = glGetUniformLocation(p, "uEye");
      u.fogDensity = glGetUniformLocation(p, "uFogDensity");
      u.fogColor = glGetUniformLocation(p, "uFogColor");
      u.normal = glGetUniformLocation(p, "uNormal");
      u.color = glGetUniformLocation(p, "uColor");
      u.sunDir = glGetUniformLocation(p, "uSunDir");
      u.sunColor = glGetUniformLocation(p, "uSunColor");
      u.ambient = glGetUniformLocation(p, "uAmbient");
      u.textured = glGetUniformLocation(p, "uTextured");
      u.emissive = glGetUniformLocation(p, "uEmissive");
      u.sheen = glGetUniformLocation(p, "uSheen");
      u.tex = glGetUniformLocation(p, "uTex");
      u.lightVP = glGetUniformLocation(p, "uLightVP");
      u.shadowMap = glGetUniformLocation(p, "uShadowMap");
      u.shadowTexel = glGetUniformLocation(p, "uShadowTexel");
      u.shadowBias = glGetUniformLocation(p, "uShadowBias");
      u.shadowOffset = glGetUniformLocation(p, "uShadowOffset");
      u.lampPos = glGetUniformLocation(p, "uLampPos");
      u.lampColor = glGetUniformLocation(p, "uLampColor");
      u.lampDir = glGetUniformLocation(p, "uLampDir");
      u.lampCone = glGetUniformLocation(p, "uLampCone");
      u.lampCount = glGetUniformLocation(p, "uLampCount");
    }
  program_ = lit_[kLitPrograms - 1].program;  // the last one built: all of them are there
  depth_program_ = Link(kDepthVertexShader, kDepthFragmentShader, "shadow");
  rain_program_ = Link(kRainVertexShader, kRainFragmentShader, "rain");
  if (!ok()) return;
  u_depth_mvp_ = glGetUniformLocation(depth_program_, "uMVP");
  u_rain_vp_ = glGetUniformLocation(rain_program_, "uVP");
  u_rain_eye_ = glGetUniformLocation(rain_program_, "uEye");
  u_rain_time_ = glGetUniformLocation(rain_program_, "uTime");
  u_rain_box_ = glGetUniformLocation(rain_program_, "uBox");
  u_rain_fall_ = glGetUniformLocation(rain_program_, "uFall");
  u_rain_color_ = glGetUniformLocation(rain_program_, "uColor");

  // The drops' seeds: fixed, so the rain looks the same from run to run.
  std::mt19937 rng(20231);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> drops;
  drops.reserve(kRainDrops * 8);
  for (int i = 0; i < kRainDrops; ++i) {
    float x = unit(rng), y = unit(rng), z = unit(rng);
    drops.insert(drops.end(), {x, y, z, 0, x, y, z, 1});
  }
  glGenVertexArrays(1, &rain_vao_);
  glGenBuffers(1, &rain_vbo_);
  glBindVertexArray(rain_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, rain_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drops.size() * sizeof(float)), drops.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [m, g] : meshes_) Release(g);
  ReleaseFrame();
  for (InsetPicture& p : insets_) {
    glDeleteFramebuffers(1, &p.fbo);
    glDeleteRenderbuffers(1, &p.color);
    glDeleteRenderbuffers(1, &p.depth);
  }
  for (GLuint fbo : {shadow_fbo_, static_fbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (GLuint tex : {shadow_tex_, static_tex_})
    if (tex) glDeleteTextures(1, &tex);
  if (rain_vao_) glDeleteVertexArrays(1, &rain_vao_);
  if (rain_vbo_) glDeleteBuffers(1, &rain_vbo_);
  for (const Lit& l : lit_)
    if (l.program) glDeleteProgram(l.program);
  for (GLuint p : {depth_program_, rain_program_})
    if (p) glDeleteProgram(p);
}

void SceneRenderer::Apply(const GraphicsSettings& g) {
  sky = g.skyColor;
  ambient = g.ambientLight;
  fogDensity = g.fog ? g.fogDensity : 0;
  rain = g.rain;
  shadows = g.shadows;
  // The three lower levels get the smaller map.
  shadowMapSize = g.qualityLevel() >= 3 ? 2048 : 1024;
  msaaSamples = g.antiAliasing;
  resolution = g.currentResolution();
  switch (g.anisotropicFiltering) {
    case AnisotropicFiltering::Disable:
      textures_.SetAnisotropy(1);
      break;
    case AnisotropicFiltering::Enable:
      textures_.SetAnisotropy(4);
      break;
    case AnisotropicFiltering::ForceEnable:
      textures_.SetAnisotropy(textures_.maxAnisotropy());
      break;
  }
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

void SceneRenderer::ReleaseFrame() {
  Frame& f = frame_;
  for (GLuint* fb : {&f.msFbo, &f.fbo})
    if (*fb) glDeleteFramebuffers(1, fb);
  for (GLuint* rb : {&f.msColor, &f.msDepth, &f.color, &f.depth})
    if (*rb) glDeleteRenderbuffers(1, rb);
  f = {};
}

void SceneRenderer::EnsureFrame(int w, int h, int samples) {
  if (frame_.fbo && frame_.width == w && frame_.height == h && frame_.samples == samples) return;
  ReleaseFrame();
  Frame& f = frame_;
  f.width = w;
  f.height = h;
  f.samples = samples;
  auto storage = [&](GLuint& rb, GLenum format, int n) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, w, h);
  };
  auto attach = [&](GLuint& fb, GLuint color, GLuint depth) {
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render: the offscreen frame " + std::to_string(w) + "x" + std::to_string(h) +
                 " is incomplete");
  };
  storage(f.color, GL_RGBA8, 0);
  storage(f.depth, GL_DEPTH_COMPONENT24, 0);
  attach(f.fbo, f.color, f.depth);
  if (samples > 0) {
    storage(f.msColor, GL_RGBA8, samples);
    storage(f.msDepth, GL_DEPTH_COMPONENT24, samples);
    attach(f.msFbo, f.msColor, f.msDepth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void SceneRenderer::GatherLights(const Engine& engine) {
  sun_ = {(-defaultSunDirection).normalized(), {1, 0.97f, 0.9f, 1}, true};
  lamps_.clear();
  bool sunFound = false;
  for (const Light* l : engine.FindObjectsOfType<Light>()) {
    if (!l->enabled() || !l->gameObject()->activeInHierarchy()) continue;
    if (l->kind == Light::Kind::Directional) {
      if (sunFound) continue;
      sunFound = true;
      float k = std::max(0.0f, l->intensity);
      sun_.toSun = (-l->gameObject()->transform().forward()).normalized();
      sun_.color = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
      // Below the horizon, or put out by the night, the sun casts nothing.
      sun_.up = k > 0.01f && sun_.toSun.y > 0.01f;
    } else if (l->intensity > 0.05f && l->range > 0) {
      lamps_.push_back(l);
    }
  }
}

void SceneRenderer::GatherDrawables(const Engine& engine) {
  drawables_.clear();
  for (const MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh || r->mesh->indices.empty()) continue;
    const Transform& t = r->gameObject()->transform();
    Vec3 pos = t.position(), scale = t.lossyScale();
    Quat rot = t.rotation();
    bool blended = r->color.a < 0.999f || textures_.SeeThrough(r->texture);
    Drawable d{r, Upload(r->mesh), Mat4::TRS(pos, rot, scale), {}, pos, blended};
    NormalMatrix(rot, scale, d.normal);
    drawables_.push_back(d);
  }
}

void SceneRenderer::DrawShadowMap(const Camera* main) {
  shadow_on_ = false;
  if (shadows == ShadowQuality::Disable || !sun_.up || (main && main->orthographic)) return;
  int size = std::clamp(shadowMapSize, 256, 4096);
  if (!shadow_tex_ || shadow_size_ != size) {
    if (!shadow_tex_) glGenTextures(1, &shadow_tex_);
    if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
    if (!static_tex_) glGenTextures(1, &static_tex_);
    if (!static_fbo_) glGenFramebuffers(1, &static_fbo_);
    shadow_size_ = size;
    static_valid_ = false;
    bool complete = true;
    for (auto [tex, fbo] : {std::pair{static_tex_, static_fbo_}, {shadow_tex_, shadow_fbo_}}) {
      MakeShadowTarget(tex, fbo, size);
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) {
      Log::Error("render: the shadow map is incomplete; drawing without shadows");
      shadows = ShadowQuality::Disable;
      return;
    }
  }
  // Hard shadows take one comparison of the nearest texel; soft ones filter each of their nine.
  GLint filter = shadows == ShadowQuality::All ? GL_LINEAR : GL_NEAREST;
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindTexture(GL_TEXTURE_2D, 0);

  // A box around the view, most of it ahead of the camera, seen from the sun.
  Vec3 eye = kDefaultEye, ahead = (Vec3{} - kDefaultEye).normalized();
  if (main) {
    eye = main->gameObject()->transform().position();
    ahead = main->gameObject()->transform().forward();
  }
  float distance = shadowDistance;
  if (main && main->shadowDistance > 0) distance = std::min(distance, main->shadowDistance);
  float half = std::max(1.0f, distance / 2);
  Vec3 center = eye + Vec3{ahead.x, 0, ahead.z} * (half * 0.5f);
  // The sun crosses the sky a little every frame: the map follows it in steps of a fraction of
  // a degree, so the static casters' map is kept in between.
  if (Dot(shadow_sun_, sun_.toSun) < std::cos(kSunStepDegrees * 3.14159265f / 180))
    shadow_sun_ = sun_.toSun;
  Vec3 sunDir = -shadow_sun_;  // the way the light travels
  Quat q = Quat::LookRotation(sunDir, std::fabs(sunDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
  // The box stays where it is until the view has moved a step (a fifth of its half side) away
  // from it along one of the sun's axes, and then moves to a whole number of steps, each a whole
  // number of texels: the shadows' edges do not crawl as the camera moves or sways, and between
  // two moves the static casters' map is kept.
  shadow_texel_ = 2 * half / static_cast<float>(size);
  stats_.shadowTexel = shadow_texel_;
  const float step = shadow_texel_ * std::max(1.0f, std::round(half * 0.2f / shadow_texel_));
  Vec3 right = q * Vec3::right(), up = q * Vec3::up();
  bool stays = static_valid_;
  for (Vec3 axis : {right, up, sunDir})
    stays = stays && std::fabs(Dot(center - shadow_center_, axis)) <= step;
  if (!stays) {
    auto snap = [&](Vec3 axis) {
      float c = Dot(center, axis);
      return axis * (std::round(c / step) * step - c);
    };
    shadow_center_ = center + snap(right) + snap(up) + snap(sunDir);
  }
  center = shadow_center_;
  float back = half + 150;  // casters up to 150 m above the box still reach into it
  shadow_depth_ = back + half;
  light_vp_ = Mat4::Orthographic(half, 1, 0, shadow_depth_) * Mat4::View(center - sunDir * back, q);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glViewport(0, 0, size, size);
  glUseProgram(depth_program_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // single-sided quads (signs, the ground) cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  uint32_t mask = main ? main->cullingMask : 0xffffffffu;
  auto isStatic = [](const Drawable& d) { return d.renderer->gameObject()->isStatic; };
  StaticShadowKey key;
  std::copy(std::begin(light_vp_.m), std::end(light_vp_.m), key.lightVP);
  key.size = size;
  key.mask = mask;
  for (const Drawable& d : drawables_)
    if (isStatic(d) && d.renderer->castShadows) {
      ++key.count;
      key.sum += reinterpret_cast<uintptr_t>(d.renderer);
    }
  if (!static_valid_ || !(key == static_key_)) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_fbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    stats_.staticCasters = DrawCasters(mask, isStatic);
    static_key_ = key;
    static_valid_ = true;
  }
  // The static casters' depths, then the moving casters over them.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
  glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  stats_.shadowCasters =
      stats_.staticCasters + DrawCasters(mask, [&](const Drawable& d) { return !isStatic(d); });
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shadow_on_ = true;
}

template <class Pick>
int SceneRenderer::DrawCasters(uint32_t mask, Pick pick) {
  int drawn = 0;
  for (const Drawable& d : drawables_) {
    const MeshRenderer* r = d.renderer;
    if (!r->castShadows || r->emissive || r->color.a < 0.5f || !pick(d)) continue;
    int layer = r->gameObject()->layer;
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
    Mat4 mvp = light_vp_ * d.model;
    const GpuMesh* g = d.gpu;
    if (OutsideFrustum(mvp, g->boundsMin, g->boundsMax)) continue;
    glUniformMatrix4fv(u_depth_mvp_, 1, GL_FALSE, mvp.m);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    ++drawn;
  }
  return drawn;
}

void SceneRenderer::DrawInsets(const Engine& engine, const Camera* main, int fw, int fh,
                               GLuint into) {
  std::vector<const Camera*> insets;
  for (const Camera* c : engine.FindObjectsOfType<Camera>())
    if (c != main && c->enabled() && (c->viewW < 0.999f || c->viewH < 0.999f) &&
        (!main || c->depth > main->depth))
      insets.push_back(c);
  std::stable_sort(insets.begin(), insets.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Pictures of cameras no longer drawn as insets go.
  std::erase_if(insets_, [&](InsetPicture& p) {
    if (p.camera && std::find(insets.begin(), insets.end(), p.camera.get()) != insets.end())
      return false;
    glDeleteFramebuffers(1, &p.fbo);
    glDeleteRenderbuffers(1, &p.color);
    glDeleteRenderbuffers(1, &p.depth);
    return true;
  });
  const double now = Seconds();
  for (const Camera* c : insets) {
    PixelRect v = CameraViewport(*c, fw, fh);
    int vx = v.x, vy = v.y, vw = v.w, vh = v.h;
    auto it = std::find_if(insets_.begin(), insets_.end(),
                           [&](const InsetPicture& p) { return p.camera.get() == c; });
    if (it == insets_.end()) {
      InsetPicture p;
      p.camera = const_cast<Camera*>(c);
      glGenFramebuffers(1, &p.fbo);
      glGenRenderbuffers(1, &p.color);
      glGenRenderbuffers(1, &p.depth);
      insets_.push_back(p);
      it = insets_.end() - 1;
    }
    InsetPicture& p = *it;
    const bool resized = p.width != vw || p.height != vh;
    if (resized) {
      glBindRenderbuffer(GL_RENDERBUFFER, p.color);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, vw, vh);
      glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, vw, vh);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
      p.width = vw;
      p.height = vh;
    }
    if (resized || insetInterval <= 0 || now - p.drawnAt >= insetInterval - 1e-6) {
      glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
      glClearColor(sky.r, sky.g, sky.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawViewport(c, 0, 0, vw, vh, false);
      p.drawnAt = now;
      ++stats_.insetsDrawn;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(0, 0, vw, vh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, into);
}

void SceneRenderer::EndPass(double& slot) {
  if (!timePasses) return;
  glFinish();
  const double now = Seconds();
  slot += (now - pass_mark_) * 1000;
  pass_mark_ = now;
}

void SceneRenderer::Draw(const Engine& engine, int width, int height) {
  stats_ = {};
  pass_times_ = {};
  if (timePasses) {
    glFinish();
    pass_mark_ = Seconds();
  }
  if (++frames_ % 600 == 0) PurgeExpired();
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  if (!ok() || width <= 0 || height <= 0) {
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    requested.clear();
    return;
  }
  if (!warmed_) WarmUp();
  const Camera* main = ActiveCamera(engine);
  // A mirror's texture is named by its glass from the moment the vehicle exists, before its
  // disabled camera is first asked to draw: made now, it reads as not yet drawn, not missing.
  for (const Camera* c : engine.FindObjectsOfType<Camera>())
    if (!c->targetTexture.empty() && !textures_.FindTarget(c->targetTexture))
      textures_.RenderTarget(c->targetTexture, c->targetWidth, c->targetHeight);
  GatherDrawables(engine);
  GatherLights(engine);
  EndPass(pass_times_.gather);
  DrawShadowMap(main);
  EndPass(pass_times_.shadow);

  // The cameras asked for, each into its own texture; a camera asked twice draws once.
  std::vector<const Camera*> done;
  for (const Ref<Camera>& ref : requested) {
    const Camera* c = ref.get();
    if (!c || !c->gameObject()->activeInHierarchy() ||
        std::find(done.begin(), done.end(), c) != done.end())
      continue;
    done.push_back(c);
    const std::string& name = c->targetTexture.empty() ? c->gameObject()->name : c->targetTexture;
    const TextureCache::Target& t = textures_.RenderTarget(name, c->targetWidth, c->targetHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.width, t.height);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawViewport(c, 0, 0, t.width, t.height, true);
    ++stats_.targets;
  }
  requested.clear();
  EndPass(pass_times_.mirrors);

  // The frame at the resolution in force, never more than the window, keeping its shape.
  float scale = 1;
  if (resolution.width > 0 && resolution.height > 0)
    scale = std::min({1.0f, static_cast<float>(resolution.width) / static_cast<float>(width),
                      static_cast<float>(resolution.height) / static_cast<float>(height)});
  int fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int fh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  int samples = std::clamp(msaaSamples, 0, std::max(0, max_samples_));
  if (samples == 1) samples = 0;
  // At the window's size without multisampling there is nothing to resolve or scale: the view
  // goes straight into the window's framebuffer (which has its own depth buffer).
  bool direct = samples == 0 && fw == width && fh == height;
  drawn_ = {fw, fh, samples};
  if (direct) {
    ReleaseFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  } else {
    EnsureFrame(fw, fh, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, samples ? frame_.msFbo : frame_.fbo);
  }
  glViewport(0, 0, fw, fh);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawView(main, fw, fh);
  stats_.localLights = std::min(static_cast<int>(lamps_.size()), kMaxLocalLights);
  EndPass(pass_times_.main);
  // Resolve the samples; cameras with a viewport smaller than the screen (the minimap) then go
  // over the main view, in depth order, from their pictures.
  if (samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    glBlitFramebuffer(0, 0, fw, fh, 0, 0, fw, fh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  DrawInsets(engine, main, fw, fh, direct ? static_cast<GLuint>(target) : frame_.fbo);
  EndPass(pass_times_.insets);

  if (direct) {
    glViewport(0, 0, width, height);
    return;
  }
  // Scale the frame up to the window.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBlitFramebuffer(0, 0, fw, fh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    fw == width && fh == height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  EndPass(pass_times_.scale);
}

void SceneRenderer::DrawView(const Camera* cam, int width, int height) {
  int vx = 0, vy = 0, vw = width, vh = height;
  if (cam) {
    PixelRect v = CameraViewport(*cam, width, height);
    vx = v.x;
    vy = v.y;
    vw = v.w;
    vh = v.h;
  }
  DrawViewport(cam, vx, vy, vw, vh, false);
}

void SceneRenderer::DrawViewport(const Camera* cam, int vx, int vy, int vw, int vh, bool flipY) {
  glViewport(vx, vy, vw, vh);
  Mat4 vp = ViewProjection(cam, static_cast<float>(vw) / static_cast<float>(vh));
  bool mirrored = cam && cam->mirrorImage;
  if (flipY || mirrored) {
    // Drawn into a texture: its first row is the picture's top, as in every other texture. A
    // mirror's picture is also reversed left to right.
    Mat4 flip;
    if (flipY) flip.at(1, 1) = -1;
    if (mirrored) flip.at(0, 0) = -1;
    vp = flip * vp;
  }
  uint32_t mask = cam ? cam->cullingMask : 0xffffffffu;
  Vec3 eye = cam ? cam->gameObject()->transform().position() : kDefaultEye;
  bool ortho = cam && cam->orthographic;
  // Drawn into a texture (a mirror): only what comes near, without shadows or rain.
  const bool picture = flipY && !ortho;
  const float reach = picture ? std::max(1.0f, targetDrawDistance) : 0;

  std::vector<Item> opaque, transparent;
  for (const Drawable& d : drawables_) {
    const MeshRenderer* r = d.renderer;
    int layer = r->gameObject()->layer;
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) {
      ++stats_.culled;
      continue;
    }
    Mat4 mvp = vp * d.model;
    const GpuMesh* g = d.gpu;
    if (OutsideFrustum(mvp, g->boundsMin, g->boundsMax)) {
      ++stats_.culled;
      continue;
    }
    Vec3 pos = d.position;
    // The bounding sphere in the world, for choosing the lamps that can reach the object.
    Vec3 mid = (g->boundsMin + g->boundsMax) * 0.5f;
    Vec4 wc = d.model * Vec4{mid.x, mid.y, mid.z, 1};
    float stretch = 0;
    for (int c = 0; c < 3; ++c)
      stretch = std::max(stretch, Vec3{d.model.at(0, c), d.model.at(1, c), d.model.at(2, c)}.magnitude());
    Item it{r,      mvp,     d.model,  {}, (vp * Vec4{pos.x, pos.y, pos.z, 1}).w, g->vao, g->count,
            {wc.x, wc.y, wc.z}, (g->boundsMax - g->boundsMin).magnitude() * 0.5f * stretch, 0,
            false};
    if (picture && Distance(it.center, eye) - it.radius > reach) {
      ++stats_.culled;
      continue;
    }
    std::copy(std::begin(d.normal), std::end(d.normal), it.normal);
    (d.blended ? transparent : opaque).push_back(it);
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });
  // Opaque things nearest first: what they hide then fails the depth test before it is shaded,
  // which is most of a software renderer's frame in a street of buildings.
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const Item& a, const Item& b) { return a.depth < b.depth; });

  // Rain dims the daylight a little; the clouds have already greyed the sky.
  float wet = 1 - 0.2f * std::clamp(ortho ? 0.0f : rain, 0.0f, 1.0f);

  // The lamps whose reach comes nearest the eye: a headlight lighting 40 m of road ahead counts
  // before a street lamp a little closer that lights only the pavement under it.
  std::vector<std::pair<float, const Light*>> near;
  for (const Light* l : lamps_)
    near.push_back({Distance(l->gameObject()->transform().position(), eye) - l->range, l});
  std::sort(near.begin(), near.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  int n = std::min(static_cast<int>(near.size()), kMaxLights);
  // Each lamp as the shader takes it, and where it can light.
  struct Lamp {
    LampReach reach;
    float pos[4], color[4], dir[3], cone[2];
  };
  Lamp lamps[kMaxLights];
  for (int i = 0; i < n; ++i) {
    const Light* l = near[static_cast<size_t>(i)].second;
    const Transform& t = l->gameObject()->transform();
    Vec3 p = t.position(), f = t.forward();
    float k = l->intensity;
    Lamp& lamp = lamps[i];
    lamp.reach = {p, l->range, l->kind == Light::Kind::Spot, f, 0};
    const float invRange2 = 1 / (l->range * l->range);
    lamp.pos[0] = p.x, lamp.pos[1] = p.y, lamp.pos[2] = p.z, lamp.pos[3] = invRange2;
    lamp.color[0] = l->color.r * k, lamp.color[1] = l->color.g * k, lamp.color[2] = l->color.b * k;
    lamp.dir[0] = f.x, lamp.dir[1] = f.y, lamp.dir[2] = f.z;
    if (lamp.reach.spot) {
      // The cone fades over its outer fifth: a smoothstep from the cosine of the outer half
      // angle to the inner one's, given as the scale and offset of the beam's cosine.
      float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180;
      lamp.reach.halfAngle = half;
      float outer = std::cos(half), inner = std::cos(half * 0.8f);
      lamp.cone[0] = 1 / (inner - outer);
      lamp.cone[1] = -outer / (inner - outer);
      lamp.color[3] = 1;
    } else {
      lamp.cone[0] = 0;  // everything is inside a point light's "cone"
      lamp.cone[1] = 1;
      lamp.color[3] = 0;
    }
  }

  // Each object is lit only by the lamps that can reach its bounding sphere (a spot only inside
  // its beam), and a glowing lamp glass by none: a street at night has a lamp or two over each
  // building and the headlights' beams ahead, not every lamp on every pixel, and what a lamp
  // cannot reach it adds nothing to.
  for (std::vector<Item>* items : {&opaque, &transparent})
    for (Item& it : *items) {
      const MeshRenderer* r = it.renderer;
      // A lamp's glass glows with its light and is dark, lit like any surface, when it is off.
      it.glowing = r->emissive;
      if (it.glowing)
        if (const auto* lamp = r->gameObject()->GetComponent<Light>())
          it.glowing = lamp->enabled() && lamp->intensity > 0.05f;
      if (it.glowing) continue;
      for (int i = 0; i < n; ++i)
        if (Reaches(lamps[i].reach, it.center, it.radius)) it.lamps |= 1u << i;
    }

  // Shadows in the perspective views (the map looks straight down from far away).
  const int shadowMode =
      std::clamp(shadow_on_ && !ortho && !picture ? static_cast<int>(shadows) : 0, 0, 2);
  // The floor of light a camera the driver reads at a glance keeps at night (the minimap, the
  // mirrors).
  const float floor = cam ? std::max(0.0f, cam->minimumAmbient) : 0.0f;
  // What every object of the view shares, set on a program the first time the view uses it.
  bool ready[kLitPrograms] = {};
  auto begin = [&](const Lit& u) {
    glUniform3f(u.sunDir, sun_.toSun.x, sun_.toSun.y, sun_.toSun.z);
    glUniform3f(u.sunColor, sun_.color.r * wet, sun_.color.g * wet, sun_.color.b * wet);
    glUniform3f(u.ambient, std::max(ambient.r * wet, floor), std::max(ambient.g * wet, floor),
                std::max(ambient.b * wet, floor));
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    // Looking straight down from far above, the fog would only grey the map.
    glUniform1f(u.fogDensity, ortho ? 0.0f : std::max(0.0f, fogDensity));
    glUniform3f(u.fogColor, sky.r, sky.g, sky.b);
    glUniform1i(u.tex, 0);
    glUniform1i(u.shadowMap, 1);
    glUniformMatrix4fv(u.lightVP, 1, GL_FALSE, light_vp_.m);
    glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(std::max(1, shadow_size_)));
    // Depth bias in metres over the box's depth: a few centimetres, more on slanted surfaces.
    glUniform2f(u.shadowBias, 0.03f / shadow_depth_, 0.5f * shadow_texel_ / shadow_depth_);
    glUniform1f(u.shadowOffset, shadowMode ? 1.0f * shadow_texel_ : 0.0f);
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMode ? shadow_tex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  // The lamps of one object, packed to the front of its program's arrays and the rest of them
  // dark (out of range, no colour); uploaded only when the set differs from the one the program
  // last drew with.
  uint32_t loaded[kLitPrograms];
  std::fill(std::begin(loaded), std::end(loaded), ~0u);
  auto loadLamps = [&](const Lit& u, uint32_t& last, uint32_t set) {
    if (u.lamps == 0 || set == last) return;
    last = set;
    float lp[kMaxLights * 4], lc[kMaxLights * 4] = {}, ld[kMaxLights * 3], lk[kMaxLights * 2];
    const float dark[4] = {0, 1e6f, 0, 1};  // a kilometre up, reaching a metre
    for (int k = 0; k < u.lamps; ++k) {
      std::copy_n(dark, 4, lp + k * 4);
      ld[k * 3] = 0, ld[k * 3 + 1] = 0, ld[k * 3 + 2] = 1;
      lk[k * 2] = 0, lk[k * 2 + 1] = 1;
    }
    int k = 0;
    for (int i = 0; i < n && k < u.lamps; ++i) {
      if (!((set >> i) & 1u)) continue;
      std::copy_n(lamps[i].pos, 4, lp + k * 4);
      std::copy_n(lamps[i].color, 4, lc + k * 4);
      std::copy_n(lamps[i].dir, 3, ld + k * 3);
      std::copy_n(lamps[i].cone, 2, lk + k * 2);
      ++k;
    }
    if (u.lampCount >= 0) glUniform1i(u.lampCount, k);
    glUniform4fv(u.lampPos, u.lamps, lp);
    glUniform4fv(u.lampColor, u.lamps, lc);
    glUniform3fv(u.lampDir, u.lamps, ld);
    glUniform2fv(u.lampCone, u.lamps, lk);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Mesh triangles wind so that the cross product of their edges points out of the face; seen
  // through a left-handed camera that is clockwise on screen (and the other way when the
  // picture is turned upside down for a texture, or reversed for a mirror; both: clockwise).
  glEnable(GL_CULL_FACE);
  glFrontFace(flipY != mirrored ? GL_CCW : GL_CW);
  glCullFace(GL_BACK);

  int current = -1;
  auto drawItems = [&](const std::vector<Item>& items) {
    for (const Item& it : items) {
      const MeshRenderer* r = it.renderer;
      const int count = std::popcount(it.lamps);
      int variant = 0;
      while (kLampVariants[variant] < count) ++variant;
      const int program = shadowMode * kLampVariantCount + variant;
      const Lit& u = lit_[program];
      if (program != current) {
        current = program;
        glUseProgram(u.program);
        if (!ready[program]) begin(u);
        ready[program] = true;
      }
      GLuint tex = textures_.Get(r->texture);
      glUniformMatrix4fv(u.mvp, 1, GL_FALSE, it.mvp.m);
      glUniformMatrix4fv(u.model, 1, GL_FALSE, it.model.m);
      glUniformMatrix3fv(u.normal, 1, GL_FALSE, it.normal);
      glUniform4f(u.color, r->color.r, r->color.g, r->color.b, r->color.a);
      loadLamps(u, loaded[program], it.lamps);
      glUniform1i(u.textured, tex != 0);
      glUniform1i(u.emissive, it.glowing);
      glUniform1f(u.sheen, std::clamp(r->sheen, 0.0f, 1.0f));
      glBindTexture(GL_TEXTURE_2D, tex);
      glBindVertexArray(it.vao);
      glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawn;
      stats_.triangles += it.count / 3;
      stats_.objectLamps += count;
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
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  if (!ortho && !picture && rain > 0.001f) DrawRain(vp, eye);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::WarmUp() {
  warmed_ = true;
  // A driver builds a shader's machine code for each combination of state it is first drawn
  // with (blending, the targets' formats and samples, the kind of texture bound); in Mesa's
  // software renderer that takes tens to hundreds of milliseconds each. Drawn here once, at the
  // first frame, every program with every such state the frames can meet, so the first rain,
  // the first night and a change of quality level cost no more than any other frame.
  GLint previous = 0, viewport[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  constexpr int kSize = 4;
  const std::shared_ptr<const Mesh> quad = Mesh::Quad(1, 1);
  const GpuMesh* g = Upload(quad);
  // The kinds of texture the views bind: none, a picture (mipmapped, repeating) and a camera's
  // target (linear, clamped); and the shadow map, compared, filtered as each mode filters it.
  GLuint pics[2] = {};
  glGenTextures(2, pics);
  const unsigned char white[4] = {255, 255, 255, 255};
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, pics[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    if (i == 0) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    i == 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = i == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  GLuint depthTex = 0, depthFbo = 0;
  glGenTextures(1, &depthTex);
  glGenFramebuffers(1, &depthFbo);
  MakeShadowTarget(depthTex, depthFbo, kSize);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  Mat4 identity;  // named for what it nearly is: it turns the flat quad to face the target
  identity.at(1, 1) = 0;
  identity.at(1, 2) = 1;
  identity.at(2, 2) = 0;
  identity.at(2, 1) = 1;
  glViewport(0, 0, kSize, kSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glUseProgram(depth_program_);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUniformMatrix4fv(u_depth_mvp_, 1, GL_FALSE, identity.m);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  float rainBox[3] = {1, 1, 1};
  auto drawAll = [&] {
    for (int p = 0; p < kLitPrograms; ++p) {
      const Lit& u = lit_[p];
      const int mode = p / kLampVariantCount;
      glUseProgram(u.program);
      glUniform1i(u.tex, 0);
      glUniform1i(u.shadowMap, 1);
      glUniformMatrix4fv(u.mvp, 1, GL_FALSE, identity.m);
      glUniformMatrix4fv(u.model, 1, GL_FALSE, identity.m);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, mode ? depthTex : 0);
      GLint filter = mode == 2 ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glActiveTexture(GL_TEXTURE0);
      for (GLuint tex : {GLuint{0}, pics[0], pics[1]}) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(u.textured, tex != 0);
        for (bool blend : {false, true}) {
          if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          }
          glDepthMask(blend ? GL_FALSE : GL_TRUE);
          glBindVertexArray(g->vao);
          glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
          glDepthMask(GL_TRUE);
          glDisable(GL_BLEND);
        }
      }
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(rain_program_);
    glUniformMatrix4fv(u_rain_vp_, 1, GL_FALSE, identity.m);
    glUniform3fv(u_rain_box_, 1, rainBox);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(rain_vao_);
    glDrawArrays(GL_LINES, 0, 2);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  };
  // The offscreen frame and the cameras' targets (colour RGBA8, depth 24 bits) at every sample
  // count the quality levels ask for, and the window's own framebuffer (drawn straight into).
  for (int samples : {0, 2, 4, 8}) {
    if (samples > max_samples_) continue;
    GLuint rb[2] = {}, fbo = 0;
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      glViewport(0, 0, kSize, kSize);
      drawAll();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(0, 0, kSize, kSize);
  drawAll();  // the frame that follows clears it
  glDisable(GL_DEPTH_TEST);
  glUseProgram(0);
  glDeleteFramebuffers(1, &depthFbo);
  glDeleteTextures(1, &depthTex);
  glDeleteTextures(2, pics);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::DrawRain(const Mat4& vp, Vec3 eye) {
  int drops = static_cast<int>(std::lround(std::clamp(rain, 0.0f, 1.0f) * kRainDrops));
  if (drops <= 0) return;
  float t = static_cast<float>(std::fmod(Seconds() - start_seconds_, 600.0));
  glUseProgram(rain_program_);
  glUniformMatrix4fv(u_rain_vp_, 1, GL_FALSE, vp.m);
  glUniform3f(u_rain_eye_, eye.x, eye.y, eye.z);
  glUniform1f(u_rain_time_, t);
  glUniform3f(u_rain_box_, 36, 18, 36);       // metres around the eye
  glUniform3f(u_rain_fall_, 0.8f, -9, 0.4f);  // metres per second, with a little wind
  glUniform4f(u_rain_color_, 0.72f, 0.76f, 0.84f, 0.45f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(rain_vao_);
  glDrawArrays(GL_LINES, 0, drops * 2);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace estrada
