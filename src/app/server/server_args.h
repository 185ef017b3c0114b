#pragma once
// The dedicated server's port argument: a single argument such as -port7005.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace estrada {

struct ServerPortChoice {
  enum class Outcome { NoPortArgument, BadPort, Port } outcome = Outcome::NoPortArgument;
  uint16_t port = 0;
  std::string error;  // why the rest of the argument is not a port (BadPort)
};

// Looks through `args` (argv without the program name, so index 1 is argv[1]) from the first:
// logs "ARG <index>: <arg>" for each one examined; at the first that contains "-port" removes
// "-port" from it, logs "Curto: <rest>", reads the rest as an unsigned 16-bit number and logs
// "Nova porta: <number>". A rest that is not such a number is logged as an error.
ServerPortChoice ChooseServerPort(const std::vector<std::string>& args);

}  // namespace estrada
