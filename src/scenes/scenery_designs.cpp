// The building designs: every structure the scenery places, drawn with a Kit in its local frame,
// and the table that gives each facility kind its design. A new structure is a design here and,
// for a facility, a row of FacilityDesigns.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scenes/scenery_parts.h"

namespace estrada {

namespace scenery_parts {

namespace {

// 0..1 from a place in the world: which rooms have their lights on is the same every night.
float RoomHash(Vec3 p) {
  // Positions are rounded to quarter metres, so tiny float differences rarely change a room. The
  // cast through int32_t lets negative coordinates wrap in a defined way. No Rng is drawn, so
  // lighting a room leaves the rest of the scenery as it was.
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.x * 4))) * 73856093u ^
               static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.y * 4))) * 19349663u ^
               static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.z * 4))) * 83492791u;
  // The shifts bring high bits down to where the modulo can feel them; the result runs from 0 to
  // 0.9999.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 10000u) / 10000.0f;
}

// The rooms along one side of a floor's window band, some of them lit: panes a hand's breadth
// outside the band, `len` metres of wall split into rooms about 3 m wide.
void LitRooms(Kit& k, Vec3 mid, Vec3 outward, float len, float y) {
  const Color warm = Rgb(1.0f, 0.82f, 0.5f), cool = Rgb(0.92f, 0.94f, 0.86f);
  // A 14 m wall gives 14 / 3.2 = 4.4, so 4 rooms of 3.5 m, centred at -5.25, -1.75, 1.75 and 5.25
  // along the wall. A very short wall still gets one room.
  int rooms = std::max(1, static_cast<int>(std::lround(len / 3.2f)));
  float room = len / static_cast<float>(rooms);
  // Horizontal and parallel to the wall as long as `outward` is level, which holds for the four
  // calls in Floors.
  Vec3 along = Cross(Vec3::up(), outward).normalized();
  for (int i = 0; i < rooms; ++i) {
    Vec3 c = mid + along * ((static_cast<float>(i) + 0.5f) * room - len / 2) + outward * 0.05f;
    // The caller's `mid` has y = 0; the real height must be set before the hash, or every floor
    // would light the same rooms.
    c.y = y;
    float pick = RoomHash(k.At(c));
    if (pick > 0.42f) continue;  // a dark room
    // About 42 in 100 rooms pass the test. Dividing by the same 0.42 stretches their pick back to
    // 0..1 for the colour mix, so change both together. The 0.3 m taken off leaves dark wall
    // between neighbouring panes.
    k.NightPane(c, {room / 2 - 0.3f, 0.38f}, outward, Mix(warm, cool, pick / 0.42f));
  }
}

}  // namespace

// Windows as a band round every floor: one box a little wider than the walls; at night some of
// its rooms are lit.
void Floors(Kit& k, float w, float d, float h, float y0, float floorH) {
  // `floorH` must be above zero or the loop would not end. The hospital, 12 m high with 3.5 m
  // floors, gets bands from 1.575, 5.075 and 8.575 m; the next would start above the roof.
  for (float y = y0 + floorH * 0.45f; y + 0.9f < y0 + h; y += floorH) {
    k.Box({0, y + 0.55f, 0}, {w + 0.06f, 1.1f, d + 0.06f}, kDarkGlass, false);
    float yc = y + 0.55f;
    // The 0.03 m matches half of the band's extra 0.06 m, so the panes are measured from the glass
    // and not from the wall behind it.
    LitRooms(k, {0, 0, d / 2 + 0.03f}, {0, 0, 1}, w, yc);
    LitRooms(k, {0, 0, -d / 2 - 0.03f}, {0, 0, -1}, w, yc);
    LitRooms(k, {w / 2 + 0.03f, 0, 0}, {1, 0, 0}, d, yc);
    LitRooms(k, {-w / 2 - 0.03f, 0, 0}, {-1, 0, 0}, d, yc);
  }
}

