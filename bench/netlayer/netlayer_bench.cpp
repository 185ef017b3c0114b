// Encode and decode cost of one server state pass over 150 vehicles: per vehicle an appearance
// delta (cargo, headlights, horn), a wheels delta (four vectors) and a movement snapshot; and
// the spawn pass that a joining client receives (every field of both records).
#include <benchmark/benchmark.h>

#include "platform/netlayer/message.h"
#include "platform/netlayer/syncvar.h"

namespace estrada {
namespace {

constexpr int kVehicles = 150;

struct Aparencia {
  int32_t ObjActive = -1;
  std::string urlTexture, urlTextureVidros;
  bool LightFarol = false, Lameiro = false, AntenaPx = false, Foguinho = false, Letreiro = false,
       Defletor = false, CaixaSom = false;
  std::string letreiroString, nicknameString;
  float r = 1, g = 1, b = 1;
  bool ChassiNormal = true, Horn = false;
  SyncMask dirty = 0;
  using Sync = SyncTable<Aparencia, &Aparencia::ObjActive, &Aparencia::urlTexture,
                         &Aparencia::urlTextureVidros, &Aparencia::LightFarol, &Aparencia::Lameiro,
                         &Aparencia::AntenaPx, &Aparencia::Foguinho, &Aparencia::Letreiro,
                         &Aparencia::Defletor, &Aparencia::CaixaSom, &Aparencia::letreiroString,
                         &Aparencia::nicknameString, &Aparencia::r, &Aparencia::g, &Aparencia::b,
                         &Aparencia::ChassiNormal, &Aparencia::Horn>;
};

struct Rodas {
  Vec3 DoorOne, DoorTwo, WhellOne, WhellTwo, WheelsPositions;
  bool CapoOpen = false;
  Vec3 wheel1, wheel2, wheel3, wheel4;
  SyncMask dirty = 0;
  using Sync = SyncTable<Rodas, &Rodas::DoorOne, &Rodas::DoorTwo, &Rodas::WhellOne,
                         &Rodas::WhellTwo, &Rodas::WheelsPositions, &Rodas::CapoOpen,
                         &Rodas::wheel1, &Rodas::wheel2, &Rodas::wheel3, &Rodas::wheel4>;
};

struct Vehicle {
  Aparencia a;
  Rodas w;
  Vec3 position, velocity;
  Quat rotation;
};

std::vector<Vehicle> MakeFleet(int step) {
  std::vector<Vehicle> fleet(kVehicles);
  for (int i = 0; i < kVehicles; ++i) {
    Vehicle& v = fleet[i];
    v.a.nicknameString = "User_" + std::to_string(1000 + i);
    v.a.letreiroString = "São Cristóvão";
    v.a.urlTexture = "https://example.invalid/skins/" + std::to_string(i) + ".png";
    const float t = static_cast<float>(step + i);
    Aparencia::Sync::Set<&Aparencia::ObjActive>(v.a, v.a.dirty, step % 3);
    Aparencia::Sync::Set<&Aparencia::LightFarol>(v.a, v.a.dirty, step % 2 == 0);
    Aparencia::Sync::Set<&Aparencia::Horn>(v.a, v.a.dirty, true);
    Rodas::Sync::Set<&Rodas::WhellOne>(v.w, v.w.dirty, Vec3{t, 0, 0});
    Rodas::Sync::Set<&Rodas::WhellTwo>(v.w, v.w.dirty, Vec3{t, 12, 0});
    Rodas::Sync::Set<&Rodas::wheel1>(v.w, v.w.dirty, Vec3{1, -0.4f, 2});
    Rodas::Sync::Set<&Rodas::wheel2>(v.w, v.w.dirty, Vec3{-1, -0.4f, 2});
    v.position = {t, 0.5f, -t};
    v.velocity = {0, 0, 22};
    v.rotation = Quat::identity();
  }
  return fleet;
}

// One pass: three packets per vehicle, appended to `packets` (reused across passes).
void EncodePass(const std::vector<Vehicle>& fleet, uint32_t tick,
                std::vector<std::vector<uint8_t>>& packets) {
  packets.resize(fleet.size() * 3);
  StateMessage state;
  for (size_t i = 0; i < fleet.size(); ++i) {
    const Vehicle& v = fleet[i];
    const uint32_t netId = static_cast<uint32_t>(i + 1);
    state.netId = netId;
    state.component = 0;
    state.delta.clear();
    WriteStream da(state.delta);
    Aparencia::Sync::WriteDelta(da, v.a, v.a.dirty);
    packets[3 * i].clear();
    EncodeMessage(state, packets[3 * i]);
    state.component = 1;
    state.delta.clear();
    WriteStream dw(state.delta);
    Rodas::Sync::WriteDelta(dw, v.w, v.w.dirty);
    packets[3 * i + 1].clear();
    EncodeMessage(state, packets[3 * i + 1]);
    packets[3 * i + 2].clear();
    EncodeMessage(TransformMessage{netId, tick, v.position, v.rotation, v.velocity},
                  packets[3 * i + 2]);
  }
}

size_t TotalBytes(const std::vector<std::vector<uint8_t>>& packets) {
  size_t n = 0;
  for (const auto& p : packets) n += p.size();
  return n;
}

void BM_EncodeStatePass(benchmark::State& st) {
  const auto fleet = MakeFleet(1);
  std::vector<std::vector<uint8_t>> packets;
  uint32_t tick = 0;
  for (auto _ : st) {
    EncodePass(fleet, ++tick, packets);
    benchmark::DoNotOptimize(packets.data());
  }
  st.counters["bytes_per_pass"] = static_cast<double>(TotalBytes(packets));
  st.counters["packets_per_pass"] = static_cast<double>(packets.size());
}
BENCHMARK(BM_EncodeStatePass);

void BM_DecodeStatePass(benchmark::State& st) {
  const auto fleet = MakeFleet(1);
  std::vector<std::vector<uint8_t>> packets;
  EncodePass(fleet, 1, packets);
  std::vector<Vehicle> copies(kVehicles);
  for (auto _ : st) {
    for (const auto& p : packets) {
      auto m = DecodeMessage(p, nullptr);
      if (auto* s = std::get_if<StateMessage>(&*m)) {
        Vehicle& v = copies[s->netId - 1];
        ReadStream r(s->delta);
        bool ok =
            s->component == 0 ? Aparencia::Sync::ReadDelta(r, v.a) : Rodas::Sync::ReadDelta(r, v.w);
        benchmark::DoNotOptimize(ok);
      } else if (auto* t = std::get_if<TransformMessage>(&*m)) {
        Vehicle& v = copies[t->netId - 1];
        v.position = t->position;
        v.rotation = t->rotation;
        v.velocity = t->velocity;
      }
    }
  }
  st.counters["bytes_per_pass"] = static_cast<double>(TotalBytes(packets));
}
BENCHMARK(BM_DecodeStatePass);

// The spawn pass for a client joining a full server: every vehicle with both initial records.
void BM_SpawnPassRoundTrip(benchmark::State& st) {
  const auto fleet = MakeFleet(1);
  std::vector<std::vector<uint8_t>> packets(kVehicles);
  std::vector<Vehicle> copies(kVehicles);
  size_t bytes = 0;
  for (auto _ : st) {
    bytes = 0;
    SpawnMessage spawn;
    for (int i = 0; i < kVehicles; ++i) {
      spawn.netId = static_cast<uint32_t>(i + 1);
      spawn.templateId = i % 17;
      spawn.owner = i + 1;
      spawn.initialState.clear();
      WriteStream w(spawn.initialState);
      Aparencia::Sync::WriteInitial(w, fleet[i].a);
      Rodas::Sync::WriteInitial(w, fleet[i].w);
      packets[i].clear();
      EncodeMessage(spawn, packets[i]);
      bytes += packets[i].size();
    }
    for (int i = 0; i < kVehicles; ++i) {
      SpawnMessage back;
      DecodeSpawn(packets[i], back, nullptr);
      ReadStream r(back.initialState);
      bool ok = Aparencia::Sync::ReadInitial(r, copies[i].a) &&
                Rodas::Sync::ReadInitial(r, copies[i].w) && r.AtEnd();
      benchmark::DoNotOptimize(ok);
    }
  }
  st.counters["bytes_per_pass"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SpawnPassRoundTrip);

}  // namespace
}  // namespace estrada

BENCHMARK_MAIN();
