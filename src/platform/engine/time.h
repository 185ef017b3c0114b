#pragma once
// Frame and physics time as game code reads it. Only the engine writes these.

namespace estrada {

struct Time {
  float deltaTime = 0;           // scaled seconds of this frame
  float unscaledDeltaTime = 0;   // real seconds of this frame
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;       // real seconds since start
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // seconds per physics step
  float maximumDeltaTime = 1.0f / 3.0f;  // a long frame never runs more physics than this
  long long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace estrada
