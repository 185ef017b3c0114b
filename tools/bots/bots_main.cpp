// estrada-bots: a load run of N players against one real estrada-server on UDP loopback.
//
//   estrada-bots [--bots 150] [--port 7020] [--seconds 30] [--spacing 30] [--processes K]
//                [--server PATH]
//
// Starts the server (`estrada-server -port<P>`, its log in estrada-bots-server.log), then runs
// N bots shared among K processes (by default one per 60 bots), each bot its own engine and its
// own ENet client, as a game on a player's device runs the online scene: the player object asks
// for the vehicle, the server creates it owned by the bot, and ActivateCar wakes it. Each bot
// drives its vehicle in circles on a flat ground with every networked vehicle component running
// its timers: movement sync, the ghost state (each bot turns ghost now and then, as at a bus
// station, and drives on out of it) and, on buses, the passenger report, whose figures the bot
// shows and hides now and then; the appearance passes (cargo, light, horn, accessories,
// chassis) and the doors, bonnet and wheels passes, which the bot's own real vehicle runs as a
// player's does; and a chat line a minute.
//
// Other players' vehicles are drawn nowhere here, so each bot builds them as light copies that
// carry the same networked components in the same order as the real vehicle (all the wire
// needs) and none of its parts; the bot's own vehicle is the real one. The bot counts every
// payload byte it receives and sends.
//
// Once every bot has its vehicle, a measuring window of `--seconds` reports the server's CPU
// share (utime + stime of its /proc/PID/stat over wall time) and the bytes per player per
// second.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/game_config.h"
#include "core/veiculo_escolhido.h"
#include "flow/activate_car.h"
#include "flow/game_services.h"
#include "net/activate_local_obj.h"
#include "net/chat_system.h"
#include "net/disable_all_colliders.h"
#include "net/onibus_sync_passengers.h"
#include "net/sync_obj_state.h"
#include "net/sync_root_and_pos.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/authoring/network_setup.h"
#include "vehicles/spawn_vehicle.h"
#include "vehicles/truck_manager.h"

extern char** environ;

using namespace estrada;

namespace {

struct Options {
  int bots = 150;
  int port = 7020;
  double seconds = 30;
  float spacing = 30;  // metres between the bots' circuits
  int processes = 0;   // 0: one per kBotsPerWorker bots
  std::string server;
};

// The networked components of a vehicle template, in the order the wire indexes them.
enum class Kind { ActivateCar, Transform, Ghost, GhostCollider, Passengers, Appearance, Parts };
struct Signature {
  std::vector<std::pair<bool, Kind>> parts;  // (on the root, kind)
};

Signature SignatureOf(int number) {
  Engine scratch;
  GameObject* v = CatalogueVehicleBody(scratch, number);
  Signature sig;
  if (!v) return sig;
  MakeNetworkVehicle(v);
  std::vector<NetworkBehaviour*> all;
  v->GetComponentsInChildren(all, true);
  for (NetworkBehaviour* b : all) {
    Kind k = Kind::ActivateCar;
    if (dynamic_cast<NetworkTransform*>(b))
      k = Kind::Transform;
    else if (dynamic_cast<DisableAllColliders*>(b))
      k = Kind::Ghost;
    else if (dynamic_cast<DisableColliderAndTag*>(b))
      k = Kind::GhostCollider;
    else if (dynamic_cast<OnibusSyncPassengers*>(b))
      k = Kind::Passengers;
    else if (dynamic_cast<SyncObjState*>(b))
      k = Kind::Appearance;
    else if (dynamic_cast<SyncRootAndPos*>(b))
      k = Kind::Parts;
    else if (!dynamic_cast<ActivateCar*>(b)) {
      std::fprintf(stderr,
                   "estrada-bots: vehicle %d has a networked component the bots do not "
                   "know; its copies would not match\n",
                   number);
      std::exit(2);
    }
    sig.parts.push_back({b->gameObject() == v, k});
  }
  return sig;
}

GameObject* LightCopy(Engine& e, const Signature& sig) {
  GameObject* root = e.CreateObject("Copia");
  root->AddComponent<NetworkIdentity>();
  for (auto [onRoot, kind] : sig.parts) {
    GameObject* go = onRoot ? root : e.CreateObject("Colisor", &root->transform());
    switch (kind) {
      case Kind::ActivateCar:
        go->AddComponent<ActivateCar>();
        break;
      case Kind::Transform:
        go->AddComponent<NetworkTransform>();
        break;
      case Kind::Ghost:
        go->AddComponent<DisableAllColliders>();
        break;
      case Kind::GhostCollider:
        go->AddComponent<DisableColliderAndTag>();
        break;
      case Kind::Passengers:
        go->AddComponent<OnibusSyncPassengers>();
        break;
      case Kind::Appearance:
        go->AddComponent<SyncObjState>();
        break;
      case Kind::Parts:
        go->AddComponent<SyncRootAndPos>();
        break;
    }
  }
  return root;
}

// The real ENet client, counting payload both ways, and noting for each spawn whether the
// object is this bot's, so the template can build the real vehicle or a light copy.
class CountingClient final : public ClientTransport {
 public:
  std::unique_ptr<NetClient> inner = std::make_unique<NetClient>();
  uint64_t received = 0, sent = 0, packetsIn = 0, packetsOut = 0;
  std::deque<bool> spawnsMine;

