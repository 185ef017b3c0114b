/*
 * Turns four JSON texts into one checked region map, answers lookups on it, and builds, writes and
 * reads the road graph. LoadRegionMap reads the files and hands them to ParseRegionMap, which
 * fills a local map through the Read functions and then runs CheckReferences, since references can
 * only be resolved once all names are known. The small readers at the top report a bad entry by
 * throwing MapError with its location, and the two public parsers turn that into an error text.
 * The graph half works from a finished map and shares those readers when it parses a graph back.
 */
#include "scenes/region_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace estrada {

using nlohmann::json;

namespace {

// Thrown while reading; caught at the top of ParseRegionMap and turned into the error text.
struct MapError {
  std::string text;
};

// Marked noreturn so callers can go on to use a value right after the check that would have
// rejected it, and so that ParseJson needs no return after its catch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw MapError{where + ": " + what};
}

// The reference points into obj, so the document has to outlive it. An entry that is not an object
// fails here, which lets ReadPlace call find on its entry freely after its first Member call.
const json& Member(const json& obj, const char* key, const std::string& where) {
  if (!obj.is_object()) Fail(where, "expected an object");
  auto it = obj.find(key);
  if (it == obj.end()) Fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

float Number(const json& v, const std::string& where) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  float f = static_cast<float>(d);
  // Both widths are tested because a finite double can overflow the float: 1e39 passes as d but
  // becomes infinity as f.
  if (!std::isfinite(d) || !std::isfinite(f)) Fail(where, "number is not finite");
  return f;
}

std::string Text(const json& v, const std::string& where) {
  if (!v.is_string()) Fail(where, "expected a string");
  std::string s = v.get<std::string>();
  if (s.empty()) Fail(where, "empty string");
  return s;
}

Vec3 ReadVec3(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3) Fail(where, "expected [x, y, z]");
  return {Number(v[0], where), Number(v[1], where), Number(v[2], where)};
}

int Integer(const json& v, const std::string& where) {
  // Tests how the number was written, not its value: 4 is accepted, 4.0 is a float to the library
  // and is refused.
  if (!v.is_number_integer()) Fail(where, "expected an integer");
  // The library keeps unsigned and signed integers apart, so each is compared in its own type; a
  // huge unsigned value read as signed could turn negative and slip under the upper limit. For
  // example 3000000000 is above 2147483647 and fails.
  if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                             : (v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN))
    Fail(where, "integer out of range");
  return static_cast<int>(v.get<int64_t>());
}

bool Bool(const json& v, const std::string& where) {
  if (!v.is_boolean()) Fail(where, "expected true or false");
  return v.get<bool>();
}

json ParseJson(const std::string& text, const std::string& file) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // Rethrown as a MapError so that the message names the file, which the library's own text does
    // not know.
    Fail(file, std::string("invalid JSON: ") + e.what());
  }
}

// Builds the location used in error texts, such as places.json: places[3] "Name". The name is
// added only if it is there and a string, because this runs before the entry has been checked.
std::string Where(const std::string& file, const char* list, size_t i, const json& entry) {
  std::string w = file + ": " + list + "[" + std::to_string(i) + "]";
  if (entry.is_object()) {
    auto it = entry.find("name");
    if (it != entry.end() && it->is_string()) w += " \"" + it->get<std::string>() + "\"";
  }
  return w;
}

// What each kind of place has to carry. A ref names another entry of the map; its target says
// what it must name: "road", "road:ferry", "water", "place" or "place:<kind>".
struct KindRule {
  const char* kind;
  // True makes a trigger compulsory. A kind with false may still carry one, and ReadPlace then
  // checks its size all the same.
  bool trigger;
  std::vector<const char*> poses;
  std::vector<const char*> values;
  // Pairs of ref key and target. ReadPlace checks that the key is present; CheckReferences checks
  // what it names.
  std::vector<std::pair<const char*, const char*>> refs;
  // String fields that stand directly on the place's entry, not in a nested object. Only their
  // presence is required, so an empty string passes.
  std::vector<const char*> texts;
};

