#include "app/console.h"

#include "platform/services/gallery_picker.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/netlayer/network_behaviour.h"

namespace estrada {

namespace {

// Another player's copy of a network object: this peer knows it but does not own it.
bool SomeoneElses(const GameObject* go) {
  for (const Transform* t = &go->transform(); t; t = t->parent()) {
    if (auto* id = t->gameObject()->GetComponent<NetworkIdentity>())
      return id->netId() != 0 && !id->isOwned();
  }
  return false;
}

}  // namespace

Console::Console(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
  // A scripted run never waits on the desktop's file chooser: `pick FILE` answers instead.
  GalleryPicker::Instance().usePortal = false;
}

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
  // "player/A/B": a part of the player's vehicle, by its path below the vehicle.
  if (name.rfind("player/", 0) == 0) {
    GameObject* player = Lookup("player", error);
    if (!player) return nullptr;
    if (Transform* t = player->transform().Find(name.substr(7))) return t->gameObject();
    error = "no object '" + name + "'";
    return nullptr;
  }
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
  Call call = ReadConsoleLine(raw);
  if (call.words.empty()) return true;
  const std::string& name = call.words[0];
  for (const CommandRow& c : Commands()) {
    if (name != c.name) continue;
    if (!c.parse(call)) return Error(std::string("usage: ") + c.usage);
    return c.run(*this, call);
  }
  return Error("unknown command '" + name + "'");
}

}  // namespace estrada