  void Poll(std::vector<NetEvent>& events) override {
    const size_t from = events.size();
    inner->Poll(events);
    for (size_t i = from; i < events.size(); ++i) {
      const NetEvent& ev = events[i];
      if (ev.type != NetEvent::Type::Data) continue;
      received += ev.bytes.size();
      ++packetsIn;
      if (!ev.bytes.empty() && ev.bytes[0] == static_cast<uint8_t>(MessageKind::Spawn)) {
        SpawnMessage m;
        // A repeated spawn is refused before any template runs, so it takes no place here.
        if (DecodeSpawn(ev.bytes, m, nullptr) && m.templateId >= kVehicleTemplateBase &&
            m.templateId < kSceneTemplateBase && seen_.insert(m.netId).second)
          spawnsMine.push_back(m.owner == inner->ConnectionId());
      }
    }
  }
  bool Send(NetChannel channel, std::span<const uint8_t> bytes) override {
    sent += bytes.size();
    ++packetsOut;
    return inner->Send(channel, bytes);
  }
  void Flush() override { inner->Flush(); }
  void Disconnect() override { inner->Disconnect(); }
  bool IsConnected() const override { return inner->IsConnected(); }
  int ConnectionId() const override { return inner->ConnectionId(); }

 private:
  std::set<uint32_t> seen_;
};

struct Bot {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameServices> services;
  NetworkManager* nm = nullptr;
  CountingClient* client = nullptr;
  int number = 0;
  Vec3 centre{};
  float phase = 0;
  Ref<ActivateCar> own;
  Ref<ChatSystem> chat;
  double nextGhost = 0, nextPassengers = 0, nextChat = 0;
  double connectedAt = 0;  // when its request went out (seconds())
  bool passengersShown = false;
};

void MakeBot(Bot& bot, int index, const Options& o, const std::vector<Signature>& sigs) {
  bot.engine = std::make_unique<Engine>();
  Engine& e = *bot.engine;
  bot.services = std::make_unique<GameServices>(e);
  bot.services->SetSynchronousWeb(true);
  bot.number = index % static_cast<int>(sigs.size());
  const int columns = static_cast<int>(std::ceil(std::sqrt(o.bots)));
  bot.centre = {o.spacing * static_cast<float>(index % columns), 0,
                o.spacing * static_cast<float>(index / columns)};
  bot.phase = 0.7f * static_cast<float>(index);
  e.BeginBatch();
  // Flat ground under every bot's circuit (only this bot's own vehicle has a body here).
  const float side = o.spacing * static_cast<float>(columns) + 400;  // metres
  GameObject* ground = e.CreateObject("Chao");
  ground->transform().SetPosition({o.spacing * static_cast<float>(columns) / 2, 0,
                                   o.spacing * static_cast<float>(columns) / 2});
  ground->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(side, side);
  e.CreateObject("Viagem")->AddComponent<VeiculoEscolhido>()->Numero = bot.number;
  // The online scene's one scene network object: the chat, matched to the server's by order.
  GameObject* chatObj = e.CreateObject("Chat");
  chatObj->AddComponent<NetworkIdentity>();
  bot.chat = chatObj->AddComponent<ChatSystem>();
  NetworkSession s = AddNetworkSession(e, true);
  s.setSpawn->position = bot.centre + Vec3{12, 0.5f, 0};
  bot.nm = s.manager;
  e.EndBatch();
  // Each vehicle template: the real vehicle when it is this bot's, a light copy otherwise.
  Bot* self = &bot;
  for (size_t n = 0; n < sigs.size(); ++n) {
    const Signature* sig = &sigs[n];
    const int number = static_cast<int>(n);
    bot.nm->RegisterPrefab(kVehicleTemplateBase + number, [self, sig, number](Engine& en) {
      bool mine = false;
      if (self->client && !self->client->spawnsMine.empty()) {
        mine = self->client->spawnsMine.front();
        self->client->spawnsMine.pop_front();
      }
      if (!mine) return LightCopy(en, *sig);
      GameObject* v = CatalogueVehicleBody(en, number);
      if (v) MakeNetworkVehicle(v);
      return v;
    });
  }
  e.Frame(0.02);  // the port choice reads the stored port
}

bool Connect(Bot& bot, int port) {
  auto client = std::make_unique<CountingClient>();
  if (!client->inner->Connect("127.0.0.1", static_cast<uint16_t>(port))) return false;
  bot.client = client.get();
  return bot.nm->StartClient(std::move(client));
}

// One frame of a bot's driving: circles of about 25 m at a steady throttle, a ghost stop now
// and then, the passengers shown or hidden now and then.
void Drive(Bot& bot, double now) {
  if (!bot.own) {
    for (ActivateCar* a : bot.engine->FindObjectsOfType<ActivateCar>(true))
      if (a->isOwned()) bot.own = a;
    if (!bot.own) return;
    bot.nextGhost = now + 5 + std::fmod(bot.phase, 20.0f);
    bot.nextChat = now + std::fmod(bot.phase * 7, 60.0f);
    bot.nextPassengers = now + std::fmod(bot.phase * 3, 30.0f);
  }
  ActivateCar* car = bot.own.get();
  if (auto* v = car->GetComponent<VehicleController>()) {
    v->throttleInput = v->speed() < 30 ? 0.5f : 0;
    v->steerInput = 0.35f + 0.1f * std::sin(static_cast<float>(now) * 0.3f + bot.phase);
    v->brakeInput = 0;
  }
  if (now >= bot.nextGhost) {
    bot.nextGhost = now + 20;
    if (auto* g = car->GetComponent<DisableAllColliders>()) g->InvisibleCar(1);
  }
  // A chat line a minute, as a talkative player.
  if (now >= bot.nextChat && bot.chat) {
    bot.nextChat = now + 60;
    bot.chat->SetarMsg("boa viagem a todos", "Bot_" + std::to_string(bot.number));
  }
  if (now >= bot.nextPassengers) {
    bot.nextPassengers = now + 30;
    auto* tm = car->GetComponent<Truck_Manager>();
    if (tm && tm->PassageirosInstanciar) {
      bot.passengersShown = !bot.passengersShown;
      // Taken first, as handles: switching a figure runs its components' OnEnable and OnDisable,
      // and the bots crashed now and then walking the group's live list of children meanwhile.
      std::vector<Ref<GameObject>> figures;
      for (Transform* figure : tm->PassageirosInstanciar->children())
        figures.emplace_back(figure->gameObject());
      for (Ref<GameObject>& figure : figures)
        if (figure) figure->SetActive(bot.passengersShown);
    }
  }
}

double ServerCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return NAN;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
  for (int f = 3; f <= 15 && rest >> field; ++f) {
    if (f == 14) utime = std::stoull(field);
    if (f == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    const bool number = !v.empty() && *end == 0 && std::isfinite(x);
    if (a == "--bots" && number && x >= 1 && x <= 1000) {
      o.bots = static_cast<int>(x);
    } else if (a == "--port" && number && x >= 1 && x <= 65535) {
      o.port = static_cast<int>(x);
    } else if (a == "--seconds" && number && x > 0) {
      o.seconds = x;
    } else if (a == "--spacing" && number && x >= 0) {
      o.spacing = static_cast<float>(x);
    } else if (a == "--processes" && number && x >= 1 && x <= 16) {
      o.processes = static_cast<int>(x);
    } else if (a == "--server") {
      o.server = v;
    } else {
      return false;
    }
  }
  return true;
}

// A bots process of more than this many falls behind its 30 frames a second on one core.
constexpr int kBotsPerWorker = 60;

// A worker process as the first one sees it (and, in a worker, the first one as it sees it):
// its pid, the pipe its messages come in on, the pipe to write to it.
struct Worker {
  pid_t pid;
  int up;
  int down;
};

// What a worker tells the first process at the end of its measuring window.
struct WorkerReport {
  int joined = 0, still = 0;
  double copies = 0;  // network objects, summed over its bots
  uint64_t in = 0, out = 0, packetsIn = 0;
  double frames = 0, window = 0, cpu = 0, speeds = 0;

