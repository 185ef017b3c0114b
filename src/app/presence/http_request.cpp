/*
 * Parses an HTTP/1.0 or 1.1 request from bytes that arrive in pieces of any size, and looks up its
 * headers and query parameters. Feed collects the head up to a blank line and ParseHead checks it
 * and fills request_; the parser then waits in HeadReady, taking no bytes, until the caller calls
 * ReadBody. After that Feed passes its input to FeedBody, which reads by Content-Length or by
 * chunks until Complete. Feed returns how many bytes it used, so the caller keeps the rest and
 * offers it again. Errors go through Fail, and Reset prepares for another request.
 */
#include "app/presence/http_request.h"

#include <algorithm>

namespace estrada {

namespace {

// Applies to the raw target, query included, before escapes are decoded: 2048 bytes pass, 2049
// give a 414.
constexpr size_t kMaxTarget = 2048;

// Changes ASCII letters only, so the result does not depend on the process's locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// The characters HTTP allows in a method or header name. Space and colon are not among them, so
// "Host : x" is refused rather than trimmed.
bool TokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes; '+' stays '+' in paths and becomes ' ' in query values. False on a bad escape.
bool Decode(std::string_view in, bool query, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // Both digits must lie inside the input: "%41" passes at i = 0 because 2 < 3, while a
      // trailing "%4" fails.
      if (i + 2 >= in.size()) return false;
      int hi = HexValue(in[i + 1]);
      int lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // "%2F" gives 2 * 16 + 15 = 47, the slash.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && query) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// Splits the head into lines, accepting CRLF or a bare LF.
std::vector<std::string_view> Lines(std::string_view head) {
  // The lines are views into the caller's buffer, so head_ must not change while ParseHead works
  // on them.
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    size_t nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    head.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

// Names are compared exactly and ParseHead stores them in lower case, so `name` must be lower case
// too. The first of several equal headers wins, and a missing one looks the same as an empty one.
std::string_view HttpRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return {};
}

// Splits the raw query at '&' and '=' first and decodes afterwards, so an escaped "%26" inside a
// value does not end it. For "a=1%262&b=3", Param("a") is "1&2".
std::string HttpRequest::Param(std::string_view name) const {
  std::string_view q = query;
  while (!q.empty()) {
    size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    size_t eq = pair.find('=');
    std::string key, value;
    // A pair whose key has a bad escape is passed over. The first matching key settles the result,
    // even when it has no '=' or its value does not decode; both give an empty string.
    if (Decode(pair.substr(0, eq), true, key) && key == name) {
      if (eq == std::string_view::npos) return {};
      if (Decode(pair.substr(eq + 1), true, value)) return value;
      return {};
    }
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return {};
}

HttpRequestParser::HttpRequestParser(HttpLimits limits) : limits_(limits) {}

// Puts back all per-request state but keeps limits_. A leftover line_, trailerBytes_ or chunkStep_
// would be taken as part of the next request's body.
void HttpRequestParser::Reset() {
  state_ = State::Head;
  request_ = HttpRequest{};
  head_.clear();
  framing_ = Framing::None;
  remaining_ = 0;
  chunkStep_ = ChunkStep::Size;
  line_.clear();
  trailerBytes_ = 0;
  errorStatus_ = 0;
  errorText_.clear();
  started_ = false;
}

// Returns false so that ParseHead can fail and leave in one statement. Fields already written to
// request_ stay, so the state has to be checked before the request is used.
bool HttpRequestParser::Fail(int status, std::string text) {
  state_ = State::Failed;
  errorStatus_ = status;
  errorText_ = std::move(text);
  return false;
}

size_t HttpRequestParser::Feed(std::string_view data) {
  size_t used = 0;
  if (state_ == State::Head) {
    // Blank lines before a request line are tolerated, as older clients send them.
    while (head_.empty() && used < data.size() && (data[used] == '\r' || data[used] == '\n'))
      ++used;
    if (used < data.size()) started_ = true;
    // The blank line may be split between two calls, so the scan restarts three bytes back, enough
    // to see a "\n\r" that ended the previous piece.
    size_t from = head_.size() >= 3 ? head_.size() - 3 : 0;
    // head_ may grow to four bytes past maxHead and no further. If input is left over without an
    // end found, the head is therefore already over the limit and fails below.
    size_t room = limits_.maxHead - std::min(head_.size(), limits_.maxHead);
    size_t take = std::min(data.size() - used, room + 4);
    head_.append(data.substr(used, take));
    size_t end = std::string::npos, endLength = 0;
    for (size_t i = from; i < head_.size(); ++i) {
      if (head_[i] != '\n') continue;
      if (i + 1 < head_.size() && head_[i + 1] == '\n') {
        end = i, endLength = 2;
        break;
      }
      if (i + 2 < head_.size() && head_[i + 1] == '\r' && head_[i + 2] == '\n') {
        end = i, endLength = 3;
        break;
      }
    }
    if (end == std::string::npos) {
      if (head_.size() > limits_.maxHead) {
        // Without a newline so far, the request line alone has filled the limit, which has its own
        // status.
        if (head_.find('\n') == std::string::npos) {
          Fail(414,
               "the request line is longer than " + std::to_string(limits_.maxHead) + " bytes");
        } else {
          Fail(431,
               "the request head is longer than " + std::to_string(limits_.maxHead) + " bytes");
        }
      }
      return used + take;
    }
    // Give back what followed the head: it belongs to the body.
    size_t headEnd = end + endLength;
    // Bytes taken beyond the blank line are not counted as used. If 50 were taken and the head
    // ends 10 before the end of head_, `used` grows by 40.
    size_t extra = head_.size() - headEnd;
    used += take - extra;
    // Cuts at the last header's newline. A '\r' before it remains, and Lines removes it.
    head_.resize(end);
    if (headEnd > limits_.maxHead) {
      Fail(431, "the request head is longer than " + std::to_string(limits_.maxHead) + " bytes");
      return used;
    }
    if (!ParseHead()) return used;
    state_ = State::HeadReady;
    return used;
  }
  if (state_ == State::Body) used += FeedBody(data);
  return used;
}

bool HttpRequestParser::ParseHead() {
  std::vector<std::string_view> lines = Lines(head_);
  if (lines.empty()) return Fail(400, "empty request");
  // Request line: METHOD SP TARGET SP VERSION, single spaces.
  std::string_view first = lines[0];
  size_t sp1 = first.find(' ');
  // When there is no first space, npos is passed on; npos + 1 would wrap to 0 and search from the
  // start.
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : first.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || first.find(' ', sp2 + 1) != std::string_view::npos)
    return Fail(400, "malformed request line");
  std::string_view method = first.substr(0, sp1);
  std::string_view target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = first.substr(sp2 + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), TokenChar))
    return Fail(400, "malformed method");
  if (target.empty() || target.front() != '/') return Fail(400, "malformed request target");
  if (target.size() > kMaxTarget) return Fail(414, "the request target is too long");
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return Fail(400, "malformed request target");
  if (version == "HTTP/1.1") {
    // The version sets the default; a Connection header below may override it.
    request_.keepAlive = true;
  } else if (version == "HTTP/1.0") {
    request_.keepAlive = false;
  } else if (version.substr(0, 5) == "HTTP/") {
    return Fail(505, "unsupported HTTP version");
  } else {
    return Fail(400, "malformed request line");
  }
  request_.method = std::string(method);
  request_.target = std::string(target);
  // The split comes before decoding, so "/a%3Fb" is the path "/a?b" with no query.
  size_t q = target.find('?');
  if (q != std::string_view::npos) request_.query = std::string(target.substr(q + 1));
  if (!Decode(target.substr(0, q), false, request_.path)) return Fail(400, "malformed escape");

