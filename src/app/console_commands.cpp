// The console's commands: one row each in the table at the end (name, usage, argument parser,
// handler). A new command is a handler in ConsoleCommands and its row; the argument parsers
// shared by commands whose arguments look alike are in console_line.h.
#include <cxxabi.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>
#include <thread>

#include "app/console.h"
#include "core/data_game.h"
#include "navigation/gps.h"
#include "net/activate_local_obj.h"
#include "net/disable_all_colliders.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/ads_service.h"
#include "platform/services/gallery_picker.h"
#include "platform/store/store.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/web/reachability.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/name_tag.h"
#include "platform/world/sky.h"
#include "platform/world/text_mesh.h"
#include "platform/world/traffic.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

using Call = Console::Call;
using namespace console_args;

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

}  // namespace

// The handlers: friends of the console, each reading the call its row's parser accepted.
struct ConsoleCommands {
  static Engine& E(Console& c) { return c.engine_; }

  static GameObject* Object(Console& c, const std::string& name) {
    std::string err;
    GameObject* go = c.Lookup(name, err);
    if (!go) c.Error(err);
    return go;
  }

  // NAME's component T, or null with the error said: no such object, or it "has no ..." / "is
  // not a ..." as `missing` puts it.
  template <class T>
  static T* ComponentOf(Console& c, const std::string& name, const char* missing) {
    GameObject* go = Object(c, name);
    if (!go) return nullptr;
    T* t = go->GetComponent<T>();
    if (!t) c.Error("'" + name + "' " + missing);
    return t;
  }

  static VehicleController* PlayerVehicle(Console& c) {
    GameObject* player = Object(c, "player");
    if (!player) return nullptr;
    auto* v = player->GetComponent<VehicleController>();
    if (!v) c.Error("the player vehicle has no controller");
    return v;
  }

  static bool Step(Console& c, Call& a) {
    c.RunFrames(a.count);
    return true;
  }

  static bool Wait(Console& c, Call& a) {
    c.RunFrames(a.count);
    return true;
  }

