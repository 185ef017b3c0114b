/*
 * Turns the argument list into one of three outcomes: no port argument, a bad port or a port. The
 * first argument containing "-port" decides the result, good or bad, and later ones are not
 * examined.
 */
#include "app/server/server_args.h"

#include <charconv>

#include "platform/engine/log.h"

namespace estrada {

ServerPortChoice ChooseServerPort(const std::vector<std::string>& args) {
  ServerPortChoice choice;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    Log::Info("ARG " + std::to_string(i + 1) + ": " + arg);
    const size_t at = arg.find("-port");
    if (at == std::string::npos) continue;
    std::string rest = arg;
    // Every "-port" goes, as a text replace would, not only the first.
    for (size_t p = rest.find("-port"); p != std::string::npos; p = rest.find("-port", p)) {
      // The search resumes at the cut, so a "-port" formed by joining the two sides stays:
      // "-po-portrt7005" becomes "-port7005" and is then rejected as not a number.
      rest.erase(p, 5);
    }
    Log::Info("Curto: " + rest);
    unsigned value = 0;
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars takes no sign or leading space for an unsigned value, so "--port7005" leaves
    // "-7005" and fails here. "70a5" parses 70 but stops short of the end. 70000 passes this test
    // and is caught by the range check below.
    if (rest.empty() || ec == std::errc::invalid_argument || ptr != end) {
      choice.outcome = ServerPortChoice::Outcome::BadPort;
      choice.error = "\"" + rest + "\" is not a port number";
    } else if (ec == std::errc::result_out_of_range || value > 65535) {
      choice.outcome = ServerPortChoice::Outcome::BadPort;
      choice.error = "\"" + rest + "\" is too large for a port (0 to 65535)";
    } else {
      choice.outcome = ServerPortChoice::Outcome::Port;
      choice.port = static_cast<uint16_t>(value);
      Log::Info("Nova porta: " + std::to_string(choice.port));
      return choice;
    }
    Log::Error("could not read the port: " + choice.error);
    return choice;
  }
  return choice;
}

}  // namespace estrada
