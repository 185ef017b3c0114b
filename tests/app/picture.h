#pragma once
// A screenshot read back for the window tests: its pixels by canvas point, and a rough count of
// its colours.
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace estrada::testing {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::filesystem::path& p) {
    int n = 0;
    unsigned char* data = stbi_load(p.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
  }
  // A point given in the 1280x720 canvas (origin bottom-left), as the game lays out its HUD.
  const unsigned char* AtCanvas(float x, float y) const {
    int px = static_cast<int>(x * w / 1280.0f), py = static_cast<int>((720 - y) * h / 720.0f);
    px = std::clamp(px, 0, w - 1);
    py = std::clamp(py, 0, h - 1);
    return &rgb[(static_cast<size_t>(py) * w + px) * 3];
  }
  // Mean brightness (0..255, the three channels averaged) over a canvas rectangle, sampled
  // every 4 canvas points.
  double Mean(float x0, float y0, float x1, float y1) const {
    double sum = 0;
    int n = 0;
    for (float x = x0; x <= x1; x += 4)
      for (float y = y0; y <= y1; y += 4, ++n) {
        const unsigned char* p = AtCanvas(x, y);
        sum += (p[0] + p[1] + p[2]) / 3.0;
      }
    return n ? sum / n : 0;
  }
  // Distinct colours in a coarse grid: a blank or one-colour frame has one or two.
  size_t Variety() const {
    std::vector<int> seen;
    for (int y = 0; y < h; y += 16)
      for (int x = 0; x < w; x += 16) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        int key = (p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32;
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
      }
    return seen.size();
  }
};

// The game's button blue, (0.12, 0.35, 0.65), allowing for blending over what lies beneath.
inline bool IsButtonBlue(const unsigned char* p) {
  return std::abs(p[0] - 31) < 20 && std::abs(p[1] - 89) < 25 && std::abs(p[2] - 166) < 30;
}

}  // namespace estrada::testing
