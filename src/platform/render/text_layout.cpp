#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace estrada {

namespace {

// Greedy: each line takes as many whole words as fit; a word that fits no line stands alone.
std::vector<std::string_view> Wrap(std::string_view text, float size, float width,
                                   const TextMeasure& measure, float& widest) {
  std::vector<std::string_view> lines;
  widest = 0;
  size_t p = 0;
  while (p <= text.size()) {
    size_t nl = text.find('\n', p);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view para = text.substr(p, nl - p);
    size_t start = 0;
    while (start < para.size() && para[start] == ' ') ++start;
    if (start >= para.size()) lines.push_back(para.substr(start, 0));
    while (start < para.size()) {
      size_t end = start, take = start;
      // Extend word by word while the line still fits.
      while (end < para.size()) {
        size_t next = para.find(' ', end + 1);
        if (next == std::string_view::npos) next = para.size();
        float w = measure(para.data() + start, para.data() + next, size);
        if (take > start && w > width) break;
        take = next;
        end = next;
      }
      lines.push_back(para.substr(start, take - start));
      widest = std::max(widest, measure(para.data() + start, para.data() + take, size));
      start = take;
      while (start < para.size() && para[start] == ' ') ++start;
    }
    if (nl == text.size()) break;
    p = nl + 1;
  }
  return lines;
}

}  // namespace

TextLayout LayOutText(std::string_view text, float size, float width, float height,
                      const TextMeasure& measure, float minSize) {
  TextLayout out;
  out.size = size;
  if (text.empty() || size <= 0) return out;
  float widest = 0;
  out.lines = Wrap(text, size, width, measure, widest);
  // Shrink until the widest line fits the width and the lines fit the height; a few steps,
  // each re-wrapping, since a smaller size may take more words on a line.
  for (int step = 0; step < 12 && out.size > minSize; ++step) {
    float tall = out.size * static_cast<float>(out.lines.size());
    if (widest <= width + 0.5f && tall <= height + 0.5f) break;
    float byWidth = widest > width ? width / widest : 1.0f;
    float byHeight = tall > height ? height / tall : 1.0f;
    out.size = std::max(minSize, std::floor(out.size * std::min({byWidth, byHeight, 0.97f})));
    out.lines = Wrap(text, out.size, width, measure, widest);
  }
  return out;
}

}  // namespace estrada
