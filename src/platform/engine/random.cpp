#include "platform/engine/random.h"

namespace estrada {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine{0x65737472616461ULL};
  return engine;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Uniform on the closed interval: draw in [0,1] via integer steps so max is reachable.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  return min + (max - min) * (static_cast<float>(d(Engine())) / static_cast<float>(1u << 24));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace estrada
