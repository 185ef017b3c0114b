// estrada-server -port7005: the online driving scene, headless, as a server only. Runs the
// engine at 50 frames a second of real time while players are connected; while nobody is, it
// sleeps in the socket (at least once a second a frame runs) and wakes for the first packet, but
// never runs frames faster than its tick, whatever arrives. SIGINT or SIGTERM stop it cleanly.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/server/server_args.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/log_limiter.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/physics_world.h"
#include "scenes/authoring/scenes.h"

using namespace estrada;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

constexpr int kConnectionLimit = 150;
constexpr auto kFrame = std::chrono::milliseconds(20);  // 50 Hz
constexpr uint32_t kIdleWaitMs = 1000;

NetworkManager* FindOrCreateManager(Engine& engine) {
  if (auto* nm = engine.FindObjectOfType<NetworkManager>(true)) return nm;
  GameObject* go = engine.CreateObject("NetworkManager");
  engine.DontDestroyOnLoad(go);
  go->AddComponent<NetworkTransport>();
  return go->AddComponent<NetworkManager>();
}

}  // namespace

int main(int argc, char** argv) {
  Logger::Instance().SetEcho(true);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ServerPortChoice choice = ChooseServerPort(args);
  if (choice.outcome == ServerPortChoice::Outcome::NoPortArgument) {
    Log::Error("no -port argument (for example -port7001): the server starts nothing");
    return 2;
  }
  if (choice.outcome == ServerPortChoice::Outcome::BadPort) return 2;

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  int code = 0;
  {
    Engine engine;
    // Nothing is drawn or heard here: no dials, name tags or sounds run, and other players'
    // copies need no wheels on the ground.
    engine.SetPresenting(false);
    PhysicsWorld::Of(engine).kinematicWheelRays = false;
    RegisterScenes(engine);
    engine.LoadScene(kOnlineScene);
    engine.Frame(0);
    NetworkManager* nm = FindOrCreateManager(engine);
    nm->maxConnections = kConnectionLimit;
    nm->networkTransport->port = choice.port;
    if (!nm->StartServer()) {
      code = 1;
    } else {
      using Clock = std::chrono::steady_clock;
      auto last = Clock::now();
      auto next = last + kFrame;
      while (!g_stop && nm->serverActive()) {
        // Idle, a datagram ends the wait early, but the frame still waits for its tick: a flood
        // of junk costs the socket reads, not a frame each.
        if (nm->server()->ConnectionCount() == 0) nm->server()->WaitForTraffic(kIdleWaitMs);
        std::this_thread::sleep_until(next);
        const auto now = Clock::now();
        engine.Frame(std::chrono::duration<double>(now - last).count());
        LogLimiter::FlushAll(now);  // the counts of what remote peers had us hold back
        last = now;
        next += kFrame;
        if (next < now) next = now + kFrame;  // never run a burst of frames to catch up
      }
      Log::Info("server stopping");
      nm->StopServer();
    }
  }
  return code;
}
