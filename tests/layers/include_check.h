#pragma once
// The layer rules of src/, as a check over files on disk: the order of the game's layers, and
// the libraries each one links (read from the map the build writes).
#include <filesystem>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace estrada::layers {

// The build's map: which library compiles each source file (paths relative to src/), and every
// library each one links, directly or through others.
struct LayerMap {
  std::map<std::string, std::string> owner;
  std::map<std::string, std::set<std::string>> links;
};
LayerMap ReadLayerMap(std::istream& in);

// The rank of a path's layer, bottom first (platform 0 ... app 8); -1 for a folder in no layer.
int LayerRank(const std::string& relPath);

struct Violation {
  std::string file;  // relative to src/
  int line = 0;
  std::string include;
  std::string why;
};
std::string Describe(const Violation& v);

// Every quoted include under SRC that goes to a higher layer, into a library the including
// file's library does not link, or from or into a folder that belongs to no layer.
std::vector<Violation> CheckIncludes(const std::filesystem::path& src, const LayerMap& map);

}  // namespace estrada::layers
