/*
 * Checks a source tree against two rules: an include may not reach a higher layer, and it may only
 * enter a library that the including file's library links. ReadLayerMap turns the build's text map
 * into owners and links, and CheckIncludes takes that result along with the tree. Each quoted
 * include is resolved to a path under the root, ranked by its top folder, and only then compared
 * by library. The first rule broken supplies the reason, so one include gives at most one
 * violation.
 */
#include "layers/include_check.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace estrada::layers {

namespace {

// Bottom to top. The activities share one rank: they sit side by side over navigation.
struct Layer {
  std::string_view folder;
  int rank;
};
// Equal ranks pass the layer rule, so an include from jobs to needs (4 and 4) is decided by the
// libraries' links alone.
constexpr std::array kLayers{
    Layer{"platform", 0}, Layer{"core", 1},  Layer{"vehicles", 2}, Layer{"navigation", 3},
    Layer{"jobs", 4},     Layer{"needs", 4}, Layer{"road", 4},     Layer{"custom", 4},
    Layer{"ads", 4},      Layer{"net", 5},   Layer{"flow", 6},     Layer{"scenes", 7},
    Layer{"app", 8},
};

std::string TopFolder(const std::string& rel) {
  // Without a slash, find gives npos and the whole name comes back, so a file directly under the
  // root counts as its own folder and matches no layer.
  return rel.substr(0, rel.find('/'));
}

bool IsSource(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".cpp" || ext == ".h";
}

// The library a file belongs to: the one that compiles it; for a header, the one that compiles
// its .cpp, else the one that compiles most of its folder's sources (or a parent folder's).
std::string OwnerOf(const std::string& rel, const LayerMap& map) {
  if (auto it = map.owner.find(rel); it != map.owner.end()) return it->second;
  fs::path p(rel);
  if (p.extension() == ".h") {
    fs::path cpp = p;
    cpp.replace_extension(".cpp");
    if (auto it = map.owner.find(cpp.generic_string()); it != map.owner.end()) return it->second;
  }
  // Climbs from jobs/freight to jobs and then to the empty path, which ends the loop. The path
  // must be relative, since the parent of a root directory is itself.
  for (fs::path dir = p.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    std::map<std::string, int> count;
    for (const auto& [file, lib] : map.owner)
      if (fs::path(file).parent_path() == dir) ++count[lib];
    if (count.empty()) continue;
    // On a tie max_element keeps the first, which in a sorted map is the alphabetically first
    // library.
    return std::max_element(count.begin(), count.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
  }
  // Empty means no known owner, and CheckIncludes then skips the link rule.
  return {};
}

}  // namespace

LayerMap ReadLayerMap(std::istream& in) {
  LayerMap map;
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, value;
    words >> kind >> value;
    if (kind == "target") {
      current = value;
      // Creates the entry even for a library that links nothing, so the map still shows that the
      // target was read.
      map.links[current];
    } else if (kind == "source" && !current.empty()) {
      // emplace keeps the first owner when a source is listed under two targets.
      if (IsSource(value)) map.owner.emplace(value, current);
    } else if (kind == "link" && !current.empty()) {
      map.links[current].insert(value);
    }
  }
  return map;
}

int LayerRank(const std::string& relPath) {
  const std::string top = TopFolder(relPath);
  for (const Layer& l : kLayers)
    if (l.folder == top) return l.rank;
  return -1;
}

std::string Describe(const Violation& v) {
  return "src/" + v.file + ":" + std::to_string(v.line) + ": #include \"" + v.include +
         "\": " + v.why;
}

std::vector<Violation> CheckIncludes(const fs::path& src, const LayerMap& map) {
  // Anchored at the start of the line, so an include behind // is not matched, nor is one in angle
  // brackets.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Violation> out;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src))
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  // Directory iteration has no set order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());

  for (const fs::path& path : files) {
    const std::string rel = fs::relative(path, src).generic_string();
    const int rank = LayerRank(rel);
    const std::string owner = OwnerOf(rel, map);
    std::ifstream in(path);
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
      ++lineNo;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      std::string inc = m[1];
      // Rooted at src/ as the project writes them; a bare name is the including file's neighbour.
      std::string target;
      // Normalising matters for the rank: core/../vehicles/x.h must count as vehicles, not core.
      if (fs::exists(src / inc))
        target = fs::path(inc).lexically_normal().generic_string();
      else if (fs::exists(path.parent_path() / inc))
        target = fs::relative(path.parent_path() / inc, src).lexically_normal().generic_string();
      else
        continue;  // a library's header found on the system's include path
      Violation v{rel, lineNo, inc, {}};
      const int incRank = LayerRank(target);
      if (rank < 0) {
        v.why = "the folder '" + TopFolder(rel) + "' is in no layer";
      } else if (incRank < 0) {
        v.why = "the folder '" + TopFolder(target) + "' is in no layer";
      } else if (incRank > rank) {
        v.why = "looks up from " + TopFolder(rel) + " to " + TopFolder(target);
      } else {
        const std::string incOwner = OwnerOf(target, map);
        if (!owner.empty() && !incOwner.empty() && incOwner != owner) {
          // Links are looked up one step deep, so indirect libraries must already be listed in the
          // map.
          auto links = map.links.find(owner);
          if (links == map.links.end() || !links->second.count(incOwner))
            v.why = owner + " does not link " + incOwner;
        }
      }
      if (!v.why.empty()) out.push_back(std::move(v));
    }
  }
  return out;
}

}  // namespace estrada::layers