  // Another process's counts added to these (its frames and window stay its own).
  void Add(const WorkerReport& r) {
    joined += r.joined;
    still += r.still;
    copies += r.copies;
    in += r.in;
    out += r.out;
    packetsIn += r.packetsIn;
    cpu += r.cpu;
    speeds += r.speeds;
  }
};

enum class Order : char { Ready = 'R', Go = 'G', Report = 'P', Stop = 'S' };

// One message: the order's byte, and for a report the report (one write, under the size a
// pipe writes whole).
void Send(int fd, Order order, const WorkerReport* report = nullptr) {
  char buf[1 + sizeof(WorkerReport)];
  buf[0] = static_cast<char>(order);
  size_t n = 1;
  if (report) {
    std::memcpy(buf + 1, report, sizeof(WorkerReport));
    n += sizeof(WorkerReport);
  }
  if (write(fd, buf, n) != static_cast<ssize_t>(n)) std::perror("estrada-bots: worker pipe");
}

// Whether `order` has come on `fd` (which does not block); the report with it when asked for.
bool Receive(int fd, Order order, WorkerReport* report = nullptr) {
  char buf[1 + sizeof(WorkerReport)];
  const size_t want = report ? sizeof(buf) : 1;
  const ssize_t n = read(fd, buf, want);
  if (n <= 0) return false;
  if (static_cast<size_t>(n) != want || buf[0] != static_cast<char>(order)) {
    std::fprintf(stderr, "estrada-bots: unexpected message from another bots process\n");
    return false;
  }
  if (report) std::memcpy(report, buf + 1, sizeof(WorkerReport));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: estrada-bots [--bots N] [--port P] [--seconds S] [--spacing M] "
                 "[--processes K] [--server PATH]\n");
    return 2;
  }
  if (o.server.empty())
    o.server =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "estrada-server").string();

  // Presence updates go to an address where nothing listens and fail at once.
  BuildSettings settings;
  settings.db_url = "http://127.0.0.1:9/";
  settings.db_token = std::string(40, '0');
  SetConfig(settings);
  SetPrefs(Store::InMemory());
  Prefs().SetFloat("port", static_cast<float>(o.port));
  Prefs().SetString("Cena", "Online");

  pid_t server = -1;
  {
    const std::string arg = "-port" + std::to_string(o.port);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "estrada-bots-server.log",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args{o.server.data(), const_cast<char*>(arg.c_str()), nullptr};
    const int rc = posix_spawn(&server, o.server.c_str(), &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
      std::fprintf(stderr, "estrada-bots: cannot start %s\n", o.server.c_str());
      return 1;
    }
  }
  auto stopServer = [&] {
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    server = -1;
  };
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the server loads its scene
  if (waitpid(server, nullptr, WNOHANG) == server) {
    std::fprintf(stderr, "estrada-bots: the server ended at start (see estrada-bots-server.log)\n");
    return 1;
  }

  std::vector<Signature> sigs;
  for (int n = 0; n < CatalogueVehicleCount(); ++n) sigs.push_back(SignatureOf(n));

  // Every bot's client holds a copy of every other player's vehicle, so one process's work grows
  // with the square of the bots and one core cannot keep 150 at their 30 frames a second: the
  // bots are shared among worker processes, this one the first of them.
  const int workers =
      o.processes > 0 ? o.processes : std::max(1, (o.bots + kBotsPerWorker - 1) / kBotsPerWorker);
  std::vector<Worker> children;
  int worker = 0;
  std::fflush(stdout);
  for (int k = 1; k < workers; ++k) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) {
      std::fprintf(stderr, "estrada-bots: cannot make the workers' pipes\n");
      stopServer();
      return 1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      std::fprintf(stderr, "estrada-bots: cannot start worker %d\n", k);
      stopServer();
      return 1;
    }
    if (pid == 0) {  // the worker: its own bots, talking to the first process over its pipes
      close(up[0]);
      close(down[1]);
      for (Worker& w : children) {
        close(w.up);
        close(w.down);
      }
      children.clear();
      server = -1;  // the first process stops the server
      worker = k;
      children.push_back({getpid(), down[0], up[1]});
      break;
    }
    close(up[1]);
    close(down[0]);
    fcntl(up[0], F_SETFL, O_NONBLOCK);
    children.push_back({pid, up[0], down[1]});
  }
  const bool first = worker == 0;
  const int from = o.bots * worker / workers, to = o.bots * (worker + 1) / workers;
  std::vector<Bot> bots(static_cast<size_t>(to - from));
  for (int i = from; i < to; ++i) MakeBot(bots[static_cast<size_t>(i - from)], i, o, sigs);
  if (!first) fcntl(children.front().up, F_SETFL, O_NONBLOCK);  // here: the first's orders

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  constexpr double kFrame = 1.0 / 30;  // seconds: each bot runs 30 frames a second
  size_t connected = 0;
  const int joiningAtOnce = std::max(1, NetServerConfig{}.handshakesPerAddress / workers);
  const double kHandshakeWait = NetServerConfig{}.handshakeTimeoutMs / 1000.0;
  auto last = Clock::now();
  auto runFrame = [&] {
    const auto now = Clock::now();
    const double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
    last = now;
    const double t = seconds();
    // Players arrive up to ten a frame, as a busy server sees them, but no more at once than
    // the server lets one address have handshakes in progress, shared among the processes: it
    // drops the requests beyond that, and now and then a bot whose request was dropped never
    // got its vehicle. A handshake older than the server's wait for it no longer counts.
    int joining = 0;
    for (size_t i = 0; i < connected; ++i)
      joining += !bots[i].nm->clientConnected() && t - bots[i].connectedAt < kHandshakeWait;
    for (int k = 0; k < 10 && connected < bots.size() && joining < joiningAtOnce; ++k, ++joining) {
      bots[connected].connectedAt = t;
      Connect(bots[connected++], o.port);
    }
    for (Bot& b : bots) {
      if (!b.client) continue;
      Drive(b, t);
      b.engine->Frame(dt);
    }
    std::this_thread::sleep_until(now + std::chrono::duration<double>(kFrame));
  };
  auto owners = [&] {
    int n = 0;
    for (Bot& b : bots) n += b.own && b.nm->clientConnected();
    return n;
  };
  // The bots keep driving while they wait for the other processes, so that the server never
  // sees a quiet moment.
  auto runUntil = [&](auto done, double timeout) {
    const double until = seconds() + timeout;
    while (!done()) {
      if (seconds() > until) return false;
      runFrame();
    }
    return true;
  };
  auto fail = [&](const char* why) {
    std::fprintf(stderr, "estrada-bots: %s\n", why);
    for (Worker& w : children) kill(w.pid, SIGTERM);
    stopServer();
    return 1;
  };

  // Everyone joins and gets a vehicle (the light copies of the others come with it).
  runUntil([&] { return owners() == static_cast<int>(bots.size()); }, 60);
  WorkerReport mine;
  mine.joined = owners();
  for (Bot& b : bots) mine.copies += static_cast<double>(b.nm->spawnedCount());
  for (int i = 0; i < 60; ++i) runFrame();  // settle
  if (first) {
    std::vector<bool> ready(children.size(), false);
    auto allReady = [&] {
      for (size_t k = 0; k < children.size(); ++k)
        if (!ready[k]) ready[k] = Receive(children[k].up, Order::Ready);
      return std::all_of(ready.begin(), ready.end(), [](bool r) { return r; });
    };
    if (!runUntil(allReady, 120)) return fail("a worker process never got its bots going");
    for (Worker& w : children) Send(w.down, Order::Go);
  } else {
    Send(children.front().down, Order::Ready);
    if (!runUntil([&] { return Receive(children.front().up, Order::Go); }, 180)) return 1;
  }

  std::vector<uint64_t> in0, out0, pin0;
  for (Bot& b : bots) {
    in0.push_back(b.client ? b.client->received : 0);
    out0.push_back(b.client ? b.client->sent : 0);
    pin0.push_back(b.client ? b.client->packetsIn : 0);
  }
  const double cpu0 = first ? ServerCpuSeconds(server) : 0, wall0 = seconds();
  std::clock_t self0 = std::clock();
  long long frames = 0;
  while (seconds() - wall0 < o.seconds) {
    runFrame();
    ++frames;
  }
  const double cpu1 = first ? ServerCpuSeconds(server) : 0, wall1 = seconds();
  mine.cpu = static_cast<double>(std::clock() - self0) / CLOCKS_PER_SEC;
  mine.window = wall1 - wall0;
  mine.frames = static_cast<double>(frames);
  for (size_t i = 0; i < bots.size(); ++i) {
    Bot& b = bots[i];
    if (!b.client) continue;
    mine.in += b.client->received - in0[i];
    mine.out += b.client->sent - out0[i];
    mine.packetsIn += b.client->packetsIn - pin0[i];
    mine.still += b.nm->clientConnected();
    if (b.own)
      if (auto* v = b.own->GetComponent<VehicleController>()) mine.speeds += v->speed();
  }
  auto leave = [&] {
    for (Bot& b : bots) b.nm->StopClient();
    for (int i = 0; i < 5; ++i) runFrame();
    bots.clear();
  };
  if (!first) {
    Send(children.front().down, Order::Report, &mine);
    runUntil([&] { return Receive(children.front().up, Order::Stop); }, 120);
    leave();
    return 0;
  }
  // The others' reports, their bots still driving until every window has closed.
  std::vector<WorkerReport> reports(children.size());
  std::vector<bool> reported(children.size(), false);
  auto allReported = [&] {
    for (size_t k = 0; k < children.size(); ++k)
      if (!reported[k]) reported[k] = Receive(children[k].up, Order::Report, &reports[k]);
    return std::all_of(reported.begin(), reported.end(), [](bool r) { return r; });
  };
  if (!runUntil(allReported, 60)) return fail("a worker process sent no report");
  for (Worker& w : children) Send(w.down, Order::Stop);
  WorkerReport all = mine;
  double slowest = mine.frames / mine.window;
  for (const WorkerReport& r : reports) {
    all.Add(r);
    slowest = std::min(slowest, r.frames / r.window);
  }
  std::printf("bots with their vehicle: %d of %d, in %d process%s\n", all.joined, o.bots, workers,
              workers == 1 ? "" : "es");
  std::printf("network objects per bot: %.1f\n", all.copies / o.bots);
  const double window = wall1 - wall0;
  const double perPlayerIn = static_cast<double>(all.in) / o.bots / window;
  const double perPlayerOut = static_cast<double>(all.out) / o.bots / window;
  const double packetsPerPlayer = static_cast<double>(all.packetsIn) / o.bots / window;
  std::printf(
      "measured window: %.1f s, %d bots still connected, %.1f bot frames a second (the slowest "
      "process)\n",
      window, all.still, slowest);
  // Each bot sends its movement from its own frames: a bots process that cannot keep its 30
  // frames a second sends less than real players would, and the server's figures read low.
  if (slowest < 0.9 / kFrame)
    std::printf(
        "the bots process is saturated: %.1f frames a second of %.0f; the server sees "
        "less traffic than %d real players would send\n",
        slowest, 1 / kFrame, o.bots);
  std::printf("mean speed of the bots' vehicles: %.1f km/h\n", all.speeds / o.bots);
  std::printf("server CPU: %.2f s over %.1f s = %.1f %% of one core\n", cpu1 - cpu0, window,
              100.0 * (cpu1 - cpu0) / window);
  std::printf("bots processes CPU: %.1f %% of one core (all %d bots)\n", 100.0 * all.cpu / window,
              o.bots);
  std::printf("to each player: %.0f bytes/s payload = %.1f kbit/s, %.1f packets/s\n", perPlayerIn,
              perPlayerIn * 8 / 1000, packetsPerPlayer);
  // ENet adds a command header of up to 12 bytes a packet and 4 bytes a datagram, IPv4 and UDP
  // 28 bytes a datagram; counting every packet as a datagram of its own bounds the wire above.
  std::printf("to each player on the wire, at most: %.1f kbit/s\n",
              (perPlayerIn + packetsPerPlayer * (12 + 4 + 28)) * 8 / 1000);
  std::printf("from each player: %.0f bytes/s payload = %.1f kbit/s\n", perPlayerOut,
              perPlayerOut * 8 / 1000);
  if (!bots.empty() && bots.front().chat)
    std::printf("the first bot's newest chat line: \"%s\"\n", bots.front().chat->ms1.c_str());

  leave();
  for (Worker& w : children) waitpid(w.pid, nullptr, 0);
  stopServer();
  return all.joined == o.bots ? 0 : 1;
}
