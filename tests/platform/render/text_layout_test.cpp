// Texts break into lines only between words; a word too wide for its box shrinks the text.
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace estrada {
namespace {

// A font whose every character (not byte: "Ã" is one) is 0.6 of the size wide.
float Mono(const char* b, const char* e, float size) {
  int chars = 0;
  for (const char* p = b; p < e; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++chars;
  return 0.6f * size * static_cast<float>(chars);
}

std::vector<std::string> Lines(const TextLayout& l) {
  return {l.lines.begin(), l.lines.end()};
}

TEST(TextLayout, BreaksOnlyBetweenWordsAndShrinksAWordThatDoesNotFit) {
  struct Case {
    const char* text;
    float size, w, h;
    std::vector<std::string> lines;
    float atMost, atLeast;  // the size it is drawn at
  };
  const Case cases[] = {
      // Fits: one line at its own size.
      {"SAIR", 20, 100, 40, {"SAIR"}, 20, 20},
      // Two lines at the space, not "FREIO DE M" / "ÃO".
      {"FREIO DE MÃO", 20, 110, 60, {"FREIO DE", "MÃO"}, 20, 20},
      {"ABRIR PORTA E", 20, 100, 60, {"ABRIR", "PORTA E"}, 20, 20},
      // 14 characters at 22 need 185: the place's name shrinks to fit 150, whole.
      {"Concessionária", 22, 150, 40, {"Concessionária"}, 150 / (0.6f * 14), 14},
      // Too many lines for the box: smaller, until they fit its height.
      {"RECEBER R$ 5.200 (ANÚNCIO)", 22, 240, 40, {"RECEBER R$ 5.200", "(ANÚNCIO)"}, 20, 14},
      // An explicit newline still breaks.
      {"SALGADO\nR$ 10", 16, 300, 60, {"SALGADO", "R$ 10"}, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout l = LayOutText(c.text, c.size, c.w, c.h, Mono);
    EXPECT_EQ(Lines(l), c.lines);
    EXPECT_LE(l.size, c.atMost);
    EXPECT_GE(l.size, c.atLeast);
    // Whatever the size, every line fits the box and no word was cut.
    for (std::string_view line : l.lines) EXPECT_LE(Mono(line.data(), line.data() + line.size(), l.size), c.w + 0.5f);
    EXPECT_LE(l.size * static_cast<float>(l.lines.size()), c.h + 0.5f);
  }
}

TEST(TextLayout, BelowTheSmallestSizeAWordOverrunsButIsNeverSplit) {
  TextLayout l = LayOutText("Concessionária", 20, 20, 40, Mono, 8);
  EXPECT_EQ(l.size, 8);
  EXPECT_EQ(Lines(l), std::vector<std::string>{"Concessionária"});
  EXPECT_TRUE(LayOutText("", 20, 100, 40, Mono).lines.empty());
}

}  // namespace
}  // namespace estrada
