#pragma once
// Images held in memory under a key (a downloaded skin, a picture from the gallery), which
// MeshRenderer::texture and Image::sprite may name instead of a file. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace estrada {

class ImageLibrary {
 public:
  struct Entry {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
    unsigned version = 0;       // bumped on each registration, so textures are re-uploaded
  };

  // False (and logged) when the pixel count does not match the size or the size is out of range.
  static bool Register(const std::string& key, int width, int height, std::vector<uint8_t> rgba);
  static void Remove(const std::string& key);
  static const Entry* Find(const std::string& key);
};

}  // namespace estrada
