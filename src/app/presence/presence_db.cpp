/*
 * Keeps JSON records in a Store, keyed by path, and serves them by GET and PUT through an
 * HttpServer running on a thread of its own. The server calls CheckHead once the head has arrived
 * and Respond once the body has; Respond then goes to Get or Put. Put checks, parses, stamps and
 * saves a record, and undoes the change if the save fails. Get and Put hold mutex_ around the
 * store, so they can also be called from outside the server's thread. Start and Stop own the
 * server and its thread, and the thread is joined before the server is destroyed.
 */
#include "app/presence/presence_db.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/store/store.h"

namespace estrada {

namespace {

constexpr const char* kDenied = R"({"error":"Permission denied"})";
constexpr const char* kBadPath = R"({"error":"Invalid path"})";
constexpr const char* kBadJson =
    R"({"error":"Invalid data; couldn't parse JSON object, array, or value."})";
constexpr const char* kTooDeep = R"({"error":"Invalid data; the JSON is nested too deeply."})";
constexpr const char* kNoBody = R"({"error":"Invalid data; the request has no body."})";
constexpr const char* kNotKept = R"({"error":"The record could not be saved; it was not kept."})";
constexpr const char* kNotFound = R"({"error":"Not found"})";
constexpr const char* kBadMethod = R"({"error":"Method not allowed"})";

// Store keys are the record paths under a prefix of their own.
std::string Key(const std::string& path) {
  return "record:" + path;
}

// "/7001.json" -> "7001"; nullopt for a path that does not name a record.
std::optional<std::string> RecordPath(const std::string& path) {
  constexpr std::string_view kSuffix = ".json";
  // The shortest accepted path is "/.json", six characters, which gives an empty record path;
  // ValidPath turns that down later.
  if (path.size() < 1 + kSuffix.size() || path.front() != '/' ||
      path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return std::nullopt;
  return path.substr(1, path.size() - 1 - kSuffix.size());
}

HttpResponse Json(int status, std::string body) {
  return HttpResponse{status, std::move(body)};
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A member whose value is {".sv":"timestamp"} is stored as the time of the write, in milliseconds
// since 1970, by this database's clock (as the cloud database does): a writer can say when
// without trusting its own clock. Iterative, so its depth costs no stack.
void StampServerTime(nlohmann::json& root, int64_t nowMs) {
  static const nlohmann::json kPlaceholder = {{".sv", "timestamp"}};
  // The pointers stay valid because a value is only replaced in place and no container grows or
  // shrinks. A replaced placeholder's children are not queued, so none is left dangling.
  std::vector<nlohmann::json*> todo{&root};
  while (!todo.empty()) {
    nlohmann::json* j = todo.back();
    todo.pop_back();
    // The whole value must match: an object with ".sv" and a second member is kept as sent, and
    // its children are searched.
    if (*j == kPlaceholder) {
      *j = nowMs;
    } else if (j->is_structured()) {
      for (auto& child : *j) todo.push_back(&child);
    }
  }
}

}  // namespace

PresenceDatabase::PresenceDatabase(std::unique_ptr<Store> store, std::string token)
    : store_(std::move(store)), token_(std::move(token)) {}

PresenceDatabase::~PresenceDatabase() {
  // The server's handlers capture `this`, so its thread has to end before any member is destroyed.
  Stop();
}

std::unique_ptr<PresenceDatabase> PresenceDatabase::Open(const std::filesystem::path& file,
                                                         std::string token) {
  auto store = Store::Open(file);
  if (!store) return nullptr;
  return std::unique_ptr<PresenceDatabase>(
      new PresenceDatabase(std::move(store), std::move(token)));
}

std::unique_ptr<PresenceDatabase> PresenceDatabase::InMemory(std::string token) {
  return std::unique_ptr<PresenceDatabase>(
      new PresenceDatabase(Store::InMemory(), std::move(token)));
}

// Accepts segments of letters, digits, '_' and '-' joined by single slashes. "a/b-1" passes;
// "a//b" fails at the second slash and "../x" at the first dot.
bool PresenceDatabase::ValidPath(std::string_view path) {
  if (path.empty() || path.size() > kMaxPath || path.front() == '/' || path.back() == '/')
    return false;
  char previous = '/';
  for (char c : path) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '-';
    if (!word && !(c == '/' && previous != '/')) return false;
    previous = c;
  }
  return true;
}

bool PresenceDatabase::Authorised(std::string_view token) const {
  // An empty configured token refuses everyone, where an empty guess would otherwise match it.
  // Equal sizes also keep the indexing below in range.
  if (token_.empty() || token.size() != token_.size()) return false;
  // Every character compared, so the time taken does not tell how much of a guess was right.
  unsigned char diff = 0;
  for (size_t i = 0; i < token.size(); ++i)
    diff |= static_cast<unsigned char>(token[i] ^ token_[i]);
  return diff == 0;
}

// Counts open brackets without parsing or recursing. With a limit of 2, "[[1]]" passes and
// "[[[1]]]" fails at its third bracket. It does not judge whether the text is valid JSON; that is
// left to the parser.
bool PresenceDatabase::DepthWithin(std::string_view json, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : json) {
    if (inString) {
      // A character after a backslash is skipped, so an escaped quote does not end the string and
      // brackets after it still count as text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<std::string> PresenceDatabase::Get(const std::string& path) {
  // Held across both calls, so the record cannot change between the test and the read.
  std::lock_guard lock(mutex_);
  if (!store_->HasKey(Key(path))) return std::nullopt;
  return store_->GetString(Key(path));
}

PresenceDatabase::PutResult PresenceDatabase::Put(const std::string& path, std::string_view body,
                                                  std::string* stored) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return PutResult::Empty;
  // The depth is checked before parsing: the parser copes, but writing a record back out
  // recurses once per level.
  if (!DepthWithin(body, kMaxDepth)) return PutResult::TooDeep;
  // The final false turns exceptions off; bad input comes back as a discarded value instead.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return PutResult::NotJson;
  StampServerTime(j, NowMs());
  // Written compactly on one line. The replace handler substitutes U+FFFD for invalid UTF-8, where
  // the default would throw.
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Taken only now, so parsing a large body does not hold up readers. It then covers the change,
  // the save and any undoing, so Get cannot see a value that is about to be withdrawn.
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  std::optional<std::string> previous;
  if (store_->HasKey(key)) previous = store_->GetString(key);
  store_->SetString(key, text);
  if (!store_->Save()) {
    // Not durable, so not kept: the reader must not see what a restart would lose.
    if (previous) {
      store_->SetString(key, *previous);
    } else {
      store_->DeleteKey(key);
    }
    Log::Error("presence: the record " + path + " could not be saved and was refused");
    return PutResult::NotDurable;
  }
  // The caller receives the text as saved, with timestamps filled in. On any other result `stored`
  // is left untouched.
  if (stored) *stored = std::move(text);
  return PutResult::Stored;
}

void PresenceDatabase::SeedPorts(int first, int last) {
  for (int port = first; port <= last; ++port) {
    std::string path = std::to_string(port);
    // An existing record is left alone, so seeding again after a restart does not reset its count.
    // Both ends of the range are included.
    if (!Get(path)) Put(path, R"({"Players":0,"Atualizado":{".sv":"timestamp"}})");
  }
}

std::optional<HttpResponse> PresenceDatabase::CheckHead(const HttpRequest& request) const {
  if (request.method != "GET" && request.method != "PUT") return Json(405, kBadMethod);
  std::optional<std::string> path = RecordPath(request.path);
  if (!path) return Json(404, kNotFound);
  // Comes before the path check, so without the token a malformed record path gets the same 401 as
  // a good one.
  if (!Authorised(request.Param("auth"))) {
    // The token is never echoed or logged; only that a request was refused.
    log_.Write(LogLevel::Warning, "refused token", "",
               "presence: refused a " + request.method + " without a valid token");
    return Json(401, kDenied);
  }
  if (!ValidPath(*path)) return Json(400, kBadPath);
  // Catches a PUT with no body framing at all; one that announces a body but sends only whitespace
  // is caught in Put.
  if (request.method == "PUT" && !request.hasBody) return Json(400, kNoBody);
  return std::nullopt;
}

HttpResponse PresenceDatabase::Respond(const HttpRequest& request) {
  // Checked again so that Respond also holds when called on its own, and so that the path
  // dereferenced below is known to exist.
  if (std::optional<HttpResponse> refused = CheckHead(request)) return *refused;
  const std::string path = *RecordPath(request.path);
  if (request.method == "GET") {
    std::optional<std::string> record = Get(path);
    // A missing record is a 200 with the JSON value null, not a 404.
    return Json(200, record ? *record : "null");
  }
  std::string stored;
  switch (Put(path, request.body, &stored)) {
    case PutResult::Stored:
      return Json(200, std::move(stored));
    case PutResult::Empty:
      return Json(400, kNoBody);
    case PutResult::TooDeep:
      log_.Write(LogLevel::Warning, "too deep", path,
                 "presence: rejected a record for " + path + " nested too deeply");
      return Json(400, kTooDeep);
    case PutResult::NotJson:
      log_.Write(LogLevel::Warning, "not JSON", path,
                 "presence: rejected a record for " + path + " that is not JSON");
      return Json(400, kBadJson);
    case PutResult::NotDurable:
      return Json(507, kNotKept);
  }
  return Json(500, R"({"error":"Internal error"})");
}

int PresenceDatabase::Start(const std::string& address, int port, HttpServerLimits limits) {
  Stop();
  // Overrides whatever body limit the caller passed in.
  limits.request.maxBody = kMaxBody;
  server_ = std::make_unique<HttpServer>(
      limits, [this](const HttpRequest& r) { return CheckHead(r); },
      [this](const HttpRequest& r) { return Respond(r); });
  std::string error;
  int bound = server_->Listen(address, port, &error);
  if (bound < 0) {
    Log::Error("presence: cannot listen on " + address + ":" + std::to_string(port) + ": " + error);
    // Leaves no server behind, so running() is false and ConnectionCount() is 0 after a failed
    // start.
    server_.reset();
    return -1;
  }
  // The thread holds a bare pointer, valid because Stop joins it before resetting server_.
  thread_ = std::thread([s = server_.get()] { s->Run(); });
  return bound;
}

// The order matters: ask the loop to end, wait for it, then destroy the server it was using. A
// second call does nothing, but a call from a handler would have the thread join itself.
void PresenceDatabase::Stop() {
  if (server_) server_->Stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

bool PresenceDatabase::running() const {
  return server_ && server_->running();
}

size_t PresenceDatabase::ConnectionCount() const {
  return server_ ? server_->ConnectionCount() : 0;
}

}  // namespace estrada
