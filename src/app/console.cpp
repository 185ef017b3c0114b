#include "app/console.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>

#include "core/data_game.h"
#include "net/activate_local_obj.h"
#include "net/disable_all_colliders.h"
#include "net/instantiate_at_network.h"
#include "net/onibus_sync_passengers.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/world/sky.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "navigation/gps.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/web/reachability.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/text_mesh.h"

namespace estrada {

std::string FormatNumber(double v) {
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream ss(line);
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

bool ParseDouble(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool ParseLong(const std::string& s, long long& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// The text after the first `skip` words of the line, as typed.
std::string Rest(const std::string& line, int skip) {
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  if (i < line.size()) ++i;  // the one separating space
  return line.substr(std::min(i, line.size()));
}

// A component's class name without its namespace ("VehicleController").
std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && d ? d.get() : mangled;
  if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

bool ParseBool(const std::string& s, bool& v) {
  if (s != "true" && s != "false") return false;
  v = s == "true";
  return true;
}

// Another player's copy of a network object: this peer knows it but does not own it.
bool SomeoneElses(const GameObject* go) {
  for (const Transform* t = &go->transform(); t; t = t->parent()) {
    if (auto* id = t->gameObject()->GetComponent<NetworkIdentity>())
      return id->netId() != 0 && !id->isOwned();
  }
  return false;
}

}  // namespace

Console::Console(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

void Console::Print(const std::string& line) {
  out_ << line << '\n';
  out_.flush();
}

bool Console::Error(const std::string& message) {
  Print("error: " + message);
  failed_ = true;
  return false;
}

void Console::RunFrames(long long n) {
  for (long long i = 0; i < n && !Application::quitRequested(); ++i) {
    if (frame_) {
      frame_();
    } else {
      engine_.Frame();
    }
  }
}

GameObject* Console::Lookup(const std::string& name, std::string& error) {
  if (name == "player") {
    // Online, other players' vehicles keep the tag on their roots; the player's is the one
    // this device drives.
    for (GameObject* p : engine_.FindGameObjectsWithTag("Player"))
      if (!SomeoneElses(p)) return p;
    error = "no player vehicle in the scene";
    return nullptr;
  }
  if (name.find('/') == std::string::npos) {
    auto all = engine_.FindAllByName(name, true);
    if (all.size() > 1) {
      error = "'" + name + "' names " + std::to_string(all.size()) + " objects; give a path";
      return nullptr;
    }
    if (all.empty()) {
      error = "no object '" + name + "'";
      return nullptr;
    }
    return all.front();
  }
  if (GameObject* go = engine_.Find(name, true)) return go;
  error = "no object '" + name + "'";
  return nullptr;
}

int Console::Run(std::istream& in) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (!Execute(line)) break;
    if (Application::quitRequested()) break;
  }
  return failed_ ? 1 : 0;
}

bool Console::Execute(const std::string& raw) {
  std::string line = raw;
  if (size_t hash = line.find('#'); hash != std::string::npos) {
    // A '#' starts a comment, except inside the text of `type`.
    if (Split(line.substr(0, hash)).empty() || line.rfind("type", 0) != 0) line.resize(hash);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto w = Split(line);
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  auto need = [&](size_t n) { return w.size() == n + 1; };
  std::string err;

  if (cmd == "step") {
    long long n = 0;
    if (!need(1) || !ParseLong(w[1], n) || n < 0) return Error("usage: step N");
    RunFrames(n);
  } else if (cmd == "wait") {
    double s = 0;
    if (!need(1) || !ParseDouble(w[1], s) || s < 0) return Error("usage: wait SECONDS");
    RunFrames(std::llround(s * 60.0));
  } else if (cmd == "scene") {
    Print(engine_.activeScene());
  } else if (cmd == "press" || cmd == "hold" || cmd == "release") {
    if (!need(1)) return Error("usage: " + cmd + " NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    auto* sel = go->GetComponent<Selectable>();
    if (!sel) return Error("'" + w[1] + "' is not a button");
    if (!go->activeInHierarchy()) return Error("'" + w[1] + "' is not active");
    if (!sel->IsInteractable()) return Error("'" + w[1] + "' is not interactable");
    if (cmd == "hold") {
      sel->PointerDown();
    } else if (cmd == "release") {
      sel->PointerUp();
    } else if (auto* b = dynamic_cast<Button*>(sel)) {
      b->PointerDown();
      b->PointerUp();
      b->Click();
    } else {
      sel->PointerDown();
      sel->PointerUp();
    }
  } else if (cmd == "key") {
    if (!need(1)) return Error("usage: key K");
    engine_.input().QueueKeyTap(w[1]);
  } else if (cmd == "keydown" || cmd == "keyup") {
    // Held keys (walking, steering by keyboard) go down and stay down until their keyup.
    if (!need(1)) return Error("usage: " + cmd + " K");
    if (cmd == "keydown") {
      engine_.input().QueueKeyDown(w[1]);
    } else {
      engine_.input().QueueKeyUp(w[1]);
    }
  } else if (cmd == "active") {
    if (!need(1)) return Error("usage: active NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    Print(go->activeInHierarchy() ? "true" : "false");
  } else if (cmd == "text") {
    if (!need(1)) return Error("usage: text NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    if (auto* t = go->GetComponent<Text>()) {
      Print(t->text);
    } else if (auto* f = go->GetComponent<InputField>()) {
      Print(f->text());
    } else if (auto* m = go->GetComponent<TextMesh>()) {
      Print(m->text);
    } else if (Transform* label = go->transform().Find("Text")) {
      auto* lt = label->gameObject()->GetComponent<Text>();
      if (!lt) return Error("'" + w[1] + "' has no text");
      Print(lt->text);
    } else {
      return Error("'" + w[1] + "' has no text");
    }
  } else if (cmd == "type") {
    if (w.size() < 2) return Error("usage: type NAME TEXT");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    auto* f = go->GetComponent<InputField>();
    if (!f) return Error("'" + w[1] + "' is not an input field");
    f->SetText(Rest(line, 2));
    f->EndEdit();
  } else if (cmd == "slider") {
    if (w.size() != 2 && w.size() != 3) return Error("usage: slider NAME [VALUE]");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    auto* s = go->GetComponent<Slider>();
    if (!s) return Error("'" + w[1] + "' is not a slider");
    if (w.size() == 2) {
      Print(FormatNumber(s->value()));
    } else {
      double v = 0;
      if (!ParseDouble(w[2], v)) return Error("not a number: " + w[2]);
      s->SetValue(static_cast<float>(v));
    }
  } else if (cmd == "pref") {
    if (!need(1)) return Error("usage: pref KEY");
    Store& p = Prefs();
    const std::string& key = w[1];
    if (!p.HasKey(key)) {
      Print("<absent>");
    } else {
      // The store is typed; a read of another kind gives its default, so two different
      // defaults tell the kind apart.
      const std::string s1 = p.GetString(key, "\x01"), s2 = p.GetString(key, "\x02");
      if (s1 == s2) {
        Print(s1);
      } else if (p.GetInt(key, 1) == p.GetInt(key, 2)) {
        Print(std::to_string(p.GetInt(key)));
      } else {
        Print(FormatNumber(p.GetFloat(key)));
      }
    }
  } else if (cmd == "wallet") {
    Print(FormatNumber(DataGame::Result));
  } else if (cmd == "pos") {
    if (!need(1)) return Error("usage: pos NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    Vec3 p = go->transform().position();
    Print(FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z));
  } else if (cmd == "near") {
    // Whether an object stands within R metres of (X, Z) on the ground plane: a place checked
    // without printing the last digits that any change to the physics moves.
    double x, z, r;
    if (!need(4) || !ParseDouble(w[2], x) || !ParseDouble(w[3], z) || !ParseDouble(w[4], r))
      return Error("usage: near NAME X Z R");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    Vec3 p = go->transform().position();
    Print(std::hypot(p.x - x, p.z - z) <= r ? "true" : "false");
  } else if (cmd == "turned") {
    // How far an object is turned from its parent's axes: a barrier arm, a boat.
    if (!need(1)) return Error("usage: turned NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    Print(FormatNumber(std::round(AngleBetween(go->transform().localRotation, Quat::identity()))));
  } else if (cmd == "teleport") {
    double x, y, z, yaw = 0;
    bool turn = w.size() == 6;
    if ((!need(4) && !turn) || !ParseDouble(w[2], x) || !ParseDouble(w[3], y) ||
        !ParseDouble(w[4], z) || (turn && !ParseDouble(w[5], yaw)))
      return Error("usage: teleport NAME X Y Z [YAW]");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    go->transform().SetPosition(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    // Facing a heading (degrees about the vertical, 0 = +z), upright, at rest.
    if (turn) {
      go->transform().SetRotation(Quat::Euler(0, static_cast<float>(yaw), 0));
      if (auto* rb = go->GetComponent<Rigidbody>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
      }
    }
  } else if (cmd == "drive") {
    double t, s, b;
    if (!need(3) || !ParseDouble(w[1], t) || !ParseDouble(w[2], s) || !ParseDouble(w[3], b))
      return Error("usage: drive THROTTLE STEER BRAKE");
    GameObject* player = Lookup("player", err);
    if (!player) return Error(err);
    auto* v = player->GetComponent<VehicleController>();
    if (!v) return Error("the player vehicle has no controller");
    auto clamp = [](double x, double lo) { return static_cast<float>(std::clamp(x, lo, 1.0)); };
    // A negative throttle is the brake pedal, which reverses once the vehicle stands still.
    v->throttleInput = clamp(t, 0);
    v->brakeInput = std::max(clamp(b, 0), clamp(-t, 0));
    v->steerInput = clamp(s, -1);
  } else if (cmd == "vehicle") {
    // `vehicle`: the model the player drives (its vehicle object's name).
    GameObject* player = Lookup("player", err);
    if (!player) return Error(err);
    Print(player->name);
  } else if (cmd == "speed" || cmd == "fuel") {
    GameObject* player = Lookup("player", err);
    if (!player) return Error(err);
    auto* v = player->GetComponent<VehicleController>();
    if (!v) return Error("the player vehicle has no controller");
    Print(FormatNumber(cmd == "speed" ? std::round(v->speed() * 10) / 10 : v->fuelTank));
  } else if (cmd == "time") {
    // The sky's clock: printed as "HH:MM", or set to the given hour and minute of today.
    SkyTime* clock = engine_.FindObjectOfType<SkyTime>();
    if (!clock) return Error("no sky clock in the scene");
    if (w.size() > 1) {
      long long h = -1, m = -1;
      auto colon = w[1].find(':');
      if (colon == std::string::npos || !ParseLong(w[1].substr(0, colon), h) ||
          !ParseLong(w[1].substr(colon + 1), m) || h < 0 || h > 23 || m < 0 || m > 59)
        return Error("usage: time [HH:MM]");
      clock->SetTimeOfDay(clock->year, clock->day, static_cast<int>(h), static_cast<int>(m), 0);
    } else {
      Print(clock->Text());
    }
  } else if (cmd == "weather") {
    // The sky's weather: its name, or a change to the named preset (either language).
    Sky* sky = engine_.FindObjectOfType<Sky>();
    if (!sky) return Error("no sky in the scene");
    if (w.size() > 1) {
      std::string name = w[1];
      for (size_t i = 2; i < w.size(); ++i) name += " " + w[i];
      if (!sky->SetWeather(name)) return Error("no weather named '" + name + "'");
    } else {
      Print(sky->currentWeatherName());
    }
  } else if (cmd == "route") {
    // The GPS route: "off", or its node count, the next node's index and that node's x and z.
    GPS* gps = engine_.FindObjectOfType<GPS>();
    if (!gps) return Error("no GPS in the scene");
    const std::vector<int>& rota = gps->rota();
    if (!gps->gpsAtivado || rota.empty()) {
      Print("off");
    } else {
      Vec3 p = gps->posicao(rota.front());
      Print(std::to_string(rota.size()) + " " + std::to_string(rota.front()) + " " +
            FormatNumber(std::round(p.x)) + " " + FormatNumber(std::round(p.z)));
    }
  } else if (cmd == "net") {
    if (!need(1) || (w[1] != "online" && w[1] != "offline")) return Error("usage: net online|offline");
    SetReachabilityOverride(w[1] == "online");
  } else if (cmd == "log") {
    for (const LogLine& l : Logger::Instance().TakeNew()) Print(l.text);
    Print(".");
  } else if (cmd == "logged") {
    // How many of the log lines since the last `log`/`logged` read exactly TEXT: a check that
    // leaves out the lines that differ from run to run (timings).
    std::string text = Rest(line, 1);
    if (text.empty()) return Error("usage: logged TEXT");
    int n = 0;
    for (const LogLine& l : Logger::Instance().TakeNew()) n += l.text == text ? 1 : 0;
    Print(std::to_string(n));
  } else if (cmd == "screenshot") {
    if (!need(1)) return Error("usage: screenshot FILE.png");
    if (!shot_) return Error("screenshot needs the window (run without --headless)");
    if (!shot_(w[1])) return Error("could not write " + w[1]);
  } else if (cmd == "frametime") {
    // Draws N frames and reports the time the window spent drawing them (not a test result:
    // the figure depends on the machine).
    long long n = 0;
    if (!need(1) || !ParseLong(w[1], n) || n <= 0) return Error("usage: frametime N");
    if (!draw_ms_ || !frame_) return Error("frametime needs the window (run without --headless)");
    double sum = 0, worst = 0;
    for (long long i = 0; i < n; ++i) {
      frame_();
      double ms = draw_ms_();
      sum += ms;
      worst = std::max(worst, ms);
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "draw %.2f ms mean, %.2f ms worst over %lld frames",
                  sum / static_cast<double>(n), worst, n);
    Print(buf);
  } else if (cmd == "echo") {
    Print(Rest(line, 1));
  } else if (cmd == "enabled") {
    // `enabled NAME TYPE`: whether the component of class TYPE on NAME is enabled.
    if (!need(2)) return Error("usage: enabled NAME COMPONENT");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    const Component* found = nullptr;
    for (auto& c : go->components())
      if (!found && TypeName(*c) == w[2]) found = c.get();
    if (!found) return Error("'" + w[1] + "' has no " + w[2]);
    Print(found->enabled() ? "true" : "false");
  } else if (cmd == "count") {
    // `count NAME`: how many objects have that name, inactive ones included.
    if (!need(1)) return Error("usage: count NAME");
    size_t n = 0;
    for (GameObject* go : engine_.FindAllByName(w[1], true)) n += !go->destroyed();
    Print(std::to_string(n));
  } else if (cmd == "renderers") {
    // `renderers NAME`: the renderers under NAME, inactive ones too: how many are enabled, how
    // many there are, and their objects' tags (sorted, comma-separated).
    if (!need(1)) return Error("usage: renderers NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    std::vector<MeshRenderer*> rs;
    go->GetComponentsInChildren(rs, true);
    size_t on = 0;
    std::set<std::string> tags;
    for (MeshRenderer* r : rs) {
      on += r->enabled();
      tags.insert(r->gameObject()->tag);
    }
    std::string joined;
    for (const std::string& t : tags) joined += (joined.empty() ? "" : ",") + t;
    Print(std::to_string(on) + " " + std::to_string(rs.size()) + " " +
          (joined.empty() ? "-" : joined));
  } else if (cmd == "netobjects") {
    // `netobjects`: the network objects this peer knows, one a line ("NETID OWNER mine|other
    // NAME", OWNER the owning connection, -1 for the server's), then a line holding only ".".
    std::vector<NetworkIdentity*> ids;
    for (NetworkIdentity* id : engine_.FindObjectsOfType<NetworkIdentity>(true))
      if (id->netId() != 0 && !id->gameObject()->destroyed()) ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [](auto* a, auto* b) { return a->netId() < b->netId(); });
    for (NetworkIdentity* id : ids)
      Print(std::to_string(id->netId()) + " " + std::to_string(id->ownerConnection()) + " " +
            (id->isOwned() ? "mine " : "other ") + id->gameObject()->name);
    Print(".");
  } else if (cmd == "netcmd") {
    // `netcmd NETID COMMAND ARGS...`: sends one of the vehicles' or player object's network
    // commands on object NETID, owned here or not (the server decides what it accepts).
    long long netId = 0;
    if (w.size() < 3 || !ParseLong(w[1], netId)) return Error("usage: netcmd NETID COMMAND ARGS");
    NetworkIdentity* target = nullptr;
    for (NetworkIdentity* id : engine_.FindObjectsOfType<NetworkIdentity>(true))
      if (static_cast<long long>(id->netId()) == netId && !id->gameObject()->destroyed())
        target = id;
    if (!target) return Error("no network object " + w[1]);
    const std::string& name = w[2];
    const size_t argc = w.size() - 3;
    bool sent = false;
    for (NetworkBehaviour* b : target->behaviours()) {
      if (sent) break;
      if (auto* g = dynamic_cast<DisableAllColliders*>(b)) {
        if (name == "CmdSetInvisibilidade") {
          double x, y, z;
          if (argc != 3 || !ParseDouble(w[3], x) || !ParseDouble(w[4], y) || !ParseDouble(w[5], z))
            return Error("usage: netcmd NETID CmdSetInvisibilidade X Y Z");
          g->CmdSetInvisibilidade(
              {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
          sent = true;
        } else if (name == "CmdSetInvisible") {
          bool v = false;
          if (argc != 1 || !ParseBool(w[3], v))
            return Error("usage: netcmd NETID CmdSetInvisible true|false");
          g->CmdSetInvisible(v);
          sent = true;
        }
      } else if (auto* o = dynamic_cast<OnibusSyncPassengers*>(b); o && name == "CmdSyncOline") {
        bool v = false;
        if (argc != 1 || !ParseBool(w[3], v))
          return Error("usage: netcmd NETID CmdSyncOline true|false");
        o->CmdSyncOline(v);
        sent = true;
      } else if (auto* p = dynamic_cast<InstantiateAtNetwork*>(b); p && name == "CmdSpawn") {
        long long i = 0;
        if (argc != 1 || !ParseLong(w[3], i) || i < INT32_MIN || i > INT32_MAX)
          return Error("usage: netcmd NETID CmdSpawn N");
        p->CmdSpawn(static_cast<int32_t>(i));
        sent = true;
      }
    }
    if (!sent) return Error("object " + w[1] + " has no command " + name);
  } else if (cmd == "ghost") {
    // `ghost NAME`: the vehicle becomes a ghost where it stands, as a bus station or shop
    // trigger makes it (DisableAllColliders.InvisibleCar(1)).
    if (!need(1)) return Error("usage: ghost NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    auto* g = go->GetComponent<DisableAllColliders>();
    if (!g) return Error("'" + w[1] + "' has no DisableAllColliders");
    g->InvisibleCar(1);
  } else if (cmd == "activate") {
    // `activate NAME`: switches on the objects of the activateLocalObj on NAME, as a bus line
    // shows its passengers.
    if (!need(1)) return Error("usage: activate NAME");
    GameObject* go = Lookup(w[1], err);
    if (!go) return Error(err);
    auto* a = go->GetComponent<activateLocalObj>();
    if (!a) return Error("'" + w[1] + "' has no activateLocalObj");
    a->activarAllObjs();
  } else if (cmd == "quit") {
    quit_ = true;
    return false;
  } else {
    return Error("unknown command '" + cmd + "'");
  }
  return true;
}

}  // namespace estrada
