/*
 * Turns a texture name into a GL texture, looked up first among the render targets, then in
 * ImageLibrary, then among image files under the asset folder. Get fills the cache on first use
 * and uploads again when the library's image changes version, while RenderTarget makes or resizes
 * a framebuffer whose colour texture Get then returns under the same name. Both pass through
 * shared name tables, so a target hides a picture of its name. The constructor, the destructor and
 * the calls that touch textures need the GL context current.
 */
#include "platform/render/texture_cache.h"

#include <GL/glext.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/services/image_library.h"

namespace estrada {

namespace {
// Render targets are clamped to this side, but a larger image file is refused.
constexpr int kMaxSide = 4096;  // pixels
constexpr float kAnisotropyCap = 16;
}  // namespace

TextureCache::TextureCache(std::filesystem::path assetDir) : asset_dir_(std::move(assetDir)) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
    // Either extension will do, since both use the same enum values for the limit and the texture
    // parameter.
    if (ext && (!std::strcmp(ext, "GL_EXT_texture_filter_anisotropic") ||
                !std::strcmp(ext, "GL_ARB_texture_filter_anisotropic"))) {
      float most = 1;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
      max_anisotropy_ = std::clamp(most, 1.0f, kAnisotropyCap);
      break;
    }
  }
}

TextureCache::~TextureCache() {
  for (auto& [name, e] : entries_)
    if (e.texture) glDeleteTextures(1, &e.texture);
  for (auto& [name, t] : targets_) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
}

// Textures not used as surfaces are set back to 1, so the level in force reaches only those marked
// as surfaces. Leaves texture binding 0 behind.
void TextureCache::ApplyAnisotropy(const Entry& e) const {
  if (!e.texture || max_anisotropy_ <= 1) return;
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, e.surface ? anisotropy_ : 1.0f);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureCache::SetAnisotropy(float level) {
  // Clamped before the comparison: with a limit of 8, asking for 16 gives 8, and asking for 16
  // again returns without touching any texture.
  level = std::clamp(level, 1.0f, max_anisotropy_);
  if (level == anisotropy_) return;
  anisotropy_ = level;
  for (auto& [name, e] : entries_) ApplyAnisotropy(e);
}

const TextureCache::Target* TextureCache::FindTarget(const std::string& name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : &it->second;
}

const TextureCache::Target& TextureCache::RenderTarget(const std::string& name, int w, int h) {
  // Clamped before the size test, so a request for 5000 is stored as 4096 and matches next time
  // instead of reallocating on each call.
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  Target& t = targets_[name];
  if (t.framebuffer && t.width == w && t.height == h) return t;
  // The GL names are made once and kept through a resize, so a colour texture id handed out
  // earlier stays valid; the old contents are lost.
  if (!t.framebuffer) {
    glGenFramebuffers(1, &t.framebuffer);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  t.width = w;
  t.height = h;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // Targets can be set up in the middle of a frame, so the caller's framebuffer is remembered here
  // and bound again below.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render: the render target '" + name + "' is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // The name may have been looked up (and found missing) before the camera first drew.
  entries_.erase(name);
  return t;
}

std::filesystem::path TextureCache::Resolve(const std::filesystem::path& assetDir,
                                            const std::string& name) {
  std::filesystem::path rel(name);
  // Only relative names without a parent step are accepted; even "a/../b" is refused. An empty
  // path means not found.
  if (name.empty() || rel.is_absolute() || rel.has_root_name()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  // The name is tried as written first, so "road" finds road, then road.png, then road.jpg.
  for (const char* ext : {"", ".png", ".jpg"}) {
    std::filesystem::path p = assetDir / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

GLuint TextureCache::Upload(const unsigned char* rgba, int w, int h, GLuint tex,
                            bool& seeThrough) {
  seeThrough = false;
  // Looks at each fourth byte, the alpha: indices 3, 7, 11 and 15 for a 2 x 2 image. One pixel at
  // 249 or less makes the picture see-through; 250 to 255 counts as opaque.
  for (size_t i = 3, n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4; i < n; i += 4)
    if (rgba[i] < 250) {
      seeThrough = true;
      break;
    }
  if (!tex) glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

GLuint TextureCache::LoadFile(const std::string& name, bool& seeThrough) {
  seeThrough = false;
  std::filesystem::path file = Resolve(asset_dir_, name);
  if (file.empty()) {
    Log::Warning("texture '" + name + "' not found under " + asset_dir_.string());
    return 0;
  }
  int w = 0, h = 0, n = 0;
  // Reads only the header, so an oversized picture is turned away before memory is spent decoding
  // it.
  if (!stbi_info(file.c_str(), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    Log::Warning("texture '" + file.string() + "' is not a readable image up to 4096 pixels");
    return 0;
  }
  // The final 4 forces RGBA whatever the file holds, as Upload expects; n still reports the file's
  // own channel count.
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Warning("texture '" + file.string() + "' could not be decoded");
    return 0;
  }
  GLuint tex = Upload(px, w, h, 0, seeThrough);
  stbi_image_free(px);
  return tex;
}

GLuint TextureCache::Get(const std::string& name, Use use) {
  if (name.empty()) return 0;
  if (auto t = targets_.find(name); t != targets_.end()) return t->second.color;
  const ImageLibrary::Entry* img = ImageLibrary::Find(name);
  auto it = entries_.find(name);
  // A name that failed to load is kept with texture 0, so later calls return 0 without searching
  // the disk or warning again, until the library offers an image of another version.
  if (it != entries_.end() && (!img || it->second.version == img->version)) {
    Entry& e = it->second;
    // Being a surface is sticky: one such use raises the filtering, and later uses of another kind
    // don't lower it.
    if (use == Use::Surface && !e.surface) {
      e.surface = true;
      ApplyAnisotropy(e);
    }
    return e.texture;
  }
  Entry& e = entries_[name];
  e.surface = e.surface || use == Use::Surface;
  if (img) {
    // Passing the old texture refills it in place, so its id survives a new version of the image.
    e.texture = Upload(img->rgba.data(), img->width, img->height, e.texture, e.seeThrough);
    e.version = img->version;
  } else {
    e.texture = LoadFile(name, e.seeThrough);
  }
  ApplyAnisotropy(e);
  return e.texture;
}

bool TextureCache::SeeThrough(const std::string& name) {
  // Get runs first because the flag is only known once the picture is loaded. A render target has
  // no entry of its own and so reports false.
  if (!Get(name)) return false;
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.seeThrough;
}

}  // namespace estrada