// Built on first use and kept for the whole run, so the pointers FindRule returns stay valid.
const std::vector<KindRule>& KindRules() {
  static const std::vector<KindRule> rules = {
      {"city", false, {}, {"radius"}, {}, {}},
      {"home", false, {}, {"radius"}, {}, {}},
      {"farm", false, {}, {"radius"}, {}, {}},
      {"refinery", false, {}, {"radius"}, {}, {}},
      {"port", false, {}, {"radius"}, {}, {}},
      {"market", false, {}, {"radius"}, {}, {}},
      {"map_camera", false, {}, {}, {}, {}},
      {"spawn",
       false,
       {},
       {},
       {{"map_camera", "place:map_camera"}},
       {"field", "ferry_side", "group"}},
      {"bus_station", true, {}, {}, {{"city", "place:city"}}, {"component"}},
      {"bus_arrival", true, {}, {}, {{"city", "place:city"}}, {"component"}},
      {"freight_origin", true, {"loading_spot"}, {}, {}, {"component"}},
      {"freight_delivery", true, {}, {}, {}, {"component", "route_target"}},
      {"reposition_marker", false, {}, {}, {{"target", "place"}}, {}},
      {"drive_object", false, {}, {}, {}, {}},
      {"workshop", true, {"vehicle", "tow_drop"}, {}, {}, {}},
      {"paint_shop", true, {"vehicle"}, {}, {}, {}},
      {"hospital", false, {"vehicle", "driver"}, {}, {}, {}},
      {"fuel_station", true, {"rest_stop"}, {}, {}, {}},
      {"rest_offer", true, {}, {}, {}, {}},
      {"food_stall", true, {}, {"menu"}, {}, {}},
      {"barber", true, {}, {}, {}, {}},
      {"clothing_shop", true, {}, {}, {}, {}},
      {"police_inspection", true, {}, {}, {}, {}},
      {"federal_inspection", true, {}, {}, {}, {}},
      {"toll_plaza", false, {}, {}, {{"road", "road"}}, {}},
      {"toll_lane_automatic", true, {}, {"toll"}, {}, {}},
      {"toll_lane_staffed_entry", true, {}, {"toll"}, {}, {}},
      {"toll_lane_staffed_exit", true, {}, {}, {{"entry", "place:toll_lane_staffed_entry"}}, {}},
      {"toll_fine", true, {}, {"fine", "notice_seconds"}, {}, {}},
      {"speed_camera", true, {}, {"limit_kmh"}, {}, {}},
      {"ferry", false, {}, {}, {{"lane", "road:ferry"}, {"water", "water"}}, {}},
      {"ferry_pay_point", true, {}, {}, {}, {"bank"}},
      {"ferry_dock", false, {}, {}, {}, {}},
      {"ferry_exit", true, {}, {}, {}, {}},
      {"map_light", true, {}, {}, {}, {}},
  };
  return rules;
}

// Null for a kind not in the table. ReadPlace rejects such a place, which is why CheckReferences
// can use the result without testing it.
const KindRule* FindRule(std::string_view kind) {
  for (const auto& r : KindRules())
    if (kind == r.kind) return &r;
  return nullptr;
}

MapPose ReadPose(const json& v, const std::string& where) {
  return {ReadVec3(Member(v, "position", where), where + ".position"),
          Number(Member(v, "yaw", where), where + ".yaw")};
}

// Reads one place and, by recursion, its parts, which obey the same rules as a top-level place.
// Poses, values, refs and texts beyond those the rule asks for are kept, not rejected; the rule
// only sets the minimum.
Place ReadPlace(const json& e, const std::string& where) {
  Place p;
  p.name = Text(Member(e, "name", where), where + ".name");
  p.kind = Text(Member(e, "kind", where), where + ".kind");
  const KindRule* rule = FindRule(p.kind);
  if (!rule) Fail(where, "unknown kind \"" + p.kind + "\"");
  p.position = ReadVec3(Member(e, "position", where), where + ".position");
  p.yaw = Number(Member(e, "yaw", where), where + ".yaw");
  if (auto it = e.find("trigger"); it != e.end()) {
    p.trigger = ReadVec3(*it, where + ".trigger");
    // A trigger that is given must have a volume, whatever the kind: a size of 4, 3, 0 is refused.
    if (p.trigger.x <= 0 || p.trigger.y <= 0 || p.trigger.z <= 0)
      Fail(where, "trigger size must be positive");
  } else if (rule->trigger) {
    Fail(where, "a " + p.kind + " needs a trigger");
  }
  if (auto it = e.find("poses"); it != e.end()) {
    if (!it->is_object()) Fail(where + ".poses", "expected an object");
    for (const auto& [key, v] : it->items()) p.poses[key] = ReadPose(v, where + ".poses." + key);
  }
  if (auto it = e.find("values"); it != e.end()) {
    if (!it->is_object()) Fail(where + ".values", "expected an object");
    for (const auto& [key, v] : it->items()) p.values[key] = Number(v, where + ".values." + key);
  }
  if (auto it = e.find("refs"); it != e.end()) {
    if (!it->is_object()) Fail(where + ".refs", "expected an object");
    // Text refuses an empty name here, so a stored ref is never empty and Place::ref can use an
    // empty view to mean absent.
    for (const auto& [key, v] : it->items()) p.refs[key] = Text(v, where + ".refs." + key);
  }
  // Collects the string fields of the entry itself. A field of another type is passed over, so a
  // required text written as a number is reported below as missing.
  for (const auto& [key, v] : e.items())
    if (v.is_string() && key != "name" && key != "kind") p.texts[key] = v.get<std::string>();
  // The required keys are checked after everything is read, against the filled containers, so one
  // test covers both a missing group and a missing key within it.
  for (const char* k : rule->poses)
    if (!p.poses.count(k)) Fail(where, std::string("missing pose \"") + k + "\"");
  for (const char* k : rule->values)
    if (!p.values.count(k)) Fail(where, std::string("missing value \"") + k + "\"");
  for (const auto& [k, target] : rule->refs)
    if (!p.refs.count(k)) Fail(where, std::string("missing ref \"") + k + "\"");
  for (const char* k : rule->texts)
    if (!p.texts.count(k)) Fail(where, std::string("missing \"") + k + "\"");
  if (auto it = e.find("parts"); it != e.end()) {
    if (!it->is_array()) Fail(where + ".parts", "expected an array");
    for (size_t i = 0; i < it->size(); ++i)
      p.parts.push_back(ReadPlace((*it)[i], Where(where, ".parts", i, (*it)[i])));
  }
  return p;
}

