// Replays the fuzz entry point with 100,000 packets: valid encodings of every kind, the same with
// bits flipped, cut short, extended or spliced, and plain random bytes. Under the sanitizers any
// out-of-bounds read or undefined behaviour fails the run; the entry point aborts if a packet
// that decodes does not encode back to the same bytes.
#include <gtest/gtest.h>

#include <random>

#include "platform/netlayer/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace estrada {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> Seeds() {
  // A delta with a mask for fields 0, 1, 3 and 11: int32, text, bool, text.
  const Bytes delta = {0x0B, 0x08, 0,   0,   0, 0, 0, 0,   2,   0,    0,    0,  4,
                       0,    'u',  'r', 'l', 1, 6, 0, 'J', 'o', 0xC3, 0xA3, 'o'};
  Bytes initial;
  for (int i = 0; i < 40; ++i) initial.push_back(i % 3 == 0 ? 1 : 0);
  std::vector<NetMessage> messages = {
      ConnectMessage{},
      ReadyMessage{},
      PingMessage{1, 2},
      PongMessage{1, 2},
      SpawnMessage{5, 2, 1, initial},
      DespawnMessage{5},
      StateMessage{5, 0, delta},
      CommandMessage{5, 1, 3, Bytes{7, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
      RpcMessage{5, 2, 1, Bytes{}},
      TransformMessage{5, 77, {1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6}},
  };
  std::vector<Bytes> seeds;
  for (const auto& m : messages) seeds.push_back(EncodeMessage(m));
  seeds.push_back(delta);
  Bytes bundle;  // two state records in one packet
  AppendToStateBundle(bundle, EncodeMessage(StateMessage{5, 0, delta}));
  AppendToStateBundle(bundle, EncodeMessage(StateMessage{6, 1, Bytes{}}));
  seeds.push_back(bundle);
  return seeds;
}

TEST(NetlayerFuzzReplay, decoders_survive_100k_random_and_mutated_packets) {
  const auto seeds = Seeds();
  std::mt19937_64 rng(20240611);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  int accepted = 0;
  for (int run = 0; run < 100000; ++run) {
    Bytes p = seeds[pick(seeds.size())];
    switch (pick(6)) {
      case 0:  // flip a few bits
        for (size_t k = 0, n = 1 + pick(4); k < n && !p.empty(); ++k)
          p[pick(p.size())] ^= 1 << pick(8);
        break;
      case 1:  // cut short
        p.resize(pick(p.size() + 1));
        break;
      case 2:  // extend with random bytes
        for (size_t k = 0, n = 1 + pick(8); k < n; ++k) p.push_back(static_cast<uint8_t>(rng()));
        break;
      case 3:  // overwrite a byte with a boundary value
        if (!p.empty()) p[pick(p.size())] = std::array<uint8_t, 5>{0, 1, 0x7F, 0x80, 0xFF}[pick(5)];
        break;
      case 4: {  // splice the tail of another seed
        const Bytes& other = seeds[pick(seeds.size())];
        p.resize(pick(p.size() + 1));
        p.insert(p.end(), other.begin() + pick(other.size()), other.end());
        break;
      }
      default:  // noise
        p.assign(pick(64), 0);
        for (auto& b : p) b = static_cast<uint8_t>(rng());
        break;
    }
    LLVMFuzzerTestOneInput(p.data(), p.size());
    accepted += DecodeMessage(p, nullptr).has_value();
  }
  // The mix must exercise both sides of the decoders, or it tests little.
  EXPECT_GT(accepted, 5000);
  EXPECT_LT(accepted, 95000);
}

}  // namespace
}  // namespace estrada