// The front is +z, as in the other facility designs. The pillars end at 5.4 m, just inside the
// canopy, which starts at 5.35 m. The pump islands leave a lane 3.7 m wide between them, and the
// shop stands 2 m behind the canopy.
void FuelStation(Kit& k, Rng&) {
  Color brand = Rgb(0.1f, 0.45f, 0.2f), brand2 = Rgb(0.95f, 0.8f, 0.1f);
  k.Box({0, 5.7f, 2}, {13, 0.7f, 9}, brand2);
  k.Box({0, 5.25f, 2}, {13.1f, 0.2f, 9.1f}, brand, false);
  for (float x : {-5.5f, 5.5f})
    for (float z : {-1.5f, 5.5f}) k.Box({x, 2.7f, z}, {0.45f, 5.4f, 0.45f}, kWhite);
  for (float x : {-2.5f, 2.5f}) {
    k.Box({x, 0.1f, 2}, {1.3f, 0.2f, 5}, kConcrete);
    for (float z : {0.5f, 3.5f}) {
      k.Box({x, 0.95f, z}, {0.8f, 1.5f, 0.5f}, kWhite);
      k.Box({x, 1.3f, z}, {0.84f, 0.35f, 0.54f}, brand, false);
    }
  }
  k.Box({0, 1.8f, -7.5f}, {11, 3.6f, 6}, Rgb(0.9f, 0.88f, 0.82f));
  k.Box({0, 1.4f, -4.45f}, {8, 1.8f, 0.1f}, kDarkGlass, false);
  k.Box({0, 3.8f, -7.5f}, {11.2f, 0.5f, 6.2f}, brand, false);
  k.Box({-7.2f, 3.5f, 5.5f}, {0.4f, 7, 0.4f}, kSteel);
  k.Box({-7.2f, 7.3f, 5.5f}, {1.6f, 1.6f, 0.3f}, brand2, false);
}

// Door and window scale with the walls: the door reaches 0.225 w from the middle and the window
// starts at 0.26 w, so they stay apart at any width.
void ShedWithDoor(Kit& k, Color walls, Color door, float w, float d, float h) {
  k.Box({0, h / 2, 0}, {w, h, d}, walls);
  k.Roof(h, w + 0.6f, d + 0.6f, 1.8f, Rgb(0.45f, 0.47f, 0.5f));
  k.Box({0, h * 0.38f, d / 2 + 0.04f}, {w * 0.45f, h * 0.76f, 0.1f}, door, false);
  // Slats stop below the door's top at 0.76 h. For h = 6.5 that is 4.94 m, giving seven slats from
  // 1.0 to 4.6 m.
  for (float y = 1.0f; y < h * 0.76f; y += 0.6f)
    k.Box({0, y, d / 2 + 0.1f}, {w * 0.45f, 0.06f, 0.04f}, Mix(door, kWhite, 0.3f), false);
  k.Box({w * 0.35f, h * 0.55f, d / 2 + 0.05f}, {w * 0.18f, 1.2f, 0.1f}, kDarkGlass, false);
}

// Shares its shed with PaintShop, so a change to ShedWithDoor shows in both. The door here comes
// out 6.3 m wide.
void Workshop(Kit& k, Rng&) {
  ShedWithDoor(k, Rgb(0.7f, 0.66f, 0.56f), Rgb(0.3f, 0.32f, 0.35f), 14, 11, 6.5f);
  k.Box({-4, 7.9f, 5.6f}, {4, 0.9f, 0.2f}, Rgb(0.15f, 0.3f, 0.6f), false);
}

void PaintShop(Kit& k, Rng&) {
  ShedWithDoor(k, Rgb(0.55f, 0.7f, 0.85f), Rgb(0.85f, 0.4f, 0.15f), 12, 10, 6);
  k.Cylinder({5.2f, 8, -3}, 0.4f, 4, kSteel);  // the booth's exhaust stack
}

// The side wing is 16 m deep against the main block's 14, so it stands 1 m proud at front and back
// and their walls do not share a plane.
void Hospital(Kit& k, Rng&) {
  k.Box({0, 6, 0}, {24, 12, 14}, kWhite);
  Floors(k, 24, 14, 12, 0, 3.5f);
  k.Box({9, 3, 0}, {8, 6, 16}, Rgb(0.85f, 0.87f, 0.9f));
  k.Box({0, 3.2f, 8.2f}, {8, 0.3f, 3}, kWhite);  // the entrance canopy
  for (float x : {-3.6f, 3.6f}) k.Box({x, 1.55f, 9.4f}, {0.3f, 3.1f, 0.3f}, kWhite);
  // Two bars with one centre form the cross. Their front at z = 7.2 lies beyond the window band
  // and its lit panes, which reach about 7.08.
  k.Box({0, 10, 7.1f}, {3.2f, 0.9f, 0.2f}, kRed, false);
  k.Box({0, 10, 7.1f}, {0.9f, 3.2f, 0.2f}, kRed, false);
}