  // Frames run, 1/60 s of game time each, until SECONDS of real time have passed: what the
  // network and the web do on their own clocks (a connect that gives up, an answer on its way)
  // happens meanwhile, however fast the frames run.
  static bool RealWait(Console& c, Call& a) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration<double>(a.numbers[0]);
    while (clock::now() < end) {
      c.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  static bool Scene(Console& c, Call&) {
    c.Print(E(c).activeScene());
    return true;
  }

  // press, hold and release: the pointer on a button (or any selectable).
  static bool Pointer(Console& c, Call& a) {
    const std::string& cmd = a.words[0];
    auto* sel = ComponentOf<Selectable>(c, a.arg(0), "is not a button");
    if (!sel) return false;
    if (!sel->gameObject()->activeInHierarchy()) return c.Error("'" + a.arg(0) + "' is not active");
    if (!sel->IsInteractable()) return c.Error("'" + a.arg(0) + "' is not interactable");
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
    return true;
  }

  static bool Key(Console& c, Call& a) {
    E(c).input().QueueKeyTap(a.arg(0));
    return true;
  }

  // Held keys (walking, steering by keyboard) go down and stay down until their keyup.
  static bool KeyDown(Console& c, Call& a) {
    E(c).input().QueueKeyDown(a.arg(0));
    return true;
  }
  static bool KeyUp(Console& c, Call& a) {
    E(c).input().QueueKeyUp(a.arg(0));
    return true;
  }

  static bool Active(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    c.Print(go->activeInHierarchy() ? "true" : "false");
    return true;
  }

  static bool Text(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    if (auto* t = go->GetComponent<estrada::Text>()) {
      c.Print(t->text);
    } else if (auto* f = go->GetComponent<InputField>()) {
      c.Print(f->text());
    } else if (auto* m = go->GetComponent<TextMesh>()) {
      c.Print(m->text);
    } else if (auto* tag = go->GetComponent<NameTag>()) {
      c.Print(tag->text);
    } else if (Transform* label = go->transform().Find("Text")) {
      auto* lt = label->gameObject()->GetComponent<estrada::Text>();
      if (!lt) return c.Error("'" + a.arg(0) + "' has no text");
      c.Print(lt->text);
    } else {
      return c.Error("'" + a.arg(0) + "' has no text");
    }
    return true;
  }

  static bool Type(Console& c, Call& a) {
    auto* f = ComponentOf<InputField>(c, a.arg(0), "is not an input field");
    if (!f) return false;
    f->SetText(RestOfLine(a.line, 2));
    f->EndEdit();
    return true;
  }

  static bool SliderValue(Console& c, Call& a) {
    auto* s = ComponentOf<Slider>(c, a.arg(0), "is not a slider");
    if (!s) return false;
    if (a.argc() == 1) {
      c.Print(FormatNumber(s->value()));
    } else {
      double v = 0;
      if (!ParseNumber(a.arg(1), v)) return c.Error("not a number: " + a.arg(1));
      s->SetValue(static_cast<float>(v));
    }
    return true;
  }

  static bool Pref(Console& c, Call& a) {
    Store& p = Prefs();
    const std::string& key = a.arg(0);
    if (!p.HasKey(key)) {
      c.Print("<absent>");
      return true;
    }
    // The store is typed; a read of another kind gives its default, so two different defaults
    // tell the kind apart.
    const std::string s1 = p.GetString(key, "\x01"), s2 = p.GetString(key, "\x02");
    if (s1 == s2) {
      c.Print(s1);
    } else if (p.GetInt(key, 1) == p.GetInt(key, 2)) {
      c.Print(std::to_string(p.GetInt(key)));
    } else {
      c.Print(FormatNumber(p.GetFloat(key)));
    }
    return true;
  }

  static bool Wallet(Console& c, Call&) {
    c.Print(FormatNumber(DataGame::Result));
    return true;
  }

  static bool Pos(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    Vec3 p = go->transform().position();
    c.Print(FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z));
    return true;
  }

  // Whether an object stands within R metres of (X, Z) on the ground plane: a place checked
  // without printing the last digits that any change to the physics moves.
  static bool Near(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    Vec3 p = go->transform().position();
    const double x = a.numbers[0], z = a.numbers[1], r = a.numbers[2];
    c.Print(std::hypot(p.x - x, p.z - z) <= r ? "true" : "false");
    return true;
  }

  // How far an object is turned from its parent's axes: a barrier arm, a boat.
  static bool Turned(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    c.Print(
        FormatNumber(std::round(AngleBetween(go->transform().localRotation, Quat::identity()))));
    return true;
  }

