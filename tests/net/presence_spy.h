#pragma once
// A presence database on loopback that writes down every record it is sent and answers with it,
// as a real one does, for tests of what the game sends.
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace estrada {

struct PresenceServer {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  PresenceServer() {
    server.Put(R"(/(\d+)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      puts_.push_back({req.path, req.get_param_value("auth"), req.body});
      res.set_content(req.body, "application/json");
    });
    server.Get(R"(/(\d+)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = records_.find(req.path);
      res.set_content(it == records_.end() ? "null" : it->second, "application/json");
    });
    server.set_keep_alive_max_count(1);  // no idle connection to wait out on stop
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~PresenceServer() {
    server.stop();
    thread.join();
  }

  // What a GET of `path` ("/7001.json") answers; "null" for a path never set.
  void SetRecord(const std::string& path, const std::string& body) {
    std::lock_guard lock(mutex_);
    records_[path] = body;
  }

  // (path, body) of each record received, in order.
  std::vector<std::pair<std::string, std::string>> Puts() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> out;
    for (const Put& p : puts_) out.push_back({p.path, p.body});
    return out;
  }
  // The same with the address's query: ("/7003.json?auth=TOKEN", body).
  std::vector<std::pair<std::string, std::string>> PutsWithQuery() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> out;
    for (const Put& p : puts_) out.push_back({p.path + "?auth=" + p.auth, p.body});
    return out;
  }

 private:
  struct Put {
    std::string path, auth, body;
  };
  std::mutex mutex_;
  std::vector<Put> puts_;
  std::map<std::string, std::string> records_;
};

}  // namespace estrada