// Only the width varies. The depth is 5 m, so the front wall is at z = 2.5, and callers place
// their signs and poles from that.
void SmallShop(Kit& k, Color walls, Color awning, float w) {
  k.Box({0, 1.8f, 0}, {w, 3.6f, 5}, walls);
  k.Box({0, 3.75f, 0}, {w + 0.3f, 0.3f, 5.3f}, Mix(walls, Rgb(0.3f, 0.3f, 0.3f), 0.4f), false);
  k.Box({0, 1.3f, 2.52f}, {w * 0.7f, 1.6f, 0.06f}, kDarkGlass, false);
  k.Turned({0, 2.9f, 3.0f}, {w, 0.08f, 1.3f}, awning, Quat::Euler(20, 0, 0));
}

void FoodStall(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.95f, 0.75f, 0.3f), Rgb(0.85f, 0.15f, 0.1f), 4.5f);
  // Table, pole and parasol share an axis; the pole ends at 2.2 m, inside the cone that starts at
  // 2.0 m, so no gap shows.
  for (float x : {-3.5f, 3.5f}) {
    k.Cylinder({x, 0.4f, 3.5f}, 0.5f, 0.8f, kWhite, false, 8);
    k.Cone({x, 2.3f, 3.5f}, 1.3f, 0, 0.6f, Rgb(0.9f, 0.2f, 0.15f), 8);
    k.Cylinder({x, 1.3f, 3.5f}, 0.04f, 1.8f, kSteel, false, 4);
  }
}

void Barber(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.85f, 0.85f, 0.95f), Rgb(0.15f, 0.3f, 0.7f), 6);
  // The step equals the segment height, 0.35 m, so the four rings touch and form one pole from
  // about 1.03 to 2.43 m, red at the bottom.
  for (int i = 0; i < 4; ++i)
    k.Cylinder({2.6f, 1.2f + i * 0.35f, 2.7f}, 0.12f, 0.35f, i % 2 ? kWhite : kRed, false, 6);
}

void ClothingShop(Kit& k, Rng&) {
  SmallShop(k, Rgb(0.8f, 0.55f, 0.7f), Rgb(0.95f, 0.9f, 0.3f), 7);
  // The sign's foot at 3.9 m rests on top of the roof slab of SmallShop.
  k.Box({0, 4.3f, 2.4f}, {4, 0.8f, 0.15f}, Rgb(0.2f, 0.2f, 0.2f), false);
}

// `federal` changes colours only; both posts have the same shape and take up the same room.
void InspectionPost(Kit& k, bool federal) {
  Color body = federal ? Rgb(0.95f, 0.85f, 0.2f) : kWhite;
  Color band = federal ? Rgb(0.1f, 0.2f, 0.55f) : Rgb(0.2f, 0.25f, 0.6f);
  k.Box({0, 1.4f, 0}, {4, 2.8f, 3}, body);
  // Slightly larger than the body, so the stripe shows 0.025 m outside the walls instead of
  // flickering in their plane.
  k.Box({0, 1.6f, 0}, {4.05f, 0.4f, 3.05f}, band, false);
  k.Box({0, 2.95f, 0}, {4.6f, 0.3f, 3.6f}, band, false);
  k.Box({0, 1.9f, 1.52f}, {2.2f, 0.8f, 0.05f}, kDarkGlass, false);
  k.Cylinder({2.8f, 3, -1}, 0.05f, 6, kSteel, false, 4);
  k.Box({3.3f, 5.5f, -1}, {1.0f, 0.6f, 0.05f}, Rgb(0.1f, 0.5f, 0.2f), false);
  for (int i = 0; i < 5; ++i)
    k.Cone({-2.4f + i * 1.2f, 0.35f, 2.6f}, 0.22f, 0.03f, 0.7f, Rgb(0.95f, 0.4f, 0.05f), 6);
  // One volume for the whole row: the five cones run from x = -2.4 to 2.4, and the 6 m box covers
  // them with their bases.
  k.Room({0, 0.35f, 2.6f}, {6, 0.7f, 0.5f});
}

// A wrapper that gives InspectionPost the Kit and Rng signature FacilityDesigns needs.
void PoliceInspection(Kit& k, Rng&) {
  InspectionPost(k, false);
}
void FederalInspection(Kit& k, Rng&) {
  InspectionPost(k, true);
}

