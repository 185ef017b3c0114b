/*
 * Turns a presence record into a JSON body and back, and builds the address it is stored under; an
 * unusable body comes back as an empty optional.
 */
#include "net/presence.h"

#include <nlohmann/json.hpp>

#include "core/game_config.h"

namespace estrada {

std::string jsonzinho::ToJson() const {
  return nlohmann::json{{"Players", Players}, {"Atualizado", {{".sv", "timestamp"}}}}.dump();
}

std::optional<jsonzinho> jsonzinho::Parse(const std::string& body) {
  // With exceptions off, malformed text yields a discarded value, caught on the next line.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto it = j.find("Players");
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  auto v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  jsonzinho record{static_cast<int>(v)};
  auto at = j.find("Atualizado");
  // A stamp above INT64_MAX would turn negative when cast, so it is dropped and the player count
  // kept.
  if (at != j.end() && at->is_number_integer() &&
      !(at->is_number_unsigned() && at->get<uint64_t>() > uint64_t{INT64_MAX}))
    record.Atualizado = at->get<int64_t>();
  return record;
}

std::string PresenceAddress(int port) {
  const BuildSettings& s = Config();
  return s.db_url + std::to_string(port) + ".json?auth=" + s.db_token;
}

}  // namespace estrada
