#pragma once
// URL checks shared by the web client and anything that logs an address.
#include <optional>
#include <string>

namespace estrada {

// The longest URL a request accepts; anything longer is refused before it reaches the network.
inline constexpr size_t kMaxUrlLength = 8192;

// The address with its userinfo ("user:password@"), query string and fragment removed, so that an
// access token or password never reaches a log. Works on any text, even one that is not a URL.
std::string RedactUrl(const std::string& url);

// The URL in the form the transfer will use (scheme lower-cased), or nothing with `error` set when
// the text is not an absolute http or https URL with a host.
std::optional<std::string> NormalizeWebUrl(const std::string& url, std::string& error);

}  // namespace estrada
