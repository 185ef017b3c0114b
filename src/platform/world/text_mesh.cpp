#include "platform/world/text_mesh.h"

#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

namespace {

// Segments a..g of a seven-segment digit: a top, b top right, c bottom right, d bottom,
// e bottom left, f top left, g middle.
unsigned SegmentsOf(char c) {
  switch (c) {
    case '0':
      return 0b0111111;
    case '1':
      return 0b0000110;
    case '2':
      return 0b1011011;
    case '3':
      return 0b1001111;
    case '4':
      return 0b1100110;
    case '5':
      return 0b1101101;
    case '6':
      return 0b1111101;
    case '7':
      return 0b0000111;
    case '8':
      return 0b1111111;
    case '9':
      return 0b1101111;
    case '-':
      return 0b1000000;
    // The gear letters as lit boards show them: a small n and r.
    case 'N':
    case 'n':
      return 0b1010100;
    case 'R':
    case 'r':
      return 0b1010000;
    default:
      return 0;
  }
}

}  // namespace

std::shared_ptr<const Mesh> TextMesh::Build(const std::string& text, float size) {
  MeshBuilder b;
  const float h = size, w = size * 0.55f, t = size * 0.12f, depth = size * 0.04f;
  const float advance = w + size * 0.25f;
  float x0 = -advance * static_cast<float>(text.size()) / 2 + advance / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned s = SegmentsOf(text[i]);
    // Readers stand on +z looking back along -z: their right is the object's -x, so the text
    // runs toward -x and a segment on a digit's right sits at -x.
    float cx = -(x0 + advance * static_cast<float>(i));
    struct Seg {
      unsigned bit;
      float x, y, sx, sy;
    };
    const Seg segs[] = {{1u << 0, 0, h / 2, w, t},
                        {1u << 1, -w / 2, h / 4, t, h / 2},
                        {1u << 2, -w / 2, -h / 4, t, h / 2},
                        {1u << 3, 0, -h / 2, w, t},
                        {1u << 4, w / 2, -h / 4, t, h / 2},
                        {1u << 5, w / 2, h / 4, t, h / 2},
                        {1u << 6, 0, 0, w, t}};
    for (const Seg& g : segs)
      if (s & g.bit) b.Box({cx + g.x, g.y, 0}, {g.sx, g.sy, depth});
  }
  return b.Build();
}

void TextMesh::Update() {
  if (once_ && text == built_) return;
  once_ = true;
  built_ = text;
  if (auto* mr = GetComponent<MeshRenderer>()) mr->mesh = Build(text, characterSize);
}

}  // namespace estrada
