/*
 * Turns road centre lines into a network of lanes and nodes, then drives cars along it. SetRoads
 * has to come first, since the rest works through indices into the lanes and nodes it builds.
 * While enabled, Update drops lost and distant cars, tries one spawn and calls Step, which asks
 * FreeDistance for every car's room before it moves the first one. A junction's claim is kept
 * twice, in nodeHolder_ and in the car's `holding`, and counts only while the two agree.
 */
#include "platform/world/traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "platform/engine/engine.h"
#include "platform/engine/mesh.h"
#include "platform/engine/random.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

namespace {

constexpr float kStopLine = 1.0f;  // metres between a waiting car's bumper and the crossing road
constexpr float kCarHalfWidth = 0.9f;  // metres
constexpr float kInf = std::numeric_limits<float>::infinity();
// Drawn parts higher than this over an object's origin (map pins, name tags) are not on the road.
constexpr float kFootprintTop = 6;  // metres
constexpr float kFootprintRefresh = 1;  // seconds

// Drops the height, so slopes and bridges do not alter headings or ground distances.
Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// Centre line shifted `offset` metres to the right of its direction of travel.
std::vector<Vec3> Offset(const std::vector<Vec3>& pts, float offset) {
  std::vector<Vec3> out(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    // An inner point takes its direction from both neighbours, so a bend is shifted evenly; an end
    // point has only its one segment.
    Vec3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < pts.size() ? i + 1 : i];
    Vec3 dir = Flat(b - a).normalized();
    // For travel along +z this gives +x. A negative offset therefore shifts to the left, which
    // one-way roads use.
    Vec3 right = Cross(Vec3::up(), dir);
    out[i] = pts[i] + right * offset;
  }
  return out;
}

}  // namespace

// Grows a rectangle around the corners of each visible part, expressed in the object's own space,
// so the result does not depend on where the object stands or faces.
TrafficSystem::Footprint TrafficSystem::Measure(const GameObject& object, float fallbackLength) {
  std::vector<MeshRenderer*> parts;
  object.GetComponentsInChildren<MeshRenderer>(parts);
  const Transform& space = object.transform();
  Vec3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
  for (const MeshRenderer* mr : parts) {
    if (!mr->enabled() || !mr->mesh || mr->mesh->positions.empty()) continue;
    Vec3 a, b;
    mr->mesh->Bounds(a, b);
    Vec3 plo{kInf, kInf, kInf}, phi{-kInf, -kInf, -kInf};
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: 5 gives b.x, a.y, b.z. All eight are needed because a part
      // may be turned relative to the object.
      Vec3 corner{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
      Vec3 p = space.InverseTransformPoint(mr->transform().TransformPoint(corner));
      plo = {std::min(plo.x, p.x), std::min(plo.y, p.y), std::min(plo.z, p.z)};
      phi = {std::max(phi.x, p.x), std::max(phi.y, p.y), std::max(phi.z, p.z)};
    }
    // The part's lowest point decides, so a tall part that starts near the ground still counts.
    if (plo.y > kFootprintTop) continue;
    lo = {std::min(lo.x, plo.x), lo.y, std::min(lo.z, plo.z)};
    hi = {std::max(hi.x, phi.x), hi.y, std::max(hi.z, phi.z)};
  }
  Footprint f;
  f.front = f.rear = fallbackLength / 2;
  // Still inverted means that no part was counted, so the fallback length and default width stand.
  if (lo.x > hi.x) return f;
  f.front = std::max(hi.z, 0.0f);
  f.rear = std::max(-lo.z, 0.0f);
  // The width is taken as symmetric about the origin, so the farther side wins: x from -1.5 to 1
  // gives 1.5.
  f.halfWidth = std::max({hi.x, -lo.x, 0.3f});
  return f;
}

void TrafficSystem::Awake() {
  GameObject* h = gameObject()->engine().CreateObject("TrafficHolder", &transform());
  holder_ = h;
}