// Junctions are read before roads because a road's points may name them, and the names are
// resolved to indexes on the spot.
void ReadRoads(const json& doc, RegionMap& map) {
  const std::string file = "roads.json";
  const json& js = Member(doc, "junctions", file);
  if (!js.is_array()) Fail(file + ": junctions", "expected an array");
  // Maps a name to an index, not a pointer, because map.junctions is still growing and may move
  // its elements.
  std::unordered_map<std::string, int> byName;
  for (size_t i = 0; i < js.size(); ++i) {
    std::string w = Where(file, "junctions", i, js[i]);
    Junction j{Text(Member(js[i], "name", w), w + ".name"),
               ReadVec3(Member(js[i], "position", w), w + ".position")};
    // The index is the list's size before the push below, so the first junction gets 0. emplace
    // leaves an existing name alone and reports false, which is how a duplicate shows.
    if (!byName.emplace(j.name, static_cast<int>(map.junctions.size())).second)
      Fail(w, "duplicate junction name");
    map.junctions.push_back(std::move(j));
  }
  const json& rs = Member(doc, "roads", file);
  if (!rs.is_array()) Fail(file + ": roads", "expected an array");
  std::set<std::string> names;
  // Counts how many road points name each junction, for the warning at the end.
  std::vector<int> uses(map.junctions.size(), 0);
  for (size_t i = 0; i < rs.size(); ++i) {
    const json& e = rs[i];
    std::string w = Where(file, "roads", i, e);
    Road r;
    r.name = Text(Member(e, "name", w), w + ".name");
    if (!names.insert(r.name).second) Fail(w, "duplicate road name");
    r.kind = Text(Member(e, "kind", w), w + ".kind");
    static const std::set<std::string> kinds = {"street", "highway", "dirt", "service", "ferry"};
    if (!kinds.count(r.kind)) Fail(w, "unknown road kind \"" + r.kind + "\"");
    r.width = Number(Member(e, "width", w), w + ".width");
    if (r.width <= 0) Fail(w, "width must be positive");
    r.lanes = Integer(Member(e, "lanes", w), w + ".lanes");
    if (r.lanes < 1) Fail(w, "a road needs at least one lane");
    r.oneWay = Bool(Member(e, "one_way", w), w + ".one_way");
    // Optional: without it the road keeps the default weight of its type.
    if (auto it = e.find("weight"); it != e.end()) r.weight = Integer(*it, w + ".weight");
    const json& pts = Member(e, "points", w);
    if (!pts.is_array() || pts.size() < 2) Fail(w, "a road needs at least two points");
    for (size_t k = 0; k < pts.size(); ++k) {
      std::string pw = w + ".points[" + std::to_string(k) + "]";
      // A point is either a junction's name or a bare [x, y, z]. Both branches push to points and
      // junction, so the two lists stay the same length and share an index; -1 marks a point that
      // is no junction.
      if (pts[k].is_string()) {
        auto it = byName.find(pts[k].get<std::string>());
        if (it == byName.end()) Fail(pw, "unknown junction \"" + pts[k].get<std::string>() + "\"");
        r.points.push_back(map.junctions[it->second].position);
        r.junction.push_back(it->second);
        ++uses[it->second];
      } else {
        r.points.push_back(ReadVec3(pts[k], pw));
        r.junction.push_back(-1);
      }
      if (k > 0) {
        Vec3 d = r.points[k] - r.points[k - 1];
        // Compares squared distance on the ground plane, so the limit is 0.01 units: points 0.005
        // apart give 0.000025 and fail. Height is left out, so a point straight above the previous
        // one fails too.
        if (d.x * d.x + d.z * d.z < 1e-4f) Fail(pw, "repeats the previous point");
      }
    }
    map.roads.push_back(std::move(r));
  }
  // Only a warning, so the map still loads. A road that returns to its own junction names it twice
  // and counts as two uses.
  for (size_t j = 0; j < uses.size(); ++j)
    if (uses[j] < 2)
      Log::Warning("roads.json: junction \"" + map.junctions[j].name + "\" joins nothing (used " +
                   std::to_string(uses[j]) + " time)");
}

