#include "platform/render/texture_cache.h"

#include <GL/glext.h>
#include <stb_image.h>

#include "platform/engine/log.h"
#include "platform/render/image_library.h"

namespace estrada {

namespace {
constexpr int kMaxSide = 4096;  // pixels
}

TextureCache::~TextureCache() {
  for (auto& [name, e] : entries_)
    if (e.texture) glDeleteTextures(1, &e.texture);
}

std::filesystem::path TextureCache::Resolve(const std::filesystem::path& assetDir,
                                            const std::string& name) {
  std::filesystem::path rel(name);
  if (name.empty() || rel.is_absolute() || rel.has_root_name()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  for (const char* ext : {"", ".png", ".jpg"}) {
    std::filesystem::path p = assetDir / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

GLuint TextureCache::Upload(const unsigned char* rgba, int w, int h, GLuint tex) {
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

GLuint TextureCache::LoadFile(const std::string& name) {
  std::filesystem::path file = Resolve(asset_dir_, name);
  if (file.empty()) {
    Log::Warning("texture '" + name + "' not found under " + asset_dir_.string());
    return 0;
  }
  int w = 0, h = 0, n = 0;
  if (!stbi_info(file.c_str(), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    Log::Warning("texture '" + file.string() + "' is not a readable image up to 4096 pixels");
    return 0;
  }
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Warning("texture '" + file.string() + "' could not be decoded");
    return 0;
  }
  GLuint tex = Upload(px, w, h, 0);
  stbi_image_free(px);
  return tex;
}

GLuint TextureCache::Get(const std::string& name) {
  if (name.empty()) return 0;
  const ImageLibrary::Entry* img = ImageLibrary::Find(name);
  auto it = entries_.find(name);
  if (it != entries_.end() && (!img || it->second.version == img->version))
    return it->second.texture;
  Entry& e = entries_[name];
  if (img) {
    e.texture = Upload(img->rgba.data(), img->width, img->height, e.texture);
    e.version = img->version;
  } else {
    e.texture = LoadFile(name);
  }
  return e.texture;
}

}  // namespace estrada
