// Two players on a dedicated game server, as three processes on loopback: estrada-server and two
// headless games, each taken through the menu to the online scene and driven through its
// automation console one command at a time, with both games' frames interleaved in real time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "multiplayer/processes.h"

namespace estrada::mptest {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;  // the console's game time per frame

struct NetObject {
  int netId = 0;
  int owner = -1;
  bool mine = false;
  std::string name;
};

std::vector<NetObject> NetObjects(Game& g) {
  std::vector<NetObject> out;
  for (const std::string& line : g.Do("netobjects")) {
    if (line == ".") break;
    std::istringstream s(line);
    NetObject o;
    std::string whose;
    s >> o.netId >> o.owner >> whose >> o.name;
    o.mine = whose == "mine";
    out.push_back(o);
  }
  return out;
}

const NetObject* Named(const std::vector<NetObject>& objs, const std::string& name, bool mine) {
  for (const NetObject& o : objs)
    if (o.name == name && o.mine == mine) return &o;
  return nullptr;
}

std::vector<float> Position(Game& g, const std::string& name) {
  std::istringstream s(g.Ask("pos " + name));
  std::vector<float> p(3, NAN);
  s >> p[0] >> p[1] >> p[2];
  return p;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// `renderers NAME`: enabled count, total, tags.
struct Renderers {
  int enabled = -1, total = -1;
  std::string tags;
};
Renderers RenderersOf(Game& g, const std::string& name) {
  std::istringstream s(g.Ask("renderers " + name));
  Renderers r;
  s >> r.enabled >> r.total >> r.tags;
  return r;
}

// The dedicated server on the first free game server port n (7000 + n, n = 1..19), starting from
// one picked by this process id so that parallel runs spread out. Server 20 is left alone: the
// console's no-server script counts on nothing answering there.
struct Server {
  std::unique_ptr<Child> process;
  std::string logPath;
  int number = 0;

  explicit Server(const std::string& dir) {
    logPath = dir + "/server.log";
    for (int attempt = 0; attempt < 19 && !process; ++attempt) {
      const int n = 1 + static_cast<int>((getpid() + attempt) % 19);
      auto p = std::make_unique<Child>(BinDir() + "/estrada-server",
                                       std::vector<std::string>{"-port" + std::to_string(7000 + n)},
                                       logPath, false);
      if (!p->started()) return;
      // Listening, or gone because the port is taken.
      for (int i = 0; i < 1000; ++i) {
        if (Log().find("network server listening") != std::string::npos) {
          process = std::move(p);
          number = n;
          break;
        }
        if (p->Exited()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  std::string Log() const { return ReadFile(logPath); }
};

// Runs both games' frames, a few at a time each, in real time: the server and the loopback
// move on while the games run.
void Pump(const std::vector<Game*>& games, double wallSeconds, int frames = 3) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  do {
    for (Game* g : games) g->Do("step " + std::to_string(frames));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Pumps until `done` holds or `wallSeconds` pass; true when it held.
bool PumpUntil(const std::vector<Game*>& games, double wallSeconds,
               const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    for (Game* g : games)
      if (!g->ok) return false;
    Pump(games, 0);
  }
  return done();
}

// The menu path of an online drive: the model's screen, online, server button n; `atTheList`
// runs while the server list is on screen.
void GoOnline(Game& g, const std::string& kind, const std::string& model, int server,
              const std::function<void()>& atTheList = {}) {
  const std::string screen = "Escolheu" + model;
  for (const std::string& c :
       {std::string("net online"), std::string("press EscolheuJogar"), std::string("step 1"),
        "press Escolheu" + kind, std::string("step 1"), "press Modelo" + model + "/BotaoCompra1", std::string("step 1"),
        "press Modelo" + model + "/DesejaComrpar1/ComprarVeiculoo1", std::string("step 1"),
        "press Modelo" + model + "/BotaoComecar1", std::string("step 1"), "press " + screen + "/ObjAtual/EscolheuOnline",
        std::string("step 2")})
    g.Do(c);
  if (atTheList) atTheList();
  g.Do("press " + screen + "/OBJAtivaOnline/Servers/Servidor" + std::to_string(server));
  g.Do("step 2");
}

TEST(TwoPlayersOnADedicatedServer, see_each_other_as_the_session_says) {
  char tmpl[] = "/tmp/estrada-mp-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");

  Server server(dir);
  ASSERT_TRUE(server.process) << "no game server port 7001-7019 was free\n" << server.Log();
  const std::string port = std::to_string(7000 + server.number);

  // The first player drives a truck, the second a bus, so that each vehicle has its own name.
  const std::string truck = "Cargo2218", bus = "MonoblocoO371";
  Game a(dir + "/a", "first player", 1), b(dir + "/b", "second player", 2);
  ASSERT_TRUE(a.started() && b.started());
  auto healthy = [&] { return a.ok && b.ok; };
  auto why = [&] {
    return (a.ok ? b.problem : a.problem) + "\n--- server:\n" + server.Log() +
           "\n--- first player:\n" + a.Stderr() + "\n--- second player:\n" + b.Stderr();
  };

  {
    SCOPED_TRACE("the server list pings the running server; the others do not answer");
    // These games reach no presence database, so no row has a record to tell the age of.
    const std::string rows = "EscolheuCargo2218/OBJAtivaOnline/Servers/Servidor";
    GoOnline(a, "Caminhao", truck, server.number, [&] {
      a.Do("realwait 2.5");
      const std::string up = a.Ask("text " + rows + std::to_string(server.number) +
                                   "/EstadoServidor");
      EXPECT_EQ(up.rfind("sem registro · ", 0), 0u) << up;
      EXPECT_EQ(up.substr(up.size() - 3), " ms") << up;
      EXPECT_EQ(a.Ask("text " + rows + "20/EstadoServidor"), "sem registro · SEM RESPOSTA");
    });
  }
  GoOnline(b, "Onibus", bus, server.number);
  ASSERT_EQ(a.Ask("scene"), "Cena2") << why();
  ASSERT_EQ(b.Ask("scene"), "Cena2") << why();
  ASSERT_EQ(a.Ask("pref port"), port) << why();

  // The first player starts and gets his truck; then the second joins with the bus.
  a.Do("press BTNSantaClara");
  ASSERT_TRUE(PumpUntil({&a}, 10, [&] { return Named(NetObjects(a), truck, true); })) << why();
  b.Do("press BTNRodoviariaSantaClara");
  ASSERT_TRUE(PumpUntil({&a, &b}, 10, [&] {
    return Named(NetObjects(a), bus, false) && Named(NetObjects(b), bus, true) &&
           Named(NetObjects(b), truck, false);
  })) << why();
  const auto onB = NetObjects(b);
  const NetObject busOnB = *Named(onB, bus, true);
  const NetObject busOnA = *Named(NetObjects(a), bus, false);
  const NetObject playerA = *Named(NetObjects(a), "Jogador", true);
  EXPECT_EQ(busOnA.netId, busOnB.netId);
  EXPECT_EQ(busOnA.owner, busOnB.owner);
  EXPECT_NE(busOnA.owner, playerA.owner);

  {
    SCOPED_TRACE("the second player's bus on each screen");
    // On the first player's screen the bus stays asleep, its parts untagged; on its owner's it
    // is awake and is the one `player` means.
    struct Case {
      Game* viewer;
      const char* awake;
    };
    for (Case c : {Case{&a, "false"}, Case{&b, "true"}}) {
      SCOPED_TRACE(c.viewer->name());
      for (const char* component : {"VehicleController", "Truck_Manager", "offlineRuning"})
        EXPECT_EQ(c.viewer->Ask("enabled " + bus + " " + component), c.awake) << component;
      EXPECT_EQ(c.viewer->Ask("active " + bus + "/PlayerIcone"), c.awake);  // owner's map marker
    }
    // Its movement reaches the other screen (until then the copy waits at the origin, where a
    // vehicle that is no ghost is hidden).
    EXPECT_TRUE(PumpUntil({&a, &b}, 5, [&] {
      return Distance(Position(a, bus), Position(b, "player")) < 0.5f;
    })) << why();
    const Renderers viewed = RenderersOf(a, bus), own = RenderersOf(b, bus);
    EXPECT_GT(viewed.total, 0);
    EXPECT_EQ(viewed.tags, "Untagged");
    EXPECT_EQ(viewed.enabled, viewed.total);
    EXPECT_NE(own.tags.find("Player"), std::string::npos) << own.tags;
    ASSERT_TRUE(healthy()) << why();
  }

  {
    SCOPED_TRACE("a ghost is hidden on the other screen until it has moved more than 10 m");
    b.Do("ghost player");
    const std::vector<float> at = Position(b, "player");
    ASSERT_TRUE(PumpUntil({&a, &b}, 5, [&] { return RenderersOf(a, bus).enabled == 0; })) << why();
    EXPECT_EQ(RenderersOf(b, bus).enabled, RenderersOf(b, bus).total);  // never on its own
    b.Do("drive 1 0 0");
    int seenNear = 0, samplesNear = 0;
    ASSERT_TRUE(PumpUntil({&a, &b}, 20, [&] {
      const float d = Distance(Position(b, "player"), at);
      if (d < 9) {
        ++samplesNear;
        seenNear += RenderersOf(a, bus).enabled != 0;
      }
      return d > 11;
    })) << why();
    EXPECT_GT(samplesNear, 0);
    EXPECT_EQ(seenNear, 0) << "shown on the other screen while still within 10 m";
    b.Do("drive 0 0 1");
    ASSERT_TRUE(PumpUntil({&a, &b}, 5, [&] {
      const Renderers r = RenderersOf(a, bus);
      return r.enabled == r.total;
    })) << why();
    EXPECT_TRUE(PumpUntil({&a, &b}, 5, [&] { return Distance(Position(a, bus), at) > 10; }));
  }

  {
    SCOPED_TRACE("a command on a vehicle someone else owns is dropped by the server");
    // Were it taken, the bus would turn ghost where it stands for everyone.
    std::vector<float> p = Position(b, "player");
    std::ostringstream forged;
    forged << "netcmd " << busOnA.netId << " CmdSetInvisibilidade " << p[0] << " " << p[1] << " "
           << p[2];
    a.Do(forged.str());
    const std::string dropped = "dropped command from connection " + std::to_string(playerA.owner) +
                                ": CmdSetInvisibilidade on object " + std::to_string(busOnA.netId) +
                                ", which it does not own";
    ASSERT_TRUE(PumpUntil({&a, &b}, 5, [&] {
      return server.Log().find(dropped) != std::string::npos;
    })) << why();
    Pump({&a, &b}, 0.5);
    const Renderers r = RenderersOf(a, bus);
    EXPECT_EQ(r.enabled, r.total);
  }

  {
    SCOPED_TRACE("the bus's passengers board on a line and the other screen sees them aboard");
    const std::string seated = bus + "/PersonagensSentados/PassageiroSentado";
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(a.Ask("active " + seated + std::to_string(i)), "false");
    // Short of Santa Clara's station, then into it, as the line's driver would: on until the
    // bus is well inside (it may still be rolling back from the last test), brake, let go.
    b.Do("teleport player 1955 5.2 398");
    b.Do("drive 1 0 0");
    for (int i = 0; i < 60 && Position(b, "player")[0] < 1973; ++i) b.Do("step 10");
    for (const char* step : {"drive 0 0 1", "wait 1.2", "drive 0 0 0", "wait 1"}) b.Do(step);
    ASSERT_EQ(b.Ask("active PassageirosDisponiveisSantaClara"), "true") << why();
    b.Do("press VerPassageirosSantaClara");
    b.Do("step 1");
    b.Do("press SantaClaraParaSerraDourada");
    // The passengers walk to the door and sit down during the 17 s boarding.
    ASSERT_TRUE(PumpUntil({&a, &b}, 60, [&] {
      return b.Ask("active " + seated + "0") == "true";
    })) << why();
    // The owner reports every 10 s; the other copy shows them when the report arrives.
    int frames = 0;
    auto shown = [&] {
      for (int i = 0; i < 4; ++i)
        if (a.Ask("active " + seated + std::to_string(i)) != "true") return false;
      return true;
    };
    while (!shown() && healthy() && frames * kFrameSeconds <= 10.5) {
      Pump({&a, &b}, 0, 6);
      frames += 6;
    }
    EXPECT_TRUE(shown()) << why();
    std::printf("passenger figures shown on the other screen after %.2f s of game time\n",
                frames * kFrameSeconds);
  }

  {
    SCOPED_TRACE("the truck's open door and bonnet reach the other screen; a forged command not");
    const std::string cab = truck + "/Cabine/";
    EXPECT_EQ(b.Ask("active " + cab + "CapoAberto"), "false");
    EXPECT_EQ(b.Ask("turned " + cab + "PortaEsqFechado"), "0");
    a.Do("press BotaoMais");  // the more-actions panel holds ANIMAÇÕES
    a.Do("press Anim");
    a.Do("press AnimCapo");
    a.Do("press AbreAnimPortaEsquerda");
    ASSERT_EQ(a.Ask("active player/Cabine/CapoAberto"), "true") << why();
    // The owner reports doors and bonnet every second; the copy poses them on its own pass.
    int frames = 0;
    auto shown = [&] {
      return b.Ask("active " + cab + "CapoAberto") == "true" &&
             b.Ask("active " + cab + "CapoFechado") == "false" &&
             b.Ask("turned " + cab + "PortaEsqFechado") == "70";
    };
    while (!shown() && healthy() && frames * kFrameSeconds <= 3) {
      Pump({&a, &b}, 0, 6);
      frames += 6;
    }
    EXPECT_TRUE(shown()) << why();
    std::printf("door and bonnet shown on the other screen after %.2f s of game time\n",
                frames * kFrameSeconds);

    // The second player tries to shut the first player's bonnet and door.
    const NetObject truckOnB = *Named(NetObjects(b), truck, false);
    const NetObject playerB = *Named(NetObjects(b), "Jogador", true);
    b.Do("netcmd " + std::to_string(truckOnB.netId) + " CmdSyncCapo false");
    b.Do("netcmd " + std::to_string(truckOnB.netId) + " CmdSync 1 0 0 0");
    const std::string dropped = "dropped command from connection " + std::to_string(playerB.owner) +
                                ": CmdSyncCapo on object " + std::to_string(truckOnB.netId) +
                                ", which it does not own";
    ASSERT_TRUE(PumpUntil({&a, &b}, 5, [&] {
      return server.Log().find(dropped) != std::string::npos;
    })) << why();
    Pump({&a, &b}, 1.5);
    EXPECT_TRUE(shown()) << "the refused commands changed nothing\n" << why();
  }

  {
    SCOPED_TRACE("a chat line sent by the first player shows once on both screens");
    a.Do("press AbrirChat");
    b.Do("press AbrirChat");
    a.Do("type InputChat boa viagem");
    a.Do("press EnviarChat");
    const std::string nick = a.Ask("pref nickname");
    ASSERT_EQ(nick.rfind("User_", 0), 0u) << "a first nickname was made: " << nick;
    EXPECT_NE(b.Ask("pref nickname"), nick) << "each player his own name";
    const std::string line = "[" + nick + "]: boa viagem";
    PumpUntil({&a, &b}, 5, [&] {
      return a.Ask("text ChatLinha1") == line && b.Ask("text ChatLinha1") == line;
    });
    for (Game* g : {&a, &b}) {
      EXPECT_EQ(g->Ask("text ChatLinha1"), line) << g->name() << "\n" << why();
      EXPECT_EQ(g->Ask("text ChatLinha2"), "") << g->name() << ": once";
    }
    EXPECT_EQ(b.Ask("active NovaMensagem"), "true") << "the other player sees the marker";
  }

  {
    SCOPED_TRACE("the truck's name, headlights, horn, accessories, sign, paint and cargo");
    // Each within the owner's pass, the server's state pass and the copy's next one: 1 s each
    // for the cargo, the headlights and the horn, 5 s for the accessories, the sign and the
    // paint; a vehicle over 150 m away has its state sent once a second.
    // The owner's passes run on its game time, the server's on the wall clock: a period is up
    // once it has passed on both, whichever of the two the build runs ahead of.
    auto within = [&](double seconds, const std::function<bool()>& shown) {
      const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      int frames = 0;
      while (!shown() && healthy() &&
             (frames * kFrameSeconds <= seconds || std::chrono::steady_clock::now() < wallEnd)) {
        Pump({&a, &b}, 0, 6);
        frames += 6;
      }
      return shown();
    };
    const std::string nick = a.Ask("pref nickname");
    EXPECT_EQ(b.Ask("text " + truck), nick) << "the name tag over the truck";
    EXPECT_EQ(a.Ask("text player"), "") << "nobody labels his own vehicle";

    // The headlights (L) and the horn (H, while held), switched on and off again.
    struct Switch {
      const char *on, *off;
      std::string query;
    };
    for (const Switch& sw : {Switch{"key l", "key l", "active " + truck + "/FaroisLigados"},
                             Switch{"keydown h", "keyup h", "playing " + truck + "/Buzina"}}) {
      SCOPED_TRACE(sw.query);
      EXPECT_EQ(b.Ask(sw.query), "false");
      for (auto [key, state] : {std::pair{sw.on, "true"}, std::pair{sw.off, "false"}}) {
        a.Do(key);
        EXPECT_TRUE(within(3.1, [&] { return b.Ask(sw.query) == state; })) << key << "\n" << why();
      }
    }

    // Game seconds on both screens, so that neither falls silent to the server meanwhile.
    auto both = [&](double gameSeconds) {
      for (int f = 0; f * kFrameSeconds < gameSeconds; f += 6) Pump({&a, &b}, 0, 6);
    };
    // Into a place's door under the truck's own power, from short of it, until its prompt
    // shows: once more if the road was not clear (the traffic differs from run to run).
    auto driveInto = [&](const std::string& from, const std::string& prompt) {
      for (int attempt = 0; attempt < 3 && a.Ask("active " + prompt) != "true"; ++attempt) {
        a.Do("teleport player " + from);
        both(0.5);
        a.Do("drive 0.6 0 0");
        both(4);
        a.Do("drive 0 0 1");
        both(1.5);
        a.Do("drive 0 0 0");
        both(0.5);
      }
      return a.Ask("active " + prompt) == "true";
    };
    // The workshop: the antenna and the sign with its text, then the paint shop's blue.
    const std::string fitted = truck + "/Acessorios/";
    EXPECT_EQ(b.Ask("active " + fitted + "AntenaPX"), "false");
    ASSERT_TRUE(driveInto("210 1.2 78 180", "DesejaAbrirOficina")) << a.Ask("pos player");
    for (const char* c :
         {"press AbreOficina", "step 1", "press BtnAcessorios", "step 1"})
      a.Do(c);
    both(3.1);  // the notice before the accessories
    for (const char* c :
         {"press CanvasOficina/Acessorios/AntenaPX", "step 1",
          "press CanvasOficina/Acessorios/Letreiro", "step 1", "type LetreiroField BOA ESTRADA",
          "step 1", "press VoltaOficinaAcessorios", "step 1", "press FechaOficina", "step 2"})
      a.Do(c);
    ASSERT_TRUE(driveInto("160.53 1.2 72 180", "DesejaAbrirLojaDePinturas")) << a.Ask("pos player");
    for (const char* c : {"press AbrePintura", "step 1", "press EscolheCor", "step 1",
                          "press EscolheCorNovamente", "step 1", "colour 0 0.3 1", "step 1",
                          "press VoltaCorInicio", "step 1", "press FechaPintura", "step 2"})
      a.Do(c);
    ASSERT_TRUE(healthy()) << why();
    const std::string paint = a.Ask("paint");
    EXPECT_EQ(paint, "0 0.299999952 1 -");
    EXPECT_TRUE(within(11.1, [&] {
      return b.Ask("active " + fitted + "AntenaPX") == "true" &&
             b.Ask("active " + fitted + "Letreiro") == "true" &&
             b.Ask("text " + fitted + "Letreiro/LetreiroTxt") == "BOA ESTRADA" &&
             b.Ask("paint " + truck) == paint;
    })) << b.Ask("paint " + truck) << "\n" << why();
    EXPECT_EQ(b.Ask("active " + fitted + "SomAutomotivo"), "false") << "only what was fitted";

    // A job from the port's depot puts its body on the rigid truck.
    const std::string body = truck + "/CargaObras";
    EXPECT_EQ(b.Ask("active " + body), "false");
    ASSERT_TRUE(driveInto("-1000 1.5 -655 180", "FretesDisponiveisPorto"))
        << "inside the depot, at " << a.Ask("pos player") << "\n" << why();
    for (const char* c : {"press VerFretesPorto", "step 1", "press PortoParaFazenda", "step 1"})
      a.Do(c);
    ASSERT_EQ(a.Ask("active player/CargaObras"), "true") << why();
    // Far from the other player now: the server's once-a-second state of a far vehicle runs
    // on the wall clock, which these games' frames outrun.
    EXPECT_TRUE(within(5.1, [&] { return b.Ask("active " + body) == "true"; })) << why();
    EXPECT_EQ(b.Ask("active " + truck + "/CargaBau"), "false") << "one body at a time";
    EXPECT_EQ(b.Ask("text " + truck), nick) << "the name stays";
  }

  {
    SCOPED_TRACE("a vehicle number outside the server's list creates nothing");
    const size_t onA = NetObjects(a).size(), onBNow = NetObjects(b).size();
    for (int bad : {16, 99, -1})
      a.Do("netcmd " + std::to_string(playerA.netId) + " CmdSpawn " + std::to_string(bad));
    ASSERT_TRUE(PumpUntil({&a, &b}, 5, [&] {
      return server.Log().find("CmdSpawn: no vehicle template -1") != std::string::npos;
    })) << why();
    Pump({&a, &b}, 0.5);
    // The first refusal is logged as it comes, the two after it within the second are counted.
    EXPECT_NE(server.Log().find("CmdSpawn: no vehicle template 16"), std::string::npos);
    EXPECT_NE(server.Log().find("CmdSpawn: no vehicle template -1 (and 2 more like it from"),
              std::string::npos);
    EXPECT_EQ(NetObjects(a).size(), onA);
    EXPECT_EQ(NetObjects(b).size(), onBNow);
  }

  {
    SCOPED_TRACE("a player who leaves takes his vehicle with him");
    EXPECT_EQ(a.Ask("count " + bus), "1");
    ASSERT_TRUE(b.process().WriteLine("quit"));
    EXPECT_EQ(b.process().WaitExit(10), 0) << why();
    ASSERT_TRUE(PumpUntil({&a}, 5, [&] {
      for (const NetObject& o : NetObjects(a))
        if (o.owner == busOnA.owner) return false;
      return true;
    })) << why();
    Pump({&a}, 0.1);
    EXPECT_EQ(a.Ask("count " + bus), "0");
    EXPECT_NE(server.Log().find("client connection " + std::to_string(busOnA.owner) +
                                " left; removed 2 objects"),
              std::string::npos);
  }
  ASSERT_TRUE(a.ok) << why();
}

}  // namespace
}  // namespace estrada::mptest