void ReadTerrain(const json& doc, RegionMap& map) {
  const std::string f = "terrain.json";
  Terrain& t = map.terrain;
  const json& origin = Member(doc, "origin", f);
  if (!origin.is_array() || origin.size() != 2) Fail(f + ": origin", "expected [x, z]");
  t.originX = Number(origin[0], f + ": origin");
  t.originZ = Number(origin[1], f + ": origin");
  t.cell = Number(Member(doc, "cell", f), f + ": cell");
  t.columns = Integer(Member(doc, "columns", f), f + ": columns");
  t.rows = Integer(Member(doc, "rows", f), f + ": rows");
  // HeightAt divides by the cell and blends four neighbouring heights, so it needs a positive cell
  // and two lines each way. The test also has to come before the size check below, where a
  // negative count would turn into a huge unsigned one.
  if (t.cell <= 0 || t.columns < 2 || t.rows < 2)
    Fail(f, "the grid needs a positive cell and at least 2 x 2 heights");
  const json& h = Member(doc, "heights", f);
  // The cast applies before the multiplication, so the product is formed in size_t: 70000 x 70000
  // would not fit in an int. The heights run row by row, the order in which HeightAt indexes them.
  if (!h.is_array() || h.size() != static_cast<size_t>(t.columns) * t.rows)
    Fail(f + ": heights", "expected columns x rows numbers");
  t.heights.reserve(h.size());
  for (const auto& v : h) t.heights.push_back(Number(v, f + ": heights"));
}

// Adds its places to the same list as places.json, so both files share one set of names and may
// refer to each other's places.
void ReadFacilities(const json& doc, RegionMap& map) {
  const std::string f = "facilities.json";
  const json& fs = Member(doc, "facilities", f);
  if (!fs.is_array()) Fail(f + ": facilities", "expected an array");
  for (size_t i = 0; i < fs.size(); ++i)
    map.places.push_back(ReadPlace(fs[i], Where(f, "facilities", i, fs[i])));
  const json& rw = Member(doc, "railways", f);
  if (!rw.is_array()) Fail(f + ": railways", "expected an array");
  for (size_t i = 0; i < rw.size(); ++i) {
    std::string w = Where(f, "railways", i, rw[i]);
    Railway r;
    r.name = Text(Member(rw[i], "name", w), w + ".name");
    r.train = Text(Member(rw[i], "train", w), w + ".train");
    const json& pts = Member(rw[i], "points", w);
    if (!pts.is_array() || pts.size() < 2) Fail(w, "a railway needs at least two points");
    for (size_t k = 0; k < pts.size(); ++k)
      r.points.push_back(ReadVec3(pts[k], w + ".points[" + std::to_string(k) + "]"));
    // The list is compulsory; a railway without crossings has to give an empty array.
    const json& lc = Member(rw[i], "level_crossings", w);
    if (!lc.is_array()) Fail(w + ".level_crossings", "expected an array");
    for (size_t k = 0; k < lc.size(); ++k) {
      std::string cw = w + ".level_crossings[" + std::to_string(k) + "]";
      // Only the road's name is stored here. CheckReferences later looks it up and checks that the
      // position lies on both the railway and the road.
      r.crossings.push_back({Text(Member(lc[k], "road", cw), cw + ".road"),
                             ReadVec3(Member(lc[k], "position", cw), cw + ".position")});
    }
    map.railways.push_back(std::move(r));
  }
  const json& ws = Member(doc, "water", f);
  if (!ws.is_array()) Fail(f + ": water", "expected an array");
  for (size_t i = 0; i < ws.size(); ++i) {
    std::string w = Where(f, "water", i, ws[i]);
    WaterArea a;
    a.name = Text(Member(ws[i], "name", w), w + ".name");
    a.level = Number(Member(ws[i], "level", w), w + ".level");
    const json& o = Member(ws[i], "outline", w);
    if (!o.is_array() || o.size() < 3) Fail(w, "an outline needs at least three points");
    for (const auto& p : o) {
      if (!p.is_array() || p.size() != 2) Fail(w + ".outline", "expected [x, z]");
      // The outline is flat, so the y of each Vec2 holds the map's z.
      a.outline.push_back({Number(p[0], w + ".outline"), Number(p[1], w + ".outline")});
    }
    // Convex, so that a fan covers it and Contains is a sign test.
    int sign = 0;
    for (size_t k = 0; k < a.outline.size(); ++k) {
      Vec2 p0 = a.outline[k], p1 = a.outline[(k + 1) % a.outline.size()],
           p2 = a.outline[(k + 2) % a.outline.size()];
      // Cross product of two successive edges; its sign is the direction of the turn. For the
      // square (0,0), (10,0), (10,10), (0,10) the first corner gives 10 * 10 - 0 * 0 = 100, a turn
      // of +1, and the other three give the same.
      float c = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
      int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
      // Either winding is accepted as long as it does not change. Three points in a straight line
      // give 0 and are refused as well.
      if (s == 0 || (sign != 0 && s != sign)) Fail(w, "the outline must be convex");
      sign = s;
    }
    map.water.push_back(std::move(a));
  }
}

