// Fuzz entry point for the presence database's request handling: whatever bytes arrive, in
// whatever pieces, the parser and the handler hold no more than their limits, answer every
// request with a status and a JSON body, and never crash. The first byte sets the size of the
// pieces the rest arrives in, as a slow or hostile client would split it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/presence/http_request.h"
#include "app/presence/presence_db.h"
#include "platform/engine/log.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckResponse(const estrada::HttpResponse& r) {
  Require(r.status >= 200 && r.status < 600);
  Require(nlohmann::json::accept(r.body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace estrada;
  using State = HttpRequestParser::State;
  if (size == 0) return 0;
  Logger::Instance().Clear();
  auto db = PresenceDatabase::InMemory(std::string(40, 'k'));
  const size_t piece = 1 + data[0] % 64;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  HttpLimits limits;
  limits.maxBody = PresenceDatabase::kMaxBody;
  HttpRequestParser parser(limits);
  size_t at = 0;
  for (int requests = 0; requests < 16;) {
    const State state = parser.state();
    if (state == State::Head || state == State::Body) {
      if (at >= in.size()) break;
      const std::string_view part = in.substr(at, piece);
      const size_t used = parser.Feed(part);
      Require(used <= part.size());
      Require(used > 0 || parser.state() != state);
      at += used;
    } else if (state == State::HeadReady) {
      if (auto refused = db->CheckHead(parser.request())) {
        CheckResponse(*refused);
        break;
      }
      parser.ReadBody();
    } else if (state == State::Complete) {
      Require(parser.request().body.size() <= limits.maxBody);
      CheckResponse(db->Respond(parser.request()));
      ++requests;
      if (!parser.request().keepAlive) break;
      parser.Reset();
    } else {
      Require(parser.errorStatus() >= 400 && parser.errorStatus() < 600);
      Require(!parser.errorText().empty());
      break;
    }
  }
  return 0;
}
