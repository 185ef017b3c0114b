#pragma once
// The one random generator of the process. Seedable so tests and the console replay exactly.
#include <cstdint>
#include <random>

namespace estrada {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer range: min inclusive, max exclusive (max <= min returns min).
  static int Range(int min, int max);
  // Float range: both ends inclusive.
  static float Range(float min, float max);
  // A value in [0, 1].
  static float Value();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace estrada
