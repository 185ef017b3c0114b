#pragma once
// The presence record of one game server and where it lives in the database.
#include <cstdint>
#include <optional>
#include <string>

namespace estrada {

// One int member "Players", and "Atualizado": when the record was written, in milliseconds since
// 1970 by the database's clock. A reader ignores any other member.
struct jsonzinho {
  int Players = 0;
  // Read only; a writer always asks the database to stamp its own time.
  std::optional<int64_t> Atualizado;
  // Compact, with the database's time placeholder:
  // {"Atualizado":{".sv":"timestamp"},"Players":3}
  std::string ToJson() const;
  // Empty when the body is not a JSON object with an integer "Players". An "Atualizado" that is
  // not a whole number of milliseconds is left out.
  static std::optional<jsonzinho> Parse(const std::string& body);
};

// base address (ends with "/") + port + ".json?auth=" + token, from the build settings.
std::string PresenceAddress(int port);

}  // namespace estrada
