#pragma once
// How a text fills its box: broken into lines only at spaces and explicit newlines, never inside
// a word. A word wider than the box, or more lines than the box is tall, shrinks the whole text
// instead, so "CONCESSIONÁRIA" on a narrow button is drawn smaller and whole. The measure is
// handed in, so the layout is the same for the window's font and for a test's.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace estrada {

struct TextLayout {
  float size = 0;                       // the font size the text is drawn at
  std::vector<std::string_view> lines;  // views into the laid-out text
};

// Width of [begin, end) of a text at a font size, in the same units as the box.
using TextMeasure = std::function<float(const char* begin, const char* end, float size)>;

// Lays `text` out in a box of `width` x `height` at `size` or, when it does not fit, at the
// largest smaller size that does (down to `minSize`, below which words may overrun the box but
// are still never split). Line height equals the font size.
TextLayout LayOutText(std::string_view text, float size, float width, float height,
                      const TextMeasure& measure, float minSize = 8);

}  // namespace estrada
