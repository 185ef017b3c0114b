#pragma once
// Weak handles between scene objects. A Ref reads as empty once its target has really been
// destroyed (at the end of the frame in which Destroy was called), so scene references can
// never dangle.
#include <memory>

namespace estrada {

// Every object that can be referenced carries one of these; its token dies with the object.
class Trackable {
 public:
  Trackable() : token_(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;
  std::weak_ptr<char> LifeToken() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (target) {
      token_ = static_cast<const Trackable*>(target)->LifeToken();
    } else {
      token_.reset();
    }
  }
  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace estrada