  static bool Teleport(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    go->transform().SetPosition({static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1]),
                                 static_cast<float>(a.numbers[2])});
    // With a yaw: facing that heading (degrees about the vertical, 0 = +z), upright, at rest.
    if (a.numbers.size() == 4) {
      go->transform().SetRotation(Quat::Euler(0, static_cast<float>(a.numbers[3]), 0));
      if (auto* rb = go->GetComponent<Rigidbody>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
      }
    }
    return true;
  }

  static bool Drive(Console& c, Call& a) {
    VehicleController* v = PlayerVehicle(c);
    if (!v) return false;
    auto clamp = [](double x, double lo) { return static_cast<float>(std::clamp(x, lo, 1.0)); };
    const double t = a.numbers[0], s = a.numbers[1], b = a.numbers[2];
    // A negative throttle is the brake pedal, which reverses once the vehicle stands still.
    v->throttleInput = clamp(t, 0);
    v->brakeInput = std::max(clamp(b, 0), clamp(-t, 0));
    v->steerInput = clamp(s, -1);
    return true;
  }

  // The model the player drives (its vehicle object's name).
  // The colour picker on screen: prints its colour, or picks R G B (0..1) as a finished drag.
  static bool Colour(Console& c, Call& a) {
    ColorPicker* picker = nullptr;
    for (ColorPicker* p : E(c).FindObjectsOfType<ColorPicker>())
      if (p->gameObject()->activeInHierarchy()) picker = p;
    if (!picker) return c.Error("no colour picker on screen");
    if (a.argc() == 0) {
      Color k = picker->color();
      c.Print(FormatNumber(k.r) + " " + FormatNumber(k.g) + " " + FormatNumber(k.b));
      return true;
    }
    for (double v : a.numbers)
      if (v < 0 || v > 1) return c.Error("usage: colour [R G B], each 0..1");
    picker->Pick({static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1]),
                  static_cast<float>(a.numbers[2]), 1});
    return true;
  }

  // The gallery picker's stand-in: answers the open pick with FILE, as the player choosing it.
  static bool PickFile(Console& c, Call& a) {
    if (!GalleryPicker::Instance().Answer(RestOfLine(a.line, 1)))
      return c.Error("no gallery picker is open");
    return true;
  }

  // A vehicle's body (the player's unless named): its colour and the picture it wears ("-" for
  // none).
  static bool Paint(Console& c, Call& a) {
    GameObject* player = Object(c, a.argc() == 1 ? a.arg(0) : "player");
    if (!player) return false;
    auto* tm = player->GetComponent<Truck_Manager>();
    if (!tm || !tm->Skin) return c.Error("'" + player->name + "' has no body paint");
    Color k = tm->Skin->color;
    const std::string& t = tm->Skin->texture;
    c.Print(FormatNumber(k.r) + " " + FormatNumber(k.g) + " " + FormatNumber(k.b) + " " +
            (t.empty() || t == tm->BaseSkin ? "-" : t.rfind("picture:", 0) == 0 ? "picture" : t));
    return true;
  }

  // A renderer's colour and what it wears: `texture NAME` prints R G B and `picture` for a
  // player's picture (from a file or an address), `-` for none, else the texture's asset name.
  static bool Texture(Console& c, Call& a) {
    auto* r = ComponentOf<MeshRenderer>(c, a.arg(0), "has no renderer");
    if (!r) return false;
    const std::string& t = r->texture;
    c.Print(FormatNumber(r->color.r) + " " + FormatNumber(r->color.g) + " " +
            FormatNumber(r->color.b) + " " +
            (t.empty() ? "-" : t.rfind("picture:", 0) == 0 ? "picture" : t));
    return true;
  }

  // Whether the sound on NAME is sounding now: a horn held, on this screen or another's copy.
  static bool Playing(Console& c, Call& a) {
    auto* s = ComponentOf<AudioSource>(c, a.arg(0), "has no sound");
    if (!s) return false;
    c.Print(s->isPlaying() ? "true" : "false");
    return true;
  }

  // A light's colour: `lamp NAME` (a unique name or a path, `player/Farol`).
  static bool Lamp(Console& c, Call& a) {
    const std::string& name = a.arg(0);
    GameObject* go = Object(c, name);
    if (!go) return false;
    auto* l = go->GetComponent<Light>();
    if (!l) return c.Error("'" + name + "' is not a light");
    c.Print(FormatNumber(l->color.r) + " " + FormatNumber(l->color.g) + " " +
            FormatNumber(l->color.b) + (l->enabled() ? " on" : " off"));
    return true;
  }

  static bool Vehicle(Console& c, Call&) {
    GameObject* player = Object(c, "player");
    if (!player) return false;
    c.Print(player->name);
    return true;
  }

  static bool Speed(Console& c, Call&) {
    VehicleController* v = PlayerVehicle(c);
    if (!v) return false;
    c.Print(FormatNumber(std::round(v->speed() * 10) / 10));
    return true;
  }

  // The tank in litres, or with a value, set it (a test's nearly empty tank).
  static bool Fuel(Console& c, Call& a) {
    VehicleController* v = PlayerVehicle(c);
    if (!v) return false;
    if (a.numbers.size() == 1) {
      v->fuelTank = static_cast<float>(a.numbers[0]);
    } else {
      c.Print(FormatNumber(v->fuelTank));
    }
    return true;
  }

  // World rotation as Euler angles in degrees within -180..180, rounded to a tenth.
  static bool Rot(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    Vec3 e = go->transform().eulerAngles();
    auto tenth = [](float v) {
      double r = std::round(static_cast<double>(v) * 10) / 10;
      if (r > 180) r -= 360;
      return FormatNumber(r == 0 ? 0.0 : r);
    };
    c.Print(tenth(e.x) + " " + tenth(e.y) + " " + tenth(e.z));
    return true;
  }

  // World rotation from Euler angles in degrees (the scene data's order): on its side, say.
  static bool Rotate(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    go->transform().SetRotation(Quat::Euler(static_cast<float>(a.numbers[0]),
                                            static_cast<float>(a.numbers[1]),
                                            static_cast<float>(a.numbers[2])));
    return true;
  }

  // The sky's clock: printed as "HH:MM", or set to the given hour and minute of today.
  static bool Time(Console& c, Call& a) {
    SkyTime* clock = E(c).FindObjectOfType<SkyTime>();
    if (!clock) return c.Error("no sky clock in the scene");
    if (a.argc() == 0) {
      c.Print(clock->Text());
      return true;
    }
    int h = -1, m = -1;
    if (!ParseClock(a.arg(0), h, m)) return c.Error("usage: time [HH:MM]");
    clock->SetTimeOfDay(clock->year, clock->day, h, m, 0);
    return true;
  }

  // The sky's weather: its name, or a change to the named preset (either language).
  static bool Weather(Console& c, Call& a) {
    Sky* sky = E(c).FindObjectOfType<Sky>();
    if (!sky) return c.Error("no sky in the scene");
    if (a.argc() == 0) {
      c.Print(sky->currentWeatherName());
      return true;
    }
    std::string name = a.arg(0);
    for (size_t i = 1; i < a.argc(); ++i) name += " " + a.arg(i);
    if (!sky->SetWeather(name)) return c.Error("no weather named '" + name + "'");
    return true;
  }

  // The road traffic: how many cars it drives; "off" (they stop and no more come) and "on";
  // or "clear X Z R" to take away those within R metres of (X, Z). A scripted pass meets only
  // the traffic it means to.
  static bool Traffic(Console& c, Call& a) {
    TrafficSystem* t = E(c).FindObjectOfType<TrafficSystem>();
    if (!t) return c.Error("no traffic in the scene");
    if (a.argc() == 0) {
      c.Print(std::to_string(t->Cars().size()));
      return true;
    }
    if (a.argc() == 1) {
      if (a.arg(0) == "on") t->EnableTrafficManager();
      else t->DisableTrafficManager();
      return true;
    }
    t->ClearTrafficOnArea(
        {static_cast<float>(a.numbers[0]), 0, static_cast<float>(a.numbers[1])},
        static_cast<float>(a.numbers[2]));
    return true;
  }

  // The GPS route: "off", or its node count, the next node's index and that node's x and z.
  static bool Route(Console& c, Call&) {
    GPS* gps = E(c).FindObjectOfType<GPS>();
    if (!gps) return c.Error("no GPS in the scene");
    const std::vector<int>& rota = gps->rota();
    if (!gps->gpsAtivado || rota.empty()) {
      c.Print("off");
    } else {
      Vec3 p = gps->posicao(rota.front());
      c.Print(std::to_string(rota.size()) + " " + std::to_string(rota.front()) + " " +
              FormatNumber(std::round(p.x)) + " " + FormatNumber(std::round(p.z)));
    }
    return true;
  }

  static bool Net(Console&, Call& a) {
    SetReachabilityOverride(a.arg(0) == "online");
    return true;
  }

  static bool Log(Console& c, Call&) {
    for (const LogLine& l : Logger::Instance().TakeNew()) c.Print(l.text);
    c.Print(".");
    return true;
  }

  // How many of the log lines since the last `log`/`logged` read exactly TEXT: a check that
  // leaves out the lines that differ from run to run (timings).
  static bool Logged(Console& c, Call& a) {
    std::string text = RestOfLine(a.line, 1);
    if (text.empty()) return c.Error("usage: logged TEXT");
    int n = 0;
    for (const LogLine& l : Logger::Instance().TakeNew()) n += l.text == text ? 1 : 0;
    c.Print(std::to_string(n));
    return true;
  }

  static bool Screenshot(Console& c, Call& a) {
    if (!c.shot_) return c.Error("screenshot needs the window (run without --headless)");
    if (!c.shot_(a.arg(0))) return c.Error("could not write " + a.arg(0));
    return true;
  }

  // Draws N frames and reports the time the window spent drawing them (not a test result: the
  // figure depends on the machine).
  static bool FrameTime(Console& c, Call& a) {
    if (!c.draw_ms_ || !c.frame_)
      return c.Error("frametime needs the window (run without --headless)");
    const long long n = a.count;
    // The drawing alone (to the GPU's finish), and the whole frame around it: events, the
    // engine's frame, drawing and the swap.
    double sum = 0, worst = 0, frameSum = 0, frameWorst = 0;
    // With "passes", each pass of the drawing is finished and timed on its own (which slows
    // the frame: the passes no longer overlap) and their means are printed on a second line.
    const bool passes = a.argc() == 2;
    if (passes && !c.pass_timer_) return c.Error("frametime passes needs the window");
    Console::PassTimes passSum;
    if (passes) c.pass_timer_(true);
    // The process's CPU time over the frames (every thread: the software rasteriser's too), a
    // figure that waiting for a busy machine's cores does not inflate as it does the wall clock.
    auto cpuSeconds = [] {
      rusage u{};
      getrusage(RUSAGE_SELF, &u);
      auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
      return s(u.ru_utime) + s(u.ru_stime);
    };
    const double cpu0 = cpuSeconds();
    for (long long i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      c.frame_();
      if (passes) {
        Console::PassTimes last = c.pass_timer_(true);
        if (passSum.empty()) passSum.assign(last.size(), {"", 0.0});
        for (size_t k = 0; k < last.size() && k < passSum.size(); ++k)
          passSum[k] = {last[k].first, passSum[k].second + last[k].second};
      }
      const double frameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      double ms = c.draw_ms_();
      sum += ms;
      worst = std::max(worst, ms);
      frameSum += frameMs;
      frameWorst = std::max(frameWorst, frameMs);
    }
    const double cpuMs = (cpuSeconds() - cpu0) * 1000 / static_cast<double>(n);
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "draw %.2f ms mean, %.2f ms worst over %lld frames; whole frame %.2f ms mean, "
                  "%.2f ms worst; CPU %.2f ms a frame",
                  sum / static_cast<double>(n), worst, n, frameSum / static_cast<double>(n),
                  frameWorst, cpuMs);
    c.Print(buf);
    if (passes) {
      c.pass_timer_(false);
      std::string line = "passes (ms mean):";
      for (const auto& [name, ms] : passSum) {
        std::snprintf(buf, sizeof buf, " %s %.2f,", name.c_str(), ms / static_cast<double>(n));
        line += buf;
      }
      if (line.back() == ',') line.pop_back();
      c.Print(line);
    }
    return true;
  }

  static bool Echo(Console& c, Call& a) {
    c.Print(RestOfLine(a.line, 1));
    return true;
  }

  // Whether the component of class TYPE on NAME is enabled.
  static bool Enabled(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
    const Component* found = nullptr;
    for (auto& comp : go->components())
      if (!found && TypeName(*comp) == a.arg(1)) found = comp.get();
    if (!found) return c.Error("'" + a.arg(0) + "' has no " + a.arg(1));
    c.Print(found->enabled() ? "true" : "false");
    return true;
  }

  // How many objects have that name, inactive ones included.
  static bool Count(Console& c, Call& a) {
    size_t n = 0;
    for (GameObject* go : E(c).FindAllByName(a.arg(0), true)) n += !go->destroyed();
    c.Print(std::to_string(n));
    return true;
  }

  // The buttons a player can see and press now that do nothing: active and interactable, with
  // no click or pointer listener and no component of their own that reads them while held
  // (the free camera's arrows, the horn). One name a line, sorted, then ".".
  static bool DeadButtons(Console& c, Call&) {
    std::vector<GameObject*> roots = E(c).Roots(Engine::kPersistentScene);
    if (E(c).activeSceneId() != Engine::kPersistentScene)
      for (GameObject* go : E(c).Roots(E(c).activeSceneId())) roots.push_back(go);
    std::vector<std::string> dead;
    for (GameObject* root : roots) {
      std::vector<Button*> buttons;
      root->GetComponentsInChildren(buttons, false);
      for (Button* b : buttons) {
        GameObject* go = b->gameObject();
        if (go->destroyed() || !b->IsInteractable()) continue;
        if (b->onClick.ListenerCount() + b->onPointerDown.ListenerCount() +
                b->onPointerUp.ListenerCount() > 0)
          continue;
        bool reader = false;
        for (auto& comp : go->components())
          reader |= !dynamic_cast<Button*>(comp.get()) && !dynamic_cast<Graphic*>(comp.get()) &&
                    !dynamic_cast<RectTransform*>(comp.get());
        if (!reader) dead.push_back(go->name);
      }
    }
    std::sort(dead.begin(), dead.end());
    for (const std::string& n : dead) c.Print(n);
    c.Print(".");
    return true;
  }

  // The renderers under NAME, inactive ones too: how many are enabled, how many there are, and
  // their objects' tags (sorted, comma-separated).
  static bool Renderers(Console& c, Call& a) {
    GameObject* go = Object(c, a.arg(0));
    if (!go) return false;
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
    c.Print(std::to_string(on) + " " + std::to_string(rs.size()) + " " +
            (joined.empty() ? "-" : joined));
    return true;
  }

  // The network objects this peer knows, one a line ("NETID OWNER mine|other NAME", OWNER the
  // owning connection, -1 for the server's), then a line holding only ".".
  // The object tree below NAME, or every root of the persistent and the active scene: one line
  // an object, indented two spaces a level, with its name, "off" when it is inactive itself, its
  // tag when it has one, its local position and its components' classes in order; then ".".
  // Two runs of one script print the same tree, so it shows what a change moved or renamed.
  static bool Tree(Console& c, Call& a) {
    std::vector<GameObject*> roots;
    if (a.argc() == 1) {
      GameObject* go = Object(c, a.arg(0));
      if (!go) return false;
      roots.push_back(go);
    } else {
      roots = E(c).Roots(Engine::kPersistentScene);
      if (E(c).activeSceneId() != Engine::kPersistentScene)
        for (GameObject* go : E(c).Roots(E(c).activeSceneId())) roots.push_back(go);
    }
    auto print = [&c](auto& self, const GameObject& go, int depth) -> void {
      if (go.destroyed()) return;
      const Vec3 p = go.transform().localPosition;
      std::string line(static_cast<size_t>(depth) * 2, ' ');
      line += go.name;
      if (!go.activeSelf()) line += " off";
      if (!go.tag.empty() && go.tag != "Untagged") line += " tag=" + go.tag;
      line += " @" + FormatNumber(p.x) + "," + FormatNumber(p.y) + "," + FormatNumber(p.z);
      for (auto& comp : go.components()) line += " " + TypeName(*comp);
      c.Print(line);
      for (const Transform* ch : go.transform().children())
        self(self, *ch->gameObject(), depth + 1);
    };
    for (GameObject* go : roots) print(print, *go, 0);
    c.Print(".");
    return true;
  }

  static bool NetObjects(Console& c, Call&) {
    std::vector<NetworkIdentity*> ids;
    for (NetworkIdentity* id : E(c).FindObjectsOfType<NetworkIdentity>(true))
      if (id->netId() != 0 && !id->gameObject()->destroyed()) ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [](auto* x, auto* y) { return x->netId() < y->netId(); });
    for (NetworkIdentity* id : ids)
      c.Print(std::to_string(id->netId()) + " " + std::to_string(id->ownerConnection()) + " " +
              (id->isOwned() ? "mine " : "other ") + id->gameObject()->name);
    c.Print(".");
    return true;
  }

  // Sends any network command of object NETID by its name, owned here or not (the server
  // decides what it accepts); the words after the name are read as the command's own argument
  // types.
  static bool NetCmd(Console& c, Call& a) {
    NetworkIdentity* target = nullptr;
    for (NetworkIdentity* id : E(c).FindObjectsOfType<NetworkIdentity>(true))
      if (static_cast<long long>(id->netId()) == a.count && !id->gameObject()->destroyed())
        target = id;
    if (!target) return c.Error("no network object " + a.arg(0));
    const std::string& name = a.arg(1);
    const std::span<const std::string> args(a.words.begin() + 3, a.words.end());
    for (NetworkBehaviour* b : target->behaviours()) {
      for (const NetworkBehaviour::Entry& cmd : b->commands()) {
        if (cmd.name != name) continue;
        if (!cmd.sendText(args))
          return c.Error("usage: netcmd NETID " + name +
                         (cmd.textUsage.empty() ? "" : " " + cmd.textUsage));
        return true;
      }
    }
    return c.Error("object " + a.arg(0) + " has no command " + name);
  }

  // The vehicle becomes a ghost where it stands, as a bus station or shop trigger makes it
  // (DisableAllColliders.InvisibleCar(1)).
  static bool Ghost(Console& c, Call& a) {
    auto* g = ComponentOf<DisableAllColliders>(c, a.arg(0), "has no DisableAllColliders");
    if (!g) return false;
    g->InvisibleCar(1);
    return true;
  }

  // Switches on the objects of the activateLocalObj on NAME, as a bus line shows its
  // passengers.
  static bool Activate(Console& c, Call& a) {
    auto* act = ComponentOf<activateLocalObj>(c, a.arg(0), "has no activateLocalObj");
    if (!act) return false;
    act->activarAllObjs();
    return true;
  }

  // What the ads put on screen: the banner (none, loading, shown, hidden) and the full-screen
  // ad (none, or its format and whether it can be closed yet).
  static bool Ad(Console& c, Call&) {
    AdsService& ads = AdsService::Instance();
    std::string banner = "none";
    if (auto b = ads.VisibleBanner()) banner = b->loaded ? "shown" : "loading";
    static const char* kFormats[] = {"banner", "interstitial", "rewarded", "app_open",
                                     "rewarded_interstitial"};
    std::string screen = "none";
    if (auto s = ads.Showing())
      screen = std::string(kFormats[static_cast<int>(s->format)]) +
               (ads.CanClose(*s) ? " closable" : " wait");
    c.Print("banner " + banner + ", screen " + screen);
    return true;
  }

  // The window's events as the desktop sends them: quit, pause (minimised), resume, blur (focus
  // lost), focus (focus back).
  static bool App(Console& c, Call& a) {
    using Ev = Engine::AppEvent;
    const std::string& n = a.arg(0);
    Ev ev = n == "quit"    ? Ev::Quit
            : n == "pause" ? Ev::Pause
            : n == "resume" ? Ev::Resume
            : n == "blur"  ? Ev::FocusLost
                           : Ev::FocusGained;
    E(c).SendApplicationEvent(ev);
    return true;
  }

  static bool Quit(Console& c, Call&) {
    c.quit_ = true;
    return false;
  }
};