// A template may be unset or return null; both end in the box car. The box mesh is built once and
// shared by later cars. The tag is set last, whichever way the car was made, because
// ClearTrafficOnArea searches by it.
GameObject* TrafficSystem::MakeCar() {
  Engine& e = gameObject()->engine();
  Transform* parent = holder_ ? &holder_->transform() : &transform();
  GameObject* car = nullptr;
  if (carTemplate) car = carTemplate(e, parent);
  if (!car) {
    car = e.CreateObject("TrafficCar", parent);
    auto* mr = car->AddComponent<MeshRenderer>();
    if (!defaultMesh_) defaultMesh_ = Mesh::Box({1.8f, 1.5f, carLength});
    mr->mesh = defaultMesh_;
    mr->color = {0.6f, 0.1f, 0.1f, 1};
  }
  car->tag = "TrafficCar";
  return car;
}

namespace {

// Cuts `amount` metres off the start of a polyline (its end when `fromEnd`).
std::vector<Vec3> Trim(std::vector<Vec3> pts, float amount, bool fromEnd) {
  // Reversing lets one loop that cuts from the front serve both ends.
  if (fromEnd) std::reverse(pts.begin(), pts.end());
  // Whole segments are used up first, then the next is shortened. With points at 0, 4 and 10 m and
  // 5 m to cut, the first segment goes and the start moves 1 m on, to 5. Two points always remain
  // of two or more, so a lane keeps a direction.
  while (amount > 0 && pts.size() >= 2) {
    float seg = Distance(pts[0], pts[1]);
    if (seg > amount) {
      pts[0] = Lerp(pts[0], pts[1], amount / seg);
      break;
    }
    amount -= seg;
    if (pts.size() == 2) break;
    pts.erase(pts.begin());
  }
  if (fromEnd) std::reverse(pts.begin(), pts.end());
  return pts;
}

float Length(const std::vector<Vec3>& pts) {
  float l = 0;
  for (size_t i = 1; i < pts.size(); ++i) l += Distance(pts[i - 1], pts[i]);
  return l;
}

}  // namespace

