#include "platform/web/url.h"

#include <curl/curl.h>

#include <memory>

namespace estrada {

std::string RedactUrl(const std::string& url) {
  // Everything from the first '?' or '#' on is query or fragment, wherever it appears.
  std::string out = url.substr(0, url.find_first_of("?#"));
  size_t authority = out.find("://");
  authority = authority == std::string::npos ? 0 : authority + 3;
  size_t authority_end = out.find('/', authority);
  if (authority_end == std::string::npos) authority_end = out.size();
  // The last '@' of the authority ends the userinfo (a password may itself hold an '@').
  size_t at = out.rfind('@', authority_end == 0 ? 0 : authority_end - 1);
  if (at != std::string::npos && at >= authority && at < authority_end) {
    out.erase(authority, at + 1 - authority);
  }
  return out;
}

std::optional<std::string> NormalizeWebUrl(const std::string& url, std::string& error) {
  if (url.empty()) {
    error = "empty URL";
    return std::nullopt;
  }
  if (url.size() > kMaxUrlLength) {
    error = "URL too long";
    return std::nullopt;
  }
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle) {
    error = "out of memory";
    return std::nullopt;
  }
  // No scheme guessing: "example.com/x" is not a URL here, and only schemes libcurl knows parse.
  CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    error = std::string("malformed URL: ") + curl_url_strerror(rc);
    return std::nullopt;
  }
  char* scheme = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    error = "malformed URL: no scheme";
    return std::nullopt;
  }
  std::string scheme_text = scheme;
  curl_free(scheme);
  if (scheme_text != "http" && scheme_text != "https") {
    error = "unsupported URL scheme \"" + scheme_text + "\" (only http and https)";
    return std::nullopt;
  }
  char* host = nullptr;
  rc = curl_url_get(handle.get(), CURLUPART_HOST, &host, 0);
  bool has_host = rc == CURLUE_OK && host != nullptr && host[0] != '\0';
  curl_free(host);
  if (!has_host) {
    error = "malformed URL: no host";
    return std::nullopt;
  }
  char* full = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) {
    error = "malformed URL";
    return std::nullopt;
  }
  std::string normalized = full;
  curl_free(full);
  return normalized;
}

}  // namespace estrada
