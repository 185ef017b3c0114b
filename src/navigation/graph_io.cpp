/*
 * Turns JSON text into graph points and back, checking each field it reads before storing it.
 * LoadGraphFile passes the file's bytes to ParseGraphJson, which converts numbers through AsInt32
 * and AsFloat. The first problem found ends the parse through Fail, whose fresh result carries the
 * message but none of the points read so far. GraphToJson writes the form the parser accepts.
 */
#include "navigation/graph_io.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace estrada {

namespace {

using nlohmann::json;

// The JSON library stores non-negative literals as unsigned and negative ones as signed, so both
// forms are range-checked before narrowing. A number written with a fraction, such as 2.0, gives
// nullopt.
std::optional<int32_t> AsInt32(const json& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(u);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const int64_t s = v.get<int64_t>();
    if (s >= INT32_MIN && s <= INT32_MAX) return static_cast<int32_t>(s);
  }
  return std::nullopt;
}

std::optional<float> AsFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The range is tested in double, because converting a value beyond FLT_MAX, such as 1e39, to
  // float would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

GraphLoad Fail(std::string reason) {
  GraphLoad out;
  out.error = "graph: " + std::move(reason);
  Log::Error(out.error);
  return out;
}

}  // namespace

GraphLoad ParseGraphJson(std::string_view text) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return Fail(std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_array()) return Fail("expected an array of node records");

  const size_t n = doc.size();
  // Links are 32-bit indices, so nodes beyond that range could not be addressed.
  if (n > static_cast<size_t>(INT32_MAX)) return Fail("too many nodes");
  GraphLoad out;
  out.points.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const std::string node = "node " + std::to_string(i) + ": ";
    const json& rec = doc[i];
    if (!rec.is_object()) return Fail(node + "expected an object");
    Point& p = out.points[i];

    // The record is const, where operator[] on an absent key is undefined; find lets a missing key
    // be reported instead.
    const auto pos = rec.find("position");
    if (pos == rec.end()) return Fail(node + "missing \"position\"");
    if (!pos->is_array() || pos->size() != 3) {
      return Fail(node + "\"position\" must be an array of 3 numbers");
    }
    float xyz[3];
    for (size_t k = 0; k < 3; ++k) {
      const std::optional<float> f = AsFloat((*pos)[k]);
      if (!f) return Fail(node + "\"position\" must hold finite 32-bit float numbers");
      xyz[k] = *f;
    }
    p.position = {xyz[0], xyz[1], xyz[2]};

    const auto weight = rec.find("weight");
    if (weight == rec.end()) return Fail(node + "missing \"weight\"");
    const std::optional<int32_t> w = AsInt32(*weight);
    if (!w) return Fail(node + "\"weight\" must be a 32-bit integer");
    p.weight = *w;

    const auto origin = rec.find("origin");
    if (origin != rec.end()) {
      const std::optional<int32_t> o = AsInt32(*origin);
      if (!o) return Fail(node + "\"origin\" must be a 32-bit integer");
      p.origin = *o;
    }

    const auto neigh = rec.find("neighbours");
    if (neigh == rec.end()) return Fail(node + "missing \"neighbours\"");
    if (!neigh->is_array()) return Fail(node + "\"neighbours\" must be an array of node indices");
    p.neighbours.reserve(neigh->size());
    for (const json& v : *neigh) {
      const std::optional<int32_t> j = AsInt32(v);
      if (!j) return Fail(node + "\"neighbours\" must hold integer node indices");
      // The sign is tested first, since the cast would turn -1 into a huge value. With 3 nodes, 2
      // passes and 3 fails. Links to later nodes pass too, because n is the full count.
      if (*j < 0 || static_cast<size_t>(*j) >= n) {
        return Fail(node + "neighbour " + std::to_string(*j) + " is outside the graph of " +
                    std::to_string(n) + " nodes");
      }
      p.neighbours.push_back(*j);
    }
  }
  return out;
}

GraphLoad LoadGraphFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path.string());
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail("cannot read " + path.string());
  return ParseGraphJson(text);
}

std::string GraphToJson(const std::vector<Point>& points) {
  std::string out = "[";
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    json rec = {{"position", {p.position.x, p.position.y, p.position.z}},
                {"weight", p.weight},
                {"neighbours", p.neighbours}};
    if (p.origin != 0) rec["origin"] = p.origin;
    // The separator goes before each record, so none trails the last one. An empty graph gives
    // just the brackets, which parse as an empty array.
    out += i == 0 ? "\n" : ",\n";
    out += rec.dump();
  }
  out += "\n]\n";
  return out;
}

}  // namespace estrada