// Rebuilds the network in stages whose order matters: every segment must be counted before a lane
// is trimmed by node degree and radius, and every lane must exist before lanes are linked. Cars go
// first because they hold indices into the arrays replaced here.
void TrafficSystem::SetRoads(const std::vector<TrafficRoad>& roads) {
  while (!cars_.empty()) Despawn(cars_.size() - 1);
  lanes_.clear();
  nodePos_.clear();
  std::map<std::tuple<long, long, long>, int> nodes;
  auto nodeAt = [&nodes, this](Vec3 p) {
    // Points that round to the same half metre across the ground and metre in height share a node:
    // x of 9.9 and 10.1 both give 20.
    auto key = std::make_tuple(std::lround(p.x * 2), std::lround(p.y), std::lround(p.z * 2));
    // The size is read before the insertion, so a new node's number is also its index in nodePos_.
    auto [it, added] = nodes.emplace(key, static_cast<int>(nodes.size()));
    if (added) nodePos_.push_back(p);
    return it->second;
  };
  // Roads split at their junctions, so cars can turn there.
  struct Segment {
    std::vector<Vec3> centre;
    int a, b;
    const TrafficRoad* road;
  };
  std::vector<Segment> segments;
  for (const TrafficRoad& road : roads) {
    if (road.points.size() < 2) continue;
    size_t begin = 0;
    for (size_t i = 1; i < road.points.size(); ++i) {
      // The last point always closes a segment, and a junction list that is short or empty means
      // no split at the points it lacks.
      bool split =
          i + 1 == road.points.size() || (i < road.junction.size() && road.junction[i] >= 0);
      if (!split) continue;
      // The split point belongs to both neighbouring segments, which is what joins them at one
      // node.
      Segment seg{{road.points.begin() + begin, road.points.begin() + i + 1}, 0, 0, &road};
      seg.a = nodeAt(seg.centre.front());
      seg.b = nodeAt(seg.centre.back());
      if (Length(seg.centre) > 0.5f) segments.push_back(std::move(seg));
      begin = i;
    }
  }
  nodeDegree_.assign(nodePos_.size(), 0);
  nodeRadius_.assign(nodePos_.size(), 0);
  for (const Segment& seg : segments)
    for (int n : {seg.a, seg.b}) {
      // Counts segment ends: 1 is a dead end, 2 a plain bend, 3 or more a junction. A side road
      // meeting a through road makes 3.
      ++nodeDegree_[n];
      nodeRadius_[n] = std::max(nodeRadius_[n], seg.road->width / 2);
    }
  for (size_t si = 0; si < segments.size(); ++si) {
    const Segment& seg = segments[si];
    const TrafficRoad& road = *seg.road;
    // Lanes stop short of a node where roads meet, so turns are driven inside the crossing
    // instead of through the other road's lanes.
    float len = Length(seg.centre);
    auto trimAt = [&](int node) {
      // The 0.4 cap leaves at least a fifth of a short segment. At 5 m long with a radius of 3.5,
      // each end loses 2 m and 1 m remains. Dead ends are not cut.
      return nodeDegree_[node] >= 2 ? std::min(nodeRadius_[node], 0.4f * len) : 0.0f;
    };
    std::vector<Vec3> centre = Trim(Trim(seg.centre, trimAt(seg.a), false), trimAt(seg.b), true);
    // An odd count on a two-way road rounds down per direction, but never below one; the full
    // width is then shared among the lanes that result.
    int perDir = road.oneWay ? std::max(road.lanes, 1) : std::max(road.lanes / 2, 1);
    float laneWidth = road.width / static_cast<float>(road.oneWay ? perDir : 2 * perDir);
    for (int dir = 0; dir < (road.oneWay ? 1 : 2); ++dir) {
      std::vector<Vec3> pts = centre;
      // With the points reversed, a positive offset is again to the right of travel, so both
      // directions use the same formula.
      if (dir == 1) std::reverse(pts.begin(), pts.end());
      for (int k = 0; k < perDir; ++k) {
        // On a 7 m road with two lanes, two-way traffic runs 1.75 m right of the centre in each
        // direction; one-way lanes lie at -1.75 and 1.75.
        float offset =
            road.oneWay ? -road.width / 2 + (k + 0.5f) * laneWidth : (k + 0.5f) * laneWidth;
        Lane lane;
        lane.points = Offset(pts, offset);
        lane.distance.push_back(0);
        // Measured on the shifted points, since the inside of a bend is shorter than the centre
        // line.
        for (size_t j = 1; j < lane.points.size(); ++j)
          lane.distance.push_back(lane.distance.back() +
                                  Distance(lane.points[j - 1], lane.points[j]));
        lane.length = lane.distance.back();
        lane.from = dir == 0 ? seg.a : seg.b;
        lane.to = dir == 0 ? seg.b : seg.a;
        // This is the segment's index, not the road's. Linking compares it to tell a U-turn from a
        // way on.
        lane.road = static_cast<int>(si);
        lane.reverse = dir == 1;
        lane.speed = road.speedLimit;
        if (lane.length > 0.1f) lanes_.push_back(std::move(lane));
      }
    }
  }
  nodeHolder_.assign(nodePos_.size(), -1);
  for (Lane& l : lanes_) {
    std::vector<int> onward, uturn;
    for (size_t j = 0; j < lanes_.size(); ++j) {
      const Lane& m = lanes_[j];
      if (m.from != l.to) continue;
      (m.road == l.road ? uturn : onward).push_back(static_cast<int>(j));
    }
    // Turning back is allowed only where nothing else leads on. At the end of a one-way road both
    // lists can be empty, and the car is removed there.
    l.next = onward.empty() ? uturn : onward;
  }
}

// Measured from the node itself, so it includes the radius; Step uses it to tell whether a holder
// is still in the junction.
float TrafficSystem::StopBack(int node) const {
  return nodeRadius_[static_cast<size_t>(node)] + carLength / 2 + kStopLine;
}

float TrafficSystem::StopBeforeEnd() const {
  // No node radius here, because lanes meeting others normally end at the crossing's edge already.
  // The default length gives 2.25 + 1 = 3.25 m.
  return carLength / 2 + kStopLine;
}

float TrafficSystem::ConnectorLength(const Car& c) const {
  if (c.next < 0) return 0;
  return Distance(lanes_[c.lane].points.back(), lanes_[c.next].points.front());
}

