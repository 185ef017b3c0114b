// A dedicated server with 150 connected clients, each owning a vehicle that drives around with
// movement sync and a few synchronised variables, its owner sending the per-pass commands the
// vehicle components send (most of them repeating an unchanged value). Measures the server's
// CPU time per second of server time and the bytes it sends each client per second.
//
// The clients are protocol-level stand-ins on in-process links, so that the figure is the
// server's own cost: they introduce themselves, find their vehicle in the spawns, and send
// movement snapshots and commands the way an owning client does.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"

namespace estrada {
namespace {

constexpr int kClients = 150;
constexpr int kVehicle = 0;

class Veiculo : public SyncBehaviour<Veiculo> {
 public:
  int32_t ObjActive = -1;
  bool LightFarol = false, Horn = false;
  Vec3 WhellOne{}, WhellTwo{}, WheelsPositions{};
  std::string nicknameString;
  using Sync = SyncTable<Veiculo, &Veiculo::ObjActive, &Veiculo::LightFarol, &Veiculo::Horn,
                         &Veiculo::WhellOne, &Veiculo::WhellTwo, &Veiculo::WheelsPositions,
                         &Veiculo::nicknameString>;
  Command<int32_t> CmdAtualizeCarga{this, "CmdAtualizeCarga", &Veiculo::OnCarga};
  Command<bool> CmdSetLight{this, "CmdSetLight", &Veiculo::OnLight};
  Command<bool> CmdSetHorn{this, "CmdSetHorn", &Veiculo::OnHorn};
  Command<int32_t, Vec3> CmdSync{this, "CmdSync", &Veiculo::OnSync};
  void OnCarga(int32_t i) { SetSyncVar<&Veiculo::ObjActive>(i); }
  void OnLight(bool on) { SetSyncVar<&Veiculo::LightFarol>(on); }
  void OnHorn(bool on) { SetSyncVar<&Veiculo::Horn>(on); }
  void OnSync(int32_t i, Vec3 v) {
    if (i == 3) SetSyncVar<&Veiculo::WhellOne>(v);
    if (i == 4) SetSyncVar<&Veiculo::WhellTwo>(v);
    if (i == 6) SetSyncVar<&Veiculo::WheelsPositions>(v);
  }
};

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Bot {
  std::unique_ptr<LocalClient> link;
  uint32_t vehicle = 0;
  uint8_t component = 0;
  int id = -1;
  Vec3 centre{};
  float phase = 0;
  std::vector<NetEvent> events;
  uint64_t received = 0;

  void Send(NetChannel ch, const NetMessage& m) { link->Send(ch, EncodeMessage(m)); }
  void Command(uint8_t cmd, const std::vector<uint8_t>& args) {
    Send(NetChannel::Reliable, CommandMessage{vehicle, component, cmd, args});
  }
  void Poll() {
    events.clear();
    link->Poll(events);
    for (NetEvent& e : events) {
      if (e.type == NetEvent::Type::Connected) {
        id = e.connection;
        Send(NetChannel::Reliable, ConnectMessage{});
        Send(NetChannel::Reliable, ReadyMessage{});
      } else if (e.type == NetEvent::Type::Data) {
        received += e.bytes.size();
        if (vehicle == 0 && !e.bytes.empty() &&
            e.bytes[0] == static_cast<uint8_t>(MessageKind::Spawn)) {
          SpawnMessage s;
          if (DecodeSpawn(e.bytes, s, nullptr) && s.owner == id) vehicle = s.netId;
        }
      }
    }
  }
};

template <class T>
std::vector<uint8_t> Args(T a) {
  std::vector<uint8_t> out;
  WriteStream s(out);
  SerializeValue(s, a);
  return out;
}
std::vector<uint8_t> SyncArgs(int32_t i, Vec3 v) {
  std::vector<uint8_t> out;
  WriteStream s(out);
  SerializeInt32(s, i);
  SerializeVector3(s, v);
  return out;
}

// spread: metres between vehicles' circuits (all within a few hundred metres when small).
void BM_Server150(benchmark::State& state) {
  const float spread = static_cast<float>(state.range(0));
  Logger::Instance().Clear();
  Engine engine;
  engine.SetFixedFrameTime(0.02);
  GameObject* go = engine.CreateObject("NetworkManager");
  go->AddComponent<NetworkTransport>()->port = 0;
  NetworkManager* nm = go->AddComponent<NetworkManager>();
  nm->maxConnections = kClients;
  nm->networkTransport->bindAddress = "127.0.0.1";
  nm->playerTemplate = kVehicle;
  nm->RegisterPrefab(kVehicle, [](Engine& e) {
    GameObject* v = e.CreateObject("Vehicle");
    v->AddComponent<NetworkIdentity>();
    v->AddComponent<Veiculo>();
    v->AddComponent<NetworkTransform>();
    return v;
  });
  if (!nm->StartServer()) {
    state.SkipWithError("server did not start");
    return;
  }
  std::vector<Bot> bots(kClients);
  for (int i = 0; i < kClients; ++i) {
    bots[i].link = nm->server()->ConnectInProcess();
    bots[i].centre = {spread * (i % 12), 0, spread * (i / 12)};
    bots[i].phase = i * 0.7f;
  }
  const uint8_t component = 0;  // Veiculo comes first on the vehicle
  long long frame = 0;
  auto step = [&](bool measure, double& cpu) {
    const double t = frame * 0.02;
    for (Bot& b : bots) {
      b.Poll();
      if (!b.vehicle) continue;
      b.component = component;
      // The owner's movement: a 60 m circle at about 15 m/s, a snapshot every 0.1 s.
      if (frame % 5 == 0) {
        const float a = b.phase + static_cast<float>(t) * 0.25f;
        TransformMessage m{b.vehicle, static_cast<uint32_t>(frame),
                           b.centre + Vec3{60 * std::cos(a), 0, 60 * std::sin(a)},
                           Quat::Euler(0, a * 57.3f, 0),
                           Vec3{-15 * std::sin(a), 0, 15 * std::cos(a)}};
        b.Send(NetChannel::Unreliable, m);
        // The wheels pass every 0.1 s: rolling angle changes, the suspension height rarely.
        const float roll = std::fmod(static_cast<float>(t) * 300, 360.0f);
        b.Command(3, SyncArgs(3, {roll, 0, 0}));
        b.Command(3, SyncArgs(4, {roll, 0, 0}));
        b.Command(3, SyncArgs(6, {0.8f, -0.4f, 1.6f}));
      }
      // The cargo, light and horn pass every second; the horn changes now and then.
      if ((frame + b.id) % 50 == 0) {
        b.Command(1, Args(false));
        b.Command(2, Args(((frame / 50 + b.id) % 7) == 0));
        b.Command(0, Args(int32_t{-1}));
        b.Command(0, Args(int32_t{1}));
      }
    }
    const double before = measure ? ThreadCpuSeconds() : 0;
    engine.Frame();
    if (measure) cpu += ThreadCpuSeconds() - before;
    ++frame;
  };
  double warm = 0;
  for (int i = 0; i < 150; ++i) step(false, warm);  // everyone joins and spawns
  int joined = 0;
  for (Bot& b : bots) joined += b.vehicle != 0;
  std::vector<uint64_t> sentBefore(kClients + 1);
  for (int c = 1; c <= kClients; ++c) sentBefore[c] = nm->BytesSentTo(c);
  const uint64_t packetsBefore = nm->stats().packetsSent;
  double cpu = 0;
  int seconds = 0;
  for (auto _ : state) {
    double thisSecond = 0;
    for (int i = 0; i < 50; ++i) step(true, thisSecond);
    cpu += thisSecond;
    state.SetIterationTime(thisSecond);
    ++seconds;
  }
  uint64_t sent = 0;
  for (int c = 1; c <= kClients; ++c) sent += nm->BytesSentTo(c) - sentBefore[c];
  const double perClientBytes = static_cast<double>(sent) / kClients / seconds;
  const double packetsPerClient =
      static_cast<double>(nm->stats().packetsSent - packetsBefore) / kClients / seconds;
  state.counters["joined"] = joined;
  state.counters["server_cpu_percent_of_core"] = 100.0 * cpu / seconds;
  state.counters["payload_kbit_per_client"] = perClientBytes * 8 / 1000;
  state.counters["packets_per_client_s"] = packetsPerClient;
  // ENet adds about 8 bytes per packet in a datagram, 4 per datagram, and 28 of IPv4/UDP per
  // datagram; packets to one client leave in about one datagram a frame (50 a second).
  state.counters["wire_kbit_per_client_est"] =
      (perClientBytes + packetsPerClient * 8 + 50 * 32) * 8 / 1000;
}
BENCHMARK(BM_Server150)
    ->Arg(400)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace estrada

BENCHMARK_MAIN();
