// A route line is drawn: its points become a flat ribbon on the line's layer, a little above the
// road, kept in step with the points and hidden with the line.
#include "platform/world/line_renderer.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {
namespace {

TEST(LineRenderer, ItsPointsAreDrawnAsARibbonOnItsLayer) {
  Engine e;
  GameObject* go = e.CreateObject("LineRenderer");
  go->layer = 17;
  // As the route drawer makes it: turned to lie flat for a camera looking down.
  go->transform().SetRotation(Quat::Euler(90, 0, 0));
  auto* line = go->AddComponent<LineRenderer>();
  line->width = 6;
  line->SetPositions({{0, 0, 0}, {100, 0, 0}, {100, 0, 50}});
  e.Frame();
  ASSERT_NE(line->ribbon(), nullptr);
  EXPECT_EQ(line->ribbon()->layer, 17);
  auto* mr = line->ribbon()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(mr->enabled());
  EXPECT_FALSE(mr->castShadows);
  ASSERT_EQ(mr->mesh->triangleCount(), 4u);  // two segments, a quad each
  // The mesh is in world space, whatever the line's object is turned by.
  Vec3 lo, hi;
  mr->mesh->Bounds(lo, hi);
  Vec3 wlo = line->ribbon()->transform().TransformPoint(lo);
  EXPECT_NEAR(wlo.x, -3, 1e-3);
  EXPECT_NEAR(hi.x, 103, 1e-3);
  EXPECT_NEAR(lo.z, -3, 1e-3);
  EXPECT_NEAR(hi.z, 53, 1e-3);
  EXPECT_NEAR(lo.y, LineRenderer::kLift, 1e-3);
  for (size_t i = 0; i < mr->mesh->positions.size(); ++i)
    EXPECT_NEAR((line->ribbon()->transform().TransformPoint(mr->mesh->positions[i]) - mr->mesh->positions[i]).magnitude(), 0, 1e-3);

  // New points, a new ribbon; the same points leave it as it was.
  std::shared_ptr<const Mesh> before = mr->mesh;
  e.Frame();
  EXPECT_EQ(mr->mesh, before);
  line->SetPositions({{0, 0, 0}, {0, 0, 20}});
  e.Frame();
  EXPECT_NE(mr->mesh, before);
  EXPECT_EQ(mr->mesh->triangleCount(), 2u);

  // Hidden with the line, back with it; fewer than two points draw nothing.
  line->SetEnabled(false);
  EXPECT_FALSE(mr->enabled());
  line->SetEnabled(true);
  EXPECT_TRUE(mr->enabled());
  line->SetPositions({{5, 0, 5}});
  e.Frame();
  EXPECT_FALSE(mr->enabled());
}

}  // namespace
}  // namespace estrada