// Beyond the lane's length, `s` runs along the straight connector to the next lane, so one number
// places a car on either. The heading is flattened to keep the car level.
void TrafficSystem::Pose(const Car& c, Vec3* pos, Vec3* dir) const {
  const Lane& l = lanes_[c.lane];
  if (c.s >= l.length && c.next >= 0) {
    Vec3 a = l.points.back(), b = lanes_[c.next].points.front();
    float len = Distance(a, b);
    // A connector with almost no length would divide by zero, so the car is put at its far end.
    float t = len > 1e-4f ? std::min((c.s - l.length) / len, 1.0f) : 1.0f;
    *pos = Lerp(a, b, t);
    Vec3 d = Flat(b - a);
    *dir =
        d.sqrMagnitude() > 1e-6f ? d.normalized() : Flat(lanes_[c.next].points[1] - b).normalized();
    return;
  }
  float s = std::clamp(c.s, 0.0f, l.length);
  // Finds the first point beyond s. With distances 0, 10, 25 and s = 12, j is 2 and t is 2/15. The
  // clamp covers s at the very end, where no point lies beyond.
  auto it = std::upper_bound(l.distance.begin(), l.distance.end(), s);
  size_t j =
      std::clamp<size_t>(static_cast<size_t>(it - l.distance.begin()), 1, l.points.size() - 1);
  float seg = l.distance[j] - l.distance[j - 1];
  float t = seg > 1e-4f ? (s - l.distance[j - 1]) / seg : 0;
  *pos = Lerp(l.points[j - 1], l.points[j], t);
  *dir = Flat(l.points[j] - l.points[j - 1]).normalized();
}

int TrafficSystem::PickNext(int lane) const {
  const Lane& l = lanes_[lane];
  if (l.next.empty()) return -1;
  if (!IsJunction(l.to)) {
    // Along a plain bend the car keeps its lane: the same offset on the onward segment.
    float best = kInf;
    int pick = l.next.front();
    for (int n : l.next) {
      float d = Distance(l.points.back(), lanes_[n].points.front());
      if (d < best) best = d, pick = n;
    }
    return pick;
  }
  return l.next[static_cast<size_t>(Random::Range(0, static_cast<int>(l.next.size())))];
}

// Two passes: the cars on the list, then tagged objects that are not on it. The first runs
// backwards because Despawn erases; an entry whose object is gone is dropped without being
// counted.
int TrafficSystem::ClearTrafficOnArea(Vec3 center, float radius) {
  int removed = 0;
  for (size_t i = cars_.size(); i-- > 0;) {
    GameObject* go = cars_[i].object.get();
    if (!go || Distance(go->transform().position(), center) <= radius) {
      if (go) ++removed;
      Despawn(i);
    }
  }
  // Cars that a template parented elsewhere, or that outlived a road change, go as well.
  Engine& e = gameObject()->engine();
  for (GameObject* go : e.FindGameObjectsWithTag("TrafficCar")) {
    // Skipping objects already marked destroyed keeps them from being counted twice.
    if (go->destroyed() || Distance(go->transform().position(), center) > radius) continue;
    e.Destroy(go);
    ++removed;
  }
  return removed;
}

void TrafficSystem::Despawn(size_t i) {
  Car& c = cars_[i];
  // The claim must go with the car, or others would wait for an id that no longer drives. It is
  // compared first because the junction may have passed to another car.
  if (c.holding >= 0 && nodeHolder_[c.holding] == c.id) nodeHolder_[c.holding] = -1;
  if (GameObject* go = c.object.get()) {
    if (!go->destroyed()) gameObject()->engine().Destroy(go);
  }
  // Later cars move down one place, so callers loop from the end, and `c` must not be used after
  // this.
  cars_.erase(cars_.begin() + static_cast<long>(i));
}

std::vector<TrafficSystem::CarState> TrafficSystem::Cars() const {
  std::vector<CarState> out;
  for (const Car& c : cars_)
    if (GameObject* go = c.object.get()) out.push_back({go, c.speed, c.lane});
  return out;
}

