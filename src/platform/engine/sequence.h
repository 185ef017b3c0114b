#pragma once
// Timed sequences: C++20 coroutines owned by a component and started by name.
//
//   Sequence Aviso() { painel->SetActive(true); co_await Wait(3); painel->SetActive(false); }
//   StartCoroutine("Aviso", Aviso());
//
// The first step runs at once inside StartCoroutine. Waits count scaled game time, checked
// once a frame after Update; a wait of s seconds resumes in the first frame whose game time is
// at least s later, with a tolerance of one microsecond so that 90 frames of 1/60 s make 1.5 s.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>

namespace estrada {

struct SequenceState;

struct Sequence {
  struct promise_type {
    SequenceState* state = nullptr;
    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle(h) {}
  Sequence(Sequence&& o) noexcept : handle(o.handle) { o.handle = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = o.handle;
      o.handle = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle) handle.destroy();
  }
  Handle release() {
    Handle h = handle;
    handle = {};
    return h;
  }

  Handle handle{};
};

// What a suspended sequence waits for.
struct SequenceWait {
  enum class Kind { None, GameTime, RealTime, Frame, Until } kind = Kind::None;
  double until = 0;        // game or real time, seconds
  long long frame = 0;     // resume in a frame after this one
  std::function<bool()> predicate;
};

namespace detail {
struct WaitAwaiter {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game time, in seconds.
detail::WaitAwaiter Wait(double seconds);
// Unscaled (real) time, in seconds: still runs at time scale 0.
detail::WaitAwaiter WaitRealtime(double seconds);
detail::WaitAwaiter NextFrame();
// Checked once a frame; resumes in the first frame in which the predicate holds.
//
// g++ 12 destroys a capturing lambda written inside a co_await expression twice. Name the
// predicate first (`auto ready = [r] {...}; co_await WaitUntil(ready);`) or use WaitDone.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

// Resumes once `operation->isDone()` holds: web requests, background scene loads. Holds the
// operation alive while waiting.
template <class T>
detail::WaitAwaiter WaitDone(std::shared_ptr<T> operation) {
  return WaitUntil([operation] { return !operation || operation->isDone(); });
}

}  // namespace estrada
