/*
 * Checks the region map in two ways: the shipped map is held to fixed positions, place names and
 * geometry, and a small valid map is damaged one piece at a time to see the parser refuse it. Most
 * of the shipped checks read one shared const map from the fixture, while the loading test loads a
 * copy of its own to watch the log. Vehicle places are measured against the roads with
 * NearestDrivableRoad. The logger is shared by the whole process, so tests that look at it call
 * TakeNew before they load or parse.
 */
#include "scenes/region_map.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "platform/engine/log.h"

namespace estrada {
namespace {

using nlohmann::json;
using testing::ShippedMap;

// Horizontal distance from p to the centre line of a road, and the road's height there.
struct RoadHit {
  // Stays null when the map has no drivable road of two or more points, so callers check it before
  // reading a width or a name.
  const Road* road = nullptr;
  // Starts at infinity so that the first segment measured replaces it.
  float distance = INFINITY;  // metres, in the ground plane
  float height = 0.0f;        // metres
};

// Measures p against each segment of the drivable roads in plan and keeps the closest. Height
// plays no part in the choice, so where two roads cross at different levels p may be matched to
// the one it is not on. The result points into map.roads, so the map must outlive it.
RoadHit NearestDrivableRoad(const RegionMap& map, Vec3 p) {
  RoadHit best;
  for (const Road& r : map.roads) {
    if (!r.drivable()) continue;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
      Vec3 a = r.points[i], b = r.points[i + 1];
      Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
      // t is how far along the segment p projects, held to its ends. With a = (0, 0, 0), b = (0,
      // 0, 100) and p = (3, 0, 25) it is 2500 / 10000 = 0.25, and the distance is 3 m. The
      // division needs the two points to differ in plan.
      float t = std::clamp(Dot(ap, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
      // The same t is applied to the full 3D points, so q.y is the road's height at that spot,
      // sloping evenly between the two ends.
      Vec3 q = Lerp(a, b, t);
      float d = std::hypot(p.x - q.x, p.z - q.z);
      // On a tie the earlier road stays, as happens at a junction point that two roads share.
      if (d < best.distance) best = {&r, d, q.y};
    }
  }
  return best;
}

TEST(ShippedMap, LoadsWithoutErrorsOrWarnings) {
  // Takes away what earlier tests logged, so that the loop below sees just the lines of this load.
  Logger::Instance().TakeNew();
  RegionMapResult loaded = LoadRegionMap(testing::ShippedMapDir());
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  // Each line taken is a failure, with no look at its level.
  for (const LogLine& line : Logger::Instance().TakeNew())
    ADD_FAILURE() << "logged while loading: " << line.text;
  const RegionMap& map = *loaded.map;
  float length = TotalRoadLength(map);
  std::printf("region map: %zu roads, %zu junctions, %zu places, %.0f m of road\n",
              map.roads.size(), map.junctions.size(), map.places.size(), length);
  EXPECT_GT(length, 10000.0f) << "the region should hold several kilometres of road";
}

TEST(ShippedMap, FixedPositionsAreExact) {
  struct Case {
    const char* place;
    const char* pose;  // nullptr: the place's own position
    Vec3 expected;
  };
  const Case cases[] = {
      {"Pintura1Canvas", "vehicle", {160.53f, 0.96f, 68.6f}},
      {"InicioCeasa", "fixed_trailer_spot", {-283.9f, 1.77f, -1093.93f}},
      {"objetoParaInstanciar", nullptr, {-320.0132f, 1.06f, -902.6442f}},
  };
  for (const Case& c : cases) {
    // The failing line is the same for each case, so the trace tells which place it was.
    SCOPED_TRACE(c.place);
    const Place* p = ShippedMap().FindPlace(c.place);
    ASSERT_NE(p, nullptr);
    Vec3 got = p->position;
    if (c.pose) {
      // Checked before the pointer is read; ASSERT leaves the whole test, so later cases do not
      // run after a missing pose.
      ASSERT_NE(p->pose(c.pose), nullptr) << c.pose;
      got = p->pose(c.pose)->position;
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ShippedMap, HoldsEveryNamedPlaceWithItsKind) {
  // Pairs of name and kind, gathered by add and checked in one loop. A place that is in the map
  // but not listed here passes unnoticed, apart from the counts after the loop.
  std::vector<std::pair<std::string, std::string>> expected;
  auto add = [&](const char* kind, std::initializer_list<const char*> names) {
    for (const char* n : names) expected.emplace_back(n, kind);
  };
  add("city", {"São Cristóvão", "Santa Clara", "Serra Dourada", "Vale das Águas"});
  add("home", {"Casa"});
  add("farm", {"Fazenda"});
  add("refinery", {"Refinaria"});
  add("spawn",
      {"SpawnCasa", "SpawnSerraDourada", "SpawnValeDasAguas", "SpawnSaoCristovao",
       "SpawnSantaClara", "SpawnFazenda", "SpawnRefinaria", "RodoviariaSpawnSerraDourada",
       "RodoviariaSpawnValeDasAguas", "RodoviariaSpawnSaoCristovao", "RodoviariaSpawnSantaClara"});
  add("map_camera", {"CAMSãoCristovao", "CAMSerraDourada", "CAMValeDasAguas", "CAMSantaClara",
                     "CAMFazenda", "CAMRefinaria"});
  add("freight_origin",
      {"InicioConcessionaria", "InicioEmpresa1", "InicioEmpresa2", "InicioEmpresa3", "InicioPorto",
       "InicioPatio", "InicioRefinaria", "InicioCeasa", "InicioFazenda"});
  add("freight_delivery",
      {"TerminaGaragem", "TerminaOficina", "TerminaEmpresa2", "TerminaMercadinho",
       "TerminaHospital", "TerminaPorto", "TerminaConcessionaria", "TerminaFazenda", "TerminaCeasa",
       "TerminaObra", "TerminaPosto", "TerminaMercado"});
  add("bus_station",
      {"InicioSaoCristovao", "InicioSantaClara", "InicioSerraDourada", "InicioValeDasAguas"});
  add("bus_arrival",
      {"TerminaSaoCristovao", "TerminaSantaClara", "TerminaSerraDourada", "TerminaValeDasAguas"});
  add("workshop", {"Oficina1Canvas"});
  add("paint_shop", {"Pintura1Canvas"});
  add("hospital", {"Hospital"});
  add("fuel_station", {"Posto1", "Posto2", "Posto3"});
  add("barber", {"Barbearia"});
  add("clothing_shop", {"LojaRoupas"});
  add("police_inspection", {"IniciarFiscalização", "IniciarFiscalização2"});
  add("federal_inspection", {"IniciarFiscalizaçãoPRF", "IniciarFiscalizaçãoPRF2"});
  add("ferry_pay_point", {"BalsaIda", "BalsaVolta"});
  add("ferry_exit", {"AtivaRetornador", "AtivaRetornador2"});
  for (const auto& [name, kind] : expected) {
    const Place* p = ShippedMap().FindPlace(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->kind, kind) << name;
  }
  // Seven spawns plus the four whose names begin with Rodoviaria, so an extra one shows here. Food
  // stalls and speed cameras are not listed by name and are held to a minimum instead.
  EXPECT_EQ(ShippedMap().PlacesOfKind("spawn").size(), 11u);
  EXPECT_GE(ShippedMap().PlacesOfKind("food_stall").size(), 3u);
  EXPECT_GE(ShippedMap().PlacesOfKind("speed_camera").size(), 2u);
  EXPECT_EQ(ShippedMap().railways.size(), 2u);
  for (const Railway& r : ShippedMap().railways)
    EXPECT_FALSE(r.crossings.empty()) << r.name << " should cross a road somewhere";
}

// Spawn points, loading spots, stations, deliveries and services are where a vehicle can be:
// on a drivable road, level with it. The drive's object may stand on the verge.
TEST(ShippedMap, VehiclePlacesLieOnRoads) {
  const RegionMap& map = ShippedMap();
  std::vector<std::pair<std::string, Vec3>> spots;
  for (const char* kind :
       {"spawn", "freight_origin", "freight_delivery", "bus_station", "bus_arrival", "fuel_station",
        "rest_offer", "workshop", "paint_shop", "speed_camera", "police_inspection",
        "federal_inspection", "toll_lane_automatic", "toll_lane_staffed_entry", "reposition_marker",
        "ferry_pay_point"})
    for (const Place* p : map.PlacesOfKind(kind)) {
      // Both the place itself and its poses are tested; a pose is reported as place.key, such as
      // Pintura1Canvas.vehicle.
      spots.emplace_back(p->name, p->position);
      for (const auto& [key, pose] : p->poses)
        spots.emplace_back(p->name + "." + key, pose.position);
    }
  // The hospital is not among the kinds above: its vehicle pose must be on a road, but its own
  // position need not be.
  if (const Place* h = map.FindPlace("Hospital"))
    spots.emplace_back("Hospital.vehicle", h->pose("vehicle")->position);
  // Keeps the loop from passing because little was gathered, since a kind without places adds
  // nothing.
  ASSERT_GT(spots.size(), 60u);
  for (const auto& [name, pos] : spots) {
    RoadHit hit = NearestDrivableRoad(map, pos);
    ASSERT_NE(hit.road, nullptr);
    // The distance is taken from the centre line, so half the width is the road's edge: 4.5 m for
    // a road 9 m wide.
    EXPECT_LE(hit.distance, hit.road->width / 2) << name << " is off the road " << hit.road->name;
    EXPECT_NEAR(pos.y, hit.height, 0.1f) << name;
  }
  const Place* object = map.FindPlace("objetoParaInstanciar");
  ASSERT_NE(object, nullptr);
  RoadHit hit = NearestDrivableRoad(map, object->position);
  // Looser than for vehicles: up to 1 m past the edge, and 0.3 m above or below the road. hit.road
  // is not checked again because the loop above already found a drivable road in this map.
  EXPECT_LE(hit.distance, hit.road->width / 2 + 1.0f);
  EXPECT_NEAR(object->position.y, hit.height, 0.3f);
}

// Vale das Águas and the farm lie across the water from the home city; the ferry's banks face
// each other over it, and a start across the water puts the return crossing in service.
TEST(ShippedMap, FerryCrossesTheWaterToValeDasAguasAndTheFarm) {
  const RegionMap& map = ShippedMap();
  const Place* ferry = map.FindPlace("Balsa");
  ASSERT_NE(ferry, nullptr);
  // The ferry names its water area by reference, so the geometry below is tested against that area
  // and not against other water on the map.
  const WaterArea* water = map.FindWater(ferry->ref("water"));
  ASSERT_NE(water, nullptr);
  // Samples the straight line at 201 points, both ends included. Over 1000 m the step is 5 m, so a
  // strip of water narrower than the step could slip between two samples.
  auto crossesWater = [&](Vec3 a, Vec3 b) {
    for (int k = 0; k <= 200; ++k) {
      Vec3 p = Lerp(a, b, k / 200.0f);
      if (water->Contains(p.x, p.z)) return true;
    }
    return false;
  };
  Vec3 ida = map.FindPlace("BalsaIda")->position;
  Vec3 volta = map.FindPlace("BalsaVolta")->position;
  // The ends of a line are sampled too, so a pay point standing in the water would count as a
  // crossing by itself. Both must be dry for the tests below to mean anything.
  EXPECT_FALSE(water->Contains(ida.x, ida.z));
  EXPECT_FALSE(water->Contains(volta.x, volta.z));
  EXPECT_TRUE(crossesWater(ida, volta));
  for (const char* home_side : {"São Cristóvão", "Santa Clara", "Serra Dourada", "Refinaria"})
    EXPECT_FALSE(crossesWater(ida, map.FindPlace(home_side)->position)) << home_side;
  for (const char* far_side : {"Vale das Águas", "Fazenda"})
    EXPECT_TRUE(crossesWater(ida, map.FindPlace(far_side)->position)) << far_side;
  // The expected side comes from geometry: a spawn cut off from BalsaIda by the water must carry
  // "volta", the others "ida". A spawn moved across the water needs its text changed with it.
  for (const Place* s : map.PlacesOfKind("spawn")) {
    bool across = crossesWater(ida, s->position);
    EXPECT_EQ(s->text("ferry_side"), across ? "volta" : "ida") << s->name;
  }
}

TEST(ShippedMap, TollPlazasHaveBothLaneKindsAndAFine) {
  const auto plazas = ShippedMap().PlacesOfKind("toll_plaza");
  ASSERT_GE(plazas.size(), 1u);
  for (const Place* plaza : plazas) {
    // Counts the plaza's direct parts by kind. Reading a kind that was not counted gives 0, so the
    // checks below fail plainly instead of throwing.
    std::map<std::string, int> kinds;
    for (const Place& part : plaza->parts) ++kinds[part.kind];
    EXPECT_GE(kinds["toll_lane_automatic"], 1) << plaza->name;
    EXPECT_GE(kinds["toll_lane_staffed_entry"], 1) << plaza->name;
    // Staffed lanes come in pairs of entry and exit, so two entries call for two exits.
    EXPECT_EQ(kinds["toll_lane_staffed_exit"], kinds["toll_lane_staffed_entry"]) << plaza->name;
    EXPECT_GE(kinds["toll_fine"], 1) << plaza->name;
  }
}

// ---------------------------------------------------------------------------------------------
// Malformed maps.

TEST(MapLoader, AcceptsTheSmallMap) {
  RegionMapResult r = ParseRegionMap(testing::SmallMap().Sources());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.map->roads.size(), 3u);
  // The junction list runs parallel to the road's points and holds junction indices. This road
  // begins at junction 0, and its first point has that junction's position.
  EXPECT_EQ(r.map->roads[1].junction.front(), 0);
  EXPECT_EQ(r.map->roads[1].points.front(), (Vec3{0, 1, 0}));
  EXPECT_EQ(r.map->FindPlace("SpawnCasa")->ref("map_camera"), "CAM");
  EXPECT_FLOAT_EQ(r.map->terrain.HeightAt(13, -7), 0.5f);
}

TEST(MapLoader, RejectsMalformedMapsWithAClearError) {
  struct Case {
    const char* what;
    std::function<void(testing::MapJson&)> breakIt;
    const char* error;  // a fragment of the expected message
  };
  // Each edit makes one fault, so that the message can be traced to it. The first puts a JSON
  // string in place of the places: well-formed text that must fail on its type. The value 1e39
  // fits a double but is past the float maximum of about 3.4e38, so no finite float can hold it.
  const Case cases[] = {
      {"places not JSON", [](auto& m) { m.places = "not json"; }, "expected an object"},
      {"unknown junction", [](auto& m) { m.roads["roads"][0]["points"][1] = "J9"; },
       "unknown junction \"J9\""},
      {"duplicate junction",
       [](auto& m) { m.roads["junctions"].push_back(m.roads["junctions"][0]); },
       "duplicate junction name"},
      {"duplicate road", [](auto& m) { m.roads["roads"][2]["name"] = "A"; }, "duplicate road name"},
      {"duplicate place", [](auto& m) { m.facilities["facilities"][0]["name"] = "CAM"; },
       "duplicate place name \"CAM\""},
      {"unknown reference", [](auto& m) { m.places["places"][2]["refs"]["map_camera"] = "CAMLua"; },
       "unknown place \"CAMLua\""},
      {"reference of the wrong kind",
       [](auto& m) { m.places["places"][2]["refs"]["map_camera"] = "São Cristóvão"; },
       "is not a map_camera"},
      {"number beyond a float", [](auto& m) { m.places["places"][1]["position"][0] = 1e39; },
       "not finite"},
      {"position not a vector", [](auto& m) { m.places["places"][1]["position"] = "here"; },
       "expected [x, y, z]"},
      {"unknown kind", [](auto& m) { m.places["places"][1]["kind"] = "castle"; },
       "unknown kind \"castle\""},
      {"trigger missing", [](auto& m) { m.facilities["facilities"][0].erase("trigger"); },
       "needs a trigger"},
      {"value missing", [](auto& m) { m.facilities["facilities"][0]["values"].erase("limit_kmh"); },
       "missing value \"limit_kmh\""},
      {"road of one point", [](auto& m) { m.roads["roads"][0]["points"].erase(1); },
       "at least two points"},
      {"repeated point",
       [](auto& m) {
         // The road already ends at this point, so appending it again would make a segment of no
         // length.
         m.roads["roads"][2]["points"].push_back({0, 1, 90});
       },
       "repeats the previous point"},
      {"negative width", [](auto& m) { m.roads["roads"][0]["width"] = -3; },
       "width must be positive"},
      {"unknown road kind", [](auto& m) { m.roads["roads"][0]["kind"] = "canal"; },
       "unknown road kind"},
      {"level crossing off its road",
       [](auto& m) { m.facilities["railways"][0]["level_crossings"][0]["road"] = "C"; },
       "does not lie on road \"C\""},
      {"crossing on an unknown road",
       [](auto& m) { m.facilities["railways"][0]["level_crossings"][0]["road"] = "Z"; },
       "unknown road \"Z\""},
      {"terrain short of heights", [](auto& m) { m.terrain["heights"].erase(0); },
       "columns x rows"},
      {"water not convex",
       [](auto& m) {
         // The outline turns one way at (10, 0) and the other way at (2, 2), which leaves a dent
         // there.
         m.facilities["water"][0]["outline"] = json::parse("[[0,0],[10,0],[2,2],[0,10]]");
       },
       "convex"},
      {"lanes not an integer", [](auto& m) { m.roads["roads"][0]["lanes"] = 1.5; },
       "expected an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so the damage of one does not carry into the next.
    testing::MapJson m = testing::SmallMap();
    c.breakIt(m);
    Logger::Instance().TakeNew();
    RegionMapResult r = ParseRegionMap(m.Sources());
    EXPECT_FALSE(r.ok());
    // Looks for a fragment, so the words around it are free to change. The same fragment must also
    // turn up in the log.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_TRUE(Logger::Instance().Contains(c.error)) << "the rejection should be logged";
  }
}

TEST(MapLoader, TextThatIsNotJsonIsRejected) {
  RegionMapSources src = testing::SmallMap().Sources();
  // An array that is opened and not closed. The other texts stay valid, so the error must name
  // this one.
  src.facilities = "{\"facilities\": [";
  RegionMapResult r = ParseRegionMap(src);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("facilities.json: invalid JSON"), std::string::npos) << r.error;
}

TEST(MapLoader, MissingFileIsRejected) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "estrada_map_missing";
  // The directory exists but holds no map, so it is the missing file that is tested. One left by
  // an earlier run is accepted here.
  std::filesystem::create_directories(dir);
  RegionMapResult r = LoadRegionMap(dir);
  // EXPECT and not ASSERT, so that a failure still reaches the removal of the directory.
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("cannot read"), std::string::npos) << r.error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace estrada
