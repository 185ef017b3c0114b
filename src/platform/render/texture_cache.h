#pragma once
// GL textures by asset name: an image registered in the ImageLibrary, or a PNG/JPEG file under the
// asset directory. A name that cannot be loaded is logged once and reads as 0 (plain colour).
#include <GL/gl.h>

#include <filesystem>
#include <map>
#include <string>

namespace estrada {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path assetDir) : asset_dir_(std::move(assetDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint Get(const std::string& name);
  size_t size() const { return entries_.size(); }

  // The file a name refers to, or empty when the name would leave the asset directory or no
  // file of that name (as given, or with .png / .jpg added) exists.
  static std::filesystem::path Resolve(const std::filesystem::path& assetDir,
                                       const std::string& name);

 private:
  struct Entry {
    GLuint texture = 0;
    unsigned version = 0;  // the ImageLibrary version uploaded; 0 for files
  };
  GLuint Upload(const unsigned char* rgba, int w, int h, GLuint reuse);
  GLuint LoadFile(const std::string& name);

  std::filesystem::path asset_dir_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace estrada