// Tries up to eight random spots and adds at most one car; if all fail, the next frame tries
// again.
void TrafficSystem::TrySpawn(Vec3 around) {
  if (lanes_.empty() || static_cast<int>(cars_.size()) >= maxCars) return;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int li = Random::Range(0, static_cast<int>(lanes_.size()));
    const Lane& l = lanes_[static_cast<size_t>(li)];
    Car c;
    c.lane = li;
    c.s = Random::Range(0.0f, l.length);
    // With no next lane, Pose stays on this lane for the probe.
    c.next = -1;
    Vec3 pos, dir;
    Pose(c, &pos, &dir);
    float d = Distance(Flat(pos), Flat(around));
    if (d < minSpawnDistance || d > spawnRadius) continue;
    // Never in a junction another car may be crossing, never on top of a car.
    if (IsJunction(l.to) && l.length - c.s < StopBeforeEnd() + 15) continue;
    if (IsJunction(l.from) && c.s < carLength) continue;
    bool clear = true;
    for (const Car& o : cars_) {
      GameObject* go = o.object.get();
      // 16 m with the default sizes, in every direction, so oncoming cars block a spot too.
      if (go && Distance(go->transform().position(), pos) < 2 * carLength + 2 * minGap) {
        clear = false;
        break;
      }
    }
    if (!clear) continue;
    SpawnCar(li, c.s);
    // SpawnCar has just appended the car, so back() is the new one. It starts rolling rather than
    // from a standstill.
    cars_.back().speed = l.speed * 0.5f;
    return;
  }
}

GameObject* TrafficSystem::SpawnCar(int lane, float s) {
  if (lane < 0 || static_cast<size_t>(lane) >= lanes_.size()) return nullptr;
  Car c;
  c.lane = lane;
  c.s = std::clamp(s, 0.0f, lanes_[static_cast<size_t>(lane)].length);
  // Ids count up and are not reused, so an old junction claim cannot match a new car.
  c.id = nextId_++;
  c.next = PickNext(lane);
  Pose(c, &c.pos, &c.dir);
  GameObject* go = MakeCar();
  c.object = go;
  go->transform().SetPosition(c.pos);
  go->transform().SetRotation(Quat::LookRotation(c.dir));
  cars_.push_back(c);
  return go;
}

int TrafficSystem::FindLane(Vec3 from, Vec3 to) const {
  for (size_t i = 0; i < lanes_.size(); ++i) {
    const Lane& l = lanes_[i];
    // Compares node positions, because lane points are shifted sideways and trimmed. Among
    // parallel lanes the lowest index is returned.
    if (Distance(nodePos_[static_cast<size_t>(l.from)], from) < 1 &&
        Distance(nodePos_[static_cast<size_t>(l.to)], to) < 1)
      return static_cast<int>(i);
  }
  return -1;
}

