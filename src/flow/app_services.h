#pragma once
// Application-wide services placed in scenes: the frame-rate cap, the periodic memory clean-up
// and the button that opens a web link.
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/object.h"

namespace estrada {

class ApllicationSet : public Component {
 public:
  void Awake() override { Application::targetFrameRate = 60; }
};

class GarbageCollect : public Component {
 public:
  static constexpr float kPeriod = 5;  // seconds of game time
  void Start() override {
    InvokeRepeating("RodaLimpeza", [this] { RodaLimpeza(); }, kPeriod, kPeriod);
  }
  void RodaLimpeza() { Application::GarbageCollect(); }
};

class OpenUrl : public Component {
 public:
  std::string Url;
  void Open() { Application::OpenURL(Url); }
};

}  // namespace estrada