std::span<const Console::CommandRow> Console::Commands() {
  using C = ConsoleCommands;
  static const CommandRow kCommands[] = {
      {"step", "step N", FrameCount<0>, C::Step},
      {"wait", "wait SECONDS", Seconds, C::Wait},
      {"realwait", "realwait SECONDS", RealSeconds, C::RealWait},
      {"scene", "scene", AnyArgs, C::Scene},
      {"press", "press NAME", Exactly<1>, C::Pointer},
      {"hold", "hold NAME", Exactly<1>, C::Pointer},
      {"release", "release NAME", Exactly<1>, C::Pointer},
      {"key", "key K", Exactly<1>, C::Key},
      {"keydown", "keydown K", Exactly<1>, C::KeyDown},
      {"keyup", "keyup K", Exactly<1>, C::KeyUp},
      {"active", "active NAME", Exactly<1>, C::Active},
      {"text", "text NAME", Exactly<1>, C::Text},
      {"type", "type NAME TEXT", AtLeast<1>, C::Type},
      {"slider", "slider NAME [VALUE]", NameAndOptionalValue, C::SliderValue},
      {"pref", "pref KEY", Exactly<1>, C::Pref},
      {"wallet", "wallet", AnyArgs, C::Wallet},
      {"colour", "colour [R G B]", ColourArgs, C::Colour},
      {"pick", "pick FILE", AtLeast<1>, C::PickFile},
      {"paint", "paint [NAME]", AtMost<1>, C::Paint},
      {"playing", "playing NAME", Exactly<1>, C::Playing},
      {"lamp", "lamp NAME", Exactly<1>, C::Lamp},
      {"texture", "texture NAME", Exactly<1>, C::Texture},
      {"pos", "pos NAME", Exactly<1>, C::Pos},
      {"near", "near NAME X Z R", Numbers<1, 3>, C::Near},
      {"turned", "turned NAME", Exactly<1>, C::Turned},
      {"teleport", "teleport NAME X Y Z [YAW]", PositionAndOptionalYaw, C::Teleport},
      {"drive", "drive THROTTLE STEER BRAKE", Numbers<0, 3>, C::Drive},
      {"vehicle", "vehicle", AnyArgs, C::Vehicle},
      {"speed", "speed", AnyArgs, C::Speed},
      {"fuel", "fuel [LITRES]", OptionalLitres, C::Fuel},
      {"rot", "rot NAME", Exactly<1>, C::Rot},
      {"rotate", "rotate NAME X Y Z", Numbers<1, 3>, C::Rotate},
      {"time", "time [HH:MM]", AnyArgs, C::Time},
      {"weather", "weather [NAME]", AnyArgs, C::Weather},
      {"traffic", "traffic [on|off|clear X Z R]", TrafficArgs, C::Traffic},
      {"route", "route", AnyArgs, C::Route},
      {"net", "net online|offline", OnlineOrOffline, C::Net},
      {"log", "log", AnyArgs, C::Log},
      {"logged", "logged TEXT", AnyArgs, C::Logged},
      {"screenshot", "screenshot FILE.png", Exactly<1>, C::Screenshot},
      {"frametime", "frametime N [passes]", FrameTimeArgs, C::FrameTime},
      {"echo", "echo TEXT", AnyArgs, C::Echo},
      {"enabled", "enabled NAME COMPONENT", Exactly<2>, C::Enabled},
      {"count", "count NAME", Exactly<1>, C::Count},
      {"deadbuttons", "deadbuttons", AnyArgs, C::DeadButtons},
      {"renderers", "renderers NAME", Exactly<1>, C::Renderers},
      {"netobjects", "netobjects", AnyArgs, C::NetObjects},
      {"netcmd", "netcmd NETID COMMAND ARGS", NetIdAndCommand, C::NetCmd},
      {"tree", "tree [NAME]", AtMost<1>, C::Tree},
      {"ghost", "ghost NAME", Exactly<1>, C::Ghost},
      {"activate", "activate NAME", Exactly<1>, C::Activate},
      {"ad", "ad", AnyArgs, C::Ad},
      {"app", "app quit|pause|resume|blur|focus", AppEventName, C::App},
      {"quit", "quit", AnyArgs, C::Quit},
  };
  return kCommands;
}

}  // namespace estrada