// Metres the car may still drive before it must have stopped.
float TrafficSystem::FreeDistance(size_t i, float dt) {
  // The room starts unlimited and each check can only lower it. The result may be negative, which
  // Step treats as zero. Calling this can also claim a junction, so it changes state.
  Car& c = cars_[i];
  const Lane& l = lanes_[c.lane];
  float path = PathLength(c);
  float free = kInf;
  Vec3 pos = c.pos, dir = c.dir;
  // Cars ahead along the lane and the lane after it.
  for (size_t j = 0; j < cars_.size(); ++j) {
    if (j == i) continue;
    const Car& o = cars_[j];
    float gap = kInf;
    // Gaps run from centre to centre: 30 m against 20 m gives 10, less 4.5 and 3.5 leaves 2 m
    // free. A car on the connector still counts as on its old lane, with `s` past the end.
    if (o.lane == c.lane && o.s > c.s)
      gap = o.s - c.s;
    else if (c.next >= 0 && o.lane == c.next)
      gap = path - c.s + o.s;
    if (gap < kInf) free = std::min(free, gap - carLength - minGap);
  }
  // Anything ahead in the car's path, whatever lane it is on: crossing cars and the player.
  // Footprints are compared as rectangles turned each their own way. The player is looked for
  // as far ahead as the car needs to stop behind him, which grows with its speed.
  float reach = carLength + minGap + c.speed * 1.5f + 4;
  Vec3 right = Cross(Vec3::up(), dir);
  auto blockedBy = [&](Vec3 at, Vec3 f, float front, float rear, float halfWidth, float keep,
                       float look) {
    // The rectangle's middle, and its half-length along its own heading.
    Vec3 mid = at + f * ((front - rear) / 2);
    float half = (front + rear) / 2;
    Vec3 d = Flat(mid - pos);
    // A cheap box test that drops far objects before the projections below.
    float near = look + half + carLength;
    if (std::fabs(d.x) > near || std::fabs(d.z) > near) return;
    float along = Dot(d, dir);
    Vec3 r = Cross(Vec3::up(), f);
    // Half the turned rectangle's extent along this car's heading. For an object standing
    // broadside this is its half-width, while its half-length counts sideways.
    float extAlong = std::fabs(Dot(f, dir)) * half + std::fabs(Dot(r, dir)) * halfWidth;
    float extSide = std::fabs(Dot(f, right)) * half + std::fabs(Dot(r, right)) * halfWidth;
    // Ignores what lies wholly behind this car's centre or starts beyond the look distance.
    if (along + extAlong <= 0 || along - extAlong > look) return;
    // Two parallel cars block each other below 0.9 + 0.9 + 0.3 = 2.1 m between centres, so
    // neighbouring 3.5 m lanes pass freely.
    if (std::fabs(Dot(d, right)) > kCarHalfWidth + extSide + 0.3f) return;
    free = std::min(free, along - extAlong - carLength / 2 - keep);
  };
  for (size_t j = 0; j < cars_.size(); ++j)
    if (j != i)
      blockedBy(cars_[j].pos, cars_[j].dir, carLength / 2, carLength / 2, kCarHalfWidth, minGap,
                reach);
  if (hasCamera_) {
    // Behind the player in its lane, going his way, a car keeps a gap that grows with its
    // speed and looks far enough ahead to stop in it; one crossing his way looks no farther
    // than for any car, so that it clears a junction rather than stopping in the middle.
    bool following = Dot(cameraDir_, dir) > 0.7f;
    float keep = minGap + (following ? headway * c.speed : 0);
    float stopping = c.speed * c.speed / (2 * braking);
    // At 20 m/s with the defaults, keep is 19.5 and stopping 33.3, so a follower looks 61.3 m
    // ahead instead of 42.
    float look = following ? std::max(reach, carLength + keep + stopping + 4) : reach;
    blockedBy(cameraPos_, cameraDir_, footprint_.front, footprint_.rear, footprint_.halfWidth,
              keep, look);
  }
  // The junction at the end of the lane, one car at a time.
  if (c.next >= 0 && IsJunction(l.to) && c.holding != l.to && c.s < l.length) {
    float toLine = l.length - StopBeforeEnd() - c.s;
    // Claims are made only when near: at 13.9 m/s this is 10 + 16.1 = 26.1 m, enough to brake for
    // the line if the junction is taken.
    float approach = 10 + c.speed * c.speed / (2 * braking);
    if (toLine < approach) {
      int& holder = nodeHolder_[static_cast<size_t>(l.to)];
      if (holder < 0 || holder == c.id) {
        // A car has one `holding` field, so the previous junction is released before the new one
        // overwrites it.
        if (c.holding >= 0 && nodeHolder_[c.holding] == c.id) nodeHolder_[c.holding] = -1;
        holder = c.id;
        c.holding = l.to;
        c.held = 0;
      } else {
        // A car already past the line has a negative distance and gets no room at all.
        free = std::min(free, std::max(toLine, 0.0f));
      }
    }
  }
  (void)dt;
  return free;
}

