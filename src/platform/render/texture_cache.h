#pragma once
// GL textures by asset name: an image registered in the ImageLibrary, a PNG/JPEG file under the
// asset directory, or a render target a camera draws into (a mirror). A name that cannot be
// loaded is logged once and reads as 0 (plain colour).
//
// Render targets keep the image convention of the other textures: their first row is the top of
// the picture, so meshes and HUD images show them the right way up without knowing.
#include <GL/gl.h>

#include <filesystem>
#include <map>
#include <string>

namespace estrada {

class TextureCache {
 public:
  // Needs a current GL context: it asks which anisotropic filtering the GPU offers.
  explicit TextureCache(std::filesystem::path assetDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // How a texture is shown: on a surface of the 3D scene, which may be seen at a slant, or as a
  // HUD picture facing the screen, which anisotropic filtering would not sharpen (and under a
  // software rasteriser it costs several plain lookups a pixel).
  enum class Use { Surface, Sprite };
  GLuint Get(const std::string& name, Use use = Use::Surface);
  // Whether the named picture has see-through pixels (a round pin's corners), so whatever
  // shows it must be drawn blended. Loads it like Get; render targets are opaque.
  bool SeeThrough(const std::string& name);
  size_t size() const { return entries_.size(); }

  // A colour texture with a depth buffer to draw into, made (or resized) on first use and kept
  // under its name; Get(name) returns its colour texture from then on.
  struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;  // pixels
  };
  const Target& RenderTarget(const std::string& name, int width, int height);
  const Target* FindTarget(const std::string& name) const;

  // Anisotropic filtering of the mipmapped textures (files and library images) that have been
  // asked for as surfaces: 1 = off. Raised to what the GPU offers at most; every such cached
  // texture takes the new level at once.
  void SetAnisotropy(float level);
  float anisotropy() const { return anisotropy_; }
  float maxAnisotropy() const { return max_anisotropy_; }  // 1 without the extension

  // The file a name refers to, or empty when the name would leave the asset directory or no
  // file of that name (as given, or with .png / .jpg added) exists.
  static std::filesystem::path Resolve(const std::filesystem::path& assetDir,
                                       const std::string& name);

 private:
  struct Entry {
    GLuint texture = 0;
    unsigned version = 0;  // the ImageLibrary version uploaded; 0 for files
    bool seeThrough = false;
    bool surface = false;  // asked for as a surface at least once: filtered anisotropically
  };
  // Uploads the pixels and tells whether any of them is see-through.
  GLuint Upload(const unsigned char* rgba, int w, int h, GLuint reuse, bool& seeThrough);
  GLuint LoadFile(const std::string& name, bool& seeThrough);
  void ApplyAnisotropy(const Entry& e) const;

  std::filesystem::path asset_dir_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, Target, std::less<>> targets_;
  float anisotropy_ = 1, max_anisotropy_ = 1;
};

}  // namespace estrada
