/*
 * Runs the include check on the project's real tree and on a small made-up one. The first test
 * needs the layer map from the build and expects no violations. The second writes files and a map
 * whose faults are known, so that a checker which finds nothing cannot pass unnoticed. The last
 * pins the order of the layers by comparing ranks, not their numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "layers/include_check.h"

namespace fs = std::filesystem;
using namespace estrada::layers;

namespace {

fs::path SourceDir() {
  const char* env = std::getenv("ESTRADA_SOURCE_DIR");
  // A variable that is set but empty falls back to the default built into the test.
  return fs::path(env && *env ? env : ESTRADA_SOURCE_DIR_DEFAULT) / "src";
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string Report(const std::vector<Violation>& found) {
  std::string out;
  for (const Violation& v : found) out += Describe(v) + "\n";
  return out;
}

}  // namespace

TEST(Layers, SrcIncludesOnlyLookDownIntoLinkedLibraries) {
  std::ifstream in(ESTRADA_LAYER_MAP);
  ASSERT_TRUE(in) << "no layer map at " << ESTRADA_LAYER_MAP;
  const LayerMap map = ReadLayerMap(in);
  // An empty map would let every include through.
  ASSERT_TRUE(map.links.count("estrada_core"));
  // at() throws for a missing key, which also fails the test.
  ASSERT_EQ(map.owner.at("core/data_game.cpp"), "estrada_core");
  const auto found = CheckIncludes(SourceDir(), map);
  EXPECT_TRUE(found.empty()) << Report(found);
}

// The check itself, on a small tree: one upward include, one into a library not linked, one
// from a folder in no layer; the includes that look down into what is linked pass.
TEST(Layers, CheckerFindsUpwardUnlinkedAndUnlayeredIncludes) {
  const fs::path src = fs::path(testing::TempDir()) / "layers_check" / "src";
  // Clears what a run stopped by a failed ASSERT left behind; stray files would be scanned too.
  fs::remove_all(src.parent_path());
  Write(src / "core/dados.h", "#pragma once\n");
  Write(src / "core/dados.cpp", "#include \"core/dados.h\"\n#include <vector>\n");
  Write(src / "vehicles/carro.h", "#pragma once\n#include \"core/dados.h\"\n");
  // The second include has no folder, so it resolves to its neighbour, vehicles/carro.h.
  Write(src / "vehicles/carro.cpp", "#include \"vehicles/carro.h\"\n#include \"carro.h\"\n");
  Write(src / "core/sobe.cpp", "// a comment\n#include \"vehicles/carro.h\"\n");
  // Rank allows this one (3 looks down to 2), so only the missing link can report it.
  Write(src / "navigation/mapa.cpp", "#include \"vehicles/carro.h\"\n");
  Write(src / "extra/solto.cpp", "#include \"core/dados.h\"\n");
  std::istringstream mapText(
      "target estrada_core\nsource core/dados.cpp\nsource core/sobe.cpp\n"
      "target estrada_vehicles\nsource vehicles/carro.cpp\nlink estrada_core\n"
      "target estrada_navigation\nsource navigation/mapa.cpp\nlink estrada_core\n");
  const auto found = CheckIncludes(src, ReadLayerMap(mapText));
  // Must be an ASSERT, because the lines below index three entries. They come in path order: core,
  // extra, navigation.
  ASSERT_EQ(found.size(), 3u) << Report(found);
  EXPECT_EQ(found[0].file, "core/sobe.cpp");
  EXPECT_EQ(found[0].line, 2);
  EXPECT_EQ(found[0].why, "looks up from core to vehicles");
  EXPECT_EQ(found[1].file, "extra/solto.cpp");
  EXPECT_EQ(found[1].why, "the folder 'extra' is in no layer");
  EXPECT_EQ(found[2].file, "navigation/mapa.cpp");
  EXPECT_EQ(found[2].why, "estrada_navigation does not link estrada_vehicles");
  fs::remove_all(src.parent_path());
}

TEST(Layers, RanksFollowTheLayerOrder) {
  const char* bottomUp[] = {"platform/engine/object.h",
                            "core/data_game.h",
                            "vehicles/horn.h",
                            "navigation/gps.h",
                            "jobs/freight/spawns.h",
                            "net/presence.h",
                            "flow/menu.h",
                            "scenes/scenery.h",
                            "app/console.h"};
  // Nine paths give eight neighbouring pairs, each of which must rise strictly.
  for (size_t i = 1; i < std::size(bottomUp); ++i)
    EXPECT_LT(LayerRank(bottomUp[i - 1]), LayerRank(bottomUp[i])) << bottomUp[i];
  for (const char* side : {"needs/x.h", "road/x.h", "custom/x.h", "ads/x.h"})
    EXPECT_EQ(LayerRank(side), LayerRank("jobs/freight/spawns.h")) << side;
}