// Works in two passes, so every speed comes from where the cars stood at the start of the step,
// not from a mix of old and new positions.
void TrafficSystem::Step(float dt) {
  hasCamera_ = false;
  if (GameObject* cam = camera_.get()) {
    hasCamera_ = true;
    footprintAge_ += dt;
    // Measuring visits every drawn part, so it is done rarely, while position and heading are read
    // each step.
    if (footprintAge_ >= kFootprintRefresh) {
      footprint_ = Measure(*cam, carLength);
      footprintAge_ = 0;
    }
    cameraPos_ = cam->transform().position();
    cameraDir_ = Flat(cam->transform().forward()).normalized();
  }
  std::vector<float> speeds(cars_.size());
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& c = cars_[i];
    float free = std::max(FreeDistance(i, dt), 0.0f);
    // The highest speed from which `braking` stops the car in the free distance: 12 m at 6 m/s²
    // gives 12 m/s. Unlimited room leaves the lane's limit.
    float target = std::min(lanes_[c.lane].speed, std::sqrt(2 * braking * free));
    // Keeps one step from using more than the free room: with 0.02 m left and a step of 0.05 s,
    // 0.4 m/s instead of 0.49.
    if (dt > 0) target = std::min(target, free / dt);
    // Slowing takes effect at once; only speeding up is limited.
    speeds[i] = target < c.speed ? target : std::min(target, c.speed + acceleration * dt);
  }
  // Runs backwards so that a Despawn shifts only cars already handled and speeds[i] still belongs
  // to cars_[i].
  for (size_t i = cars_.size(); i-- > 0;) {
    Car& c = cars_[i];
    c.speed = speeds[i];
    c.s += c.speed * dt;
    c.stopped = c.speed < 0.05f ? c.stopped + dt : 0;
    if (c.holding >= 0 && nodeHolder_[c.holding] == c.id) {
      c.held += dt;
      // Handed on only by a car held up outside it: a car standing in the junction keeps it.
      Vec3 p = c.object ? c.object->transform().position() : Vec3{};
      bool inside =
          Distance(Flat(p), Flat(nodePos_[static_cast<size_t>(c.holding)])) < StopBack(c.holding);
      if (c.held > junctionHoldSeconds && !inside) nodeHolder_[c.holding] = -1;
    }
    float path = PathLength(c);
    if (c.s >= path) {
      if (c.next < 0) {
        ++recycled_;
        Despawn(i);
        continue;
      }
      // The overshoot carries over: 50.3 m on a 50 m path starts the next lane at 0.3. The path is
      // measured before lane and next change.
      c.s -= path;
      c.lane = c.next;
      c.next = PickNext(c.lane);
    }
    // Clear of the junction it crossed: hand it on.
    if (c.holding >= 0 && lanes_[c.lane].from == c.holding && c.s > carLength) {
      // After a time-out another car may hold the node, so only a claim that is still this car's
      // is cleared.
      if (nodeHolder_[c.holding] == c.id) nodeHolder_[c.holding] = -1;
      c.holding = -1;
    }
    if (c.stopped > stuckSeconds) {
      ++recycled_;
      Despawn(i);
      continue;
    }
    Vec3 pos, dir;
    Pose(c, &pos, &dir);
    c.pos = pos;
    // Points that coincide on the ground give no direction; the car then keeps its last heading.
    if (dir.sqrMagnitude() > 0) c.dir = dir;
    if (GameObject* go = c.object.get()) {
      go->transform().SetPosition(pos);
      go->transform().SetRotation(Quat::LookRotation(c.dir));
    }
  }
}

// Lost cars are removed even while traffic is disabled, and before the loop below reads each car's
// object. Distant cars go before the spawn, so their places can be filled in the same frame.
void TrafficSystem::Update() {
  // Cars destroyed by someone else drop out.
  for (size_t i = cars_.size(); i-- > 0;)
    if (!cars_[i].object || cars_[i].object->destroyed()) Despawn(i);
  if (!enabled_ || lanes_.empty()) return;
  // Without a camera, traffic gathers around this component's own object.
  Vec3 around = camera_ ? camera_->transform().position() : transform().position();
  for (size_t i = cars_.size(); i-- > 0;) {
    Vec3 p = cars_[i].object->transform().position();
    if (Distance(Flat(p), Flat(around)) > despawnRadius) Despawn(i);
  }
  TrySpawn(around);
  Step(gameObject()->engine().time().deltaTime);
}

}  // namespace estrada
