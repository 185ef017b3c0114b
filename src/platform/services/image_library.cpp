/*
 * Keeps pictures in one process-wide map: a registration checks and stores the pixels, and a
 * lookup returns a pointer into the map, which holds until that key is removed.
 */
#include "platform/services/image_library.h"

#include <map>

#include "platform/engine/log.h"

namespace estrada {

namespace {
std::map<std::string, ImageLibrary::Entry>& Images() {
  static std::map<std::string, ImageLibrary::Entry> images;
  return images;
}
// Shared by all keys, so a key removed and registered again gets a new number.
unsigned next_version = 1;
constexpr int kMaxSide = 4096;  // pixels
}  // namespace

bool ImageLibrary::Register(const std::string& key, int w, int h, std::vector<uint8_t> rgba) {
  // The side limits come first; a 2x2 picture must then bring exactly 16 bytes.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    Log::Error("image '" + key + "' rejected: " + std::to_string(w) + "x" + std::to_string(h) +
               " with " + std::to_string(rgba.size()) + " bytes");
    return false;
  }
  Entry& e = Images()[key];
  e.width = w;
  e.height = h;
  e.rgba = std::move(rgba);
  e.version = next_version++;
  return true;
}

void ImageLibrary::Remove(const std::string& key) {
  Images().erase(key);
}

const ImageLibrary::Entry* ImageLibrary::Find(const std::string& key) {
  auto it = Images().find(key);
  return it == Images().end() ? nullptr : &it->second;
}

}  // namespace estrada
