/*
 * Generates the geometry of the vehicles, their trailers, cargo, accessories and driver from
 * simple solids. LayoutOf comes first: it turns a catalogue model and its physics wheels into a
 * set of measurements, which the vehicle's mesh functions read so that separately built parts
 * meet. Body parts are in root space, with z forward, y up and the left side at negative x. Doors
 * are built around their hinge, accessories around a place returned with them, and the figure's
 * limbs around their joints. Paint, glass and trim are gathered in separate builders and become
 * separate meshes.
 */
#include "scenes/authoring/vehicle_models.h"

#include <algorithm>
#include <cmath>

#include "platform/world/mesh_builder.h"
#include "platform/world/walk_animator.h"

namespace estrada {

namespace {

// Fixed colours of the trim (linear RGB).
constexpr Color kTyre{0.05f, 0.05f, 0.05f, 1};
constexpr Color kDark{0.1f, 0.1f, 0.11f, 1};
constexpr Color kTrim{0.22f, 0.22f, 0.24f, 1};
constexpr Color kSteel{0.45f, 0.46f, 0.48f, 1};
constexpr Color kChrome{0.82f, 0.83f, 0.86f, 1};
constexpr Color kWood{0.5f, 0.34f, 0.18f, 1};
constexpr Color kRubber{0.04f, 0.04f, 0.04f, 1};
constexpr Color kSkin{0.85f, 0.62f, 0.46f, 1};
constexpr Color kShirt{0.15f, 0.3f, 0.6f, 1};
constexpr Color kTrousers{0.16f, 0.17f, 0.22f, 1};
constexpr Color kShoe{0.1f, 0.07f, 0.05f, 1};
constexpr Color kHair{0.12f, 0.08f, 0.05f, 1};

// Scales the colour's brightness and leaves its alpha alone; a k below 1 darkens.
Color Shade(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// A box between two corners.
void Block(MeshBuilder& b, Vec3 lo, Vec3 hi, Color c = Color::white()) {
  // The absolute values let the corners come in either order. Callers that mirror a part by
  // multiplying x by -1 swap the two x values, and the size still comes out positive.
  Vec3 size{std::abs(hi.x - lo.x), std::abs(hi.y - lo.y), std::abs(hi.z - lo.z)};
  b.Box((lo + hi) * 0.5f, size, c);
}

// A side profile in (z, y), pushed across the vehicle: `width` metres centred on `x`.
void Side(MeshBuilder& b, const std::vector<Vec2>& zy, float x, float width,
          Color c = Color::white()) {
  // The profile's first coordinate is z. The turn of -90 degrees about y lays it along the vehicle
  // and points the extrusion across it.
  b.Extrude(zy, width, {x, 0, 0}, c, Quat::Euler(0, -90, 0));
}

// A thin slab on the line p0 -> p1 of a side profile, `t` thick on its outer side (left of
// the direction p0 -> p1 seen with z to the right and y up).
void Slab(MeshBuilder& b, Vec2 p0, Vec2 p1, float t, float x, float width,
          Color c = Color::white()) {
  // The offset is (dy, -dz) scaled to t, so a line drawn straight up, from (0, 0) to (0, 1),
  // thickens towards +z. Windscreens are therefore passed foot first, which puts the glass in
  // front of the paint. The two points must differ, since their distance is a divisor.
  float dz = p1.x - p0.x, dy = p1.y - p0.y, len = std::sqrt(dz * dz + dy * dy);
  Vec2 n{dy / len * t, -dz / len * t};
  Side(b, {p0, p1, {p1.x + n.x, p1.y + n.y}, {p0.x + n.x, p0.y + n.y}}, x, width, c);
}

// A wheel arch: a half ring over the axle at `axleZ`, seen from the side.
void Arch(MeshBuilder& b, float x, float width, float axleZ, float cy, float radius,
          Color c = kDark) {
  // Angle 0 points forward and 90 straight up. The five flat pieces share the 156 degrees from 12
  // to 168, or 31.2 each, so the first runs from 12 to 43.2. The ring's ends stop a little above
  // the axle's height.
  constexpr int kSegments = 5;
  constexpr float kFrom = 12, kTo = 168, kDeg = 0.01745329f;
  float outer = radius + 0.06f;
  for (int i = 0; i < kSegments; ++i) {
    float a0 = (kFrom + (kTo - kFrom) * i / kSegments) * kDeg;
    float a1 = (kFrom + (kTo - kFrom) * (i + 1) / kSegments) * kDeg;
    auto at = [&](float a, float r) { return Vec2{axleZ + std::cos(a) * r, cy + std::sin(a) * r}; };
    Side(b, {at(a0, radius), at(a1, radius), at(a1, outer), at(a0, outer)}, x, width, c);
  }
}

// A cylinder along z between z0 and z1.
void AlongZ(MeshBuilder& b, float x, float y, float z0, float z1, float r, Color c,
            int segments = 16) {
  // The cylinder stands along y by default; the quarter turn about x lays it along z. The ends may
  // be given in either order.
  b.Cylinder({x, y, (z0 + z1) / 2}, r, std::abs(z1 - z0), c, Quat::Euler(90, 0, 0), segments);
}

// True for the bodies with a separate frame. ChassisMesh and RigidBodyMesh return null for the
// others, whose floor belongs to the body mesh.
bool Trucklike(const VehicleLayout& l) {
  return l.body == VehicleLayout::Body::RigidTruck || l.body == VehicleLayout::Body::Tractor;
}

// A builder that received nothing gives null instead of an empty mesh, so a part the vehicle lacks
// can be told apart.
std::shared_ptr<const Mesh> Done(const MeshBuilder& b) {
  return b.empty() ? nullptr : b.Build();
}

// Door sizes: hinge z, length, bottom, window belt, top (root space).
struct DoorShape {
  // The hinge is at the door's front edge and the door runs back from it by its length.
  float hingeZ, length, bottom, belt, top;
  float slant = 0;  // metres the window's front edge leans back at the top, along the pillar
};

// The one source of door sizes: the hinge point, the door's meshes, its lowered window and the
// truck's quarter windows all start from it. The side matters for a bus alone, where a positive
// one is the passenger door.
DoorShape DoorOf(const VehicleLayout& l, float side) {
  using B = VehicleLayout::Body;
  switch (l.body) {
    case B::Van: {
      // The front pillar runs up the windscreen's slope (0.9 m back from the belt to the roof).
      float top = l.roof - 0.1f;
      // The slant is the windscreen's lean at the height of the door's top, less the 0.02 m by
      // which the hinge stands behind the screen's foot. With a roof at 2.45 and a sill at 1.25
      // the top is 2.35, so the slant is 0.9 * 1.1 / 1.2 - 0.02 = 0.805. The 0.9 repeats
      // kVanScreen and has to change with it.
      return {l.cabFront - 0.62f,
              1.0f,
              l.wheelCenterY + l.wheelRadius + 0.06f,
              1.3f,
              top,
              0.9f * (top - l.sill) / (l.roof - l.sill) - 0.02f};
    }
    case B::Bus:
      if (side > 0)  // the passenger door behind the front wheels: glass nearly to the floor
        return {l.frontAxleZ - l.wheelRadius - 0.15f, 1.1f, 0.45f, 1.0f, l.sill + 1.25f};
      // The driver's door: its belt of 1.75 is also the foot of a single-deck bus's window band,
      // so the two lines run on from each other.
      return {l.cabFront - 0.3f, 0.75f, l.wheelCenterY + l.wheelRadius + 0.1f, 1.75f,
              l.sill + 1.25f};
    default: {
      // A truck's cab is 2.2 m long, so the limit from the cab gives 1.7 and the door keeps its
      // 1.1 m.
      float length = std::min(1.1f, l.cabFront - l.cabRear - 0.5f), top = l.roof - 0.22f;
      // The windscreen's lean at the door's top, less the hinge's 0.28 m setback. With 1 m between
      // sill and roof this is 0.3 * 0.78 - 0.28 = -0.046, which the clamp below turns into an
      // upright front post. The 0.3 repeats kTruckScreenSlope.
      float pillar = 0.3f * (top - l.sill) / (l.roof - l.sill) - 0.28f;  // behind the hinge
      return {l.cabFront - 0.28f, length, l.cabBottom + 0.05f,
              l.sill + 0.05f,     top,    std::max(0.0f, pillar)};
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------- layout

VehicleLayout LayoutOf(const VehicleModel& m, const VehicleTemplate& physics) {
  using B = VehicleLayout::Body;
  // Heights and lengths come from the model's size, and wheel places from the physics template, so
  // the drawn arches and guards sit where the simulated wheels are. Without wheels in the template
  // the layout's own wheel defaults stay.
  VehicleLayout l;
  auto has = [&](const char* f) {
    return std::find(m.flags.begin(), m.flags.end(), f) != m.flags.end();
  };
  // A kind that matches none of the three names is laid out as a bus.
  l.body = m.kind == "CaminhaoCarreta" ? B::Tractor
           : m.kind == "CaminhaoTruck" ? B::RigidTruck
           : m.kind == "Van"           ? B::Van
                                       : B::Bus;
  l.doubleDeck = m.kind == "OnibusDD";
  l.fairing = has("ScaniaS730Carenagem");
  l.noDeflector = has("Scania111SemDefletor");
  l.width = m.size.x;
  l.height = m.size.y;
  l.length = m.size.z;
  float h = l.height, len = l.length;
  if (!physics.wheels.empty()) {
    // The first wheel in the list stands for the front axle, so the template has to begin with a
    // front wheel. Its radius and its distance from the middle serve for the other axles too.
    const WheelTemplate& f = physics.wheels.front();
    l.wheelRadius = f.radius;
    // The wheel is drawn half the suspension's travel below its mounting point: mounted at 0.6
    // with 0.2 of travel, its centre is at 0.5.
    l.wheelCenterY = f.position.y - f.suspensionDistance / 2;
    l.wheelX = std::abs(f.position.x);
    l.frontAxleZ = f.position.z;
    // Gathers the distinct axle positions of the wheels that do not steer. The comparison is
    // exact, so both wheels of an axle need the same z: wheels at -2, -2, -3.3 and -3.3 give two
    // axles.
    for (const WheelTemplate& wt : physics.wheels)
      if (!wt.steer &&
          std::find(l.rearAxleZ.begin(), l.rearAxleZ.end(), wt.position.z) == l.rearAxleZ.end())
        l.rearAxleZ.push_back(wt.position.z);
    // Sorted from front to back. Later code relies on it: front() is the rear axle nearest the cab
    // and back() the last one on the vehicle.
    std::sort(l.rearAxleZ.begin(), l.rearAxleZ.end(), std::greater<float>());
  }
  // Keeps front() and back() valid for a template with no fixed wheels.
  if (l.rearAxleZ.empty()) l.rearAxleZ.push_back(-len / 4);
  bool bus = l.body == B::Bus;
  l.cabZ = l.body == B::Tractor ? len / 2 - 1.2f : bus ? len / 2 - 1 : len / 2 - 1.1f;
  // The cab's reference point, 1.9 m up on a vehicle 3 m tall. SeatedDriverAt gives its result
  // relative to it.
  l.cabOrigin = {0, 0.9f + (h - 1) / 2, l.cabZ};
  l.fifthWheelZ = physics.fifthWheel.z;
  // The top of the tyre. The cab's or body's bottom edge is set a few centimetres over it, so the
  // wheels clear the main body whatever their radius.
  float wheelTop = l.wheelCenterY + l.wheelRadius;
  switch (l.body) {
    case B::RigidTruck:
    case B::Tractor:
      l.cabFront = l.cabZ + 1.1f;
      l.cabRear = l.cabZ - 1.1f;
      l.cabBottom = wheelTop + 0.04f;
      // The roof stays below the model's full height to leave room for what stands on it: 0.45 m
      // on a tractor, 0.35 on a rigid truck, 0.08 without the deflector. The "Defletor" accessory
      // fills this gap.
      l.roof = l.noDeflector ? h - 0.08f : l.body == B::Tractor ? h - 0.45f : h - 0.35f;
      // The window line lies 48 per cent of the way up the cab: with the bottom at 1.1 and the
      // roof at 3.1 it is at 2.06.
      l.sill = l.cabBottom + 0.48f * (l.roof - l.cabBottom);
      break;
    case B::Van:
      l.cabFront = len / 2;
      l.cabRear = -len / 2;
      l.cabBottom = wheelTop + 0.04f;
      l.roof = h - 0.05f;
      l.sill = 1.25f;
      break;
    case B::Bus:
      l.cabFront = len / 2;
      l.cabRear = -len / 2;
      l.cabBottom = wheelTop + 0.06f;
      l.roof = h - 0.25f;  // the air-conditioning unit sits above
      l.sill = 1.15f;
      break;
  }
  // A van's windscreen stands behind its short bonnet; the others' rise from the cab's front.
  l.screenFootZ = l.body == B::Van ? l.cabFront - 0.6f : l.cabFront;
  return l;
}

namespace {
// The cab's profile and its glass both use this lean. DoorOf has the same 0.3 written out for the
// door's front post.
constexpr float kTruckScreenSlope = 0.3f;            // metres the truck's windscreen leans back
// The body's upper profile and the glass use this. DoorOf repeats the 0.9 for the slant of the
// van's doors.
constexpr float kVanScreen = 0.9f;  // metres along z: a van's windscreen
// The top of a double-decker's lower window band and its windscreen.
float LowerDeckTop(const VehicleLayout& l) {
  // A quarter of a metre below the middle between sill and roof: a sill of 1.15 and a roof of 3.85
  // give 2.25. BusBody and WindscreenOf share it so that the side windows and the lower windscreen
  // end at one height.
  return 0.5f * (l.sill + l.roof) + 0.1f - 0.35f;
}
}  // namespace

// Gives the middle of the glass's bottom and top edges, in root space, and its width. The bodies
// draw their windscreens from this result, so something placed by it lies on the drawn glass.
Windscreen WindscreenOf(const VehicleLayout& l) {
  float w = l.width, zf = l.cabFront, yt = l.roof;
  switch (l.body) {
    case VehicleLayout::Body::RigidTruck:
    case VehicleLayout::Body::Tractor:
      return {{0, l.sill + 0.06f, zf}, {0, yt - 0.1f, zf - kTruckScreenSlope * 0.92f}, w - 0.3f};
    case VehicleLayout::Body::Van:
      return {{0, l.sill + 0.05f, l.screenFootZ},
              {0, yt - 0.08f, l.screenFootZ - kVanScreen + 0.06f},
              w - 0.25f};
    case VehicleLayout::Body::Bus:
      // Describes the lower deck's windscreen; BusBody adds the upper one from its second window
      // band.
      if (l.doubleDeck) return {{0, l.sill, zf}, {0, LowerDeckTop(l), zf}, w - 0.3f};
      return {{0, l.sill, zf}, {0, yt - 0.45f, zf}, w - 0.24f};
  }
  return {};
}

// Moves a root-space mesh into the space of an object standing at `origin`: with the origin at (0,
// 1.9, 3), a vertex at (0, 2, 3) becomes (0, 0.1, 0). It builds a new mesh and leaves the shared
// one unchanged; null passes through.
std::shared_ptr<const Mesh> Localize(const std::shared_ptr<const Mesh>& mesh, Vec3 origin) {
  if (!mesh) return nullptr;
  return MeshBuilder().Append(*mesh, -origin).Build();
}

// ---------------------------------------------------------------------------------- shells

namespace {

// The cab is one solid profile with the details laid on or just through its surfaces. Its walls
// are at w/2 - 0.06, and the doors' inner faces are at w/2 - 0.055, so the doors lie just outside
// the paint.
void TruckBody(const VehicleLayout& l, MeshBuilder& paint, MeshBuilder& glass, MeshBuilder& trim) {
  float w = l.width, zf = l.cabFront, zr = l.cabRear, yb = l.cabBottom, yt = l.roof;
  float slope = kTruckScreenSlope;
  Side(paint, {{zr, yb}, {zf, yb}, {zf, l.sill}, {zf - slope, yt}, {zr, yt}}, 0, w - 0.12f);
  // The fairing model carries painted skirts between the axles.
  float tankFront = l.frontAxleZ - l.wheelRadius - 0.2f;
  // The free length between the front wheel and the first rear one, with 0.2 m to spare at both
  // ends. A front axle at 2.5, a rear one at -2 and a radius of 0.5 give 1.8 to -1.3. The skirts
  // and the tanks share it.
  float tankRear = l.rearAxleZ.front() + l.wheelRadius + 0.2f;
  if (l.fairing)
    for (float s : {-1.f, 1.f})
      Block(paint, {s * (w / 2 - 0.06f) - 0.03f, l.wheelCenterY - 0.15f, tankRear},
            {s * (w / 2 - 0.06f) + 0.03f, yb, tankFront});

  // Windscreen along the slope, rear window, small quarter windows behind the doors.
  Windscreen screen = WindscreenOf(l);
  // Bottom edge first, so that Slab thickens the glass forwards, out of the cab.
  Slab(glass, {screen.bottom.z, screen.bottom.y}, {screen.top.z, screen.top.y}, 0.03f, 0,
       screen.width);
  if (l.body == VehicleLayout::Body::RigidTruck)
    Block(glass, {-w / 2 + 0.4f, l.sill + 0.1f, zr - 0.02f}, {w / 2 - 0.4f, yt - 0.3f, zr + 0.01f});
  DoorShape d = DoorOf(l, -1);
  // The quarter window gets what the door leaves free, and is left out at 0.25 m or less. With the
  // door's usual 1.1 m it runs from 1.46 to 2.05 m behind the cab's front, which is 0.59 m long.
  float quarterFront = d.hingeZ - d.length - 0.08f, quarterRear = zr + 0.15f;
  if (quarterFront - quarterRear > 0.25f)
    for (float s : {-1.f, 1.f})
      Block(glass, {s * (w / 2 - 0.06f) - 0.015f, d.belt + 0.05f, quarterRear},
            {s * (w / 2 - 0.06f) + 0.015f, d.top - 0.05f, quarterFront});

  // Bumper, grille with its bars, sun visor.
  Block(trim, {-w / 2 + 0.05f, yb - 0.45f, zf - 0.3f}, {w / 2 - 0.05f, yb + 0.08f, zf + 0.04f},
        kTrim);
  Block(trim, {-w * 0.28f, yb + 0.15f, zf - 0.02f}, {w * 0.28f, l.sill - 0.08f, zf + 0.02f}, kDark);
  int bars = l.noDeflector ? 5 : 3;
  for (int i = 0; i < bars; ++i) {
    // Spreads the bars evenly from the lowest to the highest: three bars stand at 0, 1/2 and 1 of
    // the span. The divisor is kept at 1 or more so that a single bar would not divide by zero.
    float y = yb + 0.22f + (l.sill - yb - 0.4f) * static_cast<float>(i) / std::max(1, bars - 1);
    Block(trim, {-w * 0.27f, y, zf + 0.015f}, {w * 0.27f, y + 0.05f, zf + 0.035f}, kChrome);
  }
  Block(trim, {-w / 2 + 0.1f, yt - 0.08f, zf - slope - 0.05f},
        {w / 2 - 0.1f, yt, zf - slope + 0.2f}, kDark);
  // Steps under the doors.
  for (float s : {-1.f, 1.f})
    for (float y : {yb - 0.38f, yb - 0.72f}) {  // behind the front wheel
      // The step's left edge: the two sides come out mirrored, from w/2 - 0.38 to w/2 - 0.06 on
      // the right and from -w/2 + 0.06 to -w/2 + 0.38 on the left.
      float x0 = s > 0 ? w / 2 - 0.38f : -w / 2 + 0.06f, z = l.frontAxleZ - l.wheelRadius - 0.12f;
      Block(trim, {x0, y, z - 0.4f}, {x0 + 0.32f, y + 0.05f, z}, kSteel);
    }
  // Mudguards: arches over the front wheels, flat guards over the rear axles.
  float r = l.wheelRadius;
  for (float s : {-1.f, 1.f}) {
    Arch(trim, s * l.wheelX, 0.42f, l.frontAxleZ, l.wheelCenterY, r + 0.06f);
    // One flat guard per side covers the whole rear axle group, from behind the last axle to ahead
    // of the first. This needs the front-to-back order that LayoutOf gives the axles.
    float z0 = l.rearAxleZ.back() - r - 0.15f, z1 = l.rearAxleZ.front() + r + 0.15f;
    // Inner and outer edge of the guard. On the left both are negative and the outer one is the
    // smaller, hence the min and max below.
    float xi = s * (l.wheelX - 0.55f), xo = s * (l.wheelX + 0.22f);
    Block(trim, {std::min(xi, xo), l.wheelCenterY + r + 0.06f, z0},
          {std::max(xi, xo), l.wheelCenterY + r + 0.11f, z1}, kDark);
  }
  // Fuel tank on the left, battery box and air tanks on the right, exhaust stack behind the cab.
  float tankLen = std::min(1.5f, tankFront - tankRear);
  // With the axles close together the free length can be short or even negative, and then the
  // tanks and the battery box are left out. Longer gaps stop at 1.5 m of tank, centred between the
  // wheels.
  if (tankLen > 0.4f) {
    float zc = (tankFront + tankRear) / 2;
    AlongZ(trim, -(w / 2 - 0.38f), l.wheelCenterY + 0.05f, zc - tankLen / 2, zc + tankLen / 2, 0.3f,
           kChrome);
    Block(trim, {w / 2 - 0.6f, l.wheelCenterY - 0.2f, zc - 0.35f},
          {w / 2 - 0.12f, l.wheelCenterY + 0.3f, zc + 0.35f}, kDark);
    AlongZ(trim, w / 2 - 0.4f, l.wheelCenterY - 0.3f, zc - tankLen / 2, zc + tankLen / 2, 0.12f,
           kSteel, 10);
  }
  // The stack reaches 0.35 m over the roof but stays inside the model's height. A rigid truck's
  // roof is 0.35 below the top, so there the limit decides and the stack ends 0.05 below it.
  float stackX = w / 2 - 0.28f, stackTop = std::min(l.height - 0.05f, yt + 0.35f);
  trim.Cylinder({stackX, (yb + stackTop) / 2, zr - 0.12f}, 0.08f, stackTop - yb, kChrome,
                Quat::identity(), 10);
  // Cab inside: dashboard and the two seats.
  Block(trim, {-w / 2 + 0.2f, l.sill - 0.35f, zf - 0.55f},
        {w / 2 - 0.2f, l.sill - 0.02f, zf - 0.3f}, kDark);
  // SeatedDriverAt counts on these seats: the cushion's top is at the cab's bottom plus 0.6 and
  // its middle 1.3 m behind the front, at x = -0.55 on the left. Moving a seat means moving the
  // driver there too.
  float floor = yb + 0.1f;
  for (float x : {-0.55f, 0.55f}) {
    Block(trim, {x - 0.25f, floor + 0.35f, zf - 1.55f}, {x + 0.25f, floor + 0.5f, zf - 1.05f},
          kTrim);
    Block(trim, {x - 0.25f, floor + 0.5f, zf - 1.65f}, {x + 0.25f, floor + 1.25f, zf - 1.5f},
          kTrim);
  }
}

// The lower edge pieces between the wheel arches of a van or bus body.
void Skirts(MeshBuilder& b, const VehicleLayout& l, float y0, float y1) {
  // Walks along the body from back to front and fills the stretches between the wheel openings.
  // With the body from -3 to 3, axles at -1.5 and 1.5 and a gap of 0.45, the pieces are -2.98 to
  // -1.95, -1.05 to 1.05 and 1.95 to 2.98.
  std::vector<float> axles = l.rearAxleZ;
  axles.push_back(l.frontAxleZ);
  // The walk needs the axles in ascending order, the reverse of the layout's.
  std::sort(axles.begin(), axles.end());
  float gap = l.wheelRadius + 0.1f, z = l.cabRear + 0.02f;
  for (float a : axles) {
    // Pieces of 5 cm or less are dropped. Close rear axles have overlapping openings, for which
    // the length is negative and nothing is drawn.
    if (a - gap > z + 0.05f)
      Block(b, {-l.width / 2 + 0.05f, y0, z}, {l.width / 2 - 0.05f, y1, a - gap});
    // The position cannot step back, even if an opening ends before the body's rear edge.
    z = std::max(z, a + gap);
  }
  if (l.cabFront - 0.02f > z + 0.05f)
    Block(b, {-l.width / 2 + 0.05f, y0, z}, {l.width / 2 - 0.05f, y1, l.cabFront - 0.02f});
  // Between the arches the floor runs on, narrower, so the wheels show in their openings.
  Block(b, {-l.wheelX + 0.25f, y0 + 0.1f, l.cabRear + 0.1f},
        {l.wheelX - 0.25f, y1, l.cabFront - 0.1f});
}

// A thin ring on each side of the body at each axle. It spans from 0.08 to 0.14 m outside the tyre
// and so covers the edge of the opening that Skirts cuts at 0.1.
void Arches(MeshBuilder& trim, const VehicleLayout& l) {
  std::vector<float> axles = l.rearAxleZ;
  axles.push_back(l.frontAxleZ);
  for (float a : axles)
    for (float s : {-1.f, 1.f})
      Arch(trim, s * (l.width / 2 - 0.06f), 0.06f, a, l.wheelCenterY, l.wheelRadius + 0.08f);
}

// Two profiles meet at the belt line: the lower body with its bonnet, and the upper part from the
// windscreen's foot back. Skirts then closes the sides down between the wheels, overlapping the
// lower body by a centimetre so that no slit shows.
void VanBody(const VehicleLayout& l, MeshBuilder& paint, MeshBuilder& glass, MeshBuilder& trim) {
  float w = l.width, zf = l.cabFront, zr = l.cabRear, low = l.cabBottom, belt = l.sill, yt = l.roof;
  float hood = zf - l.screenFootZ, screen = kVanScreen;
  Side(paint, {{zr, low}, {zf, low}, {zf, belt - 0.2f}, {zf - hood, belt}, {zr, belt}}, 0,
       w - 0.1f);
  // Starts where the bonnet ends and leans back by kVanScreen up to the roof, the slope that
  // WindscreenOf lays the glass on and DoorOf slants the doors by.
  Side(paint, {{zr, belt}, {zf - hood, belt}, {zf - hood - screen, yt}, {zr, yt}}, 0, w - 0.1f);
  Skirts(paint, l, 0.32f, low + 0.01f);

  Windscreen front = WindscreenOf(l);
  Slab(glass, {front.bottom.z, front.bottom.y}, {front.top.z, front.top.y}, 0.03f, 0, front.width);
  for (float s : {-1.f, 1.f})  // rear door windows
    Block(glass, {s > 0 ? 0.08f : -w / 2 + 0.2f, belt + 0.25f, zr - 0.02f},
          {s > 0 ? w / 2 - 0.2f : -0.08f, yt - 0.3f, zr + 0.01f});

  Block(trim, {-w / 2 + 0.02f, 0.3f, zf - 0.12f}, {w / 2 - 0.02f, 0.62f, zf + 0.06f}, kTrim);
  Block(trim, {-w / 2 + 0.02f, 0.3f, zr - 0.06f}, {w / 2 - 0.02f, 0.6f, zr + 0.12f}, kTrim);
  Block(trim, {-w * 0.3f, 0.66f, zf - 0.02f}, {w * 0.3f, belt - 0.28f, zf + 0.02f}, kDark);
  Arches(trim, l);
  for (float s : {-1.f, 1.f})  // rubbing strips
    Block(trim, {s * (w / 2 - 0.05f) - 0.02f, 0.85f, zr + 0.2f},
          {s * (w / 2 - 0.05f) + 0.02f, 0.95f, zf - 1.7f}, kDark);
  // The sliding door's seams on the right and the rear doors' seam.
  for (float z : {zf - 1.75f, zf - 2.95f})
    Block(trim, {w / 2 - 0.06f, low, z - 0.015f}, {w / 2 - 0.035f, yt - 0.2f, z + 0.015f}, kDark);
  Block(trim, {-0.015f, 0.65f, zr - 0.035f}, {0.015f, yt - 0.1f, zr}, kDark);
  Block(trim, {-w / 2 + 0.2f, belt - 0.3f, zf - hood - 0.45f},
        {w / 2 - 0.2f, belt + 0.02f, zf - hood - 0.1f}, kDark);
}

// A bus body is one closed profile with the glass laid through its walls in bands. The bands are
// worked out first, because the driver's window, the pillars, the rear window and the
// double-decker's sign take their heights from them.
void BusBody(const VehicleLayout& l, MeshBuilder& paint, MeshBuilder& glass, MeshBuilder& trim) {
  float w = l.width, zf = l.cabFront, zr = l.cabRear, low = l.cabBottom, yt = l.roof;
  Side(paint,
       {{zr, low}, {zf, low}, {zf, yt - 0.3f}, {zf - 0.2f, yt}, {zr + 0.15f, yt}, {zr, yt - 0.2f}},
       0, w - 0.1f);
  Skirts(paint, l, 0.35f, low + 0.01f);

  // Window bands: one deck, or two on the double-decker; the windscreen likewise.
  struct Band {
    float y0, y1;
  };
  // Ordered from the lower deck up. A single-deck bus has one band, so front() and back() are the
  // same one there and bands[1] may be read for a double-decker alone.
  std::vector<Band> bands;
  if (l.doubleDeck) {
    float lowerTop = LowerDeckTop(l);
    // With the sill at 1.15 and the roof at 3.85 the lower band runs from 1.70 to 2.25 and the
    // upper from 2.75 to 3.55. The half metre between them is the painted strip at the upper
    // floor.
    bands = {{l.sill + 0.55f, lowerTop}, {lowerTop + 0.5f, yt - 0.3f}};
  } else {
    bands = {{1.75f, yt - 0.4f}};
  }
  // The painted wall's surface. The glass reaches 2 cm to both sides of it and the pillars 3 cm,
  // so neither shares a plane with the paint and the pillars stand out from the glass.
  float side = w / 2 - 0.05f;
  for (const Band& b : bands)
    for (float s : {-1.f, 1.f})
      Block(glass, {s * side - 0.02f, b.y0, zr + 0.6f}, {s * side + 0.02f, b.y1, zf - 1.5f});
  // The driver's side window ahead of the band, then the windscreen(s) and the rear window.
  Block(glass, {-side - 0.02f, bands.front().y0 - 0.1f, zf - 1.4f},
        {-side + 0.02f, bands.front().y1, zf - 0.25f});
  Windscreen screen = WindscreenOf(l);
  if (l.doubleDeck) {
    Block(glass, {-screen.width / 2, screen.bottom.y, zf - 0.02f},
          {screen.width / 2, screen.top.y, zf + 0.02f});
    // The upper deck's windscreen, at the height of its side windows, since WindscreenOf describes
    // the lower one.
    Block(glass, {-w / 2 + 0.15f, bands[1].y0, zf - 0.02f},
          {w / 2 - 0.15f, bands[1].y1, zf + 0.02f});
  } else {
    Block(glass, {-screen.width / 2, screen.bottom.y, zf - 0.02f},
          {screen.width / 2, screen.top.y, zf + 0.02f});
  }
  // The rear window belongs to the highest band, which on a double-decker is the upper deck.
  Block(glass, {-w / 2 + 0.3f, bands.back().y0, zr - 0.02f},
        {w / 2 - 0.3f, bands.back().y1, zr + 0.01f});

  // Pillars between the windows, bumpers, arches, destination sign, roof unit.
  for (const Band& b : bands)
    for (float z = zf - 1.5f; z > zr + 0.6f; z -= 1.45f)
      for (float s : {-1.f, 1.f})
        Block(trim, {s * side - 0.03f, b.y0, z - 0.05f}, {s * side + 0.03f, b.y1, z + 0.05f},
              kDark);
  Block(trim, {-w / 2 + 0.02f, 0.32f, zf - 0.1f}, {w / 2 - 0.02f, 0.75f, zf + 0.08f}, kTrim);
  Block(trim, {-w / 2 + 0.02f, 0.32f, zr - 0.08f}, {w / 2 - 0.02f, 0.75f, zr + 0.1f}, kTrim);
  Arches(trim, l);
  // On a double-decker the sign begins where the upper windscreen ends; on a single deck it begins
  // 3 cm over the windscreen's top edge.
  float signY = l.doubleDeck ? bands[1].y1 : yt - 0.42f;
  Block(trim, {-w / 2 + 0.3f, signY, zf - 0.03f}, {w / 2 - 0.3f, signY + 0.24f, zf + 0.03f},
        {0.9f, 0.55f, 0.08f, 1});
  // Fills the quarter metre that LayoutOf leaves between a bus's roof and its full height.
  Block(trim, {-w / 2 + 0.35f, yt, -l.length / 4 - 1.2f},
        {w / 2 - 0.35f, l.height - 0.02f, -l.length / 4 + 1.2f}, {0.75f, 0.76f, 0.78f, 1});
  Block(trim, {-w / 2 + 0.25f, l.sill - 0.15f, zf - 1.1f}, {-0.1f, l.sill + 0.25f, zf - 0.4f},
        kDark);
  // SeatedDriverAt uses the same 0.45 for the driver's hips, and its place 1.6 m behind the front
  // and 0.6 m in from the left side is the middle of this cushion. The two have to move together.
  float hip = low + 0.45f;  // the driver's seat
  Block(trim, {-w / 2 + 0.3f, hip - 0.2f, zf - 1.85f}, {-w / 2 + 0.9f, hip - 0.05f, zf - 1.35f},
        kTrim);
}

}  // namespace

// Runs the builder for the body's kind over three empty builders and returns paint, glass and trim
// in that order, in root space. Doors and mirrors are not in it; they have their own functions.
PartMeshes BodyMeshes(const VehicleLayout& l) {
  MeshBuilder paint, glass, trim;
  switch (l.body) {
    case VehicleLayout::Body::RigidTruck:
    case VehicleLayout::Body::Tractor:
      TruckBody(l, paint, glass, trim);
      break;
    case VehicleLayout::Body::Van:
      VanBody(l, paint, glass, trim);
      break;
    case VehicleLayout::Body::Bus:
      BusBody(l, paint, glass, trim);
      break;
  }
  return {Done(paint), Done(glass), Done(trim)};
}

// The frame under a truck or tractor: two rails from `rearEnd` to just behind the cab's front,
// joined by cross members. Vans and buses have none and get null.
std::shared_ptr<const Mesh> ChassisMesh(const VehicleLayout& l, float rearEnd) {
  if (!Trucklike(l)) return nullptr;
  MeshBuilder b;
  // The rails' top is 0.36 m over the wheel centres. RigidBodyMesh sets its runners' underside at
  // that height, so a change here lifts the frame into the load or leaves a gap.
  float y0 = l.wheelCenterY + 0.08f, y1 = y0 + 0.28f, front = l.cabFront - 0.3f;
  for (float s : {-1.f, 1.f})
    Block(b, {s * 0.45f - 0.06f, y0, rearEnd}, {s * 0.45f + 0.06f, y1, front}, kDark);
  for (float z = front - 0.4f; z > rearEnd; z -= 1.3f)
    Block(b, {-0.45f, y0 + 0.06f, z - 0.06f}, {0.45f, y1 - 0.06f, z + 0.06f}, kDark);
  Block(b, {-l.width / 2 + 0.2f, y0 - 0.12f, rearEnd},
        {l.width / 2 - 0.2f, y0 + 0.05f, rearEnd + 0.12f}, kTrim);
  if (l.body == VehicleLayout::Body::Tractor) {
    // The coupling plate and its disc lie on the rails at the place the physics template gives for
    // the fifth wheel.
    float z = l.fifthWheelZ;
    Block(b, {-0.9f, y1, z - 0.7f}, {0.9f, y1 + 0.06f, z + 0.6f}, kSteel);
    b.Cylinder({0, y1 + 0.11f, z}, 0.7f, 0.1f, kDark, Quat::identity(), 20);
  }
  return b.Build();
}

// ---------------------------------------------------------------------------------- doors

Vec3 DoorHinge(const VehicleLayout& l, float side) {
  // Where the door's object has to stand: DoorMeshes and OpenDoorWindowMesh measure from this
  // point, with z = 0 at the hinge and y = 0 at the door's lower edge.
  DoorShape d = DoorOf(l, side);
  return {side * (l.width / 2 - 0.03f), d.bottom, d.hingeZ};
}

// Builds the door in its hinge's space, reaching back along -z, so turning the object about y
// swings it open. It is made of a lower panel, a frame of three pieces and the glass between them.
// The top has to lie above the belt, as their difference is a divisor.
PartMeshes DoorMeshes(const VehicleLayout& l, float side) {
  DoorShape d = DoorOf(l, side);
  float len = d.length, belt = d.belt - d.bottom, top = d.top - d.bottom, t = 0.05f;
  float x0 = -t / 2, x1 = t / 2, frame = 0.07f;
  // Leaves at least three frame widths of door at the top for the posts and some glass. A van door
  // 1 m long can lean by 0.79 at most, so a slant of 0.805 is cut to that.
  float slant = std::min(d.slant, len - 3 * frame);
  MeshBuilder paint, glass;
  Block(paint, {x0, 0, -len}, {x1, belt, 0});
  Block(paint, {x0, belt, -len}, {x1, top, -len + frame});
  // The line runs downwards here, so Slab thickens it back into the door. With no slant the post
  // takes up z from -0.07 to 0.
  Slab(paint, {-slant, top}, {0, belt}, frame, 0, t);  // the front post, along the pillar
  Block(paint, {x0, top - frame, -len + frame}, {x1, top, -slant - frame});
  // Where the slanted post's front line is at the height of the glass's top edge. With a slant of
  // 0.6 and 1 m from belt to top it is -0.6 * 0.93 = -0.558; a frame width further back, at
  // -0.628, is the glass's upper front corner.
  float upper = -slant * (top - frame - belt) / (top - belt);
  Side(glass,
       {{-len + frame, belt},
        {-frame, belt},
        {upper - frame, top - frame},
        {-len + frame, top - frame}},
       0, 0.024f);
  // A handle at the back edge.
  Block(paint, {side * t / 2, belt - 0.2f, -len + 0.12f},
        {side * (t / 2 + 0.03f), belt - 0.16f, -len + 0.3f}, kDark);
  // A door has no trim mesh; its dark handle is part of the paint mesh.
  return {Done(paint), Done(glass), nullptr};
}

std::shared_ptr<const Mesh> OpenDoorWindowMesh(const VehicleLayout& l, float side) {
  // The window wound down: a strip 5 cm high stays over the belt, between the same two posts. It
  // is in the same hinge space as DoorMeshes, so it can take the place of that glass on the same
  // object.
  DoorShape d = DoorOf(l, side);
  float belt = d.belt - d.bottom;
  MeshBuilder b;
  Block(b, {-0.012f, belt, -d.length + 0.07f}, {0.012f, belt + 0.05f, -0.07f});
  return b.Build();
}

// ---------------------------------------------------------------------------------- mirrors

Vec3 MirrorGlassCenter(const VehicleLayout& l, float side) {
  // Bus mirrors hang high and ahead of the front, the others beside the window line and a little
  // behind it.
  bool bus = l.body == VehicleLayout::Body::Bus;
  float y = bus ? l.roof - 0.75f : l.sill + 0.2f;
  float z = bus ? l.cabFront + 0.12f : l.cabFront - 0.15f;
  // The centre of the glass itself, 0.045 m behind the middle of its housing. MirrorMeshes adds
  // the same 0.045 back to find the housing, so the two values must agree.
  return {side * (l.width / 2 + 0.24f), y, z - 0.045f};
}

PartMeshes MirrorMeshes(const VehicleLayout& l, float side) {
  Vec3 g = MirrorGlassCenter(l, side);
  Vec3 c{g.x, g.y, g.z + 0.045f};
  MeshBuilder trim, glass;
  Block(trim, {c.x - 0.12f, c.y - 0.2f, c.z - 0.04f}, {c.x + 0.12f, c.y + 0.2f, c.z + 0.04f},
        kDark);
  // The arms run from just inside the body's side out to the housing's middle. On the left the
  // outer end has the smaller x, hence the min and max.
  float inner = side * (l.width / 2 - 0.02f);
  Block(trim, {std::min(inner, c.x), c.y - 0.23f, c.z - 0.02f},
        {std::max(inner, c.x), c.y - 0.19f, c.z + 0.02f}, kDark);
  Block(trim, {std::min(inner, c.x), c.y + 0.19f, c.z - 0.02f},
        {std::max(inner, c.x), c.y + 0.23f, c.z + 0.02f}, kDark);
  // The glass lies against the housing's rear face, which is at -0.04, and is 2 cm smaller at each
  // edge, so a dark border stays visible.
  Block(glass, {c.x - 0.1f, c.y - 0.18f, c.z - 0.05f}, {c.x + 0.1f, c.y + 0.18f, c.z - 0.04f});
  return {nullptr, Done(glass), Done(trim)};
}

std::shared_ptr<const Mesh> LampMesh(Vec3 size) {
  return MeshBuilder().Box({}, size).Build();
}

std::shared_ptr<const Mesh> SteeringWheelMesh(float radius) {
  MeshBuilder b;
  // Lying in its object's xy plane: a rim of short bars, a hub and three spokes, and a pale
  // band at the top of the rim, so that a glance shows how far the wheel is turned.
  constexpr int kBars = 16;
  constexpr float kPi = 3.14159265f;
  const float r = radius, thick = 0.045f;
  const Color rim{0.06f, 0.06f, 0.065f, 1};
  for (int i = 0; i < kBars; ++i) {
    // Each bar sits on the circle and is turned by its own angle, which lays its long side along
    // the rim.
    float a = 2 * kPi * static_cast<float>(i) / kBars;
    Vec3 at{std::cos(a) * r, std::sin(a) * r, 0};
    // The bar's length is the chord between neighbours plus 2 cm of overlap, so that no gaps open
    // at the corners. With a radius of 0.25 that is 2 * 0.25 * sin(11.25 degrees) + 0.02, or about
    // 0.118.
    b.Box(at, {thick, 2 * r * std::sin(kPi / kBars) + 0.02f, thick}, rim,
          Quat::AngleAxis(a * 57.29578f, Vec3::forward()));
  }
  b.Box({0, r, -0.004f}, {0.07f, thick + 0.012f, thick + 0.012f}, {0.95f, 0.85f, 0.55f, 1});
  b.Cylinder({}, r * 0.3f, 0.06f, kTrim, Quat::Euler(90, 0, 0), 12);
  b.Box({0, -r / 2, 0}, {0.04f, r, 0.02f}, kDark);
  // One bar across the full width makes the left and right spokes; the one above runs from the hub
  // down.
  b.Box({0, 0, 0}, {2 * r, 0.04f, 0.02f}, kDark);
  return b.Build();
}

// ---------------------------------------------------------------------------------- accessories

PlacedMesh AccessoryMesh(const VehicleLayout& l, std::string_view name) {
  // Picks the accessory by its exact name. The mesh is built around `at`, so root-space
  // measurements have `at` subtracted from them, and the two are returned together for the caller
  // to place.
  float w = l.width, r = l.wheelRadius;
  MeshBuilder b;
  Vec3 at;
  if (name == "Defletor") {
    at = {0, l.roof, l.cabZ};
    // The wedge fills the space between roof and full height, less 3 cm: 0.42 m on a tractor and
    // 0.32 on a rigid truck. Where the roof is just 0.08 below the top this would give 0.05, and
    // the next line raises it to 0.1.
    float top = l.height - 0.03f - l.roof, zr = l.cabRear + 0.1f - at.z,
          zf = l.cabFront - 0.6f - at.z;
    if (top < 0.1f) top = 0.1f;
    // A triangle with its upright side at the back, so the slope rises from the front of the roof
    // to the cab's rear.
    Side(b, {{zr, 0}, {zf, 0}, {zr, top}}, 0, w - 0.3f);
    if (l.fairing)
      for (float s : {-1.f, 1.f})
        Block(b, {s * (w / 2 - 0.1f) - 0.03f, l.sill - at.y, l.cabRear - 0.05f - at.z},
              {s * (w / 2 - 0.1f) + 0.03f, 0, l.cabRear + 0.4f - at.z});
  } else if (name == "AntenaPX") {
    at = {-(w / 2 + 0.14f), MirrorGlassCenter(l, -1).y + 0.25f, l.cabFront - 0.18f};
    // The whip stays 5 cm under the model's height and is at most 1.2 m long; the minimum of 0.3
    // wins if there is less room. From 2.5 m up on a vehicle 3.5 m tall it gets 0.95.
    float whip = std::max(0.3f, std::min(1.2f, l.height - 0.05f - at.y));
    b.Cylinder({0, 0.06f, 0}, 0.025f, 0.12f, kDark, Quat::identity(), 8);
    b.Cylinder({0, 0.12f + whip / 2, 0}, 0.008f, whip, kDark, Quat::identity(), 6);
  } else if (name == "Lameiro") {
    // Behind the last rear axle, at the height of the wheel centres. The flaps measure from there,
    // so their lower edge is 0.12 m above the tyre's lowest point.
    at = {0, l.wheelCenterY, l.rearAxleZ.back() - r - 0.14f};
    for (float s : {-1.f, 1.f}) {
      Block(b, {s * l.wheelX - 0.3f, -r + 0.12f, -0.01f}, {s * l.wheelX + 0.3f, r + 0.05f, 0.01f},
            kRubber);
      Block(b, {s * l.wheelX - 0.3f, r + 0.05f, -0.02f}, {s * l.wheelX + 0.3f, r + 0.12f, 0.02f},
            kChrome);
    }
  } else if (name == "SomAutomotivo") {
    at = {0, l.sill - 0.2f, l.cabFront - 0.6f};
    Block(b, {-0.12f, -0.04f, -0.08f}, {0.12f, 0.04f, 0.08f}, kDark);
    Block(b, {-0.08f, -0.015f, 0.08f}, {0.08f, 0.02f, 0.085f}, {0.1f, 0.6f, 0.9f, 1});
    for (float x : {-0.6f, 0.6f})
      b.Cylinder({x, -0.15f, -0.25f}, 0.1f, 0.06f, kDark, Quat::Euler(90, 0, 0), 12);
  } else if (name == "Foguinho") {
    // A flame out of the side exhaust tip, just ahead of the rear wheels on the right.
    at = {w / 2 - 0.12f, l.wheelCenterY - 0.12f, l.rearAxleZ.front() + r + 0.25f};
    // Both cones start at the exhaust tip and point outwards to the right; the yellow one is
    // thinner and 0.1 m shorter, so it is the flame's core.
    b.Cone({0.15f, 0, 0}, 0.08f, 0.0f, 0.3f, {1, 0.45f, 0.05f, 1}, Quat::Euler(0, 0, -90), 10);
    b.Cone({0.1f, 0, 0}, 0.045f, 0.0f, 0.2f, {1, 0.9f, 0.3f, 1}, Quat::Euler(0, 0, -90), 8);
  } else if (name == "Letreiro") {
    at = {0, l.roof - 0.32f, l.cabFront - 0.5f};
    Block(b, {-0.6f, -0.11f, -0.03f}, {0.6f, 0.11f, 0.0f}, kDark);
    Block(b, {-0.56f, -0.08f, 0.0f}, {0.56f, 0.08f, 0.01f}, {1, 0.8f, 0.3f, 1});
  } else {
    // An unknown name gives a default result, and the builder's empty content is not turned into a
    // mesh.
    return {};
  }
  return {at, b.Build()};
}

// ---------------------------------------------------------------------------------- cargo

namespace {

// A little car: body, cabin and wheels, its nose towards +z.
void Car(MeshBuilder& b, Vec3 base, Color paint, float length = 3.8f) {
  // `base` is the point on the deck under the car's middle. The length stretches the car along z
  // alone; its width and its height of 1.2 m stay fixed, and TrailerMesh relies on that height.
  float w = 1.65f;
  Block(b, {base.x - w / 2, base.y + 0.2f, base.z - length / 2},
        {base.x + w / 2, base.y + 0.75f, base.z + length / 2}, paint);
  Side(b,
       {{base.z - length * 0.38f, base.y + 0.75f},
        {base.z + length * 0.22f, base.y + 0.75f},
        {base.z + length * 0.05f, base.y + 1.2f},
        {base.z - length * 0.3f, base.y + 1.2f}},
       base.x, w - 0.12f, {0.25f, 0.3f, 0.35f, 1});
  for (float s : {-1.f, 1.f})
    for (float z : {base.z - length * 0.32f, base.z + length * 0.32f})
      b.Cylinder({base.x + s * (w / 2 - 0.1f), base.y + 0.3f, z}, 0.3f, 0.2f, kTyre,
                 Quat::Euler(0, 0, 90), 10);
}

// A farm tractor, nose towards +z.
void FarmTractor(MeshBuilder& b, Vec3 base) {
  Color green{0.1f, 0.45f, 0.12f, 1};
  Block(b, {base.x - 0.45f, base.y + 0.5f, base.z - 0.4f},
        {base.x + 0.45f, base.y + 1.2f, base.z + 1.6f}, green);
  // Each wheel's centre is one radius over `base`, 0.75 at the back and 0.42 at the front, so both
  // sizes stand on the same deck.
  for (float s : {-1.f, 1.f}) {
    b.Cylinder({base.x + s * 0.85f, base.y + 0.75f, base.z - 0.5f}, 0.75f, 0.4f, kTyre,
               Quat::Euler(0, 0, 90), 14);
    b.Cylinder({base.x + s * 0.7f, base.y + 0.42f, base.z + 1.3f}, 0.42f, 0.25f, kTyre,
               Quat::Euler(0, 0, 90), 12);
    Block(b, {base.x + s * 0.55f - 0.03f, base.y + 1.2f, base.z - 0.9f},
          {base.x + s * 0.55f + 0.03f, base.y + 1.95f, base.z - 0.84f}, kDark);
    Block(b, {base.x + s * 0.55f - 0.03f, base.y + 1.2f, base.z + 0.04f},
          {base.x + s * 0.55f + 0.03f, base.y + 1.95f, base.z + 0.1f}, kDark);
  }
  Block(b, {base.x - 0.6f, base.y + 1.95f, base.z - 0.95f},
        {base.x + 0.6f, base.y + 2.03f, base.z + 0.15f}, green);
  b.Cylinder({base.x + 0.25f, base.y + 1.6f, base.z + 1.1f}, 0.05f, 0.8f, kDark, Quat::identity(),
             8);
}

// A tank along z with rounded ends and bands.
void Tank(MeshBuilder& b, float y, float z0, float z1, float r, Color c) {
  // The length of each tapered end: 0.285 for a radius of 0.95, and the full 0.3 from a radius of
  // 1 upwards. The cylinder is shortened by it at both ends, so the whole tank still fits between
  // z0 and z1.
  float cap = std::min(0.3f, r * 0.3f);
  AlongZ(b, 0, y, z0 + cap, z1 - cap, r, c, 24);
  b.Cone({0, y, z1 - cap / 2}, r, r * 0.7f, cap, c, Quat::Euler(90, 0, 0), 24);
  // Turned the other way from the cone before it, so that both narrow ends point away from the
  // tank.
  b.Cone({0, y, z0 + cap / 2}, r, r * 0.7f, cap, c, Quat::Euler(-90, 0, 0), 24);
  for (float k : {0.25f, 0.5f, 0.75f}) {
    float z = z0 + (z1 - z0) * k;
    AlongZ(b, 0, y, z - 0.05f, z + 0.05f, r + 0.02f, Shade(c, 0.8f), 24);
  }
  Block(b, {-0.25f, y + r - 0.05f, z0 + cap}, {0.25f, y + r + 0.04f, z1 - cap}, kSteel);  // walkway
}

// An open body: floor, two sides, front and tailboard, `h` tall on a floor at `y`.
void OpenBox(MeshBuilder& b, float x0, float x1, float y, float z0, float z1, float h, Color c,
             float t = 0.06f) {
  // The walls start at the floor's underside, so `h` includes the 8 cm floor. The end walls fit
  // between the side walls and do not overlap them.
  Block(b, {x0, y, z0}, {x1, y + 0.08f, z1}, Shade(c, 0.7f));
  Block(b, {x0, y, z0}, {x0 + t, y + h, z1}, c);
  Block(b, {x1 - t, y, z0}, {x1, y + h, z1}, c);
  Block(b, {x0 + t, y, z1 - t}, {x1 - t, y + h, z1}, c);
  Block(b, {x0 + t, y, z0}, {x1 - t, y + h, z0 + t}, c);
}

// Slatted sides: posts and three rails each side, over a floor.
void Slatted(MeshBuilder& b, float x0, float x1, float y, float z0, float z1, float h) {
  Block(b, {x0, y, z0}, {x1, y + 0.08f, z1}, kWood);
  for (float x : {x0, x1 - 0.08f})
    for (int i = 1; i <= 3; ++i) {
      // Dividing by 3.5 keeps the top rail under the posts' ends: with h = 1.4 the rails start at
      // 0.4, 0.8 and 1.2, and the last one ends at 1.32.
      float yy = y + h * static_cast<float>(i) / 3.5f;
      Block(b, {x, yy, z0}, {x + 0.08f, yy + 0.12f, z1}, kWood);
    }
  // Six equal steps give seven posts, unless that puts them closer than 0.5 m: a body 6 m long has
  // them 1 m apart. The small tolerance keeps the last post when the added steps round to slightly
  // past z1.
  for (float z = z0; z <= z1 + 1e-3f; z += std::max(0.5f, (z1 - z0) / 6))
    for (float x : {x0, x1 - 0.1f})
      Block(b, {x, y, z - 0.05f}, {x + 0.1f, y + h, z + 0.05f}, Shade(kWood, 0.7f));
  Block(b, {x0, y, z1 - 0.08f}, {x1, y + h, z1}, kWood);
}

// Vegetables heaped in the body: a green bed with cabbages on top.
void Greens(MeshBuilder& b, float x0, float x1, float y, float z0, float z1, float h) {
  Color green{0.2f, 0.5f, 0.12f, 1};
  Block(b, {x0, y, z0}, {x1, y + h, z1}, green);
  int n = 0;
  // The heads lie alternately left and right of the middle, by 0.35 of the half width, and every
  // third one is red.
  for (float z = z0 + 0.5f; z < z1 - 0.3f; z += 1.1f, ++n)
    b.Sphere({(n % 2 ? 0.35f : -0.35f) * (x1 - x0) / 2 + (x0 + x1) / 2, y + h, z}, 0.28f,
             n % 3 ? Color{0.35f, 0.65f, 0.2f, 1} : Color{0.8f, 0.3f, 0.1f, 1}, 4, 8);
}

// Pallets with wrapped loads in rows of two.
void Pallets(MeshBuilder& b, float y, float z0, float z1, float h) {
  int i = 0;
  // Rows are laid from the front while a whole pallet still fits. On the trailer, from 2.2 back to
  // -10.2, the first row is centred at 1.55 and the ninth at -8.85; a tenth would reach past the
  // end.
  for (float z = z1 - 0.65f; z - 0.6f > z0; z -= 1.3f, ++i)
    for (float x : {-0.6f, 0.6f}) {
      Block(b, {x - 0.55f, y, z - 0.6f}, {x + 0.55f, y + 0.15f, z + 0.6f}, kWood);
      // Adding 1 for the right-hand side shifts the colours there, so the two pallets of a row do
      // not both take the first colour.
      Color load = (i + (x > 0)) % 3 == 0 ? Color{0.8f, 0.72f, 0.55f, 1}
                   : (i % 2)              ? Color{0.65f, 0.7f, 0.78f, 1}
                                          : Color{0.72f, 0.62f, 0.45f, 1};
      Block(b, {x - 0.52f, y + 0.15f, z - 0.57f}, {x + 0.52f, y + h, z + 0.57f}, load);
    }
}

}  // namespace

// The load of a rigid truck, in root space, between the cab and the tail and below the model's
// full height. Other bodies get null. The runners are common to all loads, and the switch adds the
// rest.
std::shared_ptr<const Mesh> RigidBodyMesh(const VehicleLayout& l, Corpo corpo) {
  if (!Trucklike(l)) return nullptr;
  MeshBuilder b;
  // The floor is 0.46 m over the wheel centres: the frame rails end at 0.36 and the runners take
  // up the 0.1 between.
  float w = l.width, y = l.wheelCenterY + 0.38f + 0.08f;  // on the frame rails
  // The load begins 0.25 m behind the cab, which clears the exhaust stack, whose rear edge is 0.2
  // behind it.
  float z0 = -l.length / 2 + 0.15f, z1 = l.cabRear - 0.25f, top = l.height - 0.06f;
  float x0 = -w / 2 + 0.02f, x1 = w / 2 - 0.02f, mid = (z0 + z1) / 2;
  Color orange{0.85f, 0.45f, 0.08f, 1}, grey{0.85f, 0.86f, 0.85f, 1};
  // Every body rests on sub-frame runners.
  for (float s : {-1.f, 1.f})
    Block(b, {s * 0.45f - 0.07f, y - 0.1f, z0}, {s * 0.45f + 0.07f, y, z1}, kDark);
  switch (corpo) {
    case Corpo::CargaBau: {
      Block(b, {x0, y, z0}, {x1, top, z1}, grey);
      for (float z = z1; z > z0; z -= (z1 - z0) / 5)
        for (float s : {-1.f, 1.f})
          Block(b, {s * w / 2 - 0.03f, y, z - 0.05f}, {s * w / 2 + 0.03f, top, z + 0.05f}, kSteel);
      Block(b, {x0 - 0.02f, y, z0 - 0.03f}, {x1 + 0.02f, y + 0.15f, z0 + 0.02f}, kDark);
      Block(b, {-0.015f, y + 0.15f, z0 - 0.03f}, {0.015f, top, z0}, kDark);
      for (float x : {-0.5f, 0.5f})
        Block(b, {x - 0.03f, y + 0.2f, z0 - 0.05f}, {x + 0.03f, top - 0.1f, z0}, kSteel);
      break;
    }
    case Corpo::CargaCacambaTerra: {
      // The wish of 1.1 m gives way to the room under the model's height; the other open loads
      // limit their sides in the same way.
      float h = std::min(1.1f, top - y);
      OpenBox(b, x0, x1, y, z0, z1, h, orange);
      Block(b, {x0 + 0.06f, y + 0.08f, z0 + 0.06f}, {x1 - 0.06f, y + h - 0.15f, z1 - 0.06f},
            {0.4f, 0.26f, 0.14f, 1});
      Block(b, {x0, y, z1 - 0.06f}, {x1, std::min(top, y + h + 0.4f), z1}, orange);  // headboard
      break;
    }
    case Corpo::CargaConcreto: {
      // The drum's radius is limited by the height it has to fit into: with 2.4 m free the half
      // less 0.05 is 1.15, so it keeps 1 m.
      float r = std::min(1.0f, (top - y) / 2 - 0.05f), cy = y + r + 0.05f, len = z1 - z0 - 0.3f;
      Quat tilt = Quat::Euler(-82, 0, 0);  // the mouth looks up and back
      float zc = mid - 0.1f;
      // The drum is two cones with their wide ends together. The front one covers 0.125 to 0.475
      // of the length ahead of the centre, and the rear one reaches to about 0.15, so they overlap
      // slightly and leave no seam.
      b.Cone({0, cy, zc + len * 0.3f}, r, r * 0.5f, len * 0.35f, grey, Quat::Euler(90, 0, 0), 20);
      b.Cone({0, cy + 0.05f, zc - len * 0.15f}, r, r * 0.45f, len * 0.6f, orange, tilt, 20);
      Block(b, {-0.15f, y, z0 + 0.1f}, {0.15f, cy - 0.2f, z0 + 0.4f}, kDark);
      AlongZ(b, 0.6f, cy + r * 0.6f, z1 - 0.5f, z1 - 0.1f, 0.2f, kSteel, 10);
      break;
    }
    case Corpo::CargaCombustivel2: {
      float r = std::min(0.95f, (top - y) / 2 - 0.05f);
      for (float z : {z0 + 0.6f, mid, z1 - 0.6f})
        Block(b, {-0.7f, y, z - 0.1f}, {0.7f, y + 0.25f, z + 0.1f}, kDark);
      Tank(b, y + r + 0.08f, z0, z1, r, {0.85f, 0.86f, 0.88f, 1});
      break;
    }
    case Corpo::CargaGranel: {
      float h = std::min(1.6f, top - y);
      Slatted(b, x0, x1, y, z0, z1, h);
      Block(b, {x0 + 0.1f, y + 0.08f, z0 + 0.02f}, {x1 - 0.1f, y + h - 0.2f, z1 - 0.1f},
            {0.85f, 0.7f, 0.3f, 1});
      break;
    }
    case Corpo::CargaObras: {
      OpenBox(b, x0, x1, y, z0, z1, 0.45f, {0.3f, 0.33f, 0.36f, 1});
      for (float z = z1 - 0.7f; z > z0 + 0.7f; z -= 1.6f)
        Block(b, {-0.9f, y + 0.08f, z - 0.6f}, {0.1f, y + 1.0f, z + 0.6f}, {0.6f, 0.25f, 0.15f, 1});
      for (float x : {0.35f, 0.6f, 0.85f})
        AlongZ(b, x, y + 0.25f, z0 + 0.2f, z1 - 0.2f, 0.12f, {0.8f, 0.8f, 0.78f, 1}, 10);
      break;
    }
    case Corpo::CargaVerduras2: {
      float h = std::min(1.5f, top - y);
      Slatted(b, x0, x1, y, z0, z1, h);
      Greens(b, x0 + 0.1f, x1 - 0.1f, y + 0.08f, z0 + 0.05f, z1 - 0.1f, h - 0.4f);
      break;
    }
    case Corpo::PranchaCarro:
    case Corpo::PranchaTrator: {
      Block(b, {x0, y, z0}, {x1, y + 0.15f, z1}, kSteel);
      for (float s : {-1.f, 1.f})
        Block(b, {s * w / 2 - 0.06f, y + 0.15f, z0}, {s * w / 2, y + 0.3f, z1}, kDark);
      // The car shrinks with a short bed, keeping 0.15 m free at each end; the farm tractor has a
      // fixed size.
      if (corpo == Corpo::PranchaCarro)
        Car(b, {0, y + 0.15f, mid}, {0.1f, 0.3f, 0.7f, 1}, std::min(4.2f, z1 - z0 - 0.3f));
      else
        FarmTractor(b, {0, y + 0.15f, mid - 0.3f});
      break;
    }
  }
  return b.Build();
}

// Builds the running gear common to the trailers first, then the body for the kind. `main` colours
// that body, darkened by Shade for ribs and posts, while most cargo keeps fixed colours.
std::shared_ptr<const Mesh> TrailerMesh(Carreta carreta, Color main) {
  // Trailer root space: deck 2.5 m wide from z +2.25 back to -10.25, axles at -7.6, -8.9 and
  // -10.2, wheels 0.5 m with their centres at about 0.68 m.
  constexpr float kFront = 2.2f, kRear = -10.2f, kW = 2.5f, kDeck = 1.42f, kTop = 4.3f;
  MeshBuilder b;
  // The tank and silo trailers have no flat deck: their round bodies rest on supports over the
  // rails.
  bool deck = carreta != Carreta::Combustivel && carreta != Carreta::Silo;
  // Rails, upper coupler plate, landing legs, mudguards, rear bar.
  for (float s : {-1.f, 1.f})
    Block(b, {s * 0.45f - 0.07f, 1.1f, kRear}, {s * 0.45f + 0.07f, 1.4f, kFront}, kDark);
  Block(b, {-1.1f, 1.32f, -0.6f}, {1.1f, 1.42f, kFront}, kSteel);
  for (float s : {-1.f, 1.f}) {
    Block(b, {s * 0.85f - 0.07f, 0.45f, -1.3f}, {s * 0.85f + 0.07f, 1.35f, -1.16f}, kDark);
    Block(b, {s * 0.85f - 0.15f, 0.4f, -1.38f}, {s * 0.85f + 0.15f, 0.45f, -1.08f}, kDark);
    Block(b, {s * 1.05f - 0.4f, 1.22f, -10.8f + 0.3f}, {s * 1.05f + 0.4f, 1.28f, -7.0f}, kDark);
  }
  Block(b, {-1.0f, 1.32f, -1.25f}, {1.0f, 1.38f, -1.21f}, kDark);
  Block(b, {-1.1f, 0.55f, kRear - 0.05f}, {1.1f, 0.7f, kRear + 0.05f}, {0.85f, 0.1f, 0.05f, 1});
  for (float s : {-1.f, 1.f})
    Block(b, {s * 0.6f - 0.04f, 0.7f, kRear - 0.02f}, {s * 0.6f + 0.04f, 1.1f, kRear + 0.06f},
          kDark);
  if (deck)
    Block(b, {-kW / 2, kDeck, kRear - 0.05f}, {kW / 2, kDeck + 0.16f, kFront + 0.05f}, kTrim);
  // The deck's upper surface, at 1.58 m, on which the flat trailers' loads stand.
  float y = kDeck + 0.16f;
  switch (carreta) {
    case Carreta::Container: {
      Block(b, {-1.22f, y, kRear}, {1.22f, kTop, kFront}, main);
      Color rib = Shade(main, 0.75f);
      for (float z = kFront - 0.3f; z > kRear + 0.2f; z -= 0.5f)
        for (float s : {-1.f, 1.f})
          Block(b, {s * 1.22f - 0.02f, y + 0.1f, z - 0.06f},
                {s * 1.22f + 0.02f, kTop - 0.1f, z + 0.06f}, rib);
      for (float yy : {y, kTop - 0.12f})
        for (float s : {-1.f, 1.f})
          Block(b, {s * 1.22f - 0.03f, yy, kRear}, {s * 1.22f + 0.03f, yy + 0.12f, kFront}, rib);
      for (float x : {-0.9f, -0.35f, 0.35f, 0.9f})
        Block(b, {x - 0.03f, y + 0.1f, kRear - 0.04f}, {x + 0.03f, kTop - 0.1f, kRear}, kSteel);
      Block(b, {-0.01f, y, kRear - 0.02f}, {0.01f, kTop, kRear}, kDark);
      break;
    }
    case Carreta::Cegonha: {
      // The upper deck's underside is just the height of a car over the lower one: 1.58 + 1.2 =
      // 2.78. A taller car would go through it.
      float upper = 2.78f;
      Block(b, {-1.2f, upper, kRear + 0.2f}, {1.2f, upper + 0.1f, kFront - 0.2f}, main);
      for (float z = kFront - 0.3f; z > kRear; z -= 2.4f)
        for (float s : {-1.f, 1.f})
          Block(b, {s * 1.18f - 0.05f, y, z - 0.06f}, {s * 1.18f + 0.05f, upper + 0.5f, z + 0.06f},
                Shade(main, 0.8f));
      for (float s : {-1.f, 1.f})
        Block(b, {s * 1.18f - 0.04f, upper + 0.45f, kRear + 0.2f},
              {s * 1.18f + 0.04f, upper + 0.52f, kFront - 0.2f}, Shade(main, 0.8f));
      const Color cars[] = {{0.7f, 0.08f, 0.06f, 1},  {0.85f, 0.85f, 0.87f, 1},
                            {0.1f, 0.2f, 0.55f, 1},   {0.08f, 0.08f, 0.09f, 1},
                            {0.55f, 0.56f, 0.58f, 1}, {0.15f, 0.4f, 0.2f, 1}};
      int i = 0;
      for (float deckY : {y, upper + 0.1f})
        for (float z : {0.0f, -4.1f, -8.2f}) Car(b, {0, deckY, z}, cars[i++ % 6]);
      break;
    }
    case Carreta::Combustivel: {
      for (float z : {1.0f, -3.0f, -7.0f, -9.6f})
        Block(b, {-0.8f, 1.4f, z - 0.12f}, {0.8f, 1.75f, z + 0.12f}, kDark);
      // The tank's lowest point is 2.85 - 1.15 = 1.70, and the supports reach up to 1.75, so it
      // sinks 5 cm into them.
      Tank(b, 2.85f, kRear, kFront, 1.15f, main);
      break;
    }
    case Carreta::Silo: {
      // The hoppers widen upwards from 1.45 to 2.35. The tank's underside is at 1.85, so their
      // wide ends are hidden inside it.
      for (float z : {0.3f, -2.6f, -5.4f})
        b.Cone({0, 1.9f, z}, 0.2f, 0.95f, 0.9f, Shade(main, 0.9f), Quat::identity(), 16);
      Tank(b, 3.05f, kRear, kFront, 1.2f, main);
      break;
    }
    case Carreta::Cacamba: {
      float h = 1.5f;
      OpenBox(b, -1.22f, 1.22f, y, kRear, kFront, h, main);
      for (float z = kFront - 1; z > kRear; z -= 1.2f)
        for (float s : {-1.f, 1.f})
          Block(b, {s * 1.22f - 0.03f, y, z - 0.05f}, {s * 1.22f + 0.03f, y + h, z + 0.05f},
                Shade(main, 0.75f));
      Block(b, {-1.14f, y + 0.08f, kRear + 0.08f}, {1.14f, y + h - 0.2f, kFront - 0.08f},
            {0.45f, 0.42f, 0.38f, 1});
      break;
    }
    case Carreta::Prancha: {
      for (float s : {-1.f, 1.f})
        Block(b, {s * kW / 2 - 0.06f, y, kRear}, {s * kW / 2, y + 0.12f, kFront}, main);
      Color yellow{0.9f, 0.7f, 0.05f, 1};
      Block(b, {-1.1f, y, -6.5f}, {1.1f, y + 0.5f, -2.0f}, kDark);  // tracks
      Block(b, {-1.0f, y + 0.5f, -6.2f}, {1.0f, y + 1.5f, -2.8f}, yellow);
      Block(b, {-1.0f, y + 1.5f, -4.0f}, {0.0f, y + 2.5f, -2.8f}, yellow);
      Block(b, {-0.95f, y + 1.6f, -3.0f}, {-0.05f, y + 2.4f, -2.75f}, {0.25f, 0.3f, 0.35f, 1});
      b.Box({0.5f, y + 1.9f, -1.2f}, {0.3f, 0.3f, 3.4f}, yellow, Quat::Euler(-15, 0, 0));
      break;
    }
    case Carreta::Verdura: {
      Slatted(b, -kW / 2, kW / 2, y, kRear, kFront, 2.0f);
      Greens(b, -1.1f, 1.1f, y + 0.08f, kRear + 0.05f, kFront - 0.1f, 1.5f);
      break;
    }
    case Carreta::Pallets: {
      for (float s : {-1.f, 1.f})
        for (float z = kFront; z > kRear; z -= 2.0f)
          Block(b, {s * (kW / 2 - 0.04f) - 0.04f, y, z - 0.05f},
                {s * (kW / 2 - 0.04f) + 0.04f, 3.6f, z + 0.05f}, main);
      Block(b, {-kW / 2, 3.6f, kRear}, {kW / 2, 3.7f, kFront}, main);
      Pallets(b, y, kRear, kFront, 1.4f);
      break;
    }
  }
  return b.Build();
}

// ---------------------------------------------------------------------------------- driver

namespace {

GameObject* Limb(Engine& e, Transform* parent, const char* name, Vec3 pivot,
                 const MeshBuilder& mesh) {
  // The object stands at the joint and its mesh hangs from there, so turning the object swings the
  // limb about its joint. Under another limb the pivot is in that limb's space.
  GameObject* go = e.CreateObject(name, parent);
  go->transform().localPosition = pivot;
  go->AddComponent<MeshRenderer>()->mesh = mesh.Build();
  return go;
}

}  // namespace

// Builds the figure with its origin between the feet and its face to +z. The shins hang from the
// legs, so bending a hip carries the knee along. A seated figure gets a fixed pose, a standing one
// the walking animation.
GameObject* BuildDriverFigure(Engine& e, Transform* parent, bool seated,
                              const FigurePalette& palette) {
  // These names hide the file's constants of the same names, so the lines below take the palette's
  // colours. Without them the code would still compile, and the palette would have no effect.
  const Color kSkin = palette.skin, kShirt = palette.shirt, kTrousers = palette.trousers,
              kShoe = palette.shoe, kHair = palette.hair;
  constexpr float kHip = 0.95f, kShoulder = 1.45f, kThigh = 0.46f;
  GameObject* person = e.CreateObject("Person", parent);
  Transform* p = &person->transform();
  MeshBuilder torso, shirt;
  // The shirt on its own renderer: the one a picture of the player's dresses.
  shirt.Box({0, 0.27f, 0}, {0.36f, 0.55f, 0.22f}, Color::white());
  torso.Box({0, 0.02f, 0}, {0.34f, 0.14f, 0.2f}, kTrousers);
  torso.Cylinder({0, 0.6f, 0}, 0.05f, 0.1f, kSkin, Quat::identity(), 8);
  torso.Sphere({0, 0.76f, 0.0f}, 0.12f, kSkin, 5, 10);
  torso.Box({0, 0.83f, -0.02f}, {0.22f, 0.08f, 0.22f}, kHair);
  torso.Box({0, 0.76f, 0.11f}, {0.03f, 0.04f, 0.04f}, kSkin);  // nose: the face is +z
  GameObject* body = Limb(e, p, "Torso", {0, kHip, 0}, torso);
  // Its colour on the renderer, not the mesh, so a picture can take the colour's place.
  Limb(e, &body->transform(), "Camisa", {}, shirt)->GetComponent<MeshRenderer>()->color = kShirt;
  for (float s : {-1.f, 1.f}) {
    MeshBuilder arm;
    arm.Box({0, -0.16f, 0}, {0.11f, 0.32f, 0.11f}, kShirt);
    arm.Box({0, -0.45f, 0}, {0.09f, 0.28f, 0.09f}, kSkin);
    arm.Box({0, -0.64f, 0.01f}, {0.08f, 0.1f, 0.1f}, kSkin);
    GameObject* a = Limb(e, p, s < 0 ? "ArmL" : "ArmR", {s * 0.24f, kShoulder, 0}, arm);
    MeshBuilder thigh, shin;
    thigh.Box({0, -kThigh / 2, 0}, {0.15f, kThigh, 0.16f}, kTrousers);
    shin.Box({0, -0.22f, 0}, {0.13f, 0.44f, 0.14f}, kTrousers);
    shin.Box({0, -0.46f, 0.05f}, {0.12f, 0.08f, 0.26f}, kShoe);
    GameObject* leg = Limb(e, p, s < 0 ? "LegL" : "LegR", {s * 0.1f, kHip, 0}, thigh);
    // The knee is a child of the leg, one thigh length below the hip.
    GameObject* knee = Limb(e, &leg->transform(), s < 0 ? "ShinL" : "ShinR", {0, -kThigh, 0}, shin);
    if (seated) {
      leg->transform().localRotation = Quat::Euler(-90, 0, 0);       // thighs along the seat
      // Relative to the thigh, so it undoes the thigh's -90 degrees and the shin hangs straight
      // down again.
      knee->transform().localRotation = Quat::Euler(90, 0, 0);       // shins down to the pedals
      a->transform().localRotation = Quat::Euler(-55, s * 8.0f, 0);  // hands on the wheel
    }
  }
  if (!seated) {
    auto* walk = person->AddComponent<WalkAnimator>();
    // An arm has the same sign as the opposite leg, so left arm and right leg swing together. The
    // names must match those given to the limbs above.
    walk->limbs = {{"ArmL", 1}, {"ArmR", -1}, {"LegL", -1}, {"LegR", 1}};
    walk->amplitude = 28;
    walk->strideLength = 1.5f;
  }
  return person;
}

// Where the seated figure's origin goes, relative to the cab's origin. The seats' places are
// repeated here by kind of body, so they have to follow the cushions drawn in the body functions.
Vec3 SeatedDriverAt(const VehicleLayout& l) {
  using B = VehicleLayout::Body;
  // Hips on the seat cushion, above the cab floor, well behind the dashboard.
  float hipY = l.body == B::Bus   ? l.cabBottom + 0.45f
               : l.body == B::Van ? 1.05f
                                  : l.cabBottom + 0.62f;
  float hipZ = l.body == B::Bus   ? l.cabFront - 1.6f
               : l.body == B::Van ? l.cabFront - 1.9f
                                  : l.cabFront - 1.3f;
  float x = l.body == B::Bus ? -(l.width / 2 - 0.6f) : -0.55f;
  // The figure's origin is at its feet, 0.95 m under its hips, the kHip of BuildDriverFigure. With
  // the cab's bottom at 1.1 and a truck 3 m tall the hips are at 1.72, the origin at 0.77 and the
  // result -1.13 from the cab's 1.9.
  return Vec3{x, hipY - 0.95f, hipZ} - l.cabOrigin;
}

// Copies the source's colour once a frame, after the ordinary updates, so a colour changed in one
// of them reaches the other parts in the same frame. Targets that are gone are skipped, and
// without a source they keep their last colour.
void PaintFollower::LateUpdate() {
  if (!source) return;
  for (auto& t : targets)
    if (t) t->color = source->color;
}

}  // namespace estrada
