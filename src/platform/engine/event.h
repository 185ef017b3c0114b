#pragma once
// A listener list, as buttons and sliders carry: listeners run in the order they were bound.
#include <functional>
#include <utility>
#include <vector>

namespace estrada {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({next_id_, std::move(fn)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // A copy is walked so that a listener that binds or unbinds others does not disturb this call.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

}  // namespace estrada