  if (lines.size() - 1 > limits_.maxHeaders)
    return Fail(431, "more than " + std::to_string(limits_.maxHeaders) + " headers");
  bool haveLength = false, chunked = false, haveCoding = false;
  uint64_t length = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) return Fail(400, "malformed header");
    if (line.front() == ' ' || line.front() == '\t') return Fail(400, "folded header line");
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return Fail(400, "malformed header");
    std::string_view name = line.substr(0, colon);
    if (!std::all_of(name.begin(), name.end(), TokenChar)) return Fail(400, "malformed header");
    std::string_view value = Trim(line.substr(colon + 1));
    for (char c : value)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
        return Fail(400, "malformed header");
    std::string lname = LowerText(name);
    if (lname == "content-length") {
      // At most 18 digits stay below 2^64, so stoull cannot throw for overflow.
      if (value.empty() || value.size() > 18 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Fail(400, "malformed Content-Length");
      uint64_t v = std::stoull(std::string(value));
      // Repeating the same length is accepted; two different ones would leave the body's end
      // ambiguous.
      if (haveLength && v != length) return Fail(400, "conflicting Content-Length headers");
      haveLength = true;
      length = v;
    } else if (lname == "transfer-encoding") {
      if (haveCoding || LowerText(value) != "chunked")
        return Fail(501, "unsupported transfer coding");
      haveCoding = chunked = true;
    } else if (lname == "connection") {
      std::string v = LowerText(value);
      // "close" wins when one value holds both words.
      if (v.find("close") != std::string::npos) request_.keepAlive = false;
      if (v.find("keep-alive") != std::string::npos && v.find("close") == std::string::npos)
        request_.keepAlive = true;
    } else if (lname == "expect") {
      if (LowerText(value) != "100-continue") return Fail(417, "unsupported expectation");
      request_.expectContinue = true;
    }
    request_.headers.emplace_back(std::move(lname), std::string(value));
  }
  // Two framings for one body is how requests are smuggled past a proxy: refuse, never choose.
  if (haveLength && haveCoding)
    return Fail(400, "both Content-Length and Transfer-Encoding were given");
  if (chunked) {
    framing_ = Framing::Chunked;
    request_.hasBody = true;
  } else if (haveLength) {
    framing_ = Framing::Length;
    remaining_ = length;
    request_.hasBody = true;
  }
  // With no body to wait for, there is nothing to ask the client to continue with.
  if (!request_.hasBody) request_.expectContinue = false;
  return true;
}

