#pragma once
// The presence record of one game server and where it lives in the database.
#include <optional>
#include <string>

namespace estrada {

// One int member "Players"; a reader ignores any other member.
struct jsonzinho {
  int Players = 0;
  std::string ToJson() const;  // compact: {"Players":3}
  // Empty when the body is not a JSON object with an integer "Players".
  static std::optional<jsonzinho> Parse(const std::string& body);
};

// base address (ends with "/") + port + ".json?auth=" + token, from the build settings.
std::string PresenceAddress(int port);

}  // namespace estrada