// The arm reaches out to z = 3.4. The camera box hangs lowest, at 5.8 m, which is above
// kRoadClearance (5.5 m); keep it so when moving parts, since the arm may reach over a road.
void SpeedCamera(Kit& k, Rng&) {
  k.Box({0, 3.4f, 0}, {0.35f, 6.8f, 0.35f}, Rgb(0.35f, 0.37f, 0.4f));
  k.Box({0, 6.6f, 1.6f}, {0.2f, 0.2f, 3.6f}, Rgb(0.35f, 0.37f, 0.4f), false);
  k.Box({0, 6.1f, 3.1f}, {0.6f, 0.6f, 0.9f}, Rgb(0.9f, 0.9f, 0.85f), false);
  k.Box({0, 6.1f, 3.57f}, {0.3f, 0.3f, 0.05f}, kDarkGlass, false);
  k.Box({0, 1.2f, 0.2f}, {0.6f, 0.8f, 0.1f}, Rgb(0.95f, 0.95f, 0.95f), false);
}

// Used for bus_station and bus_arrival alike. Posts and back wall stand on the -z side, leaving
// the side with the yellow edge open.
void BusShelter(Kit& k, Rng&) {
  k.Box({0, 0.12f, 0}, {12, 0.25f, 3.6f}, kConcrete);
  k.Box({0, 0.2f, 1.75f}, {12, 0.3f, 0.15f}, Rgb(0.9f, 0.8f, 0.2f), false);
  k.Box({0, 3.1f, -0.2f}, {8, 0.2f, 3}, Rgb(0.2f, 0.45f, 0.7f), false);
  for (float x : {-3.8f, 0.0f, 3.8f}) k.Box({x, 1.7f, -1.5f}, {0.15f, 2.9f, 0.15f}, kSteel);
  k.Box({0, 1.5f, -1.55f}, {7.6f, 2.2f, 0.05f}, Rgb(0.6f, 0.75f, 0.8f), false);
  k.Box({0, 0.7f, -1.1f}, {5, 0.1f, 0.5f}, Rgb(0.5f, 0.35f, 0.2f), false);
  k.Box({5.2f, 1.6f, 0.8f}, {0.15f, 3.2f, 0.15f}, kSteel);
  k.Box({5.2f, 3.0f, 0.8f}, {0.8f, 0.8f, 0.05f}, Rgb(0.15f, 0.35f, 0.75f), false);
}

void Warehouse(Kit& k, Rng& rng) {
  // One colour is drawn per building, so two warehouses may differ while their shape stays the
  // same.
  Color c = rng.Pick(std::vector<Color>{Rgb(0.75f, 0.72f, 0.66f), Rgb(0.6f, 0.65f, 0.7f),
                                        Rgb(0.78f, 0.7f, 0.55f)});
  k.Box({0, 3.5f, 0}, {18, 7, 12}, c);
  k.Roof(7, 18.6f, 12.6f, 1.2f, Rgb(0.5f, 0.52f, 0.55f));
  // The doors start at 0.3 m and the dock in front is 1.2 m high, so their lower part is hidden
  // behind it.
  for (float x : {-5.0f, 0.0f, 5.0f})
    k.Box({x, 2.3f, 6.04f}, {3.5f, 4, 0.1f}, Rgb(0.35f, 0.38f, 0.42f), false);
  k.Box({0, 0.6f, 6.8f}, {17, 1.2f, 1.5f}, kConcrete);  // the loading dock
}

void House(Kit& k, Rng&) {
  k.Box({0, 1.6f, 0}, {9, 3.2f, 7}, Rgb(0.95f, 0.9f, 0.75f));
  // The roof is 0.8 m larger than the walls both ways, which gives eaves of 0.4 m all round.
  k.Roof(3.2f, 9.8f, 7.8f, 2.2f, kRoofTile);
  k.Box({0, 1.1f, 3.52f}, {1.0f, 2.2f, 0.06f}, Rgb(0.45f, 0.3f, 0.2f), false);
  for (float x : {-2.8f, 2.8f}) k.Box({x, 1.7f, 3.52f}, {1.4f, 1.1f, 0.06f}, kDarkGlass, false);
}

