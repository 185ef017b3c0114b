#pragma once
// The look of the catalogue vehicles: meshes for each drawn part, worked out from a model's size
// and kind, and the driver figure. The vehicle templates put these meshes on the objects the
// registry names; nothing here touches colliders or masses.
//
// Unless said otherwise a mesh is in the vehicle root's space (x right, y up, z forward,
// metres); Localize() moves it into the space of the object that carries it. Fixed colours are
// per-vertex colours (their renderer stays white); the painted meshes are plain white so that
// their renderer's colour is the paint.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/cargas.h"

namespace estrada {

// Where a model's parts sit, from its catalogue entry and the physics built for it.
struct VehicleLayout {
  enum class Body { RigidTruck, Tractor, Van, Bus } body = Body::RigidTruck;
  bool doubleDeck = false;   // OnibusDD
  bool fairing = false;      // ScaniaS730Carenagem: the deflector is a full roof fairing
  bool noDeflector = false;  // Scania111SemDefletor: a low, plain roof
  float width = 2.5f, height = 3.2f, length = 8;   // metres, the catalogue size
  float frontAxleZ = 0;                            // metres
  std::vector<float> rearAxleZ;                    // metres, front to back
  float wheelRadius = 0.52f, wheelCenterY = 0.7f;  // metres, at rest
  float wheelX = 1;                                // metres, wheel centre from the middle
  // The driver's compartment: cab of a truck, front of a van or bus.
  float cabZ = 0, cabFront = 1, cabRear = -1;  // metres
  float cabBottom = 1.25f, roof = 3;           // metres
  float sill = 2;                              // metres, lower edge of the windscreen
  float screenFootZ = 1;                       // metres, where the windscreen's foot is along z
  Vec3 cabOrigin;                              // where the "Cabine" object sits
  float fifthWheelZ = 0;                       // metres, tractors
};

VehicleLayout LayoutOf(const VehicleModel& model, const VehicleTemplate& physics);
// The layout of a catalogue model with the physics its template is built with.
VehicleLayout CatalogueLayout(const VehicleModel& model);

// A part's meshes by material: `paint` for the registry's paint renderer (or a colour that
// follows it), `glass` for the window renderer, `trim` in fixed per-vertex colours. Any of them
// may be null when the part has none.
struct PartMeshes {
  std::shared_ptr<const Mesh> paint, glass, trim;
};

// The windscreen (the lower one of a double-decker): the middles of its lower and upper edges
// and its width, root space. The bodies' glass and the rain on it are drawn there.
struct Windscreen {
  Vec3 bottom, top;
  float width = 0;
};
Windscreen WindscreenOf(const VehicleLayout& layout);

// `mesh` moved so that `origin` (root space) becomes its zero.
std::shared_ptr<const Mesh> Localize(const std::shared_ptr<const Mesh>& mesh, Vec3 origin);

// The shell and its details: painted cab (or whole body of a van or bus), its fixed windows,
// and the bumpers, grille, steps, mudguards, tanks and exhaust.
PartMeshes BodyMeshes(const VehicleLayout& layout);
// Frame rails and cross-members from the cab back to `rearEnd` (z, metres); the fifth-wheel
// plate on tractors.
std::shared_ptr<const Mesh> ChassisMesh(const VehicleLayout& layout, float rearEnd);

// A cab or front door, `side` -1 left, +1 right: the hinge in root space and the panel and its
// window in the door's own space (origin at the hinge, the door reaching back along -z), so a
// turn about y swings it on its front edge. `openWindow` is the window wound down.
Vec3 DoorHinge(const VehicleLayout& layout, float side);
PartMeshes DoorMeshes(const VehicleLayout& layout, float side);
std::shared_ptr<const Mesh> OpenDoorWindowMesh(const VehicleLayout& layout, float side);

// A mirror on its arm beside the cab (`trim`) and its glass face looking back (`glass`).
PartMeshes MirrorMeshes(const VehicleLayout& layout, float side);
Vec3 MirrorGlassCenter(const VehicleLayout& layout, float side);

// Lamp glass: a shape of `size` (metres) centred on the lamp's object.
std::shared_ptr<const Mesh> LampMesh(Vec3 size);

// The workshop accessories by name ("Defletor", "AntenaPX", "Lameiro", "SomAutomotivo",
// "Foguinho", "Letreiro"): where the object sits (root space) and its mesh around that point.
struct PlacedMesh {
  Vec3 at;
  std::shared_ptr<const Mesh> mesh;
};
PlacedMesh AccessoryMesh(const VehicleLayout& layout, std::string_view name);

// A rigid truck's cargo body.
std::shared_ptr<const Mesh> RigidBodyMesh(const VehicleLayout& layout, Corpo corpo);
// A semi-trailer in its own root space (kingpin at (0, 1.25, 0), deck reaching back along -z),
// in `main` colour.
std::shared_ptr<const Mesh> TrailerMesh(Carreta carreta, Color main);

// The steering wheel of `radius` metres, centred on its object in its xy plane, the driver on
// its -z side; the top of its rim is marked.
std::shared_ptr<const Mesh> SteeringWheelMesh(float radius = 0.21f);

// A driver figure below `parent`: an object "Person" with "Torso" (and head; its shirt
// "Torso/Camisa" apart, for a picture), "ArmL"/"ArmR"
// pivoting at the shoulders, "LegL"/"LegR" at the hips with "ShinL"/"ShinR" at the knees. The
// figure's origin is under its feet when standing; seated, the legs and arms are posed for the
// driving seat (hips at 0.95 m above the origin). A standing figure walks with a WalkAnimator.
// `palette` dresses another figure (a bus passenger) in other colours; the default is the driver.
struct FigurePalette {
  Color skin{0.85f, 0.62f, 0.46f, 1};
  Color shirt{0.15f, 0.3f, 0.6f, 1};
  Color trousers{0.16f, 0.17f, 0.22f, 1};
  Color shoe{0.1f, 0.07f, 0.05f, 1};
  Color hair{0.12f, 0.08f, 0.05f, 1};
};
GameObject* BuildDriverFigure(Engine& engine, Transform* parent, bool seated,
                              const FigurePalette& palette = {});
// Where the seated driver's "Person" origin goes in the cab's space.
Vec3 SeatedDriverAt(const VehicleLayout& layout);

// Parts painted like the body that are not the registry's paint renderer (doors, deflector):
// they copy its colour every frame, so the paint shop and the network paint them all.
class PaintFollower : public Component {
 public:
  Ref<MeshRenderer> source;
  std::vector<Ref<MeshRenderer>> targets;
  void LateUpdate() override;
  bool presentsOnly() const override { return true; }
};

}  // namespace estrada
