#include "platform/world/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace estrada {
namespace {

// Signed volume by the divergence theorem: positive and equal to the solid's volume only when
// every triangle faces outward and the surface is closed.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
         c = m.positions[m.indices[i + 2]];
    v += Dot(a, Cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Each triangle's winding agrees with the normals stored at its corners.
int InwardTriangles(const Mesh& m) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (face.sqrMagnitude() < 1e-12f) continue;
    if (Dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++bad;
  }
  return bad;
}

TEST(MeshBuilder, ClosedSolidsFaceOutwardWithTheirVolume) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    const char* name;
    MeshBuilder built;
    float volume, tolerance;
  };
  std::vector<Case> cases;
  cases.push_back({"box", MeshBuilder().Box({1, 2, 3}, {2, 3, 4}), 24, 1e-3f});
  cases.push_back({"turned box", MeshBuilder().Box({0, 1, 0}, {2, 3, 4}, Color::white(),
                                                   Quat::Euler(30, 45, 10)),
                   24, 1e-3f});
  // A 64-sided prism holds a little less than the round cylinder.
  cases.push_back({"wheel", MeshBuilder().Cylinder({0, 0.5f, 0}, 0.5f, 0.3f, Color::white(),
                                                   Quat::Euler(0, 0, 90), 64),
                   kPi * 0.25f * 0.3f, 0.01f});
  cases.push_back({"cone", MeshBuilder().Cone({0, 2, 0}, 1, 0, 3, Color::white(), {}, 64),
                   kPi * 3 / 3, 0.02f});
  cases.push_back({"sphere", MeshBuilder().Sphere({0, 0, 0}, 1, Color::white(), 24, 48),
                   4 * kPi / 3, 0.05f});
  // A wedge: the side view of a cab, 2 m wide.
  cases.push_back({"cab profile",
                   MeshBuilder().Extrude({{0, 0}, {2, 0}, {2, 1}, {1.5f, 2}, {0, 2}}, 2, {5, 0, 0},
                                         Color::white(), Quat::Euler(0, 90, 0)),
                   (2 * 2 - 0.5f * 0.5f * 1) * 2, 1e-3f});
  for (const Case& c : cases) {
    auto m = c.built.Build();
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SignedVolume(*m), c.volume, c.volume * c.tolerance);
    EXPECT_EQ(InwardTriangles(*m), 0);
  }
}

TEST(MeshBuilder, KeepsColoursOnlyWhenSomePartIsPainted) {
  auto plain = MeshBuilder().Box({}, {1, 1, 1}).Build();
  EXPECT_TRUE(plain->colors.empty());

  // The white part added first must still get its colour entries once paint appears.
  auto two = MeshBuilder().Box({}, {1, 1, 1}).Box({0, 2, 0}, {1, 1, 1}, {1, 0, 0, 1}).Build();
  ASSERT_EQ(two->colors.size(), two->positions.size());
  EXPECT_EQ(two->colors.front(), Vec3::one());
  EXPECT_EQ(two->colors.back(), (Vec3{1, 0, 0}));
}

TEST(MeshBuilder, AppendPlacesAndKeepsAMirroredCopyOutward) {
  auto box = MeshBuilder().Box({0.5f, 0, 0}, {1, 1, 1}).Build();
  // Flat-shaded source (no normals) and a mirroring scale: both must stay outward and closed.
  Mesh flat = *Mesh::Box({1, 1, 1});
  flat.normals.clear();
  auto m = MeshBuilder()
               .Append(*box, {0, 3, 0}, Quat::identity(), {-1, 1, 1})
               .Append(flat, {4, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 1}, {0, 0, 1, 1})
               .Build();
  EXPECT_NEAR(SignedVolume(*m), 1 + 2, 1e-3f);
  EXPECT_EQ(InwardTriangles(*m), 0);
  Vec3 mn, mx;
  m->Bounds(mn, mx);
  EXPECT_NEAR(mn.x, -1, 1e-4f);  // the mirrored box reaches to x = -1
  EXPECT_NEAR(mx.x, 4.5f, 1e-4f);
}

}  // namespace
}  // namespace estrada