// The legs leave 9.2 m clear between them across x. The beams run from z = -11 to 19, so they
// reach much further out in front, where the trolley and its cable hang.
void Crane(Kit& k, Rng&) {
  Color yellow = Rgb(0.95f, 0.72f, 0.1f);
  for (float x : {-5.0f, 5.0f})
    for (float z : {-3.0f, 3.0f}) k.Box({x, 11, z}, {0.8f, 22, 0.8f}, yellow);
  for (float x : {-5.0f, 5.0f}) k.Box({x, 22.5f, 4}, {0.9f, 1.2f, 30}, yellow, false);
  k.Box({0, 23.4f, 0}, {11, 1.0f, 1.0f}, yellow, false);
  k.Box({0, 21.5f, 8}, {3, 2, 3}, Rgb(0.3f, 0.3f, 0.32f), false);
  // From 11.5 to 20.5 m, so the cable's upper end meets the trolley's underside.
  k.Box({0, 16, 8}, {0.1f, 9, 0.1f}, Rgb(0.2f, 0.2f, 0.2f), false);
}

void Containers(Kit& k, Rng& rng) {
  const std::vector<Color> paints = {Rgb(0.75f, 0.15f, 0.1f), Rgb(0.1f, 0.35f, 0.65f),
                                     Rgb(0.15f, 0.55f, 0.3f), Rgb(0.85f, 0.55f, 0.1f),
                                     Rgb(0.5f, 0.5f, 0.52f),  Rgb(0.45f, 0.25f, 0.15f)};
  // Piles stand 2.7 m apart across and 12.4 m along, for containers of 2.45 by 12.1 m, which
  // leaves narrow gaps between them.
  int columns = 3, rows = 2;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      // The height is drawn per pile and a paint per container, so altering one draw shifts the
      // looks of all piles after it. Only the bottom container passes true as its last argument.
      int high = rng.Int(1, 4);
      for (int h = 0; h < high; ++h)
        k.Box({(c - 1) * 2.7f, 1.3f + h * 2.6f, (r - 0.5f) * 12.4f}, {2.45f, 2.55f, 12.1f},
              rng.Pick(paints), h == 0);
    }
  // The stack's whole volume, so that nothing else is placed into its gaps.
  k.Room({0, 3.9f, 0}, {8.2f, 7.8f, 24.9f});
}

void Barn(Kit& k, Rng&) {
  Color red = Rgb(0.6f, 0.15f, 0.1f);
  k.Box({0, 3, 0}, {12, 6, 18}, red);
  k.Roof(6, 12.8f, 18.6f, 4, Rgb(0.35f, 0.33f, 0.3f));
  // The white door stands just outside the wall at z = 9, and the thin red bar just outside the
  // door, dividing it into two leaves.
  k.Box({0, 2.2f, 9.04f}, {5, 4.4f, 0.1f}, kWhite, false);
  k.Box({0, 2.2f, 9.1f}, {0.2f, 4.4f, 0.05f}, red, false);
}

void Silos(Kit& k, Rng&) {
  // Silos 3.6 m wide at 4 m spacing leave gaps of 0.4 m, and the walkway at 14.5 m bridges them.
  // The cone roofs start exactly where the cylinders end, at 14 m.
  for (float x : {-4.0f, 0.0f, 4.0f}) {
    k.Cylinder({x, 7, 0}, 1.8f, 14, Rgb(0.78f, 0.8f, 0.82f), true, 12);
    k.Cone({x, 15, 0}, 1.9f, 0.2f, 2, Rgb(0.6f, 0.62f, 0.65f), 12);
  }
  k.Box({0, 14.5f, 0}, {9, 0.4f, 0.6f}, kSteel, false);
}

void Tank(Kit& k, Rng& rng) {
  // Radius is drawn before height; swapping the two would change the tanks a given seed produces.
  float r = rng.Range(7, 13), h = rng.Range(9, 15);
  k.Cylinder({0, h / 2, 0}, r, h, Rgb(0.88f, 0.88f, 0.86f), true, 18);
  k.Cylinder({0, h + 0.2f, 0}, r * 0.98f, 0.4f, Rgb(0.7f, 0.7f, 0.7f), false, 18);
  // A bar right through the tank, only 0.05 m longer than its diameter, so just its two ends show
  // as markings.
  k.Box({0, h * 0.6f, 0}, {2 * r + 0.05f, 0.6f, 0.6f}, Rgb(0.8f, 0.3f, 0.1f), false);
}