// Shortest distance from p to any segment of the line. With fewer than two points there is no
// segment and the result is infinity, which fails every limit it is compared with.
float DistanceToPolyline(const std::vector<Vec3>& pts, Vec3 p) {
  float best = INFINITY;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 a = pts[i], ab = pts[i + 1] - a;
    float l2 = ab.sqrMagnitude();
    // t is the nearest spot along the segment, held to its ends. From (0,0,0) to (10,0,0), the
    // point (13,0,4) gives 130 / 100 = 1.3, clamped to 1, so the distance is 5, measured to the
    // end point. A segment of no length uses its start and avoids the division.
    float t = l2 > 0 ? std::clamp(Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, Distance(p, a + ab * t));
  }
  return best;
}

// Works in two passes: every place, parts included, is entered by name first, and only then are
// refs resolved. A ref may therefore name a place that comes later or sits inside another. The
// stored pointers hold because the map is not changed here.
void CheckReferences(const RegionMap& map) {
  std::unordered_map<std::string, const Place*> byName;
  std::vector<std::pair<const Place*, std::string>> all;  // place, where
  // The lambda gets itself as its first argument so that it can recurse into parts. Names have to
  // be unique across all levels, not just among siblings.
  auto visit = [&](auto&& self, const Place& p, const std::string& where) -> void {
    if (!byName.emplace(p.name, &p).second) Fail(where, "duplicate place name \"" + p.name + "\"");
    all.emplace_back(&p, where);
    for (const auto& c : p.parts) self(self, c, where + " / \"" + c.name + "\"");
  };
  for (const auto& p : map.places) visit(visit, p, "place \"" + p.name + "\"");

  std::set<std::string> waterNames;
  for (const auto& w : map.water)
    if (!waterNames.insert(w.name).second) Fail("water \"" + w.name + "\"", "duplicate name");

  for (const auto& [p, where] : all) {
    const KindRule* rule = FindRule(p->kind);
    for (const auto& [key, target] : rule->refs) {
      // at cannot miss here, because ReadPlace refused any place without the refs of its rule.
      const std::string& name = p->refs.at(key);
      std::string_view t = target;
      std::string w = where + ".refs." + key;
      if (t == "water") {
        if (!waterNames.count(name)) Fail(w, "unknown water area \"" + name + "\"");
      } else if (t.substr(0, 4) == "road") {
        const Road* r = map.FindRoad(name);
        if (!r) Fail(w, "unknown road \"" + name + "\"");
        if (t == "road:ferry" && r->drivable()) Fail(w, "\"" + name + "\" is not a ferry lane");
      } else {
        auto it = byName.find(name);
        if (it == byName.end()) Fail(w, "unknown place \"" + name + "\"");
        // "place:" is 6 characters long, so a longer target carries a kind from there on:
        // "place:city" requires "city", while plain "place" takes any kind.
        if (t.size() > 6 && it->second->kind != t.substr(6))
          Fail(w, "\"" + name + "\" is not a " + std::string(t.substr(6)));
      }
    }
  }
  for (const auto& r : map.railways) {
    for (const auto& c : r.crossings) {
      std::string w = "railway \"" + r.name + "\" level crossing";
      const Road* road = map.FindRoad(c.road);
      if (!road) Fail(w, "unknown road \"" + c.road + "\"");
      if (DistanceToPolyline(r.points, c.position) > 1.0f) Fail(w, "does not lie on the railway");
      // Half the width is the reach from the road's line to its edge: on a road 7 wide, a crossing
      // may lie up to 3.5 from the line.
      if (DistanceToPolyline(road->points, c.position) > road->width / 2)
        Fail(w, "does not lie on road \"" + c.road + "\"");
    }
  }
}

}  // namespace

