#pragma once
// An HTTP/1.1 request read incrementally from a connection, with every part bounded before it is
// held: the request line and headers together, the number of headers, and the body whatever its
// framing (Content-Length or chunked). The head is offered to the caller before any of the body is
// read, so a request can be refused (a wrong token, a body declared too large) at no cost.
//
// Refused framings: Content-Length together with Transfer-Encoding, a transfer coding other than
// chunked, conflicting Content-Length headers, folded header lines, a chunk size or Content-Length
// that is not a plain number. Each gives a status (400, 413, 431, 501, 505) and a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace estrada {

struct HttpLimits {
  size_t maxHead = 8 * 1024;  // request line and headers, bytes
  size_t maxHeaders = 64;
  size_t maxBody = 64 * 1024;  // bytes after any chunked framing is removed
};

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: "/7001.json?auth=T"
  std::string path;    // percent-decoded, without the query: "/7001.json"
  std::string query;   // raw, without '?'
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  bool keepAlive = true;
  bool expectContinue = false;
  bool hasBody = false;  // Content-Length or chunked framing was given

  // The first header of that (lower-case) name, or "".
  std::string_view Header(std::string_view name) const;
  // The first query parameter of that name, percent-decoded, or "".
  std::string Param(std::string_view name) const;
};

class HttpRequestParser {
 public:
  enum class State { Head, HeadReady, Body, Complete, Failed };

  explicit HttpRequestParser(HttpLimits limits = {});

  // Takes bytes from `data` and returns how many it used. Stops after the head (HeadReady: call
  // ReadBody to go on), after a complete request, or at the first error.
  size_t Feed(std::string_view data);
  // After HeadReady: read the body the head announced (Complete at once when there is none;
  // Failed with 413 when its declared length is over the limit).
  void ReadBody();
  // Ready for the next request on the same connection.
  void Reset();

  State state() const { return state_; }
  const HttpRequest& request() const { return request_; }
  HttpRequest& request() { return request_; }
  int errorStatus() const { return errorStatus_; }
  const std::string& errorText() const { return errorText_; }
  // True once any byte of a request has arrived (an idle keep-alive connection has none).
  bool Started() const { return started_; }

 private:
  enum class Framing { None, Length, Chunked };
  enum class ChunkStep { Size, Data, DataEnd, Trailer };
  bool Fail(int status, std::string text);
  bool ParseHead();
  size_t FeedBody(std::string_view data);

  HttpLimits limits_;
  State state_ = State::Head;
  HttpRequest request_;
  std::string head_;
  Framing framing_ = Framing::None;
  uint64_t remaining_ = 0;  // bytes of the body (Length) or of the current chunk (Chunked)
  ChunkStep chunkStep_ = ChunkStep::Size;
  std::string line_;  // a chunk-size or trailer line being collected
  size_t trailerBytes_ = 0;
  int errorStatus_ = 0;
  std::string errorText_;
  bool started_ = false;
};

// The text of an HTTP status ("Not Found"); "Unknown" for one this server never sends.
const char* HttpStatusText(int status);

}  // namespace estrada