void PipeRack(Kit& k, Rng&) {
  // Steps of 6 are exact in a float, so the loop does reach 12 and gives five pairs of posts.
  for (float z = -12; z <= 12; z += 6)
    for (float x : {-1.5f, 1.5f}) k.Box({x, 2.5f, z}, {0.3f, 5, 0.3f}, kSteel);
  // The pipes' centre at 5.3 m less their 0.3 m radius is 5.0 m, the top of the posts, so they
  // rest on them.
  for (float x : {-1.0f, 0.0f, 1.0f})
    k.Pipe({x, 5.3f, 0}, 0.3f, 26, x == 0 ? Rgb(0.8f, 0.75f, 0.2f) : kSteel);
  k.Room({0, 5.3f, 0}, {3.4f, 0.8f, 26});
}

void Chimney(Kit& k, Rng&) {
  k.Cylinder({0, 17.5f, 0}, 1.2f, 35, Rgb(0.75f, 0.75f, 0.75f), true, 10);
  // The bands are 0.05 m wider in radius than the stack, enough to show outside it.
  for (float y : {28.0f, 32.0f}) k.Cylinder({0, y, 0}, 1.25f, 1.2f, kRed, false, 10);
  k.Box({0, 2.5f, 0}, {6, 5, 6}, Rgb(0.5f, 0.5f, 0.52f));
}

void MarketShed(Kit& k, Rng&) {
  k.Box({0, 0.6f, 0}, {36, 1.2f, 14}, kConcrete);
  // Five posts per side, 8 m apart. They end at 7.4 m, the height handed to Roof, so change both
  // together.
  for (float x = -16; x <= 16; x += 8)
    for (float z : {-6.5f, 6.5f}) k.Box({x, 4, z}, {0.4f, 6.8f, 0.4f}, kSteel);
  k.Roof(7.4f, 38, 16, 2.2f, Rgb(0.65f, 0.4f, 0.25f));
  // Stalls stand on the 1.2 m floor from x = -14 to 14. i % 3 / 2 gives 0, 0.5 and 1, so the
  // colour goes from orange to green twice.
  for (int i = 0; i < 6; ++i)
    k.Box({-14 + i * 5.6f, 1.7f, 0}, {3, 1.0f, 1.6f},
          Mix(Rgb(0.9f, 0.6f, 0.1f), Rgb(0.2f, 0.6f, 0.2f), (i % 3) / 2.0f), false);
}

void TicketBooth(Kit& k, Rng&) {
  k.Box({0, 1.3f, 0}, {2.4f, 2.6f, 2.4f}, Rgb(0.9f, 0.9f, 0.85f));
  k.Box({0, 2.75f, 0}, {3, 0.3f, 3}, Rgb(0.1f, 0.3f, 0.6f), false);
  k.Box({0, 1.5f, 1.22f}, {1.6f, 0.8f, 0.05f}, kDarkGlass, false);
}

// A city block: a box of varied height with floors of windows and a roof, turned to the road.
void CityBuilding(Kit& k, Rng& rng, float w, float d, int floors) {
  const std::vector<Color> walls = {Rgb(0.9f, 0.85f, 0.72f), Rgb(0.85f, 0.62f, 0.5f),
                                    Rgb(0.7f, 0.75f, 0.8f),  Rgb(0.95f, 0.95f, 0.92f),
                                    Rgb(0.75f, 0.82f, 0.7f), Rgb(0.92f, 0.78f, 0.45f),
                                    Rgb(0.6f, 0.55f, 0.55f), Rgb(0.82f, 0.7f, 0.8f)};
  // The extra 0.6 m lets Floors fit exactly one band per storey: three floors give 9.9 m, with
  // bands from 1.4, 4.5 and 7.6 m.
  float h = floors * 3.1f + 0.6f;
  Color wall = rng.Pick(walls);
  k.Box({0, h / 2, 0}, {w, h, d}, wall);
  Floors(k, w, d, h, 0, 3.1f);
  k.Box({0, h + 0.25f, 0}, {w + 0.2f, 0.5f, d + 0.2f}, Mix(wall, Rgb(0.3f, 0.3f, 0.3f), 0.5f),
        false);
  // Low blocks may get a tiled roof and those above three floors a box on top; three floors get
  // neither. The && skips the draw for three floors, so the number of random draws depends on the
  // height.
  if (floors <= 2 && rng.Chance(0.5f)) {
    k.Roof(h + 0.5f, w + 0.4f, d + 0.4f, std::min(w, d) * 0.25f, kRoofTile);
  } else if (floors > 3 && rng.Chance(0.5f)) {
    k.Box({w * 0.2f, h + 1.5f, -d * 0.2f}, {2.5f, 2.5f, 2.5f}, kConcrete, false);
  }
  if (rng.Chance(0.5f))  // a shop front with its awning on the street side
    k.Turned({0, 2.9f, d / 2 + 0.6f}, {w * 0.8f, 0.08f, 1.3f},
             rng.Pick(std::vector<Color>{kRed, Rgb(0.15f, 0.4f, 0.7f), Rgb(0.2f, 0.55f, 0.25f),
                                         Rgb(0.95f, 0.75f, 0.1f)}),
             Quat::Euler(20, 0, 0));
}