// Points at the place's own entry and is valid only as long as that entry; null when the key is
// absent.
const MapPose* Place::pose(std::string_view key) const {
  auto it = poses.find(std::string(key));
  return it == poses.end() ? nullptr : &it->second;
}

// An empty optional keeps a missing value apart from one that is zero.
std::optional<float> Place::value(std::string_view key) const {
  auto it = values.find(std::string(key));
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// The view looks into the place's own string, so it must not outlive the place.
std::string_view Place::ref(std::string_view key) const {
  auto it = refs.find(std::string(key));
  return it == refs.end() ? std::string_view() : std::string_view(it->second);
}

// Unlike a ref, a text may be stored empty, so an empty view does not tell whether the field was
// absent.
std::string_view Place::text(std::string_view key) const {
  auto it = texts.find(std::string(key));
  return it == texts.end() ? std::string_view() : std::string_view(it->second);
}

// A point is inside if it lies on the same side of every edge, whichever way the outline winds.
// This holds only for convex outlines, which is why ReadFacilities checks them.
bool WaterArea::Contains(float x, float z) const {
  int sign = 0;
  for (size_t k = 0; k < outline.size(); ++k) {
    Vec2 a = outline[k], b = outline[(k + 1) % outline.size()];
    // With the square (0,0), (10,0), (10,10), (0,10), the point (15,5) gives 10 * 5 = 50 on the
    // first edge but -10 * 5 = -50 on the second, so it is outside. A result of 0 means on the
    // edge's line and decides nothing, so border points count as inside.
    float c = (b.x - a.x) * (z - a.y) - (b.y - a.y) * (x - a.x);
    int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

// Blends the four heights around the point, first along x, then along z. Outside the grid the
// clamp gives the height at the nearest border; a terrain without a full cell gives 0.
float Terrain::HeightAt(float x, float z) const {
  if (columns < 2 || rows < 2) return 0.0f;
  float fx = std::clamp((x - originX) / cell, 0.0f, static_cast<float>(columns - 1));
  float fz = std::clamp((z - originZ) / cell, 0.0f, static_cast<float>(rows - 1));
  // Capped so that i + 1 is still a column. With origin 0, cell 10 and 5 columns, x = 25 gives fx
  // 2.5, i 2, u 0.5; at x = 40 fx is 4, i stays 3 and u becomes 1, which picks the last column.
  int i = std::min(static_cast<int>(fx), columns - 2);
  int j = std::min(static_cast<int>(fz), rows - 2);
  float u = fx - i, v = fz - j;
  auto h = [&](int c, int r) { return heights[static_cast<size_t>(r) * columns + c]; };
  return (h(i, j) * (1 - u) + h(i + 1, j) * u) * (1 - v) +
         (h(i, j + 1) * (1 - u) + h(i + 1, j + 1) * u) * v;
}

// Searches depth first, each place before its parts. The pointer leads into the map and lasts only
// as long as the list it was found in.
const Place* RegionMap::FindPlace(std::string_view name) const {
  auto find = [&](auto&& self, const std::vector<Place>& list) -> const Place* {
    for (const auto& p : list) {
      if (p.name == name) return &p;
      if (const Place* c = self(self, p.parts)) return c;
    }
    return nullptr;
  };
  return find(find, places);
}

// Lists matches in reading order with a place ahead of its parts, and searches inside matches too,
// since a part may be of the same kind.
std::vector<const Place*> RegionMap::PlacesOfKind(std::string_view kind) const {
  std::vector<const Place*> out;
  auto walk = [&](auto&& self, const std::vector<Place>& list) -> void {
    for (const auto& p : list) {
      if (p.kind == kind) out.push_back(&p);
      self(self, p.parts);
    }
  };
  walk(walk, places);
  return out;
}

const Road* RegionMap::FindRoad(std::string_view name) const {
  for (const auto& r : roads)
    if (r.name == name) return &r;
  return nullptr;
}

const WaterArea* RegionMap::FindWater(std::string_view name) const {
  for (const auto& w : water)
    if (w.name == name) return &w;
  return nullptr;
}

// All or nothing: the readers fill a local map that is moved into the result only after the last
// check, so after a failure the result holds an error and no map.
RegionMapResult ParseRegionMap(const RegionMapSources& sources) {
  RegionMapResult result;
  try {
    RegionMap map;
    ReadRoads(ParseJson(sources.roads, "roads.json"), map);
    // Kept in a variable because list below refers into it.
    json places = ParseJson(sources.places, "places.json");
    const json& list = Member(places, "places", "places.json");
    if (!list.is_array()) Fail("places.json: places", "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
      map.places.push_back(ReadPlace(list[i], Where("places.json", "places", i, list[i])));
    ReadFacilities(ParseJson(sources.facilities, "facilities.json"), map);
    ReadTerrain(ParseJson(sources.terrain, "terrain.json"), map);
    // Has to come last: refs in places.json may name roads, water or places from the other files.
    CheckReferences(map);
    result.map = std::move(map);
  } catch (const MapError& e) {
    result.error = "region map rejected: " + e.text;
  } catch (const json::exception& e) {
    result.error = std::string("region map rejected: ") + e.what();
  }
  // The one place where a rejected map is logged, so the helpers only throw.
  if (!result.ok()) Log::Error(result.error);
  return result;
}

// Reads all four files before parsing any. The first one that cannot be opened ends the load with
// its path in the error.
RegionMapResult LoadRegionMap(const std::filesystem::path& dir) {
  RegionMapSources src;
  std::pair<const char*, std::string*> files[] = {{"roads.json", &src.roads},
                                                  {"places.json", &src.places},
                                                  {"facilities.json", &src.facilities},
                                                  {"terrain.json", &src.terrain}};
  for (auto& [name, text] : files) {
    // Binary mode hands the parser the file's bytes unchanged.
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) {
      RegionMapResult r;
      r.error = "region map rejected: cannot read " + (dir / name).string();
      Log::Error(r.error);
      return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
  }
  return ParseRegionMap(src);
}

float RoadLength(const Road& road) {
  float total = 0.0f;
  for (size_t i = 1; i < road.points.size(); ++i)
    total += Distance(road.points[i - 1], road.points[i]);
  return total;
}

// Counts each drivable road once, whatever its lanes or direction, and leaves out the others, such
// as ferry lanes.
float TotalRoadLength(const RegionMap& map) {
  float total = 0.0f;
  for (const auto& r : map.roads)
    if (r.drivable()) total += RoadLength(r);
  return total;
}

// ---------------------------------------------------------------------------------------------
// Road graph.

RoadGraph BuildRoadGraphDetailed(const RegionMap& map, float spacing) {
  RoadGraph g;
  // Node of each junction, -1 until a road first reaches it. It is shared by all roads, and this
  // is what joins them: roads that name the same junction get the same node.
  std::vector<int> junctionNode(map.junctions.size(), -1);
  std::vector<std::set<int>> edges;  // for dropping repeated edges, in insertion order below
  // Points, drivable flags and edge sets grow together here, so one index serves all three.
  auto newNode = [&](Vec3 p, int weight, bool drivable) {
    g.points.push_back({p, weight, {}});
    g.onDrivableRoad.push_back(drivable);
    edges.emplace_back();
    return static_cast<int>(g.points.size()) - 1;
  };
  // Adds one direction only. Links from a node to itself and repeats, as when two roads join the
  // same pair of junctions directly, are dropped.
  auto link = [&](int a, int b) {
    if (a == b || !edges[a].insert(b).second) return;
    g.points[a].neighbours.push_back(b);
  };
  for (const Road& road : map.roads) {
    std::vector<int>& seq = g.roadNodes.emplace_back();
    // Gives the node for a road's end or junction. A road end that is no junction gets a node of
    // its own, so it connects to this road alone.
    auto anchorNode = [&](size_t k) {
      int j = road.junction[k];
      if (j < 0) return newNode(road.points[k], road.weight, road.drivable());
      if (junctionNode[j] < 0) {
        junctionNode[j] = newNode(map.junctions[j].position, road.weight, road.drivable());
      } else {
        // A junction costs what its cheapest road costs and has a surface if any road has one.
        GraphPoint& p = g.points[junctionNode[j]];
        p.weight = std::min(p.weight, road.weight);
        if (road.drivable()) g.onDrivableRoad[junctionNode[j]] = true;
      }
      return junctionNode[j];
    };
    size_t start = 0;
    seq.push_back(anchorNode(0));
    for (size_t k = 1; k < road.points.size(); ++k) {
      bool last = k + 1 == road.points.size();
      // A bare point in the middle bends the run but gets no node; its distance still counts in
      // the arc length below.
      if (road.junction[k] < 0 && !last) continue;
      // The run start..k between two anchors: nodes at equal steps of arc length.
      std::vector<float> cum{0.0f};
      for (size_t m = start + 1; m <= k; ++m)
        cum.push_back(cum.back() + Distance(road.points[m - 1], road.points[m]));
      // Made before the nodes between, so node numbers do not rise steadily along a road. The
      // road's order is kept in seq, not in the numbers.
      int endNode = anchorNode(k);
      // Rounds to the nearest whole number of steps: a run of 95 with spacing 20 gives 4.75, so 5
      // steps of 19 and 4 new nodes between. A run under half the spacing rounds to 0 and is
      // raised to 1, a direct link.
      int steps = std::max(1, static_cast<int>(std::lround(cum.back() / spacing)));
      // seq.back() is still the run's start here, so equality means the run returns to the
      // junction it left. One step would be a self-link and vanish; two would go out and back
      // through one node.
      if (endNode == seq.back()) steps = std::max(steps, 3);  // a loop needs room to close
      size_t seg = 0;
      for (int n = 1; n < steps; ++n) {
        float s = cum.back() * n / steps;
        while (seg + 2 < cum.size() && cum[seg + 1] < s) ++seg;
        float len = cum[seg + 1] - cum[seg];
        float t = len > 0 ? (s - cum[seg]) / len : 0.0f;
        seq.push_back(newNode(Lerp(road.points[start + seg], road.points[start + seg + 1], t),
                              road.weight, road.drivable()));
      }
      seq.push_back(endNode);
      start = k;
    }
    for (size_t i = 1; i < seq.size(); ++i) {
      link(seq[i - 1], seq[i]);
      // A one-way road is linked only in the order of its points, so that order is its direction
      // of travel.
      if (!road.oneWay) link(seq[i], seq[i - 1]);
    }
  }
  return g;
}

// Uses the default spacing and keeps only the points, without the node list of each road or the
// drivable flags.
std::vector<GraphPoint> BuildRoadGraph(const RegionMap& map) {
  return BuildRoadGraphDetailed(map).points;
}

// Writes one point per line. Neighbours are positions in this array, so the points must stay in
// order.
std::string RoadGraphToJson(const std::vector<GraphPoint>& points) {
  // Millimetres are plenty, and rounding keeps the file free of float noise (160.53, not
  // 160.52999877929688).
  auto mm = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
  std::string out = "[\n";
  for (size_t i = 0; i < points.size(); ++i) {
    const GraphPoint& p = points[i];
    json e = {{"position", {mm(p.position.x), mm(p.position.y), mm(p.position.z)}},
              {"weight", p.weight},
              {"neighbours", p.neighbours}};
    out += ' ';
    out += e.dump();
    // No comma after the last point, as JSON forbids it. An empty graph still gives a valid empty
    // array.
    out += i + 1 < points.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

// Reads what RoadGraphToJson writes. Any bad point rejects the whole graph, since dropping one
// would shift the indexes the others use.
std::optional<std::vector<GraphPoint>> ParseRoadGraph(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<GraphPoint>> {
    // The caller may pass null for error; the log gets the reason either way.
    if (error) *error = "road graph rejected: " + why;
    Log::Error("road graph rejected: " + why);
    return std::nullopt;
  };
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("invalid JSON");
  if (!doc.is_array()) return fail("expected an array of points");
  std::vector<GraphPoint> points;
  try {
    for (size_t i = 0; i < doc.size(); ++i) {
      std::string w = "point " + std::to_string(i);
      GraphPoint p;
      p.position = ReadVec3(Member(doc[i], "position", w), w + ".position");
      p.weight = Integer(Member(doc[i], "weight", w), w + ".weight");
      const json& n = Member(doc[i], "neighbours", w);
      if (!n.is_array()) Fail(w, "neighbours must be an array");
      for (const auto& v : n) {
        int k = Integer(v, w + ".neighbours");
        // Compared with the full document, not with the points read so far, because a neighbour
        // may come later in the file. With 3 points, 0 to 2 are valid.
        if (k < 0 || static_cast<size_t>(k) >= doc.size())
          Fail(w, "neighbour " + std::to_string(k) + " is out of range");
        p.neighbours.push_back(k);
      }
      points.push_back(std::move(p));
    }
  } catch (const MapError& e) {
    return fail(e.text);
  } catch (const json::exception& e) {
    return fail(e.what());
  }
  return points;
}

}  // namespace estrada
