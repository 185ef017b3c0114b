#include "app/presence/presence_db.h"

#include <httplib.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/store/store.h"

namespace estrada {

namespace {

constexpr const char* kDenied = R"({"error":"Permission denied"})";
constexpr const char* kBadPath = R"({"error":"Invalid path"})";
constexpr const char* kBadJson =
    R"({"error":"Invalid data; couldn't parse JSON object, array, or value."})";

// Store keys are the record paths under a prefix of their own.
std::string Key(const std::string& path) { return "record:" + path; }

}  // namespace

PresenceDatabase::PresenceDatabase(std::unique_ptr<Store> store, std::string token)
    : store_(std::move(store)), token_(std::move(token)) {}

PresenceDatabase::~PresenceDatabase() { Stop(); }

std::unique_ptr<PresenceDatabase> PresenceDatabase::Open(const std::filesystem::path& file,
                                                         std::string token) {
  auto store = Store::Open(file);
  if (!store) return nullptr;
  return std::unique_ptr<PresenceDatabase>(new PresenceDatabase(std::move(store), std::move(token)));
}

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
  if (token_.empty() || token.size() != token_.size()) return false;
  // Every character compared, so the time taken does not tell how much of a guess was right.
  unsigned char diff = 0;
  for (size_t i = 0; i < token.size(); ++i)
    diff |= static_cast<unsigned char>(token[i] ^ token_[i]);
  return diff == 0;
}

std::optional<std::string> PresenceDatabase::Get(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (!store_->HasKey(Key(path))) return std::nullopt;
  return store_->GetString(Key(path));
}

bool PresenceDatabase::Put(const std::string& path, std::string_view body, std::string* stored) {
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return false;
  std::string text = j.dump();
  std::lock_guard lock(mutex_);
  store_->SetString(Key(path), text);
  if (!store_->Save()) Log::Error("presence: the record " + path + " is kept in memory only");
  if (stored) *stored = std::move(text);
  return true;
}

void PresenceDatabase::SeedPorts(int first, int last) {
  for (int port = first; port <= last; ++port) {
    std::string path = std::to_string(port);
    if (!Get(path)) Put(path, R"({"Players":0})");
  }
}

int PresenceDatabase::Start(const std::string& address, int port) {
  Stop();
  server_ = std::make_unique<httplib::Server>();
  httplib::Server& s = *server_;
  s.set_payload_max_length(kMaxBody);
  s.set_tcp_nodelay(true);
  auto route = [this](const httplib::Request& req, httplib::Response& res, bool put) {
    const std::string path = req.matches[1];
    if (!Authorised(req.get_param_value("auth"))) {
      // The token is never echoed or logged; only that a request was refused.
      Log::Warning("presence: refused a " + std::string(put ? "PUT" : "GET") +
                   " without a valid token from " + req.remote_addr);
      res.status = 401;
      res.set_content(kDenied, "application/json");
      return;
    }
    if (!ValidPath(path)) {
      res.status = 400;
      res.set_content(kBadPath, "application/json");
      return;
    }
    if (!put) {
      std::optional<std::string> record = Get(path);
      res.set_content(record ? *record : "null", "application/json");
      return;
    }
    std::string stored;
    if (!Put(path, req.body, &stored)) {
      Log::Warning("presence: rejected a record for " + path + " that is not JSON");
      res.status = 400;
      res.set_content(kBadJson, "application/json");
      return;
    }
    res.set_content(stored, "application/json");
  };
  const char* pattern = R"(/(.*)\.json)";
  s.Get(pattern, [route](const httplib::Request& q, httplib::Response& r) { route(q, r, false); });
  s.Put(pattern, [route](const httplib::Request& q, httplib::Response& r) { route(q, r, true); });
  int bound = port == 0 ? s.bind_to_any_port(address) : (s.bind_to_port(address, port) ? port : -1);
  if (bound < 0) {
    Log::Error("presence: cannot listen on " + address + ":" + std::to_string(port));
    server_.reset();
    return -1;
  }
  thread_ = std::thread([&s] { s.listen_after_bind(); });
  for (int i = 0; i < 2000 && !s.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!s.is_running()) {
    Log::Error("presence: the server did not start on " + address + ":" + std::to_string(bound));
    Stop();
    return -1;
  }
  return bound;
}

void PresenceDatabase::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

bool PresenceDatabase::running() const { return server_ && server_->is_running(); }

}  // namespace estrada
