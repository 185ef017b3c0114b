#pragma once
// Composes one mesh out of simple solids (boxes, cylinders and cones, spheres, extruded
// profiles), each placed by a local pose and painted with a colour of its own. Vehicles,
// buildings and scenery are modelled with it: one mesh per material keeps a paint colour
// settable on its renderer, and a whole building in one mesh is one draw.
//
//   auto cab = MeshBuilder()
//                  .Box({0, 1.5f, 0}, {2.4f, 1.8f, 2.2f})
//                  .Cylinder({0, 0.5f, 0}, 0.5f, 0.3f, {0.1f, 0.1f, 0.1f, 1}, Quat::Euler(0, 0, 90))
//                  .Build();
//
// Every face winds so that the cross product of its edges points out of the solid, as the
// renderer and the physics expect.
#include <memory>
#include <vector>

#include "platform/engine/mesh.h"
#include "platform/ui/widgets.h"

namespace estrada {

class MeshBuilder {
 public:
  // A box of `size` centred on `center`, turned by `rotation` about its centre.
  MeshBuilder& Box(Vec3 center, Vec3 size, Color color = Color::white(),
                   Quat rotation = Quat::identity());
  // A cylinder along the local y axis (upright) through `center`; turn it to lay it down
  // (Quat::Euler(0, 0, 90) puts it along x, as a wheel on its axle). Caps closed unless asked.
  MeshBuilder& Cylinder(Vec3 center, float radius, float length, Color color = Color::white(),
                        Quat rotation = Quat::identity(), int segments = 16, bool caps = true);
  // A truncated cone along local y: `bottomRadius` at -length/2, `topRadius` at +length/2
  // (a top radius of 0 makes a cone).
  MeshBuilder& Cone(Vec3 center, float bottomRadius, float topRadius, float length,
                    Color color = Color::white(), Quat rotation = Quat::identity(),
                    int segments = 16, bool caps = true);
  MeshBuilder& Sphere(Vec3 center, float radius, Color color = Color::white(), int rings = 6,
                      int segments = 10);
  // A convex polygon in the local xy plane (any winding) pushed `depth` along local z, centred
  // on z = 0, then turned and moved: the side view of a cab or the cross-section of a hull.
  MeshBuilder& Extrude(const std::vector<Vec2>& profile, float depth, Vec3 center,
                       Color color = Color::white(), Quat rotation = Quat::identity());
  // One flat convex polygon seen from the side `outward` points to (a road marking, a sign).
  MeshBuilder& Polygon(const std::vector<Vec3>& corners, Vec3 outward,
                       Color color = Color::white());
  // Another mesh's triangles, scaled, turned and moved, in one colour (times its own colours).
  MeshBuilder& Append(const Mesh& mesh, Vec3 at = {}, Quat rotation = Quat::identity(),
                      Vec3 scale = Vec3::one(), Color color = Color::white());

  bool empty() const { return mesh_.indices.empty(); }
  size_t vertexCount() const { return mesh_.positions.size(); }
  size_t triangleCount() const { return mesh_.indices.size() / 3; }
  // The mesh so far; colours are kept only when some part is not white.
  std::shared_ptr<const Mesh> Build() const;

 private:
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv, Color c);
  // A convex polygon as a fan, wound to face `outward`, flat-shaded.
  void Face(const std::vector<Vec3>& corners, Vec3 outward, Color c);
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);

  Mesh mesh_;
  bool coloured_ = false;
};

}  // namespace estrada