// A lamp: pole and arm in the structures, the glowing head in the lamps group.
void StreetLamp(Kit& pole, Kit& head, float height, float reach) {
  // Both kits must stand in the same frame, or the head would not sit at the arm's end. With
  // height 8 and reach 2 the head is centred at 7.7 m, 2 m out along +z.
  pole.Cylinder({0, height / 2, 0}, 0.09f, height, Rgb(0.3f, 0.32f, 0.34f), false, 6);
  pole.Box({0, height - 0.1f, reach / 2}, {0.1f, 0.1f, reach}, Rgb(0.3f, 0.32f, 0.34f), false);
  head.Box({0, height - 0.3f, reach}, {0.35f, 0.2f, 0.7f}, Rgb(1.0f, 0.93f, 0.75f), false);
}

// Built on the first call and shared by reference afterwards. The first field is matched to
// facility kinds, so its spelling must follow the map data. Some designs serve two kinds, while
// those such as Crane and Barn have no row.
const std::vector<FacilityDesign>& FacilityDesigns() {
  static const std::vector<FacilityDesign> designs = {{"fuel_station", FuelStation, 7},
                                                      {"workshop", Workshop, 7},
                                                      {"paint_shop", PaintShop, 6},
                                                      {"hospital", Hospital, 12},
                                                      {"food_stall", FoodStall, 4},
                                                      {"barber", Barber, 3},
                                                      {"clothing_shop", ClothingShop, 4},
                                                      {"police_inspection", PoliceInspection, 3},
                                                      {"federal_inspection", FederalInspection, 3},
                                                      {"speed_camera", SpeedCamera, 0.5f},
                                                      {"bus_station", BusShelter, 2},
                                                      {"bus_arrival", BusShelter, 2},
                                                      {"freight_origin", Warehouse, 8},
                                                      {"freight_delivery", Warehouse, 8},
                                                      {"ferry_pay_point", TicketBooth, 1.5f}};
  return designs;
}

void TreeDesign(Kit& k, Rng& rng) {
  // Size, leaf colour and then shape are drawn in this order, which decides the tree a seed gives.
  float h = rng.Range(3.5f, 7.5f);
  Color leaf = Mix(Rgb(0.16f, 0.38f, 0.14f), Rgb(0.35f, 0.5f, 0.18f), rng.Range(0, 1));
  Color bark = Rgb(0.35f, 0.25f, 0.15f);
  if (rng.Chance(0.35f)) {  // a pine: a tall cone
    // Trunks run up into the crown so that no gap shows. For h = 6 a pine's trunk ends at 2.4 m
    // and its cone starts at 1.2 m; a round tree's trunk ends at 3 m and its crown starts at 2.1
    // m.
    k.Cylinder({0, h * 0.2f, 0}, 0.2f, h * 0.4f, bark, true, 5);
    k.Cone({0, h * 0.62f, 0}, h * 0.25f, 0, h * 0.85f, Mix(leaf, Rgb(0.05f, 0.25f, 0.1f), 0.5f), 7);
  } else {
    k.Cylinder({0, h * 0.25f, 0}, 0.22f, h * 0.5f, bark, true, 5);
    k.Sphere({0, h * 0.65f, 0}, h * 0.3f, leaf);
  }
}