void HttpRequestParser::ReadBody() {
  // Only the first call after an accepted head has an effect. The pause lets the caller judge the
  // headers before any body is read.
  if (state_ != State::HeadReady) return;
  if (framing_ == Framing::None || (framing_ == Framing::Length && remaining_ == 0)) {
    state_ = State::Complete;
    return;
  }
  // The check must come before the reserve below, which would otherwise allocate whatever length
  // the client declared.
  if (framing_ == Framing::Length && remaining_ > limits_.maxBody) {
    Fail(413, "a body of " + std::to_string(remaining_) + " bytes is over the limit of " +
                  std::to_string(limits_.maxBody));
    return;
  }
  state_ = State::Body;
  request_.body.reserve(framing_ == Framing::Length ? remaining_ : 0);
}

size_t HttpRequestParser::FeedBody(std::string_view data) {
  size_t used = 0;
  if (framing_ == Framing::Length) {
    size_t take = static_cast<size_t>(std::min<uint64_t>(remaining_, data.size()));
    request_.body.append(data.substr(0, take));
    remaining_ -= take;
    if (remaining_ == 0) state_ = State::Complete;
    return take;
  }
  constexpr size_t kMaxChunkLine = 256;
  constexpr size_t kMaxTrailers = 8 * 1024;
  // The steps run Size, Data, DataEnd and back to Size, until a zero size leads to Trailer.
  // "5\r\nhello\r\n0\r\n\r\n" goes through them once and completes on the last empty line. Bytes
  // after that stay unused for the caller.
  while (used < data.size() && state_ == State::Body) {
    switch (chunkStep_) {
      case ChunkStep::Size:
      case ChunkStep::DataEnd:
      case ChunkStep::Trailer: {
        char c = data[used++];
        // Counts across all trailer lines, newlines included, since the per-line limit alone would
        // allow endless short ones.
        if (chunkStep_ == ChunkStep::Trailer && ++trailerBytes_ > kMaxTrailers) {
          Fail(431, "chunked trailers are too long");
          return used;
        }
        if (c != '\n') {
          // line_ lives in the parser, so a line cut between two Feed calls carries on where it
          // stopped.
          line_.push_back(c);
          if (line_.size() > kMaxChunkLine) {
            Fail(400, "malformed chunk");
            return used;
          }
          break;
        }
        std::string_view line = line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (chunkStep_ == ChunkStep::DataEnd) {
          // Only a line ending may follow a chunk's data; anything else means the declared size
          // was wrong.
          if (!line.empty()) {
            Fail(400, "malformed chunk");
            return used;
          }
          chunkStep_ = ChunkStep::Size;
        } else if (chunkStep_ == ChunkStep::Trailer) {
          // Trailer lines are read and dropped; they never reach request_.headers.
          if (line.empty()) state_ = State::Complete;
        } else {
          // chunk-size [; extensions]
          std::string_view size = Trim(line.substr(0, line.find(';')));
          // Fifteen hex digits are 60 bits, so the sum below cannot overflow. "1a" gives 1 * 16 +
          // 10 = 26.
          if (size.empty() || size.size() > 15) {
            Fail(400, "malformed chunk size");
            return used;
          }
          uint64_t n = 0;
          for (char h : size) {
            int v = HexValue(h);
            if (v < 0) {
              Fail(400, "malformed chunk size");
              return used;
            }
            n = n * 16 + static_cast<uint64_t>(v);
          }
          // The body never exceeds maxBody, because earlier chunks passed this same test, so the
          // subtraction cannot wrap. With a limit of 10 and 6 bytes held, a chunk of 5 is refused
          // before its data is read.
          if (n > limits_.maxBody - request_.body.size()) {
            Fail(413, "the chunked body is over the limit of " + std::to_string(limits_.maxBody) +
                          " bytes");
            return used;
          }
          if (n == 0) {
            chunkStep_ = ChunkStep::Trailer;
          } else {
            remaining_ = n;
            chunkStep_ = ChunkStep::Data;
          }
        }
        line_.clear();
        break;
      }
      case ChunkStep::Data: {
        size_t take = static_cast<size_t>(std::min<uint64_t>(remaining_, data.size() - used));
        request_.body.append(data.substr(used, take));
        used += take;
        remaining_ -= take;
        if (remaining_ == 0) chunkStep_ = ChunkStep::DataEnd;
        break;
      }
    }
  }
  return used;
}

// Covers the statuses Fail is given above; a new one needs a case here, or its text is "Unknown".
const char* HttpStatusText(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 417:
      return "Expectation Failed";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    case 507:
      return "Insufficient Storage";
  }
  return "Unknown";
}

}  // namespace estrada