// Built about its own centre with the cab towards +z. The frame is 15.5 m long; SceneryTrain holds
// car lengths apart from the meshes, so a new length must be matched there.
std::shared_ptr<const Mesh> Locomotive() {
  MeshBuilder b;
  Color body = Rgb(0.85f, 0.45f, 0.1f), dark = Rgb(0.15f, 0.15f, 0.17f);
  b.Box({0, 0.55f, 0}, {2.4f, 0.5f, 15.5f}, dark);
  b.Box({0, 2.3f, -1.0f}, {2.9f, 3.0f, 12.5f}, body);
  b.Box({0, 2.5f, 6.1f}, {3.0f, 3.4f, 3.2f}, body);
  b.Box({0, 3.2f, 7.72f}, {2.4f, 0.9f, 0.05f}, kDarkGlass);
  b.Box({0, 4.3f, 0}, {2.6f, 0.3f, 14}, Rgb(0.3f, 0.3f, 0.32f));
  b.Box({0, 1.6f, 7.75f}, {2.9f, 0.4f, 0.1f}, Rgb(0.95f, 0.9f, 0.2f));
  // Cylinders stand upright by default; the quarter turn about z lays the axle across the track.
  // Centre height equals radius, 0.45 m, so the wheels touch y = 0.
  for (float z : {-5.5f, 5.5f})
    for (float x : {-0.8f, 0.8f})
      b.Cylinder({x, 0.45f, z}, 0.45f, 0.2f, dark, Quat::Euler(0, 0, 90), 8);
  return b.Build();
}

std::shared_ptr<const Mesh> Wagon(int type) {
  MeshBuilder b;
  Color dark = Rgb(0.15f, 0.15f, 0.17f);
  b.Box({0, 0.6f, 0}, {2.4f, 0.4f, 13.5f}, dark);
  // Types 0 and 1 are picked out, and any other value falls through to the container flat. The
  // tank's cylinder is turned about x to lie along the wagon.
  if (type == 0) {  // a tank wagon
    b.Cylinder({0, 2.2f, 0}, 1.35f, 12.5f, Rgb(0.2f, 0.2f, 0.22f), Quat::Euler(90, 0, 0), 12);
  } else if (type == 1) {  // a grain hopper
    b.Box({0, 2.3f, 0}, {2.9f, 2.9f, 12.8f}, Rgb(0.55f, 0.3f, 0.15f));
  } else {  // a container flat
    // The deck's top at 1.0 m is where the two containers begin; they leave 0.4 m between them.
    b.Box({0, 0.9f, 0}, {2.6f, 0.2f, 13.5f}, dark);
    b.Box({0, 2.3f, -3.2f}, {2.45f, 2.6f, 6.0f}, Rgb(0.1f, 0.35f, 0.65f));
    b.Box({0, 2.3f, 3.2f}, {2.45f, 2.6f, 6.0f}, Rgb(0.75f, 0.15f, 0.1f));
  }
  for (float z : {-5.0f, 5.0f})
    for (float x : {-0.8f, 0.8f})
      b.Cylinder({x, 0.45f, z}, 0.45f, 0.2f, dark, Quat::Euler(0, 0, 90), 8);
  return b.Build();
}

}  // namespace scenery_parts

using namespace scenery_parts;

// The hull's top edge is at y = 0.5 and the deck adds 0.1 m, which gives the deck height of 0.6.
// Move both together, as the rails start from that height too.
std::shared_ptr<const Mesh> BuildFerryBoat() {
  MeshBuilder b;
  Color hull = Rgb(0.15f, 0.25f, 0.45f), deck = Rgb(0.45f, 0.45f, 0.45f);
  // The hull's cross-section pushed along the boat.
  b.Extrude({{-7, 0.5f}, {7, 0.5f}, {6.2f, -1.3f}, {-6.2f, -1.3f}}, 36, {0, 0, 0}, hull);
  b.Box({0, 0.55f, 0}, {13.8f, 0.1f, 39.6f}, deck);
  for (float z : {-19.0f, 19.0f})  // the ramps at both ends
    b.Box({0, 0.45f, z}, {9, 0.25f, 2.4f}, Rgb(0.35f, 0.35f, 0.35f),
          Quat::Euler(z > 0 ? 8 : -8, 0, 0));
  for (float x : {-6.85f, 6.85f}) b.Box({x, 1.1f, 0}, {0.15f, 1.0f, 36}, Rgb(0.9f, 0.9f, 0.9f));
  // Set against the +x side, from x = 5.2 to 6.8, so the middle of the deck stays clear from ramp
  // to ramp.
  b.Box({6.0f, 2.6f, 4}, {1.6f, 3.6f, 4}, kWhite);
  b.Box({6.0f, 3.8f, 4}, {1.65f, 0.8f, 3.6f}, kDarkGlass);
  b.Box({6.0f, 4.55f, 4}, {2.0f, 0.2f, 4.4f}, kRed);
  return b.Build();
}

}  // namespace estrada
